#include "engine/render/image.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

Image::Image(unsigned width, unsigned height, uint32_t rgba) : width_(width), height_(height) {
    pixels_.resize(std::size_t(width) * height * 4);
    const uint8_t c[4] = {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
    for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], c, 4);
}

bool Image::initWithFile(const std::string& path) {
    *this = Image();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error_ = "cannot open file";
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error_ = "cannot read file";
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
        error_ = "bad image size";
        png_image_free(&img);
        return false;
    }
    bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    img.format = PNG_FORMAT_RGBA;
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

std::vector<uint8_t> Image::encodePng(bool withAlpha) const {
    std::vector<uint8_t> out;
    if (empty()) return out;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = width_;
    img.height = height_;
    std::vector<uint8_t> rgb;
    const void* src = pixels_.data();
    if (withAlpha) {
        img.format = PNG_FORMAT_RGBA;
    } else {
        img.format = PNG_FORMAT_RGB;
        rgb.resize(std::size_t(width_) * height_ * 3);
        for (std::size_t i = 0, j = 0; i < pixels_.size(); i += 4, j += 3) {
            rgb[j] = pixels_[i];
            rgb[j + 1] = pixels_[i + 1];
            rgb[j + 2] = pixels_[i + 2];
        }
        src = rgb.data();
    }
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(img, size, 0, src, 0, nullptr)) {
        png_image_free(&img);
        return out;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, src, 0, nullptr)) {
        out.clear();
    } else {
        out.resize(size);
    }
    png_image_free(&img);
    return out;
}

bool Image::saveToFile(const std::string& path, bool withAlpha) const {
    std::vector<uint8_t> png = encodePng(withAlpha);
    if (png.empty()) return false;
    return writeFileAtomically(path, png.data(), png.size());
}

uint32_t Image::pixel(unsigned x, unsigned y) const {
    if (x >= width_ || y >= height_) return 0;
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

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size) {
    if (path.empty()) return false;
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    std::size_t left = size;
    bool ok = true;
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
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

}  // namespace engine
