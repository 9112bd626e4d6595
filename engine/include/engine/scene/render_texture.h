#pragma once
// RenderTexture: a node that owns a picture other nodes can be drawn into.
//
//   auto* rt = RenderTexture::create(768, 1024);   // pixels; transparent
//   rt->begin();
//   rt->visitNode(layer);   // layer at its own position/scale/rotation,
//                           // relative to the texture's lower-left corner;
//                           // its ancestors are not applied; children drawn
//   rt->end();
//   rt->saveToFile("Image_Save.png", true);      // into the writable folder
//
// Sizes are pixels: the caller multiplies design units by the design factors
// and truncates (factor 1 on the desktop). Inside the texture one unit is one
// pixel. Contents accumulate across begin/end pairs and frames until clear().
//
// As a node it shows its picture centred on its position (anchor 0.5, 0.5,
// content size = the pixel size) through getSprite(), which is flipped
// vertically because GL stores the picture bottom row first.
//
// Without a GL context nothing draws: the texture keeps its size and its
// cleared colour, read-back and saving give that picture.

#include <memory>
#include <string>

#include "engine/base/color.h"
#include "engine/base/ref.h"
#include "engine/render/image.h"
#include "engine/render/render_target.h"
#include "engine/scene/node.h"

namespace engine {

class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    static RenderTexture* create(int pixelsWide, int pixelsHigh);
    bool init(int pixelsWide, int pixelsHigh);
    ~RenderTexture() override;

    void begin();
    // begin() and clear(r, g, b, a).
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Draws `node` and its children into the texture (between begin and end;
    // outside them it begins and ends by itself).
    void visitNode(Node* node);
    // Every pixel set to (r, g, b, a), 0..1, as given.
    void clear(float r, float g, float b, float a);

    Sprite* getSprite() const { return sprite_.get(); }
    Texture2D* getTexture() const;
    int getPixelsWide() const { return target_.width(); }
    int getPixelsHigh() const { return target_.height(); }

    // pixelsWide * pixelsHigh * 4 bytes, RGBA with straight alpha, top row
    // first; the caller owns the buffer.
    std::unique_ptr<uint8_t[]> readPixels() const;
    // The same as an Image.
    Image newImage() const;

    // Writes a PNG into the writable folder (FileUtils) under `fileName`,
    // with or without the alpha channel. Synchronous: the file is complete
    // when this returns true; false (with a log line) on failure, the old
    // file then untouched. Without alpha, partly transparent pixels show as
    // drawn over black.
    bool saveToFile(const std::string& fileName, bool withAlpha = true) const;
    // The same to any path (tools and the headless runner's screenshots).
    bool saveToPath(const std::string& path, bool withAlpha = true) const;

    // Renders the running scene (768 x 1024, over black) and writes it as
    // a PNG without alpha at `path`. False with a log line when there is no
    // renderer or no running scene, or the file cannot be written.
    static bool saveScreenshot(const std::string& path);

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    RenderTexture();

private:
    std::vector<uint8_t> encode(bool withAlpha) const;

    RenderTarget target_;
    RefPtr<Sprite> sprite_;
};

}  // namespace engine
