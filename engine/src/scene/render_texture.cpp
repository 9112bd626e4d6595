/*
 * Draws nodes into an off-screen target, then shows the result through an inner sprite or writes
 * it out as a PNG. Drawing happens between begin and end, and visitNode opens and closes that
 * bracket itself when none is open. The sprite shares the target's texture, so new drawing appears
 * without further steps. saveScreenshot uses none of this state and renders the running scene into
 * a temporary target.
 */
#include "engine/scene/render_texture.h"

#include <cstring>

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/store/file_utils.h"

namespace engine {

RenderTexture::RenderTexture() { anchor_ = {0.5f, 0.5f}; }

// Closes the target in case the object dies between begin and end.
RenderTexture::~RenderTexture() { end(); }

RenderTexture* RenderTexture::create(int pixelsWide, int pixelsHigh) {
    return createWith<RenderTexture>(pixelsWide, pixelsHigh);
}

bool RenderTexture::init(int pixelsWide, int pixelsHigh) {
    if (!target_.init(pixelsWide, pixelsHigh)) return false;
    auto* s = new Sprite();
    // sprite_ must take its reference before the release, which would otherwise destroy the
    // sprite. Afterwards sprite_ is the only owner.
    sprite_ = s;
    s->release();
    s->initWithTexture(target_.texture());
    // Rendered rows are stored in the opposite order to those of a loaded image, so without the
    // flip the picture would be upside down.
    s->setFlipY(true);
    // A sprite is anchored at its centre, so half the size places its corner at the origin.
    s->setPosition(float(pixelsWide) / 2, float(pixelsHigh) / 2);
    setContentSize(Size(float(pixelsWide), float(pixelsHigh)));
    return true;
}

Texture2D* RenderTexture::getTexture() const { return target_.texture(); }

void RenderTexture::begin() { target_.begin(); }

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::end() { target_.end(); }

void RenderTexture::clear(float r, float g, float b, float a) { target_.clear({r, g, b, a}); }

void RenderTexture::visitNode(Node* node) {
    Renderer* r = Renderer::current();
    if (!node || !r) return;
    // Inside an open begin and end the node joins the current drawing, and the bracket is left for
    // the caller to close. The identity transform means the node's parents do not affect its
    // place.
    const bool own = !target_.isDrawing();
    if (own && !target_.begin()) return;
    node->visit(*r, AffineTransform::identity());
    if (own) target_.end();
}

// A failed read gives a zero-length array, not null. The length is not returned, so callers must
// know it from the size.
std::unique_ptr<uint8_t[]> RenderTexture::readPixels() const {
    Image img = target_.read();
    auto out = std::make_unique<uint8_t[]>(img.dataSize());
    if (img.dataSize()) std::memcpy(out.get(), img.data(), img.dataSize());
    return out;
}

Image RenderTexture::newImage() const { return target_.read(); }

std::vector<uint8_t> RenderTexture::encode(bool withAlpha) const {
    // With alpha: a plain straight-alpha PNG. Without: the stored
    // premultiplied colour, which is the picture over black.
    Image img = withAlpha ? target_.read() : target_.readPremultiplied();
    return img.encodePng(withAlpha);
}

bool RenderTexture::saveToFile(const std::string& fileName, bool withAlpha) const {
    FileUtils* fu = FileUtils::getInstance();
    if (fileName.empty() || fileName.front() == '/' || !fu->isNameAllowed(fileName)) {
        log("render texture: refused to save '%s'", fileName.c_str());
        return false;
    }
    std::vector<uint8_t> png = encode(withAlpha);
    if (png.empty()) {
        log("render texture: could not encode '%s'", fileName.c_str());
        return false;
    }
    return fu->writeFileAtomically(fu->getWritablePath() + fileName, png.data(), png.size());
}

// Uses the path as given, unlike saveToFile, which checks the name and puts it under the writable
// directory.
bool RenderTexture::saveToPath(const std::string& path, bool withAlpha) const {
    std::vector<uint8_t> png = encode(withAlpha);
    if (png.empty() || !writeFileAtomically(path, png.data(), png.size())) {
        log("render texture: could not write '%s'", path.c_str());
        return false;
    }
    return true;
}

bool RenderTexture::saveScreenshot(const std::string& path) {
    Scene* scene = Director::exists() ? Director::getInstance()->getRunningScene() : nullptr;
    if (!Renderer::current() || !scene) {
        log("screenshot: not taken (%s)", Renderer::current() ? "no running scene" : "no renderer");
        return false;
    }
    const Size win = Director::getInstance()->getWinSize();
    RenderTarget rt;
    if (!rt.init(int(win.width), int(win.height)) || !rt.begin()) return false;
    // Opaque black shows wherever the scene draws nothing, which suits a PNG written without
    // alpha.
    rt.clear({0, 0, 0, 1});
    scene->visit(*Renderer::current(), AffineTransform::identity());
    rt.end();
    std::vector<uint8_t> png = rt.readPremultiplied().encodePng(false);
    if (png.empty() || !writeFileAtomically(path, png.data(), png.size())) {
        log("screenshot: could not write '%s'", path.c_str());
        return false;
    }
    return true;
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& transform) {
    // Never sample the picture while drawing into it.
    if (!sprite_ || target_.isDrawing()) return;
    // The sprite is not in the child list, so it has to be visited by hand.
    sprite_->visit(renderer, transform);
}

}  // namespace engine
