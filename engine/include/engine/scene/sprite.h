#pragma once
// Sprite: a node that shows a texture, or a rectangle of one.
//
// Content size = the rectangle's size (the whole image for a file). The
// rectangle is in texture pixels with its origin at the image's top-left
// corner. Flipping mirrors the picture inside the same box: the bounding box
// does not change. Tint (setColor) and opacity multiply the picture.
//
// Images come through the texture cache, so a missing file shows the
// labelled 64 x 64 placeholder box and the sprite still has a size to touch.
//
// The blend function follows the texture (premultiplied pictures blend with
// (ONE, ONE_MINUS_SRC_ALPHA), raw-pixel textures with (SRC_ALPHA,
// ONE_MINUS_SRC_ALPHA)) until setBlendFunc() is called; from then on the
// chosen one stays, whatever texture comes later.

#include <string>

#include "engine/base/ref.h"
#include "engine/render/blend_func.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

namespace engine {

class Texture2D;

class Sprite : public Node {
public:
    // An empty sprite (no texture; draws nothing until given one).
    static Sprite* create();
    static Sprite* create(const std::string& fileName);
    static Sprite* create(const std::string& fileName, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    bool init() override;
    // Shows the file's image (through the texture cache). On a sprite that
    // already shows something this replaces the image: the texture, the
    // rectangle (the whole image, or `rect`), the content size and the kept
    // file name follow; position, scale, tint, opacity, flips stay.
    bool initWithFile(const std::string& fileName);
    bool initWithFile(const std::string& fileName, const Rect& rect);
    // The same for a texture; the kept file name is cleared. Null: empty sprite.
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect);


    // Replaces the texture only: the rectangle and content size stay. (A
    // sprite that had no texture takes the whole new texture.)
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // Content size follows the rectangle.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    // Replace the image by file, as initWithFile.
    void setDisplayFrameWithFile(const std::string& fileName) { initWithFile(fileName); }

    // The file the sprite was made from ("" for sprites from a texture).
    const std::string& getFileName() const { return fileName_; }

    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void setBlendFunc(BlendFunc b) { blend_ = b; blendSet_ = true; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    // The four corners of a part of the picture: `from` and `to` are
    // fractions (0..1) of the rectangle, x from the left, y from the bottom.
    // ProgressTimer draws partial bars with it.
    void makeQuad(Point from, Point to, Vertex out[4]) const;

    Sprite();

protected:
    void updateBlendFunc();

    RefPtr<Texture2D> texture_;
    Rect rect_;
    std::string fileName_;
    BlendFunc blend_ = BlendFunc::premultiplied();
    bool blendSet_ = false;
    bool flipX_ = false, flipY_ = false;
};

}  // namespace engine
