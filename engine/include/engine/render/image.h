#pragma once
// A decoded picture in memory: RGBA, 8 bits a channel, straight (not
// premultiplied) alpha, top row first, rows packed (stride = width * 4).
// PNG in and out through libpng; no GL involved, so it works without a
// context.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image {
public:
    Image() = default;
    // A width x height picture filled with one colour (transparent by default).
    Image(unsigned width, unsigned height, uint32_t rgba = 0);

    // False (and the image left empty) for a missing, unreadable or corrupt
    // file, or one that is not a regular file; `error()` then tells why.
    // Any PNG colour type and depth is read. No more is read than the
    // header's size allows.
    bool initWithFile(const std::string& path);
    bool initWithPngData(const void* data, std::size_t size);
    // Takes a copy of width * height * 4 bytes (RGBA, top row first).
    bool initWithRawData(const void* rgba, unsigned width, unsigned height);

    // Writes a PNG. withAlpha false writes RGB and drops the alpha channel.
    // The file is written to a temporary name, synced and renamed, so it is
    // either complete or untouched when this returns; false on failure.
    bool saveToFile(const std::string& path, bool withAlpha = true) const;
    // The PNG bytes, empty on failure.
    std::vector<uint8_t> encodePng(bool withAlpha = true) const;

    unsigned width() const { return width_; }
    unsigned height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // Whether the source had an alpha channel (or transparency chunk).
    bool sourceHadAlpha() const { return hadAlpha_; }
    const uint8_t* data() const { return pixels_.data(); }
    uint8_t* data() { return pixels_.data(); }
    std::size_t dataSize() const { return pixels_.size(); }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Pixel (x, y), y = 0 the top row, as 0xRRGGBBAA; 0 outside.
    uint32_t pixel(unsigned x, unsigned y) const;
    void setPixel(unsigned x, unsigned y, uint32_t rgba);

    const std::string& error() const { return error_; }

    // Largest side accepted for images, textures, render targets and text:
    // the largest texture side the devices promise. A larger picture is
    // refused (its loader logs why) rather than costing gigabytes.
    static constexpr unsigned kMaxSide = 4096;

private:
    unsigned width_ = 0, height_ = 0;
    bool hadAlpha_ = false;
    std::vector<uint8_t> pixels_;
    std::string error_;
};

// Writes bytes to path atomically (temporary file, sync, rename).
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size);

}  // namespace engine
