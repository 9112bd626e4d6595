/*
 * Lets a texture serve as a drawing surface by attaching it to a framebuffer object and putting
 * that on the renderer's target stack between begin and end. A successful init must come first,
 * since the other calls do nothing useful without a texture. The framebuffer is made on first need
 * and again whenever the context generation has moved on. While no renderer exists, clearing and
 * reading work on the texture's CPU pixels instead, which are uploaded later.
 */
#include "engine/render/render_target.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"

namespace engine {

namespace {
// Clamping keeps the cast in range, and adding a half rounds to nearest: 0.5 gives 127.5 + 0.5 =
// 128.
uint8_t toByte(float f) { return uint8_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

void unpremultiply(Image& image) {
    uint8_t* p = image.data();
    for (std::size_t i = 0; i < image.dataSize(); i += 4) {
        unsigned a = p[i + 3];
        if (a == 255) continue;
        if (a == 0) {
            p[i] = p[i + 1] = p[i + 2] = 0;
            continue;
        }
        // Adding a / 2 rounds to nearest: 100 at alpha 128 gives (25500 + 64) / 128 = 199. The cap
        // handles a colour larger than its alpha, which would otherwise wrap in the byte.
        for (int c = 0; c < 3; ++c) p[i + c] = uint8_t(std::min(255u, (p[i + c] * 255u + a / 2) / a));
    }
}

RenderTarget::~RenderTarget() {
    // Leave the target stack before the framebuffer is deleted, so the renderer is not left
    // drawing into a dead name.
    if (drawing_) end();
    if (fbo_ && Renderer::current() && generation_ == Renderer::contextGeneration()) {
        GLuint f = fbo_;
        glDeleteFramebuffers(1, &f);
    }
}

bool RenderTarget::init(int pixelsWide, int pixelsHigh) {
    if (pixelsWide <= 0 || pixelsHigh <= 0 || unsigned(pixelsWide) > Image::kMaxSide ||
        unsigned(pixelsHigh) > Image::kMaxSide) {
        log("render target: bad size %d x %d", pixelsWide, pixelsHigh);
        return false;
    }
    auto* t = new Texture2D();
    RefPtr<Texture2D> tex(t);
    t->release();  // RefPtr holds the only reference
    if (!t->initWithData(nullptr, Texture2D::PixelFormat::RGBA8888, unsigned(pixelsWide), unsigned(pixelsHigh),
                         Size(float(pixelsWide), float(pixelsHigh))))
        return false;
    t->setHasPremultipliedAlpha(true);
    texture_ = tex;
    width_ = pixelsWide;
    height_ = pixelsHigh;
    return true;
}

unsigned RenderTarget::ensureFramebuffer() {
    if (!texture_ || !Renderer::current()) return 0;
    // This runs before the cached framebuffer is returned, so CPU pixels changed by clear still
    // reach the card.
    unsigned name = texture_->ensureUploaded();
    if (!name) return 0;
    if (fbo_ && generation_ == Renderer::contextGeneration()) return fbo_;
    GLuint f = 0;
    glGenFramebuffers(1, &f);
    glBindFramebuffer(GL_FRAMEBUFFER, f);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("render target: framebuffer incomplete (0x%x)", status);
        glDeleteFramebuffers(1, &f);
        return 0;
    }
    fbo_ = f;
    generation_ = Renderer::contextGeneration();
    return fbo_;
}

bool RenderTarget::begin() {
    if (drawing_) return true;
    Renderer* r = Renderer::current();
    if (!r) return false;
    unsigned f = ensureFramebuffer();
    if (!f) return false;
    // What is drawn now can leave any pixel translucent, whatever the last
    // upload held.
    texture_->opaque_ = false;
    r->pushTarget(f, width_, height_);
    drawing_ = true;
    return true;
}

void RenderTarget::end() {
    if (!drawing_) return;
    // The flag drops even when the renderer has gone, so a later begin starts afresh.
    drawing_ = false;
    if (Renderer* r = Renderer::current()) r->popTarget();
}

void RenderTarget::clear(Color4F c) {
    if (!texture_) return;
    Renderer* r = Renderer::current();
    if (r && (drawing_ || ensureFramebuffer())) {
        bool wasDrawing = drawing_;
        if (!wasDrawing && !begin()) return;
        r->clearTarget(c);
        if (!wasDrawing) end();
        return;
    }
    // No context: the CPU copy is the picture until one exists.
    const uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    auto& buf = texture_->pixels_;
    // The upload may have released this buffer, so it is sized again before filling.
    buf.resize(std::size_t(width_) * height_ * 4);
    for (std::size_t i = 0; i < buf.size(); i += 4) std::memcpy(&buf[i], px, 4);
    texture_->dirty_ = true;
}

Image RenderTarget::readPremultiplied() const {
    if (!texture_) return Image();
    auto* self = const_cast<RenderTarget*>(this);
    Renderer* r = Renderer::current();
    if (r && self->ensureFramebuffer()) {
        bool wasDrawing = drawing_;
        // readTarget reads the top of the renderer's stack, so this target is pushed for the read
        // unless it is already being drawn.
        if (!wasDrawing && !self->begin()) return Image{unsigned(width_), unsigned(height_)};
        Image img = r->readTarget();
        if (!wasDrawing) self->end();
        return img;
    }
    Image img{unsigned(width_), unsigned(height_)};
    if (const uint8_t* p = texture_->pixels()) {
        // The CPU copy is in GL row order (bottom first), like the card's.
        std::size_t stride = std::size_t(width_) * 4;
        for (int y = 0; y < height_; ++y)
            std::memcpy(img.data() + std::size_t(y) * stride, p + std::size_t(height_ - 1 - y) * stride, stride);
    }
    return img;
}

Image RenderTarget::read() const {
    Image img = readPremultiplied();
    unpremultiply(img);
    return img;
}

}  // namespace engine
