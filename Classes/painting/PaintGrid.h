#pragma once
// The colouring canvas's cells and everything it does to them, on plain
// memory: loading a line-art picture, the scan-line flood fill, brush stamps
// and clear all. `SpriteFloodFill` wraps it in a layer with a texture and
// touches; keeping the cell work here lets it be tested and measured with no
// engine or GL context at all.
//
// Cells are addressed (x, y) with x to the right and y upwards from the
// canvas's lower-left corner; cell (x, y) lives at index y * kColumns + x of
// each grid (row after row, like the pixels). Every write of a cell also goes
// to the attached pixel buffer: the texture's CPU copy, RGBA, row after row,
// row 0 = the bottom row. Pixels outside that buffer are never touched, and
// every grid access is checked against the grid's size.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "painting/FillRangeStack.h"
#include "painting/ZeroPageAllocator.h"

class PaintGrid {
public:
    static constexpr int kColumns = 770;
    static constexpr int kRows = 1300;
    // The brush tests the column and row just past the picture, which must
    // still lie in the grids.
    static constexpr int kMaxPictureWidth = kColumns - 1;
    static constexpr int kMaxPictureHeight = kRows - 1;
    static constexpr int kMaxBrushSize = 200;
    // Lets the fill climb this many rows past the top of the canvas layer.
    static constexpr int kFillRowSlack = 150;

    static constexpr int index(int x, int y) { return y * kColumns + x; }
    static constexpr bool inGrid(int x, int y) { return x >= 0 && x < kColumns && y >= 0 && y < kRows; }
    // Lines: red, green and blue all 15 or less.
    static bool isDark(engine::Color4B c) { return c.r <= 15 && c.g <= 15 && c.b <= 15; }
    // Stamp spacing along a stroke for the brush size setting.
    static int strokeSpacing(int brushSize) { return brushSize == 1 ? 6 : brushSize == 3 ? 1 : 3; }

    // `canvasSize` is the layer's content size; it bounds the fill's scans
    // (columns below its width, rows up to its height - 1 + kFillRowSlack).
    explicit PaintGrid(engine::Size canvasSize = {768, 1024});

    // The pixel buffer that mirrors the cells (not owned; null detaches).
    void attachPixels(uint8_t* rgba, int width, int height);
    uint8_t* pixels() const { return pixels_; }

    // Reads the picture from the attached pixels: cells whose red, green and
    // blue are all above 100 become (255, 255, 255, 0), the rest (the lines)
    // (0, 0, 0, 0); the pixels then take the cells' colours with alpha 0, so
    // the canvas shows nothing. A picture larger than the grids is clipped,
    // with a log line; cells outside the picture are cleared so an earlier,
    // larger picture leaves nothing behind.
    void loadPicture();
    // Back to the loaded picture (clear all).
    void clearTexture();
    // Pixels that show colour (alpha not 0) over a cell that is not a line
    // become fully opaque.
    void changeTexture();

    // One flood fill at q (canvas coordinates). Returns whether anything was
    // painted: nothing is when q lies outside the picture, on a line, or in
    // a region that already has the colour's red, green and blue.
    bool fillFromPoint(engine::Point q, engine::Color4B colour, bool eraser);

    // The brush shape from its rendered image, RGBA, top row first. An image
    // larger than kMaxBrushSize either way is clipped, with a log line.
    void setBrushShape(const uint8_t* rgba, int width, int height);
    void setDrawColor(engine::Color4B c) { drawColor_ = c; }
    engine::Color4B drawColor() const { return drawColor_; }

    // One stamp of a stroke centred at p; `box` is the brush sprite's
    // bounding box at this moment.
    void stamp(engine::Point p, engine::Size box, bool eraser);
    // The stamp where the finger lifts: the dark test reads the pixels, and
    // what lies outside them counts as a line.
    void liftStamp(engine::Point p, engine::Size box, bool eraser);
    // The stamps of one move from `from` to `to`; returns how many.
    int stroke(engine::Point from, engine::Point to, engine::Size box, int brushSize, bool eraser);

    // Calls f(point) for every stamp of a move: every `strokeSpacing` units
    // from `from`, never at `to` itself, none for a move of 1 unit or less.
    template <class F>
    static int forEachStrokePoint(engine::Point from, engine::Point to, int brushSize, F&& f);

    // Reads for callers and tests; cells outside the grids read (0, 0, 0, 0).
    engine::Color4B cell(int x, int y) const;
    engine::Color4B loadedCell(int x, int y) const;
    // Whether the last fill painted the cell.
    bool visited(int x, int y) const;
    engine::Color4B pixel(int x, int y) const;
    engine::Color4B seedColor() const { return seedColor_; }
    int pictureWidth() const { return pictureWidth_; }
    int pictureHeight() const { return pictureHeight_; }
    int brushLastColumn() const { return brushLastColumn_; }
    int brushColumnCount(int column) const;
    int brushFirstRow(int column) const;
    const FillRangeStack& rangeStack() const { return rangeStack_; }

private:
    bool floodFillTexture(engine::Point q, engine::Color4B colour, bool eraser);
    // The fill proper. With `kMarks` the visit marks decide what is painted
    // already: needed only when the fill's value keeps the seed's colour (the
    // eraser on white), since otherwise a painted cell no longer matches.
    template <bool kMarks>
    void fillRegion(int x, int y);
    // Paints the run of open cells through (x, y) along its row.
    template <bool kMarks>
    FillRange linearFill(int x, int y);
    template <bool kMarks>
    void walkCorridor(FillRange& run, int dy);
    void prepareFill();
    void setPixel(int x, int y, engine::Color4B c);
    void stampCells(engine::Point p, engine::Size box, bool eraser, bool lift);

    engine::Size canvasSize_;
    int fillRightmostColumn_ = 0;  // last column a run may reach sideways
    int fillTopSourceRow_ = 0;     // highest row from which a fill climbs

    // Cells hold their RGBA bytes packed into one word each, as they lie in
    // memory, so that a run is compared and painted a word at a time. A
    // cell's visit mark is the number of the fill that painted it, so a new
    // fill needs no clearing (only when the numbers wrap round).
    // Rows from dirtyRows_ up have never been written since the grids were
    // made or last cleared: they still hold zeros (clear cells, no marks).
    std::vector<uint8_t, ZeroPageAllocator<uint8_t>> visitMarks_;
    uint8_t fillNumber_ = 0;
    std::vector<uint32_t, ZeroPageAllocator<uint32_t>> colorGrid_;
    std::vector<uint32_t, ZeroPageAllocator<uint32_t>> loadedGrid_;
    int dirtyRows_ = 0;
    engine::Color4B seedColor_{0, 0, 0, 0};
    FillRangeStack rangeStack_;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;

    uint8_t* pixels_ = nullptr;
    int pixelsWidth_ = 0;
    int pixelsHeight_ = 0;

    // The running fill: what it paints, over which colour.
    uint32_t fillValue_ = 0;
    uint32_t seedKey_ = 0;

    engine::Color4B drawColor_{255, 50, 50, 255};
    int brushLastColumn_ = -1;
    int brushColumnCount_[kMaxBrushSize] = {};
    int brushFirstRow_[kMaxBrushSize] = {};
};

template <class F>
int PaintGrid::forEachStrokePoint(engine::Point from, engine::Point to, int brushSize, F&& f) {
    float d = from.distance(to);
    // A real touch never moves further than a few screens; anything else
    // (or not a number) stamps nothing.
    if (!(d > 1.0f && d < 100000.0f)) return 0;
    int n = static_cast<int>(d);
    int step = strokeSpacing(brushSize);
    int count = 0;
    for (int i = 0; i < n; i += step) {
        float t = static_cast<float>(i) / d;
        f(from + (to - from) * t);
        ++count;
    }
    return count;
}
