#pragma once
// A texture whose pixels are read and written one by one on the processor
// and then sent to the graphics card in one go (apply). The colouring canvas
// keeps its picture in one.
//
// The CPU copy is RGBA 8-8-8-8, row after row, row 0 first, row stride = the
// width in pixels: pixel (x, y) is the four bytes at (y * width + x) * 4.
// The texture works on the buffer it is given, not on a copy, so writes
// through setPixelAt land in that buffer.
//
// Who frees the buffer:
//   - initWithPixels(std::unique_ptr<uint8_t[]>, ...) hands it over: the
//     texture frees it, once, when it goes away or takes another buffer.
//   - initWithData(const void*, ...) and setTexData(void*) lend it: the
//     caller keeps it alive for as long as the texture uses it and frees it.
// Textures are reference counted; create them with `new` (one reference for
// the creator) and hold them in a RefPtr.

#include <cstdint>
#include <memory>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/render/texture2d.h"

class MutableTexture : public engine::Texture2D {
public:
    MutableTexture() = default;
    ~MutableTexture() override;

    // Initialises the engine texture with the same arguments (which uploads
    // when there is a context); on success the texture works on `data`
    // itself, lent by the caller. On failure nothing is kept and any earlier
    // buffer stays. Only RGBA8888 with a non-null buffer of
    // pixelsWide * pixelsHigh * 4 bytes is taken.
    bool initWithData(const void* data, PixelFormat format, unsigned pixelsWide, unsigned pixelsHigh,
                      const engine::Size& contentSize) override;
    // The same with a buffer the texture then owns.
    bool initWithPixels(std::unique_ptr<uint8_t[]> pixels, unsigned pixelsWide, unsigned pixelsHigh,
                        const engine::Size& contentSize);

    // (0, 0, 0, 0) with no buffer or for a point outside
    // [0, content width) x [0, content height) (tested before rounding);
    // otherwise the pixel at the point truncated towards zero.
    engine::Color4B pixelAt(const engine::Point& p) const;
    // False, changing nothing, where pixelAt reads (0, 0, 0, 0) for being
    // outside; otherwise writes the pixel. Shows only after apply().
    bool setPixelAt(const engine::Point& p, engine::Color4B c);
    // Sends the whole CPU copy as the level-0 image (nothing with no
    // buffer). Without a context the upload waits until the texture is first
    // drawn in one.
    void apply();

    virtual void* getTexData() const { return texData_; }
    // Works on `data` from now on (lent; null drops the CPU copy). A buffer
    // the texture owned is freed, unless it is `data` itself.
    virtual void setTexData(void* data);
    // True when the texture frees its buffer itself.
    bool ownsTexData() const { return owned_ != nullptr; }

protected:
    const void* cpuPixels() const override;

private:
    // Byte offset of the pixel at p, or -1 when p is refused.
    long long offsetOf(const engine::Point& p) const;

    uint8_t* texData_ = nullptr;
    std::unique_ptr<uint8_t[]> owned_;
};
