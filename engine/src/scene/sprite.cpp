/*
 * Shows a rectangle of a texture as one quad. The initialisers set the texture, then the blend
 * function, which depends on it, then the rectangle, which also fixes the content size. draw asks
 * makeQuad for the whole picture, while a caller such as ProgressTimer asks for a part and draws
 * it itself.
 */
#include "engine/scene/sprite.h"

#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

namespace engine {

Sprite* Sprite::create() { return createWith<Sprite>(); }

// On success the autorelease pool takes over the first reference, so a caller that wants to keep
// the sprite must retain it or add it to a parent.
Sprite* Sprite::create(const std::string& fileName) {
    auto* s = new Sprite();
    if (s->initWithFile(fileName)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    auto* s = new Sprite();
    if (s->initWithFile(fileName, rect)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new Sprite();
    if (s->initWithTexture(texture)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* s = new Sprite();
    if (s->initWithTexture(texture, rect)) return static_cast<Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Sprite::Sprite() { anchor_ = {0.5f, 0.5f}; }

// A sprite without a texture is valid: it has no size and draws nothing until setTexture gives it
// a picture.
bool Sprite::init() {
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithFile(const std::string& fileName) {
    // Kept before the cache is asked, so even a placeholder knows its name.
    fileName_ = fileName;
    Texture2D* t = TextureCache::getInstance().addImage(fileName);
    Size s = t->getContentSize();
    return initWithFile(fileName, Rect(0, 0, s.width, s.height));
}

bool Sprite::initWithFile(const std::string& fileName, const Rect& rect) {
    fileName_ = fileName;
    Texture2D* t = TextureCache::getInstance().addImage(fileName);
    texture_ = t;
    updateBlendFunc();
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    Rect r;
    if (texture) r.size = texture->getContentSize();
    return initWithTexture(texture, r);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    // Cleared so the name cannot refer to a file that is no longer the source of the picture.
    fileName_.clear();
    texture_ = texture;
    updateBlendFunc();
    setTextureRect(rect);
    return true;
}

// Replacing one texture with another keeps the rectangle, so images of equal layout can be
// swapped. Only a sprite that had none takes the full size of the new texture.
void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_.get()) return;
    bool hadTexture = texture_.get() != nullptr;
    texture_ = texture;
    updateBlendFunc();
    if (!hadTexture && texture) {
        Size s = texture->getContentSize();
        setTextureRect(Rect(0, 0, s.width, s.height));
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::updateBlendFunc() {
    // A blend function chosen explicitly outlives later texture changes.
    if (blendSet_) return;
    blend_ = (!texture_ || texture_->hasPremultipliedAlpha()) ? BlendFunc::premultiplied()
                                                               : BlendFunc::alphaNonPremultiplied();
}

// from and to are fractions of the rectangle, so (0, 0) to (1, 1) is the whole. They crop both the
// corners and the texture coordinates, and the picture is cut rather than squeezed.
void Sprite::makeQuad(Point from, Point to, Vertex out[4]) const {
    const float w = rect_.size.width, h = rect_.size.height;
    const float x0 = from.x * w, x1 = to.x * w, y0 = from.y * h, y1 = to.y * h;
    float u0 = 0, u1 = 0, vTop = 0, vBottom = 0;
    if (texture_) {
        const float pw = float(texture_->getPixelsWide()), ph = float(texture_->getPixelsHigh());
        // Rect units are pixels at the content factor of the texture.
        const Size cs = texture_->getContentSize();
        // A texture 200 pixels wide with a content width of 100 has a factor of 2. A rectangle at
        // x 10, 50 wide, then covers 20 to 120 pixels, or u from 0.1 to 0.6.
        const float fx = cs.width > 0 ? pw / cs.width : 1, fy = cs.height > 0 ? ph / cs.height : 1;
        float left = rect_.origin.x * fx / pw, right = (rect_.origin.x + w) * fx / pw;
        float top = rect_.origin.y * fy / ph, bottom = (rect_.origin.y + h) * fy / ph;
        // The flip comes before the crop, so the fractions select from the picture as it is
        // displayed.
        if (flipX_) std::swap(left, right);
        if (flipY_) std::swap(top, bottom);
        // The part [from, to] of the picture; y fractions count from the bottom.
        u0 = left + (right - left) * from.x;
        u1 = left + (right - left) * to.x;
        // With top 0 and bottom 1, the fractions 0 to 0.5 give v from 1 to 0.5, the lower half.
        vBottom = bottom + (top - bottom) * from.y;
        vTop = bottom + (top - bottom) * to.y;
    }
    // No texture counts as premultiplied, matching the choice in updateBlendFunc.
    const Color4B c = vertexColor(color_, uint8_t(opacity_), !texture_ || texture_->hasPremultipliedAlpha());
    out[0] = {x0, y0, u0, vBottom, c};
    out[1] = {x1, y0, u1, vBottom, c};
    out[2] = {x0, y1, u0, vTop, c};
    out[3] = {x1, y1, u1, vTop, c};
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    Vertex quad[4];
    makeQuad({0, 0}, {1, 1}, quad);
    renderer.drawQuad(texture_.get(), quad, blend_, transform);
}

}  // namespace engine
