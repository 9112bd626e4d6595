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
constexpr uint32_t kLightValue = pack(kLightCell);
// Cells match on red, green and blue; alpha plays no part.
constexpr uint32_t kRgbMask = pack(Color4B{255, 255, 255, 0});
constexpr uint64_t kEightVisited = 0x0101010101010101ull;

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
void writePixel(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

uint64_t eightMarks(const uint8_t* vis) {
    uint64_t v;
    std::memcpy(&v, vis, 8);
    return v;
}

// Eight cells in a row of a column, none painted yet and all of the seed's
// colour. Written without early exits so that it compiles to a few vector
// instructions.
using Words4 = uint32_t __attribute__((vector_size(16)));

bool eightOpen(const uint32_t* col, const uint8_t* vis, uint32_t key) {
    if (eightMarks(vis) != 0) return false;
    Words4 a, b;
    std::memcpy(&a, col, 16);
    std::memcpy(&b, col + 4, 16);
    const Words4 differ = ((a & kRgbMask) ^ key) | ((b & kRgbMask) ^ key);
    uint64_t halves[2];
    std::memcpy(halves, &differ, 16);
    return (halves[0] | halves[1]) == 0;
}

}  // namespace

PaintGrid::PaintGrid(Size canvasSize)
    : canvasSize_(canvasSize),
      visitedMask_(static_cast<std::size_t>(kColumns) * kRows, 0),
      colorGrid_(static_cast<std::size_t>(kColumns) * kRows, kClearCell),
      loadedGrid_(static_cast<std::size_t>(kColumns) * kRows, kClearCell) {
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

bool PaintGrid::visited(int x, int y) const { return inGrid(x, y) && visitedMask_[index(x, y)] != 0; }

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

    for (int x = 0; x < kColumns; ++x) {
        uint32_t* col = &colorGrid_[index(x, 0)];
        int rows = x < pictureWidth_ ? pictureHeight_ : 0;
        for (int y = 0; y < rows; ++y) col[y] = isLight(pixel(x, y)) ? kLightValue : kClearCell;
        std::fill(col + rows, col + kRows, kClearCell);
    }
    loadedGrid_ = colorGrid_;
    // The canvas shows nothing until it is painted.
    for (int y = 0; y < pixelsHeight_; ++y)
        for (int x = 0; x < pixelsWidth_; ++x)
            setPixel(x, y,
                     x < pictureWidth_ && y < pictureHeight_ ? unpack(colorGrid_[index(x, y)]) : kClear);

    std::fill(visitedMask_.begin(), visitedMask_.end(), 0);
    dirtyMinX_ = dirtyMinY_ = 0;
    dirtyMaxX_ = dirtyMaxY_ = -1;
    rangeStack_.initStack(static_cast<std::size_t>(pictureWidth_) * pictureHeight_ / 3);
    drawColor_ = Color4B{255, 50, 50, 255};
}

void PaintGrid::clearTexture() {
    for (int x = 0; x < pictureWidth_; ++x)
        std::copy_n(&loadedGrid_[index(x, 0)], pictureHeight_, &colorGrid_[index(x, 0)]);
    for (int y = 0; y < pictureHeight_; ++y)
        for (int x = 0; x < pictureWidth_; ++x) setPixel(x, y, unpack(loadedGrid_[index(x, y)]));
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
// layer height - 1 + kFillRowSlack. Runs are taken along columns, the grids'
// memory order; the cells painted are the same whichever way runs are taken.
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
    linearFill(x, y);
    while (!rangeStack_.checkStack()) {
        FillRange r = rangeStack_.popRange();
        // Along narrow passages the next columns are needed soon, and each
        // lies a page or more away: ask for them early.
        if (r.x + 4 < kColumns) {
            __builtin_prefetch(&colorGrid_[index(r.x + 4, r.bottom)]);
            __builtin_prefetch(&visitedMask_[index(r.x + 4, r.bottom)]);
        }
        if (r.x >= 4) {
            __builtin_prefetch(&colorGrid_[index(r.x - 4, r.bottom)]);
            __builtin_prefetch(&visitedMask_[index(r.x - 4, r.bottom)]);
        }
        if (r.x - 1 >= 0) scanColumn(r.x - 1, r.bottom, r.top);
        if (r.x + 1 <= fillRightmostColumn_) scanColumn(r.x + 1, r.bottom, r.top);
    }
    writeFillToPixels();
    return true;
}

void PaintGrid::prepareFill() {
    rangeStack_.resetStack();
    // The visited marks of the last fill all lie inside the box it painted.
    for (int x = dirtyMinX_; x <= dirtyMaxX_; ++x)
        std::memset(&visitedMask_[index(x, dirtyMinY_)], 0,
                    static_cast<std::size_t>(dirtyMaxY_ - dirtyMinY_ + 1));
    dirtyMinX_ = kColumns;
    dirtyMinY_ = kRows;
    dirtyMaxX_ = dirtyMaxY_ = -1;
}

int PaintGrid::linearFill(int x, int y) {
    uint32_t* col = &colorGrid_[index(x, 0)];
    uint8_t* vis = &visitedMask_[index(x, 0)];
    const uint32_t key = seedKey_;
    auto open = [&](int row) { return vis[row] == 0 && rgbKey(col[row]) == key; };
    // The next cell is tried alone first: in narrow places it is a line,
    // and the eight-at-a-time test would only reach further for nothing.
    int bottom = y;
    if (bottom > 0 && open(bottom - 1)) {
        --bottom;
        while (bottom >= 8 && eightOpen(col + bottom - 8, vis + bottom - 8, key)) bottom -= 8;
        while (bottom > 0 && open(bottom - 1)) --bottom;
    }
    // Climbing from row r needs r <= fillTopSourceRow_.
    int top = y;
    if (top <= fillTopSourceRow_ && open(top + 1)) {
        ++top;
        while (top + 8 <= fillTopSourceRow_ + 1 && eightOpen(col + top + 1, vis + top + 1, key)) top += 8;
        while (top <= fillTopSourceRow_ && open(top + 1)) ++top;
    }

    if (top == bottom) {
        col[top] = fillValue_;
        vis[top] = 1;
    } else {
        std::fill(col + bottom, col + top + 1, fillValue_);
        std::memset(vis + bottom, 1, static_cast<std::size_t>(top - bottom + 1));
    }
    dirtyMinX_ = std::min(dirtyMinX_, x);
    dirtyMaxX_ = std::max(dirtyMaxX_, x);
    dirtyMinY_ = std::min(dirtyMinY_, bottom);
    dirtyMaxY_ = std::max(dirtyMaxY_, top);
    rangeStack_.pushRange({x, bottom, top});
    return top;
}

void PaintGrid::scanColumn(int x, int bottom, int top) {
    const uint32_t* col = &colorGrid_[index(x, 0)];
    const uint8_t* vis = &visitedMask_[index(x, 0)];
    const uint32_t key = seedKey_;
    for (int y = bottom; y <= top; ++y) {
        // Most of a column beside a painted run is usually painted already.
        while (y + 8 <= top + 1 && eightMarks(vis + y) == kEightVisited) y += 8;
        if (y > top) break;
        if (vis[y] || rgbKey(col[y]) != key) continue;
        // Go on just past the new run: it may stop short of the next row (a
        // climb that is not allowed), so that row is looked at again.
        y = linearFill(x, y);
    }
}

// The pixels take the fill's value wherever it left a mark. The marks run
// down columns and the pixels along rows, so the box is walked in tiles of
// 64 x 64 that keep both sides in cache; inside a tile, blocks of 8 x 8 that
// are wholly painted (most of a region) are written eight pixels at a time.
void PaintGrid::writeFillToPixels() {
    int maxX = std::min(dirtyMaxX_, pixelsWidth_ - 1);
    int maxY = std::min(dirtyMaxY_, pixelsHeight_ - 1);
    if (!pixels_ || dirtyMinX_ > maxX || dirtyMinY_ > maxY) return;
    constexpr int kTile = 64;
    for (int ty = dirtyMinY_; ty <= maxY; ty += kTile)
        for (int tx = dirtyMinX_; tx <= maxX; tx += kTile)
            writeFillTile(tx, ty, std::min(tx + kTile - 1, maxX), std::min(ty + kTile - 1, maxY));
}

void PaintGrid::writeFillTile(int minX, int minY, int maxX, int maxY) {
    uint8_t eight[32];
    for (int i = 0; i < 8; ++i) writePixel(eight + i * 4, fillValue_);
    const std::size_t stride = static_cast<std::size_t>(pixelsWidth_) * 4;
    for (int y0 = minY; y0 <= maxY; y0 += 8) {
        int y1 = std::min(y0 + 7, maxY);
        for (int x0 = minX; x0 <= maxX; x0 += 8) {
            int x1 = std::min(x0 + 7, maxX);
            if (x1 - x0 == 7 && y1 - y0 == 7) {
                uint64_t marks[8];
                uint64_t all = kEightVisited, any = 0;
                for (int i = 0; i < 8; ++i) {
                    marks[i] = eightMarks(&visitedMask_[index(x0 + i, y0)]);
                    all &= marks[i];
                    any |= marks[i];
                }
                if (any == 0) continue;
                if (all == kEightVisited) {
                    for (int y = y0; y <= y1; ++y) std::memcpy(pixels_ + y * stride + x0 * 4, eight, 32);
                    continue;
                }
                // Mark j of a column's eight is the byte for row y0 + j.
                for (int j = 0; j < 8; ++j) {
                    uint8_t* row = pixels_ + (y0 + j) * stride + x0 * 4;
                    for (int i = 0; i < 8; ++i)
                        if (reinterpret_cast<const uint8_t*>(&marks[i])[j])
                            writePixel(row + i * 4, fillValue_);
                }
                continue;
            }
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (visitedMask_[index(x, y)]) writePixel(pixels_ + y * stride + x * 4, fillValue_);
        }
    }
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
