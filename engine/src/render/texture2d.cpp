/*
 * Keeps a picture as CPU pixels, a GL texture or both, and moves it to the card when needed.
 * Initialising or changing the pixels marks the texture dirty; ensureUploaded then creates the GL
 * name if necessary, uploads and usually frees the CPU copy. A GL name counts only together with
 * the context generation it was made in, so a lost context leads to a fresh upload from the copy
 * or from the file. Before touching a live texture the code tells the renderer, which may have
 * draws queued with it.
 */
#include "engine/render/texture2d.h"

#include "engine/base/log.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <utility>

#include "engine/render/image.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
// A name from an older context may by now belong to some other texture, so it must be neither used
// nor deleted.
bool contextMatches(unsigned name, uint64_t generation) {
    return name != 0 && Renderer::current() && generation == Renderer::contextGeneration();
}

// Works in place on RGBA bytes, so the length must be a multiple of 4. Adding 127 rounds to
// nearest: 200 at alpha 128 becomes 25727 / 255 = 100.
void premultiply(uint8_t* p, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; i += 4) {
        unsigned a = p[i + 3];
        if (a == 255) continue;
        p[i] = uint8_t((p[i] * a + 127) / 255);
        p[i + 1] = uint8_t((p[i + 1] * a + 127) / 255);
        p[i + 2] = uint8_t((p[i + 2] * a + 127) / 255);
    }
}

bool allOpaque(const uint8_t* p, std::size_t pixels) {
    // In blocks, so the compiler can vectorise the test and a clear pixel
    // still ends the scan early.
    constexpr std::size_t kBlock = 64;
    std::size_t i = 0;
    for (; i + kBlock <= pixels; i += kBlock) {
        // The AND stays 255 only if all 64 alphas are 255, since a single cleared bit survives to
        // the end.
        unsigned all = 255;
        for (std::size_t k = 0; k < kBlock; ++k) all &= p[(i + k) * 4 + 3];
        if (all != 255) return false;
    }
    for (; i < pixels; ++i)
        if (p[i * 4 + 3] != 255) return false;
    return true;
}
}  // namespace

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    if (contextMatches(name_, generation_)) {
        Renderer::current()->textureChanging(name_);
        GLuint n = name_;
        glDeleteTextures(1, &n);
    }
}

bool Texture2D::initWithData(const void* data, PixelFormat format, unsigned pixelsWide, unsigned pixelsHigh,
                             const Size& contentSize) {
    if (format != PixelFormat::RGBA8888 || !setSize(pixelsWide, pixelsHigh, contentSize)) return false;
    std::size_t bytes = std::size_t(pixelsWide) * pixelsHigh * 4;
    if (data) {
        const auto* p = static_cast<const uint8_t*>(data);
        pixels_.assign(p, p + bytes);
    } else {
        // Without data the picture starts fully transparent.
        pixels_.assign(bytes, 0);
    }
    // Raw data is taken as it comes and not multiplied; a caller whose data is premultiplied sets
    // the flag afterwards.
    premultiplied_ = false;
    if (Renderer::current()) ensureUploaded();
    return true;
}

bool Texture2D::initWithImage(const Image& image) {
    // The other overload takes the buffer and multiplies it in place, so it works on a copy to
    // leave the caller's image alone.
    Image copy = image;
    return initWithImage(std::move(copy));
}

bool Texture2D::initWithImage(Image&& image) {
    if (image.empty() ||
        !setSize(image.width(), image.height(), Size(float(image.width()), float(image.height()))))
        return false;
    pixels_ = std::move(image.pixels());
    premultiply(pixels_.data(), pixels_.size());
    premultiplied_ = true;
    if (Renderer::current()) ensureUploaded();
    return true;
}

bool Texture2D::setSize(unsigned pixelsWide, unsigned pixelsHigh, const Size& contentSize) {
    if (pixelsWide == 0 || pixelsHigh == 0 || pixelsWide > Image::kMaxSide || pixelsHigh > Image::kMaxSide) {
        log("texture: %u x %u refused: empty or larger than %u on a side", pixelsWide, pixelsHigh, Image::kMaxSide);
        return false;
    }
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    contentSize_ = contentSize;
    // A live name is kept, so initialising again fills the same GL texture. A stale one is
    // forgotten.
    if (!contextMatches(name_, generation_)) name_ = 0;
    dirty_ = true;
    return true;
}

unsigned Texture2D::getName() const { return contextMatches(name_, generation_) ? name_ : 0; }

const void* Texture2D::cpuPixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }

// Takes effect at the next upload; turning it off does not free an existing copy at once.
void Texture2D::setKeepPixels(bool keep) { keepPixels_ = keep; }

void Texture2D::applyFilter() const {
    GLint f = aliased_ ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

// Needs a current renderer and a name made in its context. Null pixels stand for a transparent
// picture.
void Texture2D::upload(const void* pixels) const {
    Renderer::current()->textureChanging(name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    opaque_ = pixels && allOpaque(static_cast<const uint8_t*>(pixels), std::size_t(pixelsWide_) * pixelsHigh_);
    if (pixels) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(pixelsWide_), GLsizei(pixelsHigh_), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels);
    } else {
        // GL leaves the contents undefined when given a null pointer, so real zeros are sent.
        std::vector<uint8_t> zeros(std::size_t(pixelsWide_) * pixelsHigh_ * 4, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(pixelsWide_), GLsizei(pixelsHigh_), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, zeros.data());
    }
    applyFilter();
    // Non-power-of-two sizes need clamping in GLES2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Returns the GL name, uploading first if the pixels changed or the context is new, and 0 when
// there is no renderer or no size. It is const because drawing code calls it on textures it does
// not otherwise change.
unsigned Texture2D::ensureUploaded() const {
    if (!Renderer::current() || pixelsWide_ == 0) return 0;
    const uint64_t gen = Renderer::contextGeneration();
    if (name_ && generation_ == gen && !dirty_) return name_;
    if (!name_ || generation_ != gen) {
        GLuint n = 0;
        glGenTextures(1, &n);
        name_ = n;
        generation_ = gen;
    }
    const void* src = cpuPixels();
    Image reread;
    std::vector<uint8_t> fromFile;
    // The file is used only if its size still matches, because the upload reads exactly
    // pixelsWide_ by pixelsHigh_ pixels. Failing that, src stays null and the texture turns
    // transparent.
    if (!src && !path_.empty() && reread.initWithFile(path_) && reread.width() == pixelsWide_ &&
        reread.height() == pixelsHigh_) {
        // The copy was dropped and the old context is gone: read the file again.
        fromFile = std::move(reread.pixels());
        if (premultiplied_) premultiply(fromFile.data(), fromFile.size());
        src = fromFile.data();
    }
    // src may point into pixels_, so the upload has to finish before that buffer is released.
    upload(src);
    dirty_ = false;
    // The card has the pixels now; a derived class's own buffer is its business.
    if (!keepPixels_) std::vector<uint8_t>().swap(pixels_);
    return name_;
}

bool Texture2D::bind() const {
    unsigned n = ensureUploaded();
    if (!n) return false;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, n);
    return true;
}

void Texture2D::unbind() {
    if (Renderer::current()) glBindTexture(GL_TEXTURE_2D, 0);
}

void Texture2D::setAliasTexParameters() {
    if (aliased_) return;
    aliased_ = true;
    // Without a live texture the flag alone is enough, since each upload applies the filter.
    if (contextMatches(name_, generation_)) {
        Renderer::current()->textureChanging(name_);
        glBindTexture(GL_TEXTURE_2D, name_);
        applyFilter();
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

void Texture2D::setAntiAliasTexParameters() {
    if (!aliased_) return;
    aliased_ = false;
    if (contextMatches(name_, generation_)) {
        Renderer::current()->textureChanging(name_);
        glBindTexture(GL_TEXTURE_2D, name_);
        applyFilter();
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

// Replaces the whole picture with pixels, which must hold width * height * 4 bytes, or sends the
// texture's own copy when given null.
void Texture2D::uploadLevel0(const void* pixels) {
    if (pixelsWide_ == 0) return;
    const std::size_t bytes = std::size_t(pixelsWide_) * pixelsHigh_ * 4;
    // When the caller passes our own buffer there is nothing to copy, and assigning a vector from
    // its own range is not allowed.
    if (pixels && pixels != cpuPixels() && (keepPixels_ || !Renderer::current())) {
        // Our own copy stands for the texture until it can upload.
        const auto* p = static_cast<const uint8_t*>(pixels);
        pixels_.assign(p, p + bytes);
    }
    if (!Renderer::current()) {
        // ensureUploaded will send the pixels once a renderer exists.
        dirty_ = true;
        return;
    }
    if (!name_ || generation_ != Renderer::contextGeneration()) {
        GLuint n = 0;
        glGenTextures(1, &n);
        name_ = n;
        generation_ = Renderer::contextGeneration();
    }
    upload(pixels ? pixels : cpuPixels());
    dirty_ = false;
}

}  // namespace engine
