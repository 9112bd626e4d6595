#pragma once
// A picture on the graphics card (OpenGL ES 2.0 texture), RGBA 8-8-8-8.
//
// A texture can be made with no GL context at all: it then keeps its size
// and a CPU copy of its pixels, and uploads them the first time it is bound
// in a context. With a context it uploads at once and drops the CPU copy
// (unless setKeepPixels(true)). If the context goes away and a new one comes
// (tests do this), the texture re-creates itself from the kept copy, else
// from its file, else as transparent pixels.
//
// Pixels handed in are RGBA, top row first, rows packed. Textures from image
// files hold premultiplied alpha (draw them with BlendFunc::premultiplied());
// textures from raw data hold the bytes as given and say so through
// hasPremultipliedAlpha() == false.
//
// Deriving (the colouring canvas's texture does): override initWithData to
// call Texture2D::initWithData and then keep your own CPU buffer; override
// cpuPixels() to return that buffer, so a late or repeated upload uses it;
// call uploadLevel0(buffer) to send the whole level-0 image again after
// changing pixels. bind()/unbind() and getName() give raw GL access.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

class Image;
class RenderTarget;

class Texture2D : public Ref {
public:
    enum class PixelFormat { RGBA8888 };

    Texture2D();
    ~Texture2D() override;

    // `data` is pixelsWide * pixelsHigh * 4 bytes (RGBA, top row first) or
    // null for transparent pixels. `contentSize` is the size in design units
    // (equal to the pixel size on a factor-1 screen). False, keeping
    // nothing, for a zero or oversized size or another format.
    virtual bool initWithData(const void* data, PixelFormat format, unsigned pixelsWide,
                              unsigned pixelsHigh, const Size& contentSize);
    // Premultiplies the image's alpha; content size = image size.
    bool initWithImage(const Image& image);
    // The same, taking the image's pixels over instead of copying them (the
    // image is left without pixels unless this returns false).
    bool initWithImage(Image&& image);

    unsigned getPixelsWide() const { return pixelsWide_; }
    unsigned getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSize() const { return contentSize_; }
    PixelFormat getPixelFormat() const { return PixelFormat::RGBA8888; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    void setHasPremultipliedAlpha(bool p) { premultiplied_ = p; }

    // The GL texture name in the current context; 0 if not uploaded (yet).
    unsigned getName() const;
    // Binds it as GL_TEXTURE_2D on unit 0, uploading first if needed.
    // False (nothing bound) when there is no context.
    bool bind() const;
    static void unbind();

    // Sharp, pixel-exact sampling (GL_NEAREST) / smoothed (GL_LINEAR, default).
    void setAliasTexParameters();
    void setAntiAliasTexParameters();
    bool isAliased() const { return aliased_; }

    // Keep the CPU copy after uploading (pixels() stays valid). Set it
    // before init: a texture made in a context uploads and drops at once.
    void setKeepPixels(bool keep);
    // The CPU copy (RGBA, top row first), null once dropped.
    const uint8_t* pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }

    // The file this texture was read from, empty for other textures.
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }
    // True when every pixel of the last upload was fully opaque: drawn at
    // full alpha it hides what is under it, so the renderer need not blend.
    bool isOpaque() const { return opaque_; }

    // True for the stand-in of a missing or corrupt image.
    bool isPlaceholder() const { return placeholder_; }
    void setPlaceholder(bool p) { placeholder_ = p; }

    // Makes sure a GL texture exists in the current context (uploading the
    // pixels if needed); returns its name, 0 without a context.
    unsigned ensureUploaded() const;

protected:
    // Replaces the whole level-0 image with `pixels` (width * height * 4
    // bytes): bind, upload, unbind. Without a context it only remembers that
    // the texture must be uploaded from cpuPixels() once a context exists.
    void uploadLevel0(const void* pixels);
    // The pixels a (re)upload reads: the kept CPU copy by default.
    virtual const void* cpuPixels() const;

private:
    friend class RenderTarget;
    bool setSize(unsigned pixelsWide, unsigned pixelsHigh, const Size& contentSize);
    void upload(const void* pixels) const;
    void applyFilter() const;

    unsigned pixelsWide_ = 0, pixelsHigh_ = 0;
    Size contentSize_;
    bool premultiplied_ = false;
    bool aliased_ = false;
    bool keepPixels_ = false;
    bool placeholder_ = false;
    std::string path_;
    mutable std::vector<uint8_t> pixels_;
    mutable unsigned name_ = 0;
    mutable uint64_t generation_ = 0;  // context the name belongs to
    mutable bool dirty_ = false;       // needs a re-upload from cpuPixels()
    mutable bool opaque_ = false;
};

}  // namespace engine
