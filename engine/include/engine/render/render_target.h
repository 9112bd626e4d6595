#pragma once
// Drawing into a texture: a framebuffer object with a Texture2D attached.
//
//   RenderTarget rt; rt.init(64, 64);          // transparent
//   if (rt.begin()) { ...draw through Renderer::current()...; rt.end(); }
//   Image img = rt.read();                     // top row first, straight alpha
//
// Inside begin/end one unit is one pixel, origin at the lower-left corner.
// Contents stay between begin/end pairs. Without a GL context begin() is
// false and nothing draws, but clear() still works on the texture's CPU
// copy, so sizes and cleared colours are kept and read back the same way;
// the framebuffer is made when a context exists.
//
// The texture holds premultiplied alpha (what drawing premultiplied
// pictures produces) and GL's row order: its first row is the bottom of the
// drawing, so a sprite showing it must be flipped vertically.

#include <cstdint>

#include "engine/base/color.h"
#include "engine/base/ref.h"
#include "engine/render/image.h"

namespace engine {

class Texture2D;

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    bool init(int pixelsWide, int pixelsHigh);
    Texture2D* texture() const { return texture_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }

    // Makes this the renderer's target. False (and end() a no-op) without a
    // context. Nested targets are allowed; each end() returns to the one before.
    bool begin();
    void end();
    bool isDrawing() const { return drawing_; }

    // Sets every pixel to c as given (GL clear semantics: not premultiplied
    // for you). Works with and without a context, inside or outside begin/end.
    void clear(Color4F c);

    // The pixels as stored: premultiplied alpha, top row first.
    Image readPremultiplied() const;
    // The pixels with straight alpha, top row first: what a PNG should hold.
    Image read() const;

private:
    unsigned ensureFramebuffer();

    RefPtr<Texture2D> texture_;
    int width_ = 0, height_ = 0;
    unsigned fbo_ = 0;
    uint64_t generation_ = 0;
    bool drawing_ = false;
};

// Straight alpha from premultiplied, in place.
void unpremultiply(Image& image);

}  // namespace engine
