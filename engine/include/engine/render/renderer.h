#pragma once
// The OpenGL ES 2.0 renderer: one code path for the window and for
// headless runs.
//
// Getting one:
//   - Renderer::createHeadless(w, h): makes its own context (EGL on Mesa's
//     surfaceless platform, llvmpipe) and draws into an off-screen w x h
//     framebuffer object; null, with one log line, when no EGL context can be
//     had (tests then skip).
//   - Renderer::createForCurrentContext(w, h): a window has made a GLES2
//     context current; the renderer draws into its default framebuffer of
//     w x h pixels. Call setFramebufferSize() when the window is resized.
// Only one renderer exists at a time. While it lives, Renderer::current()
// returns it; otherwise null, and nothing draws and nothing fails.
//
// Coordinates: on the screen the design space (768 x 1024 by default, origin
// bottom left) is stretched over the whole framebuffer; inside a render
// target one unit is one pixel, origin at its lower-left corner.
//
// Drawing is batched: consecutive draws with the same texture and blend
// function become one GL draw call. The batch is sent by flush(), by a
// change of texture, blend or target, and by endFrame(). No heap allocation
// happens per frame once the buffers have grown to the frame's size.
//
// Vertex colours multiply the texture. For a premultiplied texture pass a
// premultiplied colour (vertexColor() below does it).
//
// Drawing triangles (skeletons, meshes):
//   Vertex v[] = {{x, y, u, v, {r, g, b, a}}, ...};   // local coordinates
//   uint16_t idx[] = {0, 1, 2, 2, 1, 3};
//   renderer.drawTriangles(texture, v, 4, idx, 6, BlendFunc::premultiplied(), transform);
// `transform` maps the local coordinates to the target (the `transform`
// handed to Node::draw). u, v are 0..1 over the texture, v = 0 the top row
// of an image file. A null texture draws plain colour.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/render/blend_func.h"

namespace engine {

class Texture2D;
class Image;

struct Vertex {
    float x = 0, y = 0;  // position
    float u = 0, v = 0;  // texture coordinates
    Color4B color;       // multiplies the texture
};

// Tint and opacity as a vertex colour for a texture with or without
// premultiplied alpha.
Color4B vertexColor(Color3B tint, uint8_t opacity, bool premultiplied);

class Renderer {
public:
    static Renderer* current();
    static std::unique_ptr<Renderer> createHeadless(int width, int height);
    static std::unique_ptr<Renderer> createForCurrentContext(int width, int height);
    // Changes with every new context; textures use it to know that their GL
    // names died with an old context.
    static uint64_t contextGeneration();

    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool isHeadless() const;
    void setFramebufferSize(int width, int height);
    int framebufferWidth() const { return fbWidth_; }
    int framebufferHeight() const { return fbHeight_; }
    void setDesignSize(Size size);
    Size designSize() const { return design_; }
    void setClearColor(Color4F c) { clear_ = c; }

    // A frame on the screen target: bind it, clear it; endFrame sends what
    // is left in the batch (the window then swaps buffers itself).
    void beginFrame();
    void endFrame();
    // Ends a frame with no window to swap, as a swap would: the batch and
    // then GL's own queue are sent (one glFlush), so unsent frames cannot
    // pile up in the driver (llvmpipe's workers may still be drawing the
    // last few; it bounds how many).
    void presentHeadless();

    // Four corners in the order bottom-left, bottom-right, top-left, top-right.
    void drawQuad(const Texture2D* texture, const Vertex quad[4], BlendFunc blend,
                  const AffineTransform& transform);
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, std::size_t vertexCount,
                       const uint16_t* indices, std::size_t indexCount, BlendFunc blend,
                       const AffineTransform& transform);
    // Sends the pending batch to GL.
    void flush();

    // Clears the current target (the screen, or a RenderTarget between its
    // begin and end).
    void clearTarget(Color4F c);

    // Pixels of the current target, as stored (premultiplied), top row first.
    Image readTarget() const;
    // The screen target's last frame (what a window would show).
    Image readFramebuffer();

    struct Stats {
        unsigned drawCalls = 0;
        unsigned triangles = 0;
    };
    // Counts of the frame being drawn (reset by beginFrame).
    const Stats& stats() const { return stats_; }

    // Called by a texture that is going away or changing, so that the
    // pending batch does not refer to it.
    void textureChanging(unsigned glName);

private:
    // Only a RenderTarget switches targets: it draws into its framebuffer
    // object of w x h pixels from its begin() to the matching end().
    friend class RenderTarget;
    void pushTarget(unsigned framebuffer, int width, int height);
    void popTarget();

    struct Target {
        unsigned framebuffer;
        int width, height;
        float unitsWide, unitsHigh;  // the coordinate range mapped onto it
    };
    struct Gl;

    Renderer();
    bool setUp();
    void bindTarget(const Target& t);
    void setBlend(BlendFunc b);
    void prepare(unsigned texName, BlendFunc blend, std::size_t vertices, std::size_t indices);
    BlendFunc effectiveBlend(const Texture2D* texture, BlendFunc blend, const Vertex* vertices,
                             std::size_t count) const;
    Target screenTarget() const;

    std::unique_ptr<Gl> gl_;
    int fbWidth_ = 0, fbHeight_ = 0;
    Size design_{768, 1024};
    Color4F clear_{0, 0, 0, 1};
    std::vector<Target> targets_;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    unsigned batchTexture_ = 0;
    BlendFunc batchBlend_;
    BlendFunc glBlend_{0xffffffff, 0xffffffff};  // unknown: blending on, factors unset
    Stats stats_;
};

}  // namespace engine
