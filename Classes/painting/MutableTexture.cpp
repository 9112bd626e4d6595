/*
 * Keeps texData_ as the buffer in use and owned_ as the claim to free it; for a lent buffer owned_
 * is empty. Single-pixel reads and writes both go through offsetOf(), which turns a point into a
 * byte offset or refuses it. Writes stay on the processor until apply() uploads the whole buffer.
 */
#include "painting/MutableTexture.h"

#include <algorithm>
#include <cstring>

using engine::Color4B;
using engine::Point;

MutableTexture::~MutableTexture() = default;

bool MutableTexture::initWithData(const void* data, PixelFormat format, unsigned pixelsWide,
                                  unsigned pixelsHigh, const engine::Size& contentSize) {
    if (!data) return false;
    // While the engine texture initialises (and perhaps uploads) it reads
    // its own fresh copy, not the buffer being replaced.
    uint8_t* previous = texData_;
    // While this is null, cpuPixels() answers with the base class's copy.
    texData_ = nullptr;
    if (!Texture2D::initWithData(data, format, pixelsWide, pixelsHigh, contentSize)) {
        texData_ = previous;
        return false;
    }
    // The old buffer is freed only after success. If the texture is initialised again with the
    // buffer it owns, ownership stays, since freeing it would leave texData_ dangling.
    if (owned_.get() != data) owned_.reset();
    texData_ = static_cast<uint8_t*>(const_cast<void*>(data));
    return true;
}

bool MutableTexture::initWithPixels(std::unique_ptr<uint8_t[]> pixels, unsigned pixelsWide,
                                    unsigned pixelsHigh, const engine::Size& contentSize) {
    if (!pixels || !initWithData(pixels.get(), PixelFormat::RGBA8888, pixelsWide, pixelsHigh, contentSize))
        return false;
    // Ownership moves last; on a failure above, the unique_ptr parameter frees the new buffer on
    // return.
    owned_ = std::move(pixels);
    return true;
}

long long MutableTexture::offsetOf(const Point& p) const {
    if (!texData_) return -1;
    const engine::Size size = getContentSize();
    // The content size decides; the pixel size also bounds it, so that a
    // content size larger than the buffer can never reach past it.
    const float w = std::min(size.width, static_cast<float>(getPixelsWide()));
    const float h = std::min(size.height, static_cast<float>(getPixelsHigh()));
    // Written as a negated test so that a NaN coordinate, which fails each comparison, is refused
    // too.
    if (!(p.x >= 0 && p.y >= 0 && p.x < w && p.y < h)) return -1;
    const auto x = static_cast<long long>(p.x);
    const auto y = static_cast<long long>(p.y);
    // In a picture 4 pixels wide, (2.7, 1.2) becomes column 2 of row 1: (1 * 4 + 2) * 4 = 24.
    return (y * getPixelsWide() + x) * 4;
}

Color4B MutableTexture::pixelAt(const Point& p) const {
    long long at = offsetOf(p);
    if (at < 0) return Color4B{0, 0, 0, 0};
    Color4B c;
    std::memcpy(&c, texData_ + at, 4);
    return c;
}

bool MutableTexture::setPixelAt(const Point& p, Color4B c) {
    long long at = offsetOf(p);
    if (at < 0) return false;
    const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
    std::memcpy(texData_ + at, bytes, 4);
    return true;
}

void MutableTexture::apply() {
    if (!texData_) return;
    uploadLevel0(texData_);
}

void MutableTexture::setTexData(void* data) {
    if (data != owned_.get()) owned_.reset();
    texData_ = static_cast<uint8_t*>(data);
}

const void* MutableTexture::cpuPixels() const { return texData_ ? texData_ : Texture2D::cpuPixels(); }
