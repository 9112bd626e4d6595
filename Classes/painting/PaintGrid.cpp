#include "painting/PaintGrid.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/base/log.h"

using engine::Color4B;
using engine::Point;
using engine::Size;

namespace {

constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kLightCell{255, 255, 255, 0};

constexpr uint32_t pack(Color4B c) { return std::bit_cast<uint32_t>(c); }
constexpr Color4B unpack(uint32_t v) { return std::bit_cast<Color4B>(v); }

constexpr uint32_t kClearCell = pack(kClear);
// Fresh grid memory is zero, and zero must read as a clear cell.
static_assert(kClearCell == 0);
constexpr uint32_t kLightValue = pack(kLightCell);
// Cells match on red, green and blue; alpha plays no part.
constexpr uint32_t kRgbMask = pack(Color4B{255, 255, 255, 0});

constexpr uint32_t rgbKey(uint32_t cell) { return cell & kRgbMask; }
constexpr uint32_t rgbKey(Color4B c) { return pack(c) & kRgbMask; }
bool sameRgb(Color4B a, Color4B b) { return rgbKey(a) == rgbKey(b); }

// Light enough to take colour: every channel above 100.
bool isLight(Color4B c) { return c.r > 100 && c.g > 100 && c.b > 100; }

// Pixels live in a byte buffer; copying through memcpy keeps the access
// well-defined whatever the buffer's alignment.
Color4B readPixel(const uint8_t* p) {
    Color4B c;
    std::memcpy(&c, p, 4);
    return c;
}
void writePixel(uint8_t* p, Color4B c) { std::memcpy(p, &c, 4); }

constexpr uint64_t kEightOnes = 0x0101010101010101ull;

uint64_t eightMarks(const uint8_t* marks) {
    uint64_t v;
    std::memcpy(&v, marks, 8);
    return v;
}
// Whether any of eight marks is `number`.
bool anyMarked(const uint8_t* marks, uint8_t number) {
    uint64_t v = eightMarks(marks) ^ (kEightOnes * number);
    return ((v - kEightOnes) & ~v & (kEightOnes << 7)) != 0;
}
bool allMarked(const uint8_t* marks, uint8_t number) { return eightMarks(marks) == kEightOnes * number; }

// Eight cells side by side, compared with the seed's colour a vector at a
// time. Written without early exits so that each compiles to a few vector
// instructions.
using Words4 = uint32_t __attribute__((vector_size(16)));

// 0 where a cell has the seed's red, green and blue.
void eightDiffer(const uint32_t* cells, uint32_t key, Words4& lo, Words4& hi) {
    Words4 a, b;
    std::memcpy(&a, cells, 16);
    std::memcpy(&b, cells + 4, 16);
    lo = (a & kRgbMask) ^ key;
    hi = (b & kRgbMask) ^ key;
}

bool allOfKey(const uint32_t* cells, uint32_t key) {
    Words4 lo, hi;
    eightDiffer(cells, key, lo, hi);
    uint64_t halves[2];
    const Words4 any = lo | hi;
    std::memcpy(halves, &any, 16);
    return (halves[0] | halves[1]) == 0;
}

bool noneOfKey(const uint32_t* cells, uint32_t key) {
    Words4 lo, hi;
    eightDiffer(cells, key, lo, hi);
    // A lane compare gives all ones where the cell differs.
    const Words4 zero = {0, 0, 0, 0};
    const Words4 both = (lo != zero) & (hi != zero);
    uint64_t halves[2];
    std::memcpy(halves, &both, 16);
    return (halves[0] & halves[1]) == ~0ull;
}

// Eight cells that a fill may take: of the seed's colour and (when marks
// count) not painted by it yet.
template <bool kMarks>
bool eightOpen(const uint32_t* cells, const uint8_t* marks, uint32_t key, uint8_t number) {
    if constexpr (kMarks)
        if (anyMarked(marks, number)) return false;
    return allOfKey(cells, key);
}

// Eight cells that it may not take.
template <bool kMarks>
bool eightClosed(const uint32_t* cells, const uint8_t* marks, uint32_t key, uint8_t number) {
    if constexpr (kMarks)
        if (allMarked(marks, number)) return true;
    return noneOfKey(cells, key);
}

void fillPixels(uint8_t* p, int count, uint32_t v) {
    for (int i = 0; i < count; ++i) std::memcpy(p + i * 4, &v, 4);
}

}  // namespace

PaintGrid::PaintGrid(Size canvasSize)
    : canvasSize_(canvasSize),
      visitMarks_(static_cast<std::size_t>(kColumns) * kRows),
      colorGrid_(static_cast<std::size_t>(kColumns) * kRows),
      loadedGrid_(static_cast<std::size_t>(kColumns) * kRows) {
    // A run grows to the right while x + 1 < the layer width; rows above a
    // run are looked at while y - kFillRowSlack < the layer height - 1.
    // Both bounds are also kept inside the grids.
    fillRightmostColumn_ = kColumns - 1;
    while (fillRightmostColumn_ >= 0 && !(static_cast<float>(fillRightmostColumn_) < canvasSize_.width))
        --fillRightmostColumn_;
    fillTopSourceRow_ = kRows - 2;
    while (fillTopSourceRow_ >= 0 &&
           !(static_cast<float>(fillTopSourceRow_ - kFillRowSlack) < canvasSize_.height - 1.0f))
        --fillTopSourceRow_;
}

void PaintGrid::attachPixels(uint8_t* rgba, int width, int height) {
    pixels_ = rgba;
    pixelsWidth_ = rgba ? std::max(width, 0) : 0;
    pixelsHeight_ = rgba ? std::max(height, 0) : 0;
}

Color4B PaintGrid::cell(int x, int y) const {
    return inGrid(x, y) ? unpack(colorGrid_[index(x, y)]) : kClear;
}

Color4B PaintGrid::loadedCell(int x, int y) const {
    return inGrid(x, y) ? unpack(loadedGrid_[index(x, y)]) : kClear;
}

bool PaintGrid::visited(int x, int y) const {
    return inGrid(x, y) && fillNumber_ != 0 && visitMarks_[index(x, y)] == fillNumber_;
}

Color4B PaintGrid::pixel(int x, int y) const {
    if (!pixels_ || x < 0 || y < 0 || x >= pixelsWidth_ || y >= pixelsHeight_) return kClear;
    return readPixel(pixels_ + (static_cast<std::size_t>(y) * pixelsWidth_ + x) * 4);
}

void PaintGrid::setPixel(int x, int y, Color4B c) {
    if (!pixels_ || x < 0 || y < 0 || x >= pixelsWidth_ || y >= pixelsHeight_) return;
    writePixel(pixels_ + (static_cast<std::size_t>(y) * pixelsWidth_ + x) * 4, c);
}

int PaintGrid::brushColumnCount(int column) const {
    return column >= 0 && column < kMaxBrushSize ? brushColumnCount_[column] : -1;
}

int PaintGrid::brushFirstRow(int column) const {
    return column >= 0 && column < kMaxBrushSize ? brushFirstRow_[column] : -1;
}

// ---- loading and clearing ----

void PaintGrid::loadPicture() {
    int width = pixelsWidth_;
    int height = pixelsHeight_;
    pictureWidth_ = std::min(width, kMaxPictureWidth);
    pictureHeight_ = std::min(height, kMaxPictureHeight);
    if (pictureWidth_ < width || pictureHeight_ < height)
        engine::log("SpriteFloodFill: picture %dx%d is larger than the canvas, clipped to %dx%d", width,
                    height, pictureWidth_, pictureHeight_);

    // Every cell ends clear but the picture's light ones, and no cell is
    // marked; only rows written since the grids were zero need rewriting.
    const std::size_t stride = static_cast<std::size_t>(pixelsWidth_) * 4;
    for (int y = 0; y < pictureHeight_; ++y) {
        uint32_t* row = &colorGrid_[index(0, y)];
        const uint8_t* px = pixels_ + y * stride;
        for (int x = 0; x < pictureWidth_; ++x) row[x] = isLight(readPixel(px + x * 4)) ? kLightValue : kClearCell;
        const int written = y < dirtyRows_ ? kColumns : pictureWidth_;
        std::fill(row + pictureWidth_, row + written, kClearCell);
        std::copy_n(row, written, &loadedGrid_[index(0, y)]);
        if (y < dirtyRows_) std::fill_n(&visitMarks_[index(0, y)], kColumns, 0);
    }
    for (int y = pictureHeight_; y < dirtyRows_; ++y) {
        std::fill_n(&colorGrid_[index(0, y)], kColumns, kClearCell);
        std::fill_n(&loadedGrid_[index(0, y)], kColumns, kClearCell);
        std::fill_n(&visitMarks_[index(0, y)], kColumns, 0);
    }
    dirtyRows_ = pictureHeight_;
    // The canvas shows nothing until it is painted.
    for (int y = 0; y < pixelsHeight_; ++y) {
        uint8_t* px = pixels_ + y * stride;
        if (y < pictureHeight_) {
            std::memcpy(px, &colorGrid_[index(0, y)], static_cast<std::size_t>(pictureWidth_) * 4);
            std::memset(px + pictureWidth_ * 4, 0, static_cast<std::size_t>(pixelsWidth_ - pictureWidth_) * 4);
        } else {
            std::memset(px, 0, stride);
        }
    }

    fillNumber_ = 0;
    rangeStack_.initStack(static_cast<std::size_t>(pictureWidth_) * pictureHeight_ / 3);
    drawColor_ = Color4B{255, 50, 50, 255};
}

void PaintGrid::clearTexture() {
    const std::size_t stride = static_cast<std::size_t>(pixelsWidth_) * 4;
    const int shown = std::min(pictureWidth_, pixelsWidth_);
    for (int y = 0; y < pictureHeight_; ++y) {
        std::copy_n(&loadedGrid_[index(0, y)], pictureWidth_, &colorGrid_[index(0, y)]);
        if (y < pixelsHeight_)
            std::memcpy(pixels_ + y * stride, &loadedGrid_[index(0, y)], static_cast<std::size_t>(shown) * 4);
    }
}

void PaintGrid::changeTexture() {
    for (int y = 0; y < pictureHeight_; ++y)
        for (int x = 0; x < pictureWidth_; ++x) {
            Color4B p = pixel(x, y);
            if (p.a != 0 && !isDark(unpack(colorGrid_[index(x, y)]))) {
                p.a = 255;
                setPixel(x, y, p);
            }
        }
}

// ---- flood fill ----

bool PaintGrid::fillFromPoint(Point q, Color4B colour, bool eraser) {
    // The right and top edges themselves still count as inside; a point
    // that is not a number never does.
    if (!(q.x >= 0 && q.x <= pictureWidth_ && q.y >= 0 && q.y <= pictureHeight_)) return false;
    return floodFillTexture(q, colour, eraser);
}

// The region filled is every cell of the seed's red, green and blue that the
// seed reaches through side neighbours: sideways within columns 0 to the
// layer width - 1, downwards to row 0, upwards only from rows below the
// layer height - 1 + kFillRowSlack. Runs are taken along rows, the grids'
// and the pixels' memory order, and each run is written to the pixels as it
// is painted.
bool PaintGrid::floodFillTexture(Point q, Color4B colour, bool eraser) {
    int x = static_cast<int>(q.x);
    int y = static_cast<int>(q.y);
    if (!inGrid(x, y)) return false;
    seedColor_ = unpack(colorGrid_[index(x, y)]);
    bool bright = seedColor_.r > 9 || seedColor_.g > 9 || seedColor_.b > 9;
    if (!bright || sameRgb(seedColor_, colour)) return false;

    prepareFill();
    seedKey_ = rgbKey(seedColor_);
    fillValue_ = eraser ? kLightValue : pack(Color4B{colour.r, colour.g, colour.b, 255});
    if (rgbKey(fillValue_) == seedKey_)
        fillRegion<true>(x, y);
    else
        fillRegion<false>(x, y);
    return true;
}

void PaintGrid::prepareFill() {
    dirtyRows_ = kRows;  // a fill may run anywhere in the grids
    rangeStack_.resetStack();
    if (++fillNumber_ == 0) {
        std::fill(visitMarks_.begin(), visitMarks_.end(), 0);
        fillNumber_ = 1;
    }
}

template <bool kMarks>
void PaintGrid::fillRegion(int x, int y) {
    const uint32_t key = seedKey_;
    const uint8_t number = fillNumber_;
    FillRange run = linearFill<kMarks>(x, y);
    run.from = y;
    for (;;) {
        // The first run found next to this one is worked on straight away;
        // only the others wait on the stack. Along a corridor one cell wide
        // that is every run.
        FillRange next;
        bool haveNext = false;
        // Looks along columns `first` to `last` of the row.
        auto scanRow = [&](int row, int first, int last) {
            const uint32_t* cells = &colorGrid_[index(0, row)];
            const uint8_t* marks = &visitMarks_[index(0, row)];
            auto open = [&](int c) { return rgbKey(cells[c]) == key && (!kMarks || marks[c] != number); };
            for (int c = first; c <= last; ++c) {
                while (c + 7 <= last && eightClosed<kMarks>(cells + c, marks + c, key, number)) c += 8;
                if (c > last) break;
                if (!open(c)) continue;
                FillRange found = linearFill<kMarks>(c, row);
                found.from = run.y;
                found.fromLeft = run.left;
                found.fromRight = run.right;
                if (haveNext) {
                    rangeStack_.pushRange(found);
                } else {
                    next = found;
                    haveNext = true;
                }
                c = found.right;  // the cell after it is looked at again
            }
        };
        // In the row it came from, the parent run is painted already.
        auto scan = [&](int row) {
            if (row == run.from && run.fromLeft <= run.right && run.fromRight >= run.left) {
                scanRow(row, run.left, run.fromLeft - 1);
                scanRow(row, run.fromRight + 1, run.right);
            } else {
                scanRow(row, run.left, run.right);
            }
        };
        if (run.y > 0) scan(run.y - 1);
        if (run.y <= fillTopSourceRow_) scan(run.y + 1);
        if (haveNext && next.left == next.right && run.left == run.right && next.left == run.left) {
            walkCorridor<kMarks>(next, next.y - run.y);
        }
        if (haveNext) {
            run = next;
        } else if (!rangeStack_.checkStack()) {
            run = rangeStack_.popRange();
        } else {
            break;
        }
    }
}

// A passage one cell wide, walked up or down from `run` (one cell, just
// painted, reached from the row on its other side) for as long as the cell
// ahead is open with both its sides closed: each such cell is a run of its
// own, and the rows around it hold nothing new but the next one. `run` ends
// as the last cell painted, for the general step to go on from.
template <bool kMarks>
void PaintGrid::walkCorridor(FillRange& run, int dy) {
    const uint32_t key = seedKey_;
    const uint8_t number = fillNumber_;
    const uint32_t value = fillValue_;
    const int x = run.left;
    const bool hasLeft = x > 0, hasRight = x < fillRightmostColumn_;
    // Going up needs the row left to be at most fillTopSourceRow_.
    const int end = dy > 0 ? fillTopSourceRow_ + 1 : 0;
    const bool shown = pixels_ && x < pixelsWidth_;
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(dy) * kColumns;
    const std::ptrdiff_t pixelStep = static_cast<std::ptrdiff_t>(dy) * pixelsWidth_ * 4;
    uint32_t* cell = &colorGrid_[index(x, run.y)];
    uint8_t* mark = &visitMarks_[index(x, run.y)];
    uint8_t* pixel = shown ? pixels_ + (static_cast<std::size_t>(run.y) * pixelsWidth_ + x) * 4 : nullptr;
    auto open = [&](const uint32_t* c, const uint8_t* m) {
        return rgbKey(*c) == key && (!kMarks || *m != number);
    };
    int y = run.y;
    while (y != end) {
        uint32_t* c = cell + step;
        uint8_t* m = mark + step;
        if (!open(c, m) || (hasLeft && open(c - 1, m - 1)) || (hasRight && open(c + 1, m + 1))) break;
        y += dy;
        *c = value;
        if constexpr (kMarks) *m = number;
        cell = c;
        mark = m;
        if (shown) {
            pixel += pixelStep;
            if (y < pixelsHeight_) std::memcpy(pixel, &value, 4);
        }
        // Each row lies a page or so from the last: ask for the rows ahead early.
        const int ahead = y + dy * 32;
        if (ahead >= 0 && ahead < kRows) {
            __builtin_prefetch(cell + step * 32);
            if (shown && ahead < pixelsHeight_) __builtin_prefetch(pixel + pixelStep * 32, 1);
        }
    }
    run = {y, x, x, y - dy, x, x};
}

template <bool kMarks>
[[gnu::always_inline]] inline FillRange PaintGrid::linearFill(int x, int y) {
    uint32_t* cells = &colorGrid_[index(0, y)];
    uint8_t* marks = &visitMarks_[index(0, y)];
    const uint32_t key = seedKey_;
    const uint8_t number = fillNumber_;
    auto open = [&](int c) { return rgbKey(cells[c]) == key && (!kMarks || marks[c] != number); };
    // The next cell is tried alone first: in narrow places it is a line,
    // and the eight-at-a-time test would only reach further for nothing.
    int left = x;
    if (left > 0 && open(left - 1)) {
        --left;
        while (left >= 8 && eightOpen<kMarks>(cells + left - 8, marks + left - 8, key, number)) left -= 8;
        while (left > 0 && open(left - 1)) --left;
    }
    // A run reaches right only up to fillRightmostColumn_ (the seed itself
    // may lie past it).
    const int last = fillRightmostColumn_;
    int right = x;
    if (right < last && open(right + 1)) {
        ++right;
        while (right + 8 <= last && eightOpen<kMarks>(cells + right + 1, marks + right + 1, key, number)) right += 8;
        while (right < last && open(right + 1)) ++right;
    }

    // The rows either side are looked at next and most likely painted: ask
    // for their stretch of cells and pixels now, while this row is worked
    // on. A short run's few lines are not worth the asking.
    for (int row : {y - 1, y + 1}) {
        if (right - left < 32 || row < 0 || row >= kRows) continue;
        const uint32_t* near = &colorGrid_[index(0, row)];
        for (int c = left; c <= right; c += 16) __builtin_prefetch(near + c);
        if (pixels_ && row < pixelsHeight_ && left < pixelsWidth_) {
            const uint8_t* px = pixels_ + static_cast<std::size_t>(row) * pixelsWidth_ * 4;
            const int end = std::min(right, pixelsWidth_ - 1);
            for (int c = left; c <= end; c += 16) __builtin_prefetch(px + c * 4, 1);
        }
    }

    const int count = right - left + 1;
    std::fill(cells + left, cells + right + 1, fillValue_);
    if constexpr (kMarks) std::memset(marks + left, number, static_cast<std::size_t>(count));
    if (pixels_ && y < pixelsHeight_ && left < pixelsWidth_)
        fillPixels(pixels_ + (static_cast<std::size_t>(y) * pixelsWidth_ + left) * 4,
                   std::min(right, pixelsWidth_ - 1) - left + 1, fillValue_);
    return {y, left, right, y, 0, -1};
}

// ---- brush ----

void PaintGrid::setBrushShape(const uint8_t* rgba, int width, int height) {
    int w = rgba ? std::clamp(width, 0, kMaxBrushSize) : 0;
    int h = rgba ? std::clamp(height, 0, kMaxBrushSize) : 0;
    if (w < width || h < height)
        engine::log("SpriteFloodFill: brush %dx%d is larger than %d pixels, clipped", width, height,
                    kMaxBrushSize);
    brushLastColumn_ = -1;
    for (int x = 0; x < w; ++x) {
        ++brushLastColumn_;
        brushColumnCount_[x] = -1;
        brushFirstRow_[x] = -1;
        for (int y = 0; y < h; ++y) {
            Color4B c = readPixel(rgba + (static_cast<std::size_t>(y) * width + x) * 4);
            if (c.r > 25 || c.g > 25 || c.b > 25) {
                ++brushColumnCount_[x];
                if (brushFirstRow_[x] == -1) brushFirstRow_[x] = y;
            }
        }
    }
}

void PaintGrid::stamp(Point p, Size box, bool eraser) { stampCells(p, box, eraser, false); }

void PaintGrid::liftStamp(Point p, Size box, bool eraser) { stampCells(p, box, eraser, true); }

int PaintGrid::stroke(Point from, Point to, Size box, int brushSize, bool eraser) {
    return forEachStrokePoint(from, to, brushSize, [&](Point p) { stampCells(p, box, eraser, false); });
}

// The brush's shape is kept as it always was: the last column of the image
// is never stamped, each column runs from its first bright row up to (not
// including) its count of bright pixels, and brush rows (counted from the
// top of the image) land on canvas rows counted upwards, so the shape is
// stamped upside down. Cells that already have the draw colour's red, green
// and blue are skipped, the eraser's included.
void PaintGrid::stampCells(Point p, Size box, bool eraser, bool lift) {
    dirtyRows_ = kRows;
    Point origin = p - Point(box.width / 2, box.height / 2);
    // A stroke stamp tests the column and row just past the picture too; the
    // stamp where the finger lifts tests the pixels instead, and what lies
    // outside them reads as a line. Both stay inside the grids.
    int columnsEnd = lift ? std::min(pixelsWidth_, kColumns) : pictureWidth_ + 1;
    int rowsEnd = lift ? std::min(pixelsHeight_, kRows) : pictureHeight_ + 1;
    for (int bx = 0; bx < brushLastColumn_; ++bx) {
        float fx = static_cast<float>(bx) + origin.x;
        // trunc(fx) in [0, columnsEnd) without converting a float that
        // does not fit an int.
        if (!(fx > -1.0f && fx < static_cast<float>(columnsEnd))) continue;
        int px = static_cast<int>(fx);
        for (int by = brushFirstRow_[bx]; by < brushColumnCount_[bx]; ++by) {
            float fy = static_cast<float>(by) + origin.y;
            if (!(fy > -1.0f && fy < static_cast<float>(rowsEnd))) continue;
            int py = static_cast<int>(fy);
            uint32_t& c = colorGrid_[index(px, py)];
            if (isDark(lift ? pixel(px, py) : unpack(c)) || rgbKey(c) == rgbKey(drawColor_)) continue;
            if (drawColor_.a != 0) drawColor_.a = 255;
            if (eraser) drawColor_.a = 0;
            c = pack(drawColor_);
            setPixel(px, py, drawColor_);
        }
    }
}
