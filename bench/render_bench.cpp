// Drawing costs on llvmpipe through the headless EGL context:
//   - a frame of 100 alpha sprites of 128 x 128 (some scaled, rotated,
//     tinted) over a full-screen background at 768 x 1024 (target <= 5 ms),
//     with the heap allocations per frame after warm-up (should be 0),
//   - decoding a 768 x 1024 RGBA PNG,
//   - saving a 768 x 1024 render texture as PNG.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/store/file_utils.h"

namespace {
// Measures three costs separately: drawing a fixed scene, decoding a PNG and saving a render
// texture. The helpers compute the same images and the same scene on every run, so figures can be
// compared between runs. The two benchmarks that draw create the renderer before the first texture
// and let go of the scene before the renderer ends. The replaced allocation operators add to one
// process-wide counter, which the frame benchmark reads just before and just after each frame.
std::atomic<long> g_allocations{0};
}  // namespace

// Every heap allocation of the process goes through these (all forms, so
// that no pair mixes ours with the runtime's), so a frame's count can be
// read around the drawing.
namespace {
// Returns null on failure and leaves throwing to the callers. The plain forms pass an alignment of
// 0 and end in malloc. For a larger alignment the size is rounded up to a multiple of it, as
// aligned_alloc expects: 100 bytes at 64 become (100 + 63) / 64 * 64 = 128.
void* counted(std::size_t n, std::size_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (n == 0) n = 1;
    if (align > alignof(std::max_align_t)) return std::aligned_alloc(align, (n + align - 1) / align * align);
    return std::malloc(n);
}
}  // namespace
void* operator new(std::size_t n) {
    if (void* p = counted(n, 0)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = counted(n, std::size_t(a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counted(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counted(n, std::size_t(a));
}
// free takes memory from malloc and aligned_alloc alike, so the same body serves the plain, sized
// and aligned forms.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

using namespace engine;

namespace {

// A soft-edged disc with a colour gradient: alpha everywhere but the middle.
Image disc(unsigned size) {
    Image img(size, size);
    const float r = size / 2.0f;
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            // Full alpha out to three quarters of the radius, then a linear fall to 0 at the rim:
            // d = 0.875 gives 0.5, and the corners, where d is over 1, clamp to 0.
            float a = std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f);
            img.setPixel(x, y, uint32_t(x * 255 / size) << 24 | uint32_t(y * 255 / size) << 16 | 0x8000 |
                                   uint32_t(a * 255));
        }
    return img;
}

// Something like painted art: smooth gradients with a little noise.
Image background(unsigned w, unsigned h) {
    Image img(w, h);
    uint32_t seed = 12345;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            // A linear congruential step from a fixed seed, wrapping at 32 bits. The noise, 0 to
            // 7, comes from high bits, which vary better than the low ones.
            seed = seed * 1664525u + 1013904223u;
            uint32_t n = (seed >> 28) & 7;
            // The masks keep each channel in its own byte: at x = 767 of 768, 254 + 7 = 261 wraps
            // to 5 instead of spilling into the neighbouring channel.
            img.setPixel(x, y, uint32_t((x * 255 / w + n) & 255) << 24 | uint32_t((y * 255 / h) & 255) << 16 |
                                   uint32_t(((x + y) / 8 + n) & 255) << 8 | 0xFF);
        }
    return img;
}

RefPtr<Texture2D> textureOf(const Image& img) {
    RefPtr<Texture2D> t(new Texture2D());
    // The RefPtr has its own reference by now, so this gives up the one from new and leaves the
    // RefPtr as the owner.
    t->release();
    t->initWithImage(img);
    return t;
}

RefPtr<Scene> buildScene(Texture2D* bg, Texture2D* sprite) {
    RefPtr<Scene> scene(Scene::create());
    Sprite* back = Sprite::createWithTexture(bg);
    back->setPosition(384, 512);
    scene->addChild(back, -1);
    // Everything follows from i, and the different moduli mix the effects: i = 9 lands at (297,
    // 613) with scale 0.9, rotation 153 and opacity 160.
    for (int i = 0; i < 100; ++i) {
        Sprite* s = Sprite::createWithTexture(sprite);
        s->setPosition(float(64 + (i * 97) % 640), float(64 + (i * 61) % 896));
        if (i % 3 == 0) s->setScale(0.5f + float(i % 7) * 0.2f);
        if (i % 4 == 1) s->setRotation(float(i * 17 % 360));
        if (i % 5 == 2) s->setColor({255, uint8_t(i * 40), 80});
        if (i % 6 == 3) s->setOpacity(160);
        scene->addChild(s, i % 3);
    }
    return scene;
}

void BM_FrameRender100Sprites(benchmark::State& state) {
    logbook::setEcho(false);
    auto renderer = Renderer::createHeadless(768, 1024);
    if (!renderer) {
        state.SkipWithError("no EGL surfaceless context");
        return;
    }
    auto bg = textureOf(background(768, 1024));
    auto spr = textureOf(disc(128));
    RefPtr<Scene> scene = buildScene(bg.get(), spr.get());
    // Lets go of what building left in the pool before any frame is counted; the RefPtrs keep the
    // scene and the textures alive through it.
    AutoreleasePool::instance().drain();
    auto frame = [&] {
        renderer->beginFrame();
        scene->visit(*renderer, AffineTransform::identity());
        renderer->endFrame();
        glFinish();  // llvmpipe does the work here; count it
    };
    for (int i = 0; i < 5; ++i) frame();  // warm-up: uploads, buffers grown
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        // Read inside the loop, so that allocations made between frames stay out of the sum.
        long before = g_allocations.load(std::memory_order_relaxed);
        frame();
        allocs += g_allocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(frames ? frames : 1);
    state.counters["draw_calls"] = renderer->stats().drawCalls;
    // The renderer is a local, while the pool lives on; draining here frees the GL objects while
    // their context still exists.
    scene.reset();
    bg.reset();
    spr.reset();
    AutoreleasePool::instance().drain();
}
BENCHMARK(BM_FrameRender100Sprites)->Unit(benchmark::kMillisecond);

void BM_PngDecode768x1024(benchmark::State& state) {
    std::vector<uint8_t> png = background(768, 1024).encodePng(true);
    for (auto _ : state) {
        // A fresh Image each time, so its construction and destruction are timed with the
        // decoding. The encoding was done once, before the loop.
        Image img;
        bool ok = img.initWithPngData(png.data(), png.size());
        benchmark::DoNotOptimize(ok);
    }
    state.counters["png_bytes"] = double(png.size());
}
BENCHMARK(BM_PngDecode768x1024)->Unit(benchmark::kMillisecond);

void BM_RenderTextureSave768x1024(benchmark::State& state) {
    logbook::setEcho(false);
    auto renderer = Renderer::createHeadless(768, 1024);
    if (!renderer) {
        state.SkipWithError("no EGL surfaceless context");
        return;
    }
    auto dir = std::filesystem::temp_directory_path() / "mv_render_bench";
    std::filesystem::create_directories(dir);
    FileUtils::getInstance()->setWritablePath(dir.string());
    auto bg = textureOf(background(768, 1024));
    auto spr = textureOf(disc(128));
    RefPtr<Scene> scene = buildScene(bg.get(), spr.get());
    RefPtr<RenderTexture> rt(RenderTexture::create(768, 1024));
    // The scene is drawn into the texture once, outside the timing; the loop then saves that
    // picture under the same name again and again.
    rt->begin();
    rt->visitNode(scene.get());
    rt->end();
    for (auto _ : state) {
        bool ok = rt->saveToFile("Image_Save.png", false);
        benchmark::DoNotOptimize(ok);
    }
    rt.reset();
    scene.reset();
    AutoreleasePool::instance().drain();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RenderTextureSave768x1024)->Unit(benchmark::kMillisecond);

}  // namespace
