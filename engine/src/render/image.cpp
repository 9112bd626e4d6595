/*
 * Holds pictures as 8-bit RGBA rows without gaps, reads them from PNG files, PNG bytes or raw
 * pixels, and writes them back as PNG. Each init call first resets the object, so after a failure
 * it is empty and error_ says why. Loading a file reads the header first, bounds the read by it,
 * then hands the bytes to the memory decoder; saving encodes into memory and replaces the target
 * file in one step. Colours passed as one number have red in the top byte and alpha in the lowest.
 */
#include "engine/render/image.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/store/regular_file.h"

namespace engine {

Image::Image(unsigned width, unsigned height, uint32_t rgba) : width_(width), height_(height) {
    // Widened to size_t before the product, so that width times height is not cut to 32 bits.
    pixels_.resize(std::size_t(width) * height * 4);
    const uint8_t c[4] = {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
    for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], c, 4);
}

namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The most bytes a PNG of this header can sensibly take: its pixel data
// stored uncompressed twice over, plus room for chunks that are not pixels.
// 0 for a header that is not a PNG's.
uint64_t pngFileBound(const uint8_t* head, unsigned& width, unsigned& height) {
    // head must hold at least 26 bytes; the last one read is the colour type at offset 25.
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return 0;
    width = bigEndian32(head + 16);
    height = bigEndian32(head + 20);
    const unsigned depth = head[24] ? head[24] : 1;
    static const unsigned kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    // Unknown colour types count as 4 channels, the largest number, so the bound errs high; libpng
    // judges the header itself later.
    const unsigned channels = head[25] < 7 && kChannels[head[25]] ? kChannels[head[25]] : 4;
    // Bits rounded up to bytes, plus the filter byte that opens each row. 100 x 50 in 8-bit RGBA
    // gives a row of 401 and a bound of 40100 + 400 + 1048576 = 1089076.
    const uint64_t row = (uint64_t(width) * channels * depth + 7) / 8 + 1;
    return 2 * row * height + 8 * uint64_t(height) + (uint64_t(1) << 20);
}

}  // namespace

bool Image::initWithFile(const std::string& path) {
    *this = Image();
    RegularFile file;
    if (!file.open(path)) {
        error_ = "cannot open file: " + file.error();
        return false;
    }
    // The header first: it says how large the file may be, and a picture
    // too large to show is refused before anything else is read.
    std::vector<uint8_t> bytes(33);
    std::size_t got = 0;
    while (got < bytes.size()) {
        long n = file.read(bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += std::size_t(n);
    }
    unsigned w = 0, h = 0;
    const uint64_t bound = got == bytes.size() ? pngFileBound(bytes.data(), w, h) : 0;
    if (bound == 0) {
        error_ = "not a PNG";
        return false;
    }
    // Checked before the bound is used, because the bound grows with the claimed size. Zero sides
    // pass here and are refused by initWithPngData.
    if (w > kMaxSide || h > kMaxSide) {
        error_ = "image " + std::to_string(w) + " x " + std::to_string(h) + " is larger than " +
                 std::to_string(kMaxSide) + " on a side";
        return false;
    }
    if (!file.readRest(bytes, std::size_t(bound))) {
        error_ = "cannot read file: " + file.error();
        return false;
    }
    return initWithPngData(bytes.data(), bytes.size());
}

bool Image::initWithPngData(const void* data, std::size_t size) {
    *this = Image();
    if (!data || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) {
        error_ = "not a PNG";
        return false;
    }
    // The simplified libpng interface reports errors through its return
    // value, which keeps setjmp out of our code.
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        error_ = img.message;
        png_image_free(&img);
        return false;
    }
    if (img.width == 0 || img.height == 0 || img.width > kMaxSide || img.height > kMaxSide) {
        error_ = "image " + std::to_string(img.width) + " x " + std::to_string(img.height) +
                 " is empty or larger than " + std::to_string(kMaxSide) + " on a side";
        png_image_free(&img);
        return false;
    }
    // Noted before the format is overwritten: each picture is decoded to RGBA, with or without
    // alpha in the file.
    bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    img.format = PNG_FORMAT_RGBA;
    // Decoded into a local buffer, so the members change only once the whole picture is read.
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
        error_ = img.message;
        png_image_free(&img);
        return false;
    }
    width_ = img.width;
    height_ = img.height;
    hadAlpha_ = alpha;
    pixels_ = std::move(px);
    png_image_free(&img);
    return true;
}

// rgba must supply width * height * 4 bytes without row gaps; they are copied.
bool Image::initWithRawData(const void* rgba, unsigned width, unsigned height) {
    *this = Image();
    if (!rgba || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        error_ = "bad raw data";
        return false;
    }
    width_ = width;
    height_ = height;
    hadAlpha_ = true;
    const auto* p = static_cast<const uint8_t*>(rgba);
    pixels_.assign(p, p + std::size_t(width) * height * 4);
    return true;
}

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// Needed although empty: given null, libpng would fall back to its stdio flush, and the io pointer
// here is a vector.
void noFlush(png_structp) {}

void quietWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; only trivially destructible locals live
// between the setjmp and the calls that may jump.
bool encodeRows(png_bytep* rows, unsigned width, unsigned height, bool withAlpha, std::vector<uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error raised by libpng below returns here with a nonzero value. png and info are set
    // before this point and not changed after it, so they can still be destroyed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, width, height, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Saving happens inside a frame: fast compression, two cheap filters
    // (about 8 times faster than the defaults for some 15 % more bytes).
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_SUB | PNG_FILTER_UP);
    png_write_info(png, info);
    if (!withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);  // drop the 4th byte
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<uint8_t> Image::encodePng(bool withAlpha) const {
    std::vector<uint8_t> out;
    if (empty()) return out;
    std::vector<png_bytep> rows(height_);
    for (unsigned y = 0; y < height_; ++y)
        rows[y] = const_cast<png_bytep>(pixels_.data() + std::size_t(y) * width_ * 4);
    out.reserve(pixels_.size() / 2);
    // A failed encode can leave the first bytes in out; callers take an empty result as failure.
    if (!encodeRows(rows.data(), width_, height_, withAlpha, out)) out.clear();
    return out;
}

bool Image::saveToFile(const std::string& path, bool withAlpha) const {
    std::vector<uint8_t> png = encodePng(withAlpha);
    if (png.empty()) return false;
    return writeFileAtomically(path, png.data(), png.size());
}

uint32_t Image::pixel(unsigned x, unsigned y) const {
    if (x >= width_ || y >= height_) return 0;
    // In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void Image::setPixel(unsigned x, unsigned y, uint32_t rgba) {
    if (x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
    p[0] = uint8_t(rgba >> 24);
    p[1] = uint8_t(rgba >> 16);
    p[2] = uint8_t(rgba >> 8);
    p[3] = uint8_t(rgba);
}

// Writes a temporary file beside the target and renames it over the target, so readers see the old
// content or the new, never a part. On failure the target is left as it was and the temporary file
// is removed.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size) {
    if (path.empty()) return false;
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    std::size_t left = size;
    bool ok = true;
    // write may take only part of the data, or be interrupted before it takes any.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= std::size_t(n);
    }
    // Comes before the rename, so that the new name does not reach the disk ahead of the data.
    if (ok && ::fsync(fd) != 0) ok = false;
    // Closed even after a failure; a late write error can also show up here.
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

}  // namespace engine
