// The colouring canvas's flood fill against plain fills doing the same work
// (a row-span fill and a 4-way pixel queue) and against the memory floor (one
// copy of the full 768 x 1024 RGBA canvas), all timed in the same run,
// interleaved. Each fill swaps the region between two colours, so every
// iteration repaints all of it. The counters fill/span, fill/queue,
// fill/best and fill/copy are the ratios.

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

// Plain references that do the same work as the canvas fill: the same
// picture's cells (light or line, as the canvas loads them), the same colour
// rule (red, green and blue match), every painted cell written to the cells
// and to an RGBA pixel buffer. Checked below to paint the same pixels.
struct PlainCanvas {
    std::vector<uint32_t> cells;
    std::vector<uint32_t> pixels;
    explicit PlainCanvas(const Picture& p) : cells(static_cast<size_t>(kWidth) * kHeight), pixels(cells.size()) {
        for (size_t i = 0; i < cells.size(); ++i) {
            const uint8_t* c = &p.px[i * 4];
            bool light = c[0] > 100 && c[1] > 100 && c[2] > 100;
            cells[i] = light ? 0x00ffffffu : 0u;
            pixels[i] = cells[i];
        }
    }
};

constexpr uint32_t kRgb = 0x00ffffffu;  // little-endian RGBA: alpha is the top byte

uint32_t packed(Color4B c) {
    uint32_t v;
    std::memcpy(&v, &c, 4);
    return v;
}

// The classic row-span fill: take a run along the row, push the rows above
// and below it, one run per push.
void spanFill(PlainCanvas& c, int sx, int sy, uint32_t value, std::vector<int>& stack) {
    uint32_t* cells = c.cells.data();
    uint32_t* px = c.pixels.data();
    const uint32_t key = cells[sy * kWidth + sx] & kRgb;
    if (key == (value & kRgb)) return;
    stack.clear();
    stack.push_back(sx), stack.push_back(sy);
    while (!stack.empty()) {
        int y = stack.back();
        stack.pop_back();
        int x = stack.back();
        stack.pop_back();
        uint32_t* row = cells + y * kWidth;
        if ((row[x] & kRgb) != key) continue;
        int l = x, r = x;
        while (l > 0 && (row[l - 1] & kRgb) == key) --l;
        while (r + 1 < kWidth && (row[r + 1] & kRgb) == key) ++r;
        for (int i = l; i <= r; ++i) row[i] = value, px[y * kWidth + i] = value;
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= kHeight) continue;
            const uint32_t* n = cells + ny * kWidth;
            for (int i = l; i <= r; ++i)
                if ((n[i] & kRgb) == key && (i == l || (n[i - 1] & kRgb) != key)) stack.push_back(i), stack.push_back(ny);
        }
    }
}

// A 4-way queue of pixels.
void queueFill(PlainCanvas& c, int sx, int sy, uint32_t value, std::vector<int>& queue) {
    uint32_t* cells = c.cells.data();
    uint32_t* px = c.pixels.data();
    const uint32_t key = cells[sy * kWidth + sx] & kRgb;
    if (key == (value & kRgb)) return;
    queue.clear();
    queue.push_back(sy * kWidth + sx);
    cells[sy * kWidth + sx] = value;
    for (size_t head = 0; head < queue.size(); ++head) {
        int i = queue[head];
        px[i] = value;
        int x = i % kWidth, y = i / kWidth;
        auto visit = [&](int j) {
            if ((cells[j] & kRgb) == key) cells[j] = value, queue.push_back(j);
        };
        if (x > 0) visit(i - 1);
        if (x + 1 < kWidth) visit(i + 1);
        if (y > 0) visit(i - kWidth);
        if (y + 1 < kHeight) visit(i + kWidth);
    }
}

template <class F>
double timed(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    benchmark::ClobberMemory();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
}

struct Canvas {
    Picture picture;
    std::unique_ptr<PaintGrid> grid = std::make_unique<PaintGrid>();
    explicit Canvas(Picture p) : picture(std::move(p)) {
        grid->attachPixels(picture.px.data(), kWidth, kHeight);
        grid->loadPicture();
    }
};

// Each iteration times, one after the other, the canvas fill, the row-span
// fill, the 4-way queue and one copy of the whole canvas, so that all four
// see the same moment of a busy machine. The ratios are of the medians.
void runFill(benchmark::State& state, Picture picture, Point seed) {
    Canvas canvas{picture};
    PlainCanvas span{picture}, queue{picture};
    std::vector<uint8_t> from(picture.px.size(), 1), to(picture.px.size());
    std::vector<int> work;
    work.reserve(static_cast<size_t>(kWidth) * kHeight * 2);
    const int sx = static_cast<int>(seed.x), sy = static_cast<int>(seed.y);

    // Same pixels: one fill of each, compared before any timing.
    canvas.grid->fillFromPoint(seed, kRed, false);
    spanFill(span, sx, sy, packed(kRed), work);
    queueFill(queue, sx, sy, packed(kRed), work);
    if (std::memcmp(canvas.picture.px.data(), span.pixels.data(), picture.px.size()) != 0 ||
        span.pixels != queue.pixels) {
        state.SkipWithError("the references paint other pixels than the canvas");
        for (auto _ : state) {
        }
        return;
    }

    std::vector<double> fill, spans, queues, copies;
    bool red = false;
    for (auto _ : state) {
        Color4B colour = red ? kRed : kBlue;
        bool ok = true;
        fill.push_back(timed([&] { ok = canvas.grid->fillFromPoint(seed, colour, false); }));
        state.SetIterationTime(fill.back() * 1e-9);
        spans.push_back(timed([&] { spanFill(span, sx, sy, packed(colour), work); }));
        queues.push_back(timed([&] { queueFill(queue, sx, sy, packed(colour), work); }));
        copies.push_back(timed([&] { std::memcpy(to.data(), from.data(), from.size()); }));
        benchmark::DoNotOptimize(to.data());
        if (!ok) state.SkipWithError("the fill painted nothing");
        red = !red;
    }
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    double f = median(fill), sp = median(spans), q = median(queues), c = median(copies);
    int64_t cells = 0;
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < kHeight; ++y)
            if (canvas.grid->visited(x, y)) ++cells;
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["fill_us"] = f / 1000;
    state.counters["span_us"] = sp / 1000;
    state.counters["queue_us"] = q / 1000;
    state.counters["copy_us"] = c / 1000;
    state.counters["fill/span"] = sp > 0 ? f / sp : 0;
    state.counters["fill/queue"] = q > 0 ? f / q : 0;
    state.counters["fill/best"] = std::min(sp, q) > 0 ? f / std::min(sp, q) : 0;
    state.counters["fill/copy"] = c > 0 ? f / c : 0;
}

void BM_FillBlankCanvas(benchmark::State& state) { runFill(state, Picture(), {384, 512}); }

void BM_FillLineArtRegion(benchmark::State& state) {
    // The ring between radius 180 and 240.
    runFill(state, lineArt(), {384 + 210, 600});
}

void BM_FillSerpentineMaze(benchmark::State& state) {
    bool vertical = state.range(0) != 0;
    state.SetLabel(vertical ? "vertical corridors" : "horizontal corridors");
    runFill(state, serpentine(vertical), {0, 0});
}

// The floor alone, for the upload's figure.
double copyFloorNs() {
    static double best = [] {
        std::vector<uint8_t> a(static_cast<size_t>(kWidth) * kHeight * 4, 1), b(a.size());
        double ns = 1e18;
        for (int i = 0; i < 300; ++i) ns = std::min(ns, timed([&] { std::memcpy(b.data(), a.data(), a.size()); }));
        return ns;
    }();
    return best;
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

BENCHMARK(BM_FillBlankCanvas)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillLineArtRegion)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillSerpentineMaze)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UploadAfterFill)->Unit(benchmark::kMicrosecond);
