#pragma once
// Shared bits of the render tests: a temp folder, small pictures, and a
// headless GL renderer that skips the test when no EGL context is available.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "support/gl.h"

namespace rtest {

inline std::filesystem::path tempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("mv_render_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A w x h image from 0xRRGGBBAA values, top row first.
inline engine::Image makeImage(unsigned w, unsigned h, const std::vector<uint32_t>& px) {
    engine::Image img(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) img.setPixel(x, y, px[y * w + x]);
    return img;
}

inline std::vector<uint32_t> pixelsOf(const engine::Image& img) {
    std::vector<uint32_t> out;
    for (unsigned y = 0; y < img.height(); ++y)
        for (unsigned x = 0; x < img.width(); ++x) out.push_back(img.pixel(x, y));
    return out;
}

// Channel-wise closeness, for blends that round.
inline bool near(uint32_t a, uint32_t b, int tol) {
    for (int s = 0; s < 32; s += 8) {
        int ca = int((a >> s) & 255), cb = int((b >> s) & 255);
        if (std::abs(ca - cb) > tol) return false;
    }
    return true;
}

}  // namespace rtest

namespace rtest {

// Tests that need GL derive from this: a headless renderer of the given
// size, or the test is skipped when the machine has no EGL context.
class GlTest : public ::testing::Test {
protected:
    explicit GlTest(int w = 4, int h = 4) : w_(w), h_(h) {}
    void SetUp() override {
        renderer = engine::Renderer::createHeadless(w_, h_);
        if (!renderer) MV_SKIP_WITHOUT_GL();
    }
    void TearDown() override { renderer.reset(); }
    std::unique_ptr<engine::Renderer> renderer;

private:
    int w_, h_;
};

}  // namespace rtest
