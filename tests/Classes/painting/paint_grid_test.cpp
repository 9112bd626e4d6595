// The canvas's cell work on plain buffers: loading, the flood fill, brush
// stamps and clear all. Pictures are drawn here, a few cells at a time.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/base/log.h"
#include "painting/PaintGrid.h"

using engine::Color4B;
using engine::Point;
using engine::Size;

namespace {

// What a light cell holds after loading and what the eraser writes. It has the red, green and blue
// of white but alpha 0, so nothing shows.
constexpr Color4B kWhite0{255, 255, 255, 0};
// What a line cell holds after loading, and each cell outside the picture. Its dark colour makes a
// fill refuse it as a seed.
constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kRed{200, 30, 30, 255};
constexpr Color4B kBlue{20, 40, 220, 255};

// An RGBA picture, row 0 at the bottom, white with black lines.
struct Picture {
    int w, h;
    std::vector<uint8_t> px;
    Picture(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, 255) {}
    void set(int x, int y, Color4B c) {
        // Rows follow each other without padding. Neither x nor y is checked, so callers must stay
        // inside the picture.
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    void line(int x, int y) { set(x, y, Color4B{0, 0, 0, 255}); }
    void hline(int x0, int x1, int y) {
        for (int x = x0; x <= x1; ++x) line(x, y);
    }
    void vline(int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) line(x, y);
    }
    // Both corners belong to the outline, so the inside runs from x0 + 1 to x1 - 1, and likewise
    // for y.
    void box(int x0, int y0, int x1, int y1) {
        hline(x0, x1, y0), hline(x0, x1, y1), vline(x0, y0, y1), vline(x1, y0, y1);
    }
};

// The grids are large; keep them off the stack.
struct Canvas {
    std::unique_ptr<PaintGrid> grid = std::make_unique<PaintGrid>();
    // The grid works directly on these pixels. Tests can change them behind the grid's back
    // through cv.pic, and the picture must live as long as the grid uses it.
    Picture pic;
    // The picture is moved into place before its address is handed over, and the pixels are
    // attached before loading, which reads them.
    explicit Canvas(Picture p) : pic(std::move(p)) {
        grid->attachPixels(pic.px.data(), pic.w, pic.h);
        grid->loadPicture();
    }
    PaintGrid* operator->() { return grid.get(); }
};

// The cell value a fill leaves for a colour: the alpha passed in is dropped and the result is
// opaque.
Color4B painted(Color4B c) { return Color4B{c.r, c.g, c.b, 255}; }

// The fill as first written: runs along rows, looking up and down from every
// cell of a run. The grids are column-ordered; this walks them across.
void referenceFill(std::vector<Color4B>& grid, Point q, int pictureW, int pictureH, Color4B colour,
                   bool eraser, Size layer = {768, 1024}) {
    // The right and top edges themselves are let through. Such a point lands one cell past the
    // picture, reads kClear there and is refused by the seed test below.
    if (q.x < 0 || q.x > pictureW || q.y < 0 || q.y > pictureH) return;
    auto at = [&](int x, int y) -> Color4B& { return grid[PaintGrid::index(x, y)]; };
    // Alpha is left out, so opaque white and the transparent white of an unpainted cell count as
    // one colour.
    auto same = [](Color4B a, Color4B b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    int sx = static_cast<int>(q.x), sy = static_cast<int>(q.y);
    Color4B seed = at(sx, sy);
    // A seed needs one channel above 9; darker ones count as lines. The second test compares with
    // the colour passed in, not with the value to be written, so erasing a red region while
    // passing red is refused as well.
    if (!(seed.r > 9 || seed.g > 9 || seed.b > 9) || same(seed, colour)) return;
    Color4B value = eraser ? kWhite0 : painted(colour);
    // Colour alone cannot tell finished cells apart: erasing a white region writes white again,
    // and the cells would still match the seed. The marks are what makes the fill end.
    std::vector<uint8_t> visited(grid.size(), 0);
    struct Run {
        int left, right, y;
    };
    std::vector<Run> stack;
    // Paints the cell it is given, extends left and then, from the same start, right until the
    // colour changes, a marked cell or an edge comes, and stacks the finished run. Cells are
    // painted and marked at once, so no later run can take them again.
    auto linear = [&](int x, int y) {
        at(x, y) = value, visited[PaintGrid::index(x, y)] = 1;
        int sx0 = x;
        while (x - 1 >= 0 && !visited[PaintGrid::index(x - 1, y)] && same(at(x - 1, y), seed))
            --x, at(x, y) = value, visited[PaintGrid::index(x, y)] = 1;
        int left = x;
        x = sx0;
        // The limit is the layer's width, not the picture's: with 768 the last column reached this
        // way is 767. A run that starts in column 768 still paints that cell and goes left from
        // it.
        while (x + 1 < layer.width && !visited[PaintGrid::index(x + 1, y)] && same(at(x + 1, y), seed))
            ++x, at(x, y) = value, visited[PaintGrid::index(x, y)] = 1;
        stack.push_back({left, x, y});
    };
    linear(sx, sy);
    while (!stack.empty()) {
        // Copied before the pop, because linear pushes onto the same stack while this run is still
        // being walked.
        Run r = stack.back();
        stack.pop_back();
        for (int x = r.left; x <= r.right; ++x) {
            int y = r.y;
            // An earlier cell of this run may already have started a run that covers the
            // neighbour. The mark then skips it, so each stretch is stacked once.
            if (y > 0 && !visited[PaintGrid::index(x, y - 1)] && same(at(x, y - 1), seed)) linear(x, y - 1);
            // Only the step up is limited by the layer's height plus the slack. A fill seeded
            // above that limit therefore keeps its own row and still works downwards.
            if (static_cast<float>(y - PaintGrid::kFillRowSlack) < layer.height - 1.0f &&
                !visited[PaintGrid::index(x, y + 1)] && same(at(x, y + 1), seed))
                linear(x, y + 1);
        }
    }
}

// Copies the whole grid, not just the picture, in the order of PaintGrid::index. referenceFill
// uses the same order, so the two vectors compare directly and paint outside the picture shows up
// too.
std::vector<Color4B> snapshot(PaintGrid& g) {
    std::vector<Color4B> out(static_cast<size_t>(PaintGrid::kColumns) * PaintGrid::kRows);
    for (int x = 0; x < PaintGrid::kColumns; ++x)
        for (int y = 0; y < PaintGrid::kRows; ++y) out[PaintGrid::index(x, y)] = g.cell(x, y);
    return out;
}

// Every picture cell's pixel shows the cell.
void expectPixelsMirrorCells(PaintGrid& g) {
    // Counting gives one failure with a number instead of a message for each of up to a million
    // pixels.
    int mismatches = 0;
    for (int y = 0; y < g.pictureHeight(); ++y)
        for (int x = 0; x < g.pictureWidth(); ++x)
            if (!(g.pixel(x, y) == g.cell(x, y))) ++mismatches;
    EXPECT_EQ(mismatches, 0);
}

// A serpentine maze of 1-cell corridors: every other row (or column) is a
// wall with a gap at alternating ends.
Picture serpentine(int w, int h, bool vertical) {
    // Walls stand on the odd rows or columns. Row 1 opens at the right end, row 3 at the left, so
    // the only way through runs the full length of each corridor in turn. The start at (0, 0) is
    // open.
    Picture p(w, h);
    constexpr Color4B open{255, 255, 255, 255};
    if (!vertical) {
        for (int y = 1; y < h; y += 2) p.hline(0, w - 1, y), p.set((y / 2) % 2 == 0 ? w - 1 : 0, y, open);
    } else {
        for (int x = 1; x < w; x += 2) p.vline(x, 0, h - 1), p.set(x, (x / 2) % 2 == 0 ? h - 1 : 0, open);
    }
    return p;
}

}  // namespace

// ---- loading ----

TEST(PaintGridLoad, LightCellsTakeColourAndThePixelsTurnTransparent) {
    Picture p(6, 4);
    // A cell is light when red, green and blue are all above 100: 101 three times passes, and a
    // single 100 fails. Alpha plays no part, as the light cell with alpha 0 shows.
    struct {
        int x, y;
        Color4B c;
        bool light;
    } cases[] = {
        {0, 0, {255, 255, 255, 255}, true},  {1, 0, {101, 101, 101, 0}, true},
        {2, 0, {100, 255, 255, 255}, false}, {3, 0, {255, 100, 255, 255}, false},
        {4, 0, {255, 255, 100, 255}, false}, {5, 3, {0, 0, 0, 255}, false},
    };
    for (auto& c : cases) p.set(c.x, c.y, c.c);
    Canvas cv(p);
    EXPECT_EQ(cv->pictureWidth(), 6);
    EXPECT_EQ(cv->pictureHeight(), 4);
    for (auto& c : cases) {
        Color4B want = c.light ? kWhite0 : kClear;
        EXPECT_EQ(cv->cell(c.x, c.y), want) << c.x << "," << c.y;
        EXPECT_EQ(cv->loadedCell(c.x, c.y), want);
    }
    // Line pixels turn transparent as well, so a freshly loaded picture shows nothing at all.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(cv->pixel(x, y).a, 0);
    expectPixelsMirrorCells(*cv.grid);
    EXPECT_EQ(cv->drawColor(), (Color4B{255, 50, 50, 255}));
}

TEST(PaintGridLoad, ASmallerPictureLeavesNothingOfTheLargerOne) {
    auto g = std::make_unique<PaintGrid>();
    Picture big(100, 80), small(20, 10);
    g->attachPixels(big.px.data(), big.w, big.h);
    g->loadPicture();
    // The cell (50, 50) lies in the large picture but outside the small one. Being white now, it
    // would give away anything the second load leaves behind.
    EXPECT_EQ(g->cell(50, 50), kWhite0);
    g->attachPixels(small.px.data(), small.w, small.h);
    g->loadPicture();
    EXPECT_EQ(g->cell(50, 50), kClear);
    EXPECT_EQ(g->loadedCell(50, 50), kClear);
    EXPECT_EQ(g->cell(20, 5), kClear);  // the column just past the picture
    // So a fill cannot leak out of the picture.
    ASSERT_TRUE(g->fillFromPoint({5, 5}, kRed, false));
    EXPECT_EQ(g->cell(19, 9), painted(kRed));
    EXPECT_EQ(g->cell(20, 9), kClear);
    EXPECT_EQ(g->cell(19, 10), kClear);
}

// Loading writes only the rows earlier pictures or paintings may have left
// something in: whatever came before, the whole grid reads as the new
// picture alone.
TEST(PaintGridLoad, EveryCellOutsideANewPictureIsClearWhateverCameBefore) {
    // The same two loads run with and without painting in between, because a fill changes cells
    // and may leave visited marks that plain loading does not.
    for (bool paintedBetween : {false, true}) {
        SCOPED_TRACE(paintedBetween ? "painted between" : "loaded twice");
        auto g = std::make_unique<PaintGrid>();
        Picture big(300, 500), small(40, 30);
        g->attachPixels(big.px.data(), big.w, big.h);
        g->loadPicture();
        if (paintedBetween) {
            ASSERT_TRUE(g->fillFromPoint({5, 5}, kRed, false));
            g->stamp({150, 250}, {4, 4}, false);
        }
        g->attachPixels(small.px.data(), small.w, small.h);
        g->loadPicture();
        // The loops below cover the full grid, well past both pictures, and check the working
        // cells, the loaded copy and the visited marks together.
        int wrong = 0, marked = 0;
        for (int y = 0; y < PaintGrid::kRows; ++y)
            for (int x = 0; x < PaintGrid::kColumns; ++x) {
                const Color4B want = x < small.w && y < small.h ? kWhite0 : kClear;
                if (!(g->cell(x, y) == want) || !(g->loadedCell(x, y) == want)) ++wrong;
                if (g->visited(x, y)) ++marked;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(marked, 0);
        // And a fill of the new picture still stops at its edge.
        ASSERT_TRUE(g->fillFromPoint({5, 5}, kRed, false));
        EXPECT_EQ(g->cell(39, 29), painted(kRed));
        EXPECT_EQ(g->cell(40, 29), kClear);
        EXPECT_EQ(g->cell(39, 30), kClear);
    }
}

TEST(PaintGridLoad, AnOversizedPictureIsClippedWithALogLine) {
    // The log is emptied first so that the count of 1 below can only come from this load.
    engine::logbook::setEcho(false);
    engine::logbook::clear();
    Canvas cv(Picture(800, 1400));
    EXPECT_EQ(cv->pictureWidth(), PaintGrid::kMaxPictureWidth);
    EXPECT_EQ(cv->pictureHeight(), PaintGrid::kMaxPictureHeight);
    EXPECT_EQ(engine::logbook::count("clipped to 769x1299"), 1u);
    // The pixels past the grids are transparent and stay untouched.
    EXPECT_EQ(cv->pixel(799, 1399), kClear);
    // The clipped picture is filled, but its pixel rows are still 800 wide. Pixel (799, 5) staying
    // clear shows that the fill keeps to the grid's columns.
    ASSERT_TRUE(cv->fillFromPoint({5, 5}, kRed, false));
    EXPECT_EQ(cv->pixel(799, 5), kClear);
    EXPECT_EQ(cv->cell(767, 5), painted(kRed));
    // This point lies past the clipped size in both directions.
    cv->liftStamp({790, 1390}, {4, 4}, false);
    EXPECT_EQ(cv->pixel(790, 1390), kClear);
}

// ---- flood fill ----

TEST(PaintGridFill, FillsExactlyTheClosedRegionAndNotThroughACorner) {
    Picture p(40, 30);
    // The inside of this box is columns 6 to 19 and rows 6 to 14, which is what the strict
    // comparisons below select.
    p.box(5, 5, 20, 15);
    // A second box touching the first only at a corner cell.
    p.box(20, 15, 30, 25);
    Canvas cv(p);
    // The fractions are cut off, so the seed is cell (10, 9).
    ASSERT_TRUE(cv->fillFromPoint({10.7f, 9.2f}, kRed, false));
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y) {
            bool inside = x > 5 && x < 20 && y > 5 && y < 15;
            // Outside the box each cell must still equal its loaded value. That covers the lines,
            // the second box and the open ground.
            Color4B want = inside ? painted(kRed) : cv->loadedCell(x, y);
            ASSERT_EQ(cv->cell(x, y), want) << x << "," << y;
            ASSERT_EQ(cv->pixel(x, y), want) << x << "," << y;
        }
    // The seed colour is the one found before painting, not the one the fill wrote.
    EXPECT_EQ(cv->seedColor(), kWhite0);
    // The stack of pending ranges has to be empty again once a fill is done.
    EXPECT_TRUE(cv->rangeStack().checkStack());
}

TEST(PaintGridFill, RefusedFillsChangeNothing) {
    Picture p(30, 30);
    p.box(2, 2, 12, 12);
    Canvas cv(p);
    // Painting the box first gives the second case below a region that already has the requested
    // colour.
    ASSERT_TRUE(cv->fillFromPoint({5, 5}, kRed, false));
    auto before = snapshot(*cv.grid);
    float nan = std::numeric_limits<float>::quiet_NaN();
    // Each point or colour is refused for its own reason. The row 30.01 is just beyond the height
    // of 30, while 30 itself would pass the bounds test and fail on its clear seed. The
    // not-a-number case cannot be caught by tests that only ask whether a value is too small or
    // too large.
    struct {
        Point q;
        Color4B colour;
        const char* why;
    } cases[] = {
        {{2, 5}, kBlue, "a line cell"},
        {{5, 5}, Color4B{200, 30, 30, 0}, "the region's own colour, any alpha"},
        {{-0.5f, 5}, kBlue, "left of the picture"},
        {{5, 30.01f}, kBlue, "above the picture"},
        {{nan, 5}, kBlue, "not a number"},
        {{1e30f, -1e30f}, kBlue, "far away"},
    };
    for (auto& c : cases) {
        EXPECT_FALSE(cv->fillFromPoint(c.q, c.colour, false)) << c.why;
        EXPECT_EQ(snapshot(*cv.grid), before) << c.why;
    }
}

TEST(PaintGridFill, TheRightAndTopEdgesThemselvesStillFill) {
    Canvas cv(Picture(30, 20));
    // (30, 20) is past the last cell: the seed reads a clear cell, so
    // nothing is painted, but nothing goes out of bounds either.
    EXPECT_FALSE(cv->fillFromPoint({30, 20}, kRed, false));
    // Truncated, this is (29, 19), the last cell. The picture has no lines, so the fill reaches
    // the opposite corner.
    EXPECT_TRUE(cv->fillFromPoint({29.9f, 19.9f}, kRed, false));
    EXPECT_EQ(cv->cell(0, 0), painted(kRed));
    EXPECT_EQ(cv->pixel(29, 19), painted(kRed));
}

TEST(PaintGridFill, RecolouringTouchesOnlyTheJoinedCellsOfTheFirstColour) {
    Picture p(30, 20);
    // Two full-height lines cut the picture into three strips that share no open cell.
    p.vline(10, 0, 19);
    p.vline(20, 0, 19);
    Canvas cv(p);
    ASSERT_TRUE(cv->fillFromPoint({5, 5}, kRed, false));
    ASSERT_TRUE(cv->fillFromPoint({25, 5}, kRed, false));
    ASSERT_TRUE(cv->fillFromPoint({15, 5}, kBlue, false));  // the white middle
    ASSERT_TRUE(cv->fillFromPoint({5, 5}, kBlue, false));   // red left strip
    // The last fill started on red, so red is the seed colour now.
    EXPECT_EQ(cv->seedColor(), painted(kRed));
    EXPECT_EQ(cv->cell(3, 3), painted(kBlue));
    EXPECT_EQ(cv->cell(15, 3), painted(kBlue));
    // The right strip was the same red as the left one but is not joined to it, so it must keep
    // its colour.
    EXPECT_EQ(cv->cell(25, 3), painted(kRed));
    expectPixelsMirrorCells(*cv.grid);
}

TEST(PaintGridFill, TheEraserWritesTransparentWhite) {
    Picture p(20, 20);
    p.box(0, 0, 10, 10);
    Canvas cv(p);
    ASSERT_TRUE(cv->fillFromPoint({5, 5}, kRed, false));
    // The blue passed here is not what gets written, but it must differ from the red under the
    // point or the fill would be refused.
    ASSERT_TRUE(cv->fillFromPoint({5, 5}, kBlue, true));
    EXPECT_EQ(cv->cell(5, 5), kWhite0);
    EXPECT_EQ(cv->pixel(5, 5), kWhite0);
    // Its seed is white again, so a fill there takes colour.
    ASSERT_TRUE(cv->fillFromPoint({5, 5}, kBlue, false));
    EXPECT_EQ(cv->pixel(9, 9), painted(kBlue));
}

TEST(PaintGridFill, StopsAtTheCanvasRightEdgeAndRow1173) {
    // This is the largest size the grid takes without clipping, so both limits of the fill lie
    // inside the picture.
    Canvas cv(Picture(769, 1299));
    ASSERT_TRUE(cv->fillFromPoint({10, 10}, kRed, false));
    // A step up from row y needs y - kFillRowSlack to be below 1023. Row 1173 is expected to be
    // the last one reached, and column 767 the last to the right.
    EXPECT_EQ(cv->cell(767, 1173), painted(kRed));
    EXPECT_EQ(cv->cell(768, 10), kWhite0);
    EXPECT_EQ(cv->cell(10, 1174), kWhite0);
    EXPECT_EQ(cv->pixel(767, 1173), painted(kRed));
    EXPECT_EQ(cv->pixel(768, 10), kWhite0);
    // Seeded higher up (and in the last column, which a run cannot reach
    // sideways), the fill takes the white left over at and below its row.
    ASSERT_TRUE(cv->fillFromPoint({768.5f, 1250}, kBlue, false));
    // Below row 1174 the cells left of column 768 are already red, so only the column itself is
    // taken there. From 1174 to 1250 the whole width is still white and gets filled.
    EXPECT_EQ(cv->cell(768, 1250), painted(kBlue));
    EXPECT_EQ(cv->cell(768, 0), painted(kBlue));
    EXPECT_EQ(cv->cell(0, 1174), painted(kBlue));
    EXPECT_EQ(cv->cell(0, 1250), painted(kBlue));
    // The seed row is already above the upward limit, so the fill cannot climb from 1250 to 1251.
    EXPECT_EQ(cv->cell(0, 1251), kWhite0);
    EXPECT_EQ(cv->cell(0, 0), painted(kRed));
}

// The column-run fill paints exactly what the row-run fill does, on random
// line pictures and at the awkward edges.
TEST(PaintGridFill, MatchesTheRowByRowFill) {
    // A fixed seed gives the same pictures and points in each run, so a failing fill can be
    // repeated by its number.
    std::mt19937 rng(7);
    struct {
        // The dots make very different ground: few in the small picture, about one cell in
        // twenty-five in the largest, and up to half of the 60,000 cells in the last, which breaks
        // it into many small regions.
        int w, h, lines, fills;
    } shapes[] = {{60, 40, 500, 30}, {769, 1299, 40000, 5}, {200, 300, 30000, 30}};
    for (auto& s : shapes) {
        Picture p(s.w, s.h);
        for (int i = 0; i < s.lines; ++i) p.line(static_cast<int>(rng() % s.w), static_cast<int>(rng() % s.h));
        Canvas cv(p);
        std::vector<Color4B> want = snapshot(*cv.grid);
        // The first four fills aim at the corners of the rules: the first cell, the point just
        // past the last one, the middle, and row 1250 of the last column. That row exists only in
        // the tallest shape and is refused in the others.
        Point seeds[] = {{0, 0},
                         {static_cast<float>(s.w), static_cast<float>(s.h)},
                         {s.w / 2.0f, s.h / 2.0f},
                         {static_cast<float>(s.w - 1), 1250}};
        // The last colour has two channels below 10, but its blue of 250 is enough for it to serve
        // as a seed later.
        Color4B colours[] = {kRed, kBlue, Color4B{5, 5, 250, 255}};
        for (int i = 0; i < s.fills; ++i) {
            Point q =
                i < 4 ? seeds[i]
                      : Point(static_cast<float>(rng() % (s.w + 1)), static_cast<float>(rng() % (s.h + 1)));
            Color4B colour = colours[i % 3];
            // Fills 6, 13, 20 and 27 erase, so the five fills of the largest shape all paint.
            bool eraser = i % 7 == 6;
            // Both sides carry their result from fill to fill. A difference is not wiped out by a
            // fresh start and later fills work on ground already painted. Refused fills count too:
            // both must leave the cells alone.
            referenceFill(want, q, cv->pictureWidth(), cv->pictureHeight(), colour, eraser);
            cv->fillFromPoint(q, colour, eraser);
            // A snapshot copies the entire grid, so it is taken after each fourth fill and after
            // the last instead of after every one.
            if (i % 4 == 3 || i == s.fills - 1) {
                ASSERT_EQ(snapshot(*cv.grid), want) << s.w << "x" << s.h << " fill " << i;
            }
        }
        expectPixelsMirrorCells(*cv.grid);
    }
}

// Seeded colouring-book pictures: strokes with gaps, anti-aliased edges that
// straddle the light threshold, lines along the border. Fills land anywhere
// (lines, the border, the edges), again and again, some with the eraser;
// the canvas's cells and every pixel must match the plain fill's.
TEST(PaintGridFill, MatchesAPlainFillPixelForPixelOnRandomPictures) {
    std::mt19937 rng(2024);
    // Both ends are included, so uniform(0, 3) can give 3 and uniform(0, s.w) the right edge
    // itself.
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    struct {
        int w, h, strokes, fills;
    } shapes[] = {{768, 1024, 60, 24}, {97, 61, 12, 60}, {769, 1299, 30, 6}, {300, 200, 200, 45}};
    for (auto& s : shapes) {
        Picture p(s.w, s.h);
        // Ink only darkens, so a soft grey edge drawn late cannot open a black line already there.
        // Points outside are dropped, which lets thick strokes run over the border.
        auto ink = [&](int x, int y, uint8_t v) {
            if (x >= 0 && y >= 0 && x < s.w && y < s.h) {
                uint8_t* px = &p.px[(static_cast<size_t>(y) * s.w + x) * 4];
                px[0] = std::min(px[0], v), px[1] = std::min(px[1], v), px[2] = std::min(px[2], v);
            }
        };
        // The border, broken in a few places.
        for (int x = 0; x < s.w; ++x)
            if (x % 97 != 5) ink(x, 0, 0), ink(x, s.h - 1, 0);
        for (int y = 0; y < s.h; ++y)
            if (y % 89 != 7) ink(0, y, 0), ink(s.w - 1, y, 0);
        for (int i = 0; i < s.strokes; ++i) {
            float x0 = static_cast<float>(uniform(0, s.w - 1)), y0 = static_cast<float>(uniform(0, s.h - 1));
            float x1 = static_cast<float>(uniform(0, s.w - 1)), y1 = static_cast<float>(uniform(0, s.h - 1));
            // The added 1 keeps steps above zero even when both ends are the same point, so the
            // division below is valid.
            int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0)) + 1;
            // A gap of 0 leaves the stroke whole. At thickness 2 the squares on either side reach
            // two cells into the gap and may close it, so the pictures mix open and closed
            // outlines.
            int gapAt = uniform(0, steps), gapLength = uniform(0, 3);
            int thickness = uniform(0, 2);
            for (int k = 0; k <= steps; ++k) {
                if (k >= gapAt && k < gapAt + gapLength) continue;
                float t = static_cast<float>(k) / static_cast<float>(steps);
                int cx = static_cast<int>(x0 + (x1 - x0) * t), cy = static_cast<int>(y0 + (y1 - y0) * t);
                for (int dx = -thickness; dx <= thickness; ++dx)
                    for (int dy = -thickness; dy <= thickness; ++dy) ink(cx + dx, cy + dy, 0);
                // The soft edge: greys on both sides of the light threshold.
                ink(cx + thickness + 1, cy, static_cast<uint8_t>(uniform(60, 140)));
                ink(cx, cy + thickness + 1, static_cast<uint8_t>(uniform(60, 140)));
            }
        }
        Canvas cv(p);
        std::vector<Color4B> want = snapshot(*cv.grid);
        Color4B colours[] = {kRed, kBlue, Color4B{255, 255, 255, 255}, Color4B{120, 200, 90, 255}};
        for (int i = 0; i < s.fills; ++i) {
            // On odd rounds x gets an extra half. Inside the picture truncation drops it, but at
            // the right edge it moves the point from s.w, which passes the bounds test, to s.w +
            // 0.5, which does not.
            Point q(static_cast<float>(uniform(0, s.w)) + 0.5f * static_cast<float>(i % 2),
                    static_cast<float>(uniform(0, s.h)));
            // Now and then right on the picture's edge.
            if (i % 5 == 4) q = Point(static_cast<float>(uniform(0, 1) * s.w), static_cast<float>(uniform(0, s.h)));
            // White is one of the choices. On unpainted ground it is refused because alpha is not
            // compared; over another colour it writes opaque white, which then joins with
            // unpainted white in later fills.
            Color4B colour = colours[uniform(0, 3)];
            bool eraser = uniform(0, 4) == 0;
            referenceFill(want, q, cv->pictureWidth(), cv->pictureHeight(), colour, eraser);
            cv->fillFromPoint(q, colour, eraser);
            if (i % 3 == 2 || i == s.fills - 1) {
                ASSERT_EQ(snapshot(*cv.grid), want) << s.w << "x" << s.h << " fill " << i;
                int wrong = 0;
                for (int y = 0; y < s.h; ++y)
                    for (int x = 0; x < s.w; ++x) {
                        Color4B px;
                        // The attached bytes are read directly, without the grid's pixel function,
                        // so a mistake there cannot hide a wrong picture. This relies on the four
                        // bytes being in the order of Color4B.
                        std::memcpy(&px, &cv.pic.px[(static_cast<size_t>(y) * s.w + x) * 4], 4);
                        Color4B cell = x < cv->pictureWidth() && y < cv->pictureHeight()
                                           ? want[PaintGrid::index(x, y)]
                                           : kClear;
                        if (!(px == cell)) ++wrong;
                    }
                ASSERT_EQ(wrong, 0) << s.w << "x" << s.h << " fill " << i;
            }
        }
    }
}

TEST(PaintGridFill, OnePixelMazesFillEveryCorridorCell) {
    for (bool turned : {false, true}) {
        // The corridors run along rows first and along columns the second time. For a fill that
        // works in column runs the first kind breaks into runs one cell long, the second into runs
        // of nearly full height.
        Canvas cv(serpentine(768, 1024, turned));
        std::vector<Color4B> want = snapshot(*cv.grid);
        referenceFill(want, {0, 0}, cv->pictureWidth(), cv->pictureHeight(), kRed, false);
        ASSERT_TRUE(cv->fillFromPoint({0, 0}, kRed, false));
        EXPECT_EQ(snapshot(*cv.grid), want) << (turned ? "vertical" : "horizontal");
        expectPixelsMirrorCells(*cv.grid);
    }
}

TEST(FillRangeStack, GrowsPastItsReservedRoomAndPopsInOrder) {
    FillRangeStack s;
    // Room for 2 is reserved and 10,000 ranges are pushed, so the stack must grow many times and
    // keep what it holds.
    s.initStack(2);
    EXPECT_TRUE(s.checkStack());
    for (int i = 0; i < 10000; ++i) s.pushRange({i, i, i + 1});
    EXPECT_EQ(s.size(), 10000u);
    // Each range carries its own number, so the last pushed must come back first and none may be
    // lost or changed.
    for (int i = 9999; i >= 0; --i) ASSERT_EQ(s.popRange(), (FillRange{i, i, i + 1}));
    EXPECT_TRUE(s.checkStack());
    // Popping an empty stack returns a range whose right end lies before its left. A loop over it
    // does nothing.
    FillRange empty = s.popRange();
    EXPECT_LT(empty.right, empty.left);
    s.pushRange({1, 2, 3});
    // Resetting drops the range just pushed; the stack must count as empty without a pop.
    s.resetStack();
    EXPECT_TRUE(s.checkStack());
}

// ---- clear all ----

TEST(PaintGridClear, ReturnsToTheLoadedPicture) {
    Picture p(40, 40);
    p.box(5, 5, 30, 30);
    Canvas cv(p);
    // This copy is taken before any painting and is what clearing has to bring back, cell for
    // cell.
    auto loaded = snapshot(*cv.grid);
    cv->fillFromPoint({10, 10}, kRed, false);
    cv->setDrawColor(kBlue);
    // The brush image is a temporary that is gone after this statement, so the shape has to be
    // worked out during the call.
    cv->setBrushShape(std::vector<uint8_t>(8 * 8 * 4, 255).data(), 8, 8);
    // The stroke runs corner to corner, over the red fill as well as the white outside the box.
    cv->stroke({2, 2}, {38, 38}, {8, 8}, 1, false);
    cv->clearTexture();
    EXPECT_EQ(snapshot(*cv.grid), loaded);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(cv->pixel(x, y).a, 0);
    expectPixelsMirrorCells(*cv.grid);
    // The region must have its white back for this to succeed: a fill over leftover red with the
    // same red would be refused.
    EXPECT_TRUE(cv->fillFromPoint({10, 10}, kRed, false));
    EXPECT_EQ(cv->seedColor(), kWhite0);
}

TEST(PaintGridClear, ChangeTextureOnlyMakesShownColourOpaque) {
    Picture p(10, 10);
    p.line(3, 3);
    Canvas cv(p);
    cv->changeTexture();  // straight after loading: nothing shows, nothing changes
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(cv->pixel(x, y).a, 0);
    cv.pic.set(1, 1, Color4B{9, 9, 9, 40});  // a half-shown pixel over a light cell
    cv.pic.set(3, 3, Color4B{9, 9, 9, 40});  // and one over a line
    cv->changeTexture();
    // Only the alpha changes, from 40 to 255. The pixel over the line keeps its 40, so the cell
    // below decides and not the pixel's own colour.
    EXPECT_EQ(cv->pixel(1, 1), (Color4B{9, 9, 9, 255}));
    EXPECT_EQ(cv->pixel(3, 3), (Color4B{9, 9, 9, 40}));
}

// ---- brush ----

namespace {
// A brush image, top row first: bright where the mask says so.
std::vector<uint8_t> brushImage(const std::vector<const char*>& rows) {
    // The width comes from the first row, so all rows must have the same length.
    int w = static_cast<int>(std::strlen(rows[0]));
    std::vector<uint8_t> px(static_cast<size_t>(w) * rows.size() * 4, 0);
    for (size_t y = 0; y < rows.size(); ++y)
        for (int x = 0; x < w; ++x) {
            // A bright pixel gets red 0 and green 26, a dim one 25 in both. One channel above 25
            // is therefore enough, and the alpha of 0 shows that alpha does not count.
            uint8_t v = rows[y][x] == '#' ? 26 : 25;  // 25 is not bright
            uint8_t* p = &px[(y * w + x) * 4];
            p[0] = rows[y][x] == '#' ? 0 : v, p[1] = v, p[2] = 0, p[3] = 0;
        }
    return px;
}

std::vector<std::pair<int, int>> paintedCells(PaintGrid& g, Color4B c) {
    std::vector<std::pair<int, int>> out;
    // Both loops go one past the picture so that paint spilling over the right or top edge is
    // found as well. The result is ordered by column, then by row.
    for (int x = 0; x < g.pictureWidth() + 1; ++x)
        for (int y = 0; y < g.pictureHeight() + 1; ++y)
            if (g.cell(x, y) == c) out.push_back({x, y});
    return out;
}
}  // namespace

TEST(PaintGridBrush, ShapeCountsBrightPixelsPerColumn) {
    Canvas cv(Picture(10, 10));
    // clang-format off
    auto img = brushImage({"#..#",
                           "#.##",
                           "..##",
                           "#..#"});
    // clang-format on
    cv->setBrushShape(img.data(), 4, 4);
    EXPECT_EQ(cv->brushLastColumn(), 3);
    // A count is one less than the number of bright pixels in the column. Column 0 has three (rows
    // 0, 1 and 3) and gives 2; column 1 has none and gives -1 for both values. A gap inside a
    // column is not recorded, only how many and where the first is.
    int counts[] = {2, -1, 1, 3}, firsts[] = {0, -1, 1, 0};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(cv->brushColumnCount(x), counts[x]) << x;
        EXPECT_EQ(cv->brushFirstRow(x), firsts[x]) << x;
    }
}

TEST(PaintGridBrush, StampKeepsItsShape) {
    Canvas cv(Picture(20, 20));
    // Column 0: rows 0..3 bright (count 3, first 0) -> rows 0..2 stamped.
    // Column 1: rows 2..3 bright (count 1, first 2) -> none stamped.
    // Column 2: row 1 bright (count 0) -> none. Column 3 (last) never.
    // clang-format off
    auto img = brushImage({"#..#",
                           "#.##",
                           "##.#",
                           "##.#"});
    // clang-format on
    cv->setBrushShape(img.data(), 4, 4);
    cv->setDrawColor(kBlue);
    cv->stamp({10, 10}, {4, 4}, false);  // origin (8, 8)
    // One column of three cells is left of the 4 x 4 image: the count of 3 is used as an exclusive
    // end, and the last column is skipped.
    std::vector<std::pair<int, int>> want = {{8, 8}, {8, 9}, {8, 10}};
    EXPECT_EQ(paintedCells(*cv.grid, kBlue), want);
    EXPECT_EQ(cv->pixel(8, 10), kBlue);
}

TEST(PaintGridBrush, StampSkipsLinesAndCellsOfTheDrawColour) {
    Picture p(20, 20);
    p.line(5, 6);
    Canvas cv(p);
    // A solid 6 x 6 brush stamps only 5 x 5 cells, as its last row and column are left out.
    cv->setBrushShape(std::vector<uint8_t>(6 * 6 * 4, 255).data(), 6, 6);
    cv->setDrawColor(Color4B{20, 40, 220, 77});  // any alpha but 0 paints opaque
    cv->stamp({7, 7}, {6, 6}, false);            // columns 4..8, rows 4..8
    EXPECT_EQ(cv->cell(5, 6), kClear);
    EXPECT_EQ(cv->cell(4, 4), kBlue);
    // Stamping has set the alpha of the stored colour from 77 to 255, so the change outlasts the
    // call.
    EXPECT_EQ(cv->drawColor(), kBlue);
    // The eraser keeps the colour with alpha 0, and the colour stays so.
    cv->setDrawColor(Color4B{255, 255, 255, 255});
    cv->stamp({7, 7}, {6, 6}, true);
    EXPECT_EQ(cv->cell(4, 4), kWhite0);
    EXPECT_EQ(cv->drawColor().a, 0);
    // It skips cells that already have its red, green and blue: here an
    // opaque white cell stays opaque.
    cv->setDrawColor(Color4B{255, 255, 255, 255});
    // The origin is 15 - 3 = 12, so this covers cells 12 to 16, clear of the first stamp.
    cv->stamp({15, 15}, {6, 6}, false);
    EXPECT_EQ(cv->cell(14, 14), kWhite0);  // unpainted white: skipped
    cv->setDrawColor(kBlue);
    cv->stamp({15, 15}, {6, 6}, false);
    // The eraser skips cells that match the draw colour, not cells that are already white. With
    // blue set, the blue cells are passed over and stay.
    cv->setDrawColor(Color4B{20, 40, 220, 255});
    cv->stamp({15, 15}, {6, 6}, true);
    EXPECT_EQ(cv->cell(14, 14), kBlue);
}

TEST(PaintGridBrush, StampsAcrossThePictureEdgeStayInside) {
    Canvas cv(Picture(20, 20));
    // The brush is larger than the picture, so each stamp near it hangs over at least one edge.
    cv->setBrushShape(std::vector<uint8_t>(50 * 50 * 4, 255).data(), 50, 50);
    cv->setDrawColor(kRed);
    float nan = std::numeric_limits<float>::quiet_NaN();
    // These are corners, points off to one side, huge values in both directions, one that is not a
    // number, and one just past the last cell. The stamp at (0, 0) starts at -25 and already
    // covers the whole picture.
    Point points[] = {{0, 0}, {19, 19}, {-30, 10}, {10, 1e9f}, {-1e9f, -1e9f}, {nan, 5}, {20.5f, 20.5f}};
    for (Point pt : points) {
        cv->stamp(pt, {50, 50}, false);
        cv->liftStamp(pt, {50, 50}, false);
    }
    // paintedCells also looks at column 20 and row 20, which is what gives these two checks
    // something to catch.
    for (auto [x, y] : paintedCells(*cv.grid, painted(kRed))) {
        EXPECT_LT(x, 20);
        EXPECT_LT(y, 20);
    }
    EXPECT_EQ(cv->cell(0, 0), painted(kRed));
    EXPECT_EQ(cv->cell(19, 19), painted(kRed));
    expectPixelsMirrorCells(*cv.grid);
}

TEST(PaintGridBrush, LiftStampReadsThePixelsForLines) {
    Picture p(20, 20);
    Canvas cv(p);
    cv->setBrushShape(std::vector<uint8_t>(4 * 4 * 4, 255).data(), 4, 4);
    cv->setDrawColor(kRed);
    // The change goes into the canvas's own picture after loading. Changing p would do nothing,
    // since the canvas holds a copy.
    cv.pic.set(9, 9, Color4B{0, 0, 0, 255});  // a pixel that looks like a line over a light cell
    cv->liftStamp({10, 10}, {4, 4}, false);
    // The cell itself is light and lies under the stamp, which covers 8 to 10 both ways. It is
    // skipped only because liftStamp looks at the opaque black pixel.
    EXPECT_EQ(cv->cell(9, 9), kWhite0);
    EXPECT_EQ(cv->cell(8, 8), painted(kRed));
}

TEST(PaintGridBrush, StrokeStampsAlongTheMove) {
    // The field at lists the x of each expected stamp. Stamps are 6 apart for size 1, 3 for size 2
    // and 1 for size 3. The start is stamped but the end is not: a move of 6 at size 1 gives only
    // 0. Moves of length 1 or less give nothing, and neither does the absurdly long one.
    struct {
        Point from, to;
        int brushSize;
        std::vector<float> at;
    } cases[] = {
        {{0, 0}, {13, 0}, 1, {0, 6, 12}}, {{0, 0}, {6, 0}, 1, {0}},          {{0, 0}, {1, 0}, 1, {}},
        {{0, 0}, {0.5f, 0.5f}, 3, {}},    {{0, 0}, {4, 0}, 3, {0, 1, 2, 3}}, {{0, 0}, {7, 0}, 2, {0, 3, 6}},
        {{0, 0}, {1e20f, 0}, 1, {}},
    };
    for (auto& c : cases) {
        std::vector<float> got;
        int n =
            PaintGrid::forEachStrokePoint(c.from, c.to, c.brushSize, [&](Point p) { got.push_back(p.x); });
        ASSERT_EQ(got.size(), c.at.size()) << c.to.x << " size " << c.brushSize;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.at[i], 1e-4) << c.to.x;
        // The return value must agree with the number of times the callback ran.
        EXPECT_EQ(n, static_cast<int>(c.at.size()));
    }
    // Along a diagonal, at the right distances.
    std::vector<Point> got;
    // The move (3, 4) is 5 long and size 3 steps by 1, which gives points at distances 0 to 4. The
    // last is four fifths of the way along, hence the factor 0.8.
    PaintGrid::forEachStrokePoint({10, 10}, {13, 14}, 3, [&](Point p) { got.push_back(p); });
    ASSERT_EQ(got.size(), 5u);
    EXPECT_NEAR(got[4].x, 10 + 3 * 0.8f, 1e-4);
    EXPECT_NEAR(got[4].y, 10 + 4 * 0.8f, 1e-4);
}

TEST(PaintGridBrush, StrokePaintsThroughTheGrid) {
    Canvas cv(Picture(40, 20));
    cv->setBrushShape(std::vector<uint8_t>(3 * 3 * 4, 255).data(), 3, 3);
    cv->setDrawColor(kBlue);
    // The move is 13 long and size 1 steps by 6, so there are three stamps. Their lowest row is 10
    // - 1.5 = 8.5, cut to 8, which is the row checked below.
    EXPECT_EQ(cv->stroke({5, 10}, {18, 10}, {3, 3}, 1, false), 3);
    // Stamps at x 5, 11, 17: origin x - 1.5, columns 0..1 -> cells 3..4, 9..10, 15..16.
    for (int x : {3, 4, 9, 10, 15, 16}) EXPECT_EQ(cv->cell(x, 8), kBlue) << x;
    // Cells 5 and 17 are where the brush's skipped last column would fall, and 8 lies between two
    // stamps. All must still be unpainted.
    for (int x : {5, 8, 17, 18}) EXPECT_EQ(cv->cell(x, 8), kWhite0) << x;
}
