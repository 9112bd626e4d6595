// The colouring canvas's flood fill against the memory floor: one copy of a
// full 768 x 1024 RGBA canvas, measured in the same run. Each fill swaps the
// region between two colours, so every iteration repaints all of it.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "painting/MutableTexture.h"
#include "painting/PaintGrid.h"

using engine::Color4B;
using engine::Point;

namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 1024;
constexpr Color4B kRed{220, 40, 40, 255};
constexpr Color4B kBlue{40, 40, 220, 255};

struct Picture {
    std::vector<uint8_t> px = std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4, 255);
    void line(int x, int y) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        uint8_t* p = &px[(static_cast<size_t>(y) * kWidth + x) * 4];
        p[0] = p[1] = p[2] = 0;
    }
    void open(int x, int y) {
        uint8_t* p = &px[(static_cast<size_t>(y) * kWidth + x) * 4];
        p[0] = p[1] = p[2] = 255;
    }
};

// Colouring-book line art: a frame, rings, a grid of boxes and some strokes
// three pixels thick.
Picture lineArt() {
    Picture p;
    auto thick = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) p.line(x + dx, y + dy);
    };
    for (int x = 0; x < kWidth; ++x) thick(x, 1), thick(x, kHeight - 2);
    for (int y = 0; y < kHeight; ++y) thick(1, y), thick(kWidth - 2, y);
    for (int r = 60; r <= 360; r += 60)
        for (int a = 0; a < 4000; ++a) {
            double t = a * 6.283185307179586 / 4000;
            thick(384 + static_cast<int>(r * std::cos(t)), 600 + static_cast<int>(r * std::sin(t)));
        }
    for (int bx = 0; bx < 6; ++bx)
        for (int x = 20; x < kWidth - 20; ++x) thick(x, 40 + bx * 36);
    for (int by = 0; by < 8; ++by)
        for (int y = 40; y < 220; ++y) thick(30 + by * 100, y);
    return p;
}

Picture serpentine(bool vertical) {
    Picture p;
    if (!vertical) {
        for (int y = 1; y < kHeight; y += 2) {
            for (int x = 0; x < kWidth; ++x) p.line(x, y);
            p.open((y / 2) % 2 == 0 ? kWidth - 1 : 0, y);
        }
    } else {
        for (int x = 1; x < kWidth; x += 2) {
            for (int y = 0; y < kHeight; ++y) p.line(x, y);
            p.open(x, (x / 2) % 2 == 0 ? kHeight - 1 : 0);
        }
    }
    return p;
}

// The floor: the best of many copies of one full canvas, in nanoseconds.
double copyFloorNs() {
    static double best = [] {
        std::vector<uint8_t> a(static_cast<size_t>(kWidth) * kHeight * 4, 1), b(a.size());
        double ns = 1e18;
        for (int i = 0; i < 300; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            std::memcpy(b.data(), a.data(), a.size());
            benchmark::ClobberMemory();
            auto t1 = std::chrono::steady_clock::now();
            ns = std::min(ns, std::chrono::duration<double, std::nano>(t1 - t0).count());
        }
        return ns;
    }();
    return best;
}

struct Canvas {
    Picture picture;
    std::unique_ptr<PaintGrid> grid = std::make_unique<PaintGrid>();
    explicit Canvas(Picture p) : picture(std::move(p)) {
        grid->attachPixels(picture.px.data(), kWidth, kHeight);
        grid->loadPicture();
    }
};

void runFill(benchmark::State& state, Canvas& canvas, Point seed) {
    bool red = true;
    int64_t cells = 0;
    double ns = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bool ok = canvas.grid->fillFromPoint(seed, red ? kRed : kBlue, false);
        benchmark::DoNotOptimize(canvas.picture.px.data());
        benchmark::ClobberMemory();
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) state.SkipWithError("the fill painted nothing");
        red = !red;
    }
    // Count the region once, outside the timing.
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < kHeight; ++y)
            if (canvas.grid->visited(x, y)) ++cells;
    state.counters["cells"] = static_cast<double>(cells);
    // How many canvas copies one fill costs.
    state.counters["copy_us"] = copyFloorNs() / 1000;
    if (state.iterations() > 0)
        state.counters["x_copy"] = ns / static_cast<double>(state.iterations()) / copyFloorNs();
}

void BM_CanvasCopyFloor(benchmark::State& state) {
    std::vector<uint8_t> a(static_cast<size_t>(kWidth) * kHeight * 4, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(a.size()));
}

void BM_FillBlankCanvas(benchmark::State& state) {
    Canvas canvas{Picture()};
    runFill(state, canvas, {384, 512});
}

void BM_FillLineArtRegion(benchmark::State& state) {
    Canvas canvas{lineArt()};
    // The ring between radius 180 and 240.
    runFill(state, canvas, {384 + 210, 600});
}

void BM_FillSerpentineMaze(benchmark::State& state) {
    bool vertical = state.range(0) != 0;
    state.SetLabel(vertical ? "vertical corridors" : "horizontal corridors");
    Canvas canvas{serpentine(vertical)};
    runFill(state, canvas, {0, 0});
}

// Showing a fill: one full upload of the canvas texture. Needs a GL
// context (a headless one is made here when the machine has EGL).
void BM_UploadAfterFill(benchmark::State& state) {
    engine::logbook::setEcho(false);
    std::unique_ptr<engine::Renderer> own;
    if (!engine::Renderer::current()) own = engine::Renderer::createHeadless(kWidth, kHeight);
    if (!engine::Renderer::current()) {
        state.SkipWithError("no GL context");
        for (auto _ : state) {
        }
        return;
    }
    auto* texture = new MutableTexture();
    engine::RefPtr<MutableTexture> held(texture);
    texture->release();
    Picture picture = lineArt();
    auto pixels = std::make_unique<uint8_t[]>(picture.px.size());
    std::memcpy(pixels.get(), picture.px.data(), picture.px.size());
    if (!texture->initWithPixels(std::move(pixels), kWidth, kHeight, engine::Size(kWidth, kHeight))) {
        state.SkipWithError("no canvas texture");
        for (auto _ : state) {
        }
        return;
    }
    auto grid = std::make_unique<PaintGrid>();
    grid->attachPixels(static_cast<uint8_t*>(texture->getTexData()), kWidth, kHeight);
    grid->loadPicture();
    grid->fillFromPoint({384 + 210, 600}, kRed, false);
    texture->apply();
    glFinish();
    for (auto _ : state) {
        texture->apply();
        glFinish();
    }
    state.counters["copy_us"] = copyFloorNs() / 1000;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}

}  // namespace

BENCHMARK(BM_CanvasCopyFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillBlankCanvas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillLineArtRegion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillSerpentineMaze)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UploadAfterFill)->Unit(benchmark::kMicrosecond);
