// The canvas as the studio uses it: a layer in a running scene, loaded from
// a picture file, painted by fills and by touches. Each case runs with no GL
// context and, where the machine has one, again with a headless context, so
// both ways of reading pictures back are covered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/store/file_utils.h"
#include "kit/SpriteName.h"
#include "shell/Globals.h"
#include "painting/SpriteFloodFill.h"
#include "shell/Globals.h"
#include "support/engine/engine_fixture.h"
#include "support/gl.h"

using engine::Color4B;
using engine::Point;
using engine::Sprite;

namespace {

// White with alpha 0 is an open cell that holds no paint. kClear, with all four channels zero,
// marks a line that fills and strokes must leave alone. Both have alpha 0, so tests tell them
// apart by colour.
constexpr Color4B kWhite0{255, 255, 255, 0};
constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kGreen{30, 200, 60, 255};
constexpr int kPicW = 40, kPicH = 30;
// Where the studio puts the canvas.
constexpr Point kCanvasAt{0, -92};

// start() is not called from a SetUp here; the derived fixtures do that and choose whether there
// is a GL context.
class CanvasFixture : public mvtest::EngineTest {
protected:
    void start(bool gl) {
        // The cache is emptied before the search path changes, so no picture cached under the same
        // name by an earlier test stands in for the files written below.
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance()->setSearchPaths({writablePath()});
        resetGlobals();
        My_ScreenSize = engine::Size(768, 1024);  // as the launch sets it
        // Section 2 is brush mode; touches in the other modes tested here leave the canvas
        // unpainted.
        Selected_Section = 2;
        Eraser_On = false;
        brushSize = 1;
        if (gl) {
            // The context must exist before any sprite or canvas is made, so that their textures
            // are created with it. Without one on this machine the test is skipped.
            renderer = engine::Renderer::createHeadless(8, 8);
            if (!renderer) MV_SKIP_WITHOUT_GL();
        }
        // The brush: 8 x 8, bright but for its first row.
        engine::Image brush(8, 8, 0xffffffffu);
        for (unsigned x = 0; x < 8; ++x) brush.setPixel(x, 0, 0x101010ffu);
        save("p1_fire3.png", brush);
        // The picture: white, with a box drawn from (5, 5) to (20, 15) in
        // canvas cells (image rows count from the top).
        engine::Image pic(kPicW, kPicH, 0xffffffffu);
        // Takes canvas cells and turns the row over for the image: canvas row 5 becomes image row
        // 30 - 1 - 5 = 24. The box leaves columns 6 to 19 and rows 6 to 14 open inside, 14 x 9 =
        // 126 cells.
        auto line = [&](int x, int y) { pic.setPixel(x, kPicH - 1 - y, 0x000000ffu); };
        for (int x = 5; x <= 20; ++x) line(x, 5), line(x, 15);
        for (int y = 5; y <= 15; ++y) line(5, y), line(20, y);
        save("pic.png", pic);

        scene = engine::Scene::create();
        canvas = SpriteFloodFill::create();
        ASSERT_NE(canvas, nullptr);
        canvas->createTexture(Sprite::create("pic.png"), "pic.png");
        canvas->Change_Texture("pic.png");
        // With the anchor at its lower left corner, canvas cell (x, y) starts at world (x, y -
        // 92). The small picture therefore lies wholly below world y = 0, which is why the tests
        // touch at negative heights.
        canvas->setAnchorPoint({0, 0});
        canvas->setPosition(kCanvasAt);
        scene->addChild(canvas);
        runScene(scene);
    }
    // The brush turns, so its stamp box changes from frame to frame; the
    // cases that check where a stamp lands hold it still (box 8 x 8: a
    // stamp at p covers columns p.x - 4 .. p.x + 2, rows p.y - 3 .. p.y + 1).
    void holdBrush() {
        // Stopping the actions first keeps them from turning the brush again; the rotation is
        // reset after that because stopping leaves it at whatever angle it had reached.
        canvas->getBrushSprite()->stopAllActions();
        canvas->getBrushSprite()->setRotation(0);
    }
    // These globals outlive the test and steer the canvas, so they are put back. The context is
    // released after the base teardown, and the texture cache is emptied last.
    void TearDown() override {
        resetGlobals();
        Selected_Section = 0;
        Eraser_On = false;
        EngineTest::TearDown();
        renderer.reset();
        engine::TextureCache::getInstance().removeAllTextures();
    }
    void save(const std::string& name, const engine::Image& img) {
        ASSERT_TRUE(img.saveToFile(writablePath() + name));
    }
    // Canvas cell (x, y) as a world point (the middle of the cell).
    static Point world(float x, float y) { return Point(x + 0.5f, y + 0.5f) + kCanvasAt; }
    // Reads the texture that is shown, while getGrid().cell() reads the grid behind it. Tests
    // check both, as paint must reach the two alike.
    Color4B pixel(int x, int y) const { return canvas->getCanvasTexture()->pixelAt(Point(x, y)); }
    int paintedCells() const {
        int n = 0;
        for (int y = 0; y < kPicH; ++y)
            for (int x = 0; x < kPicW; ++x) n += pixel(x, y).a != 0;
        return n;
    }
    std::unique_ptr<engine::Renderer> renderer;
    engine::Scene* scene = nullptr;
    SpriteFloodFill* canvas = nullptr;
};

// The parameter says whether a headless GL context is created: false runs without one, true with
// one.
class CanvasTest : public CanvasFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        start(GetParam());
    }
};

// Drawing into a render texture and reading it back needs a context, so these cases have no
// variant without GL.
class CanvasDrawTest : public CanvasFixture {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        start(true);
    }
};

}  // namespace

TEST_P(CanvasTest, LoadsThePictureTransparentWithItsLinesAsBarriers) {
    MutableTexture* t = canvas->getCanvasTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), static_cast<unsigned>(kPicW));
    EXPECT_EQ(t->getPixelsHigh(), static_cast<unsigned>(kPicH));
    EXPECT_EQ(paintedCells(), 0);
    const PaintGrid& g = canvas->getGrid();
    EXPECT_EQ(g.cell(5, 10), kClear);
    EXPECT_EQ(g.cell(10, 5), kClear);
    EXPECT_EQ(g.cell(10, 10), kWhite0);
    EXPECT_EQ(g.cell(30, 25), kWhite0);
    EXPECT_EQ(canvas->getDrawColor(), (Color4B{255, 50, 50, 255}));
    Sprite* shown = canvas->getCanvasSprite();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getParent(), canvas);
    // Canvas rows count from the bottom, so the sprite is flipped to show the picture upright;
    // CanvasDrawTest checks the outcome.
    EXPECT_TRUE(shown->isFlipY());
    EXPECT_EQ(shown->getTexture(), t);
    EXPECT_EQ(shown->getAnchorPoint(), Point(0, 0));
    EXPECT_TRUE(logContains("file pic.png"));
}

TEST_P(CanvasTest, BrushShapeComesFromItsImage) {
    const PaintGrid& g = canvas->getGrid();
    EXPECT_EQ(g.brushLastColumn(), 7);
    for (int x = 0; x < 8; ++x) {
        // The brush image has eight rows, and row 0 is dark. Six rows count, starting at row 1, so
        // the shape uses rows 1 to 6.
        EXPECT_EQ(g.brushColumnCount(x), 6) << x;
        EXPECT_EQ(g.brushFirstRow(x), 1) << x;
    }
    Sprite* brush = canvas->getBrushSprite();
    ASSERT_NE(brush, nullptr);
    // The sprite is a hidden child: it supplies the shape and its turning action, and isn't itself
    // drawn.
    EXPECT_FALSE(brush->isVisible());
    EXPECT_EQ(brush->getZOrder(), -1);
    EXPECT_GT(brush->getNumberOfRunningActions(), 0u);
}

TEST_P(CanvasTest, FillInWorldCoordinatesPaintsTheClosedBoxOnly) {
    canvas->fillFromPoint(world(10, 10), kGreen);
    for (int y = 0; y < kPicH; ++y)
        for (int x = 0; x < kPicW; ++x) {
            // Strict bounds leave the outline out. All other cells are compared with their loaded
            // values, so a leak through the box or a repainted line fails at once.
            bool inside = x > 5 && x < 20 && y > 5 && y < 15;
            ASSERT_EQ(pixel(x, y), inside ? kGreen : canvas->getGrid().loadedCell(x, y)) << x << "," << y;
        }
    // The eraser fills with transparent white, whatever the colour.
    Eraser_On = true;
    canvas->fillFromPoint(world(10, 10), Color4B{1, 2, 200, 255});
    EXPECT_EQ(pixel(10, 10), kWhite0);
    EXPECT_EQ(paintedCells(), 0);
    // Outside the picture nothing happens.
    Eraser_On = false;
    // The first point is at column -3, left of the picture; the second is at row 102 of a picture
    // 30 rows high.
    canvas->fillFromPoint(world(-3, 10), kGreen);
    canvas->fillFromPoint(Point(10, 10), kGreen);  // (10, 102) in the canvas: above it
    EXPECT_EQ(paintedCells(), 0);
}

TEST_P(CanvasTest, DragPaintsAlongThePathAndWhereTheFingerLifts) {
    holdBrush();
    canvas->change_color(Color4B{20, 20, 250, 128});
    touchDown(world(25, 20));
    touchMove(world(37, 20));
    EXPECT_NE(pixel(25, 20).a, 0);  // the stroke starts at the previous point
    EXPECT_NE(pixel(31, 20).a, 0);
    touchUp(world(37, 26));
    // The colour was given with alpha 128 but is stored with 255: painting is opaque whatever
    // alpha the caller passes, unless the eraser is on.
    EXPECT_EQ(pixel(37, 26), (Color4B{20, 20, 250, 255}));
    EXPECT_EQ(canvas->getDrawColor().a, 255);
    // Lines stay untouched.
    EXPECT_EQ(canvas->getGrid().cell(20, 10), kClear);
}

TEST_P(CanvasTest, BrushOverALineSkipsTheLine) {
    holdBrush();
    // The stamp spans columns 16 to 22, so it reaches both sides of the line at column 20. A
    // stroke may cross a line, unlike a fill, but it must not paint the line itself.
    touchDown(world(20, 10));
    touchUp(world(20, 10));
    EXPECT_NE(pixel(19, 10).a, 0);
    EXPECT_NE(pixel(21, 10).a, 0);
    EXPECT_EQ(pixel(20, 10), kClear);
    EXPECT_EQ(canvas->getGrid().cell(20, 10), kClear);
}

TEST_P(CanvasTest, TouchesChangeNothingWhileBlockedOrOutOfBrushMode) {
    struct {
        bool* flag;
        int section;
        const char* why;
    } cases[] = {
        {&isPaintImage, 2, "picture chooser open"},
        {&ISCapture, 2, "captured photo shown"},
        {&Allow_DeletImag, 2, "clear-all dialog open"},
        {nullptr, 1, "paint pot mode"},
        {nullptr, 100, "sticker mode"},
    };
    // Each pass sets one cause and clears its flag afterwards, so no case is blocked by the one
    // before. Cases without a flag differ in the section alone.
    for (auto& c : cases) {
        if (c.flag) *c.flag = true;
        Selected_Section = c.section;
        touchDown(world(25, 20));
        touchMove(world(35, 22));
        touchUp(world(35, 22));
        EXPECT_EQ(paintedCells(), 0) << c.why;
        if (c.flag) *c.flag = false;
    }
    // The counter-check: the same spot takes paint once nothing blocks it, so the zeros above
    // don't come from touches that missed the canvas.
    Selected_Section = 2;
    tap(world(25, 20));
    EXPECT_GT(paintedCells(), 0);
}

TEST_P(CanvasTest, EraserBrushKeepsTheColourWithAlphaZero) {
    holdBrush();
    canvas->fillFromPoint(world(10, 10), kGreen);
    Eraser_On = true;
    canvas->change_color(Color4B{255, 255, 255, 255});
    tap(world(12, 10));
    // The still brush at (12, 10) covers columns 8 to 14 and rows 7 to 11, so (12, 10) is erased
    // while (7, 7), one column outside, keeps its green.
    EXPECT_EQ(pixel(12, 10), kWhite0);
    EXPECT_EQ(canvas->getDrawColor().a, 0);  // stays so until the next colour
    EXPECT_EQ(pixel(7, 7), kGreen);
}

TEST_P(CanvasTest, ClearAllReturnsToTheLoadedPicture) {
    canvas->fillFromPoint(world(10, 10), kGreen);
    tap(world(30, 25));
    ASSERT_GT(paintedCells(), 0);
    canvas->clearTexture();
    EXPECT_EQ(paintedCells(), 0);
    for (int y = 0; y < kPicH; ++y)
        for (int x = 0; x < kPicW; ++x)
            ASSERT_EQ(canvas->getGrid().cell(x, y), canvas->getGrid().loadedCell(x, y));
}

TEST_P(CanvasTest, ANewPictureReplacesTheOldCanvas) {
    canvas->fillFromPoint(world(10, 10), kGreen);
    Sprite* old = canvas->getCanvasSprite();
    // Holding the old sprite lets its parent be read after the canvas drops it, and stops the new
    // sprite from landing at the same address, which would upset the comparison below.
    engine::RefPtr<Sprite> keep(old);
    canvas->clearTexture();
    canvas->createTexture(Sprite::create("pic.png"), "pic.png");
    canvas->Change_Texture("pic.png");
    EXPECT_NE(canvas->getCanvasSprite(), old);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(paintedCells(), 0);
    // A missing picture is logged and the canvas keeps what it has.
    canvas->createTexture(nullptr, "none.png");
    EXPECT_TRUE(logContains("SpriteFloodFill: no picture to load"));
    canvas->fillFromPoint(world(10, 10), kGreen);
    EXPECT_EQ(pixel(10, 10), kGreen);
}

TEST_P(CanvasTest, AnOversizedPictureKeepsItsLowerLeftPartWithALogLine) {
    // 800 x 1400 with a short line at canvas column 10, rows 0..20.
    engine::Image big(800, 1400, 0xffffffffu);
    // Image rows count from the top, so canvas row 0 is image row 1399. The line sits at the
    // bottom left, the part that must survive the clipping.
    for (unsigned y = 0; y <= 20; ++y) big.setPixel(10, 1399 - y, 0x000000ffu);
    save("big.png", big);
    canvas->createTexture(Sprite::create("big.png"), "big.png");
    EXPECT_TRUE(logContains("picture 800x1400 is larger than the canvas, clipped to 769x1299"));
    EXPECT_EQ(canvas->getCanvasTexture()->getPixelsWide(), 769u);
    EXPECT_EQ(canvas->getCanvasTexture()->getPixelsHigh(), 1299u);
    EXPECT_EQ(canvas->getGrid().cell(10, 0), kClear);
    EXPECT_EQ(canvas->getGrid().cell(10, 20), kClear);
    EXPECT_EQ(canvas->getGrid().cell(10, 21), kWhite0);
    EXPECT_EQ(canvas->getGrid().cell(768, 1298), kWhite0);
    canvas->fillFromPoint(world(700, 1200), kGreen);
    EXPECT_EQ(pixel(767, 1173), kGreen);
    // Column 9 lies left of the short line, so the fill has to pass above it, through row 21 or
    // higher, to get there.
    EXPECT_EQ(pixel(9, 0), kGreen);
    EXPECT_EQ(pixel(768, 5), kWhite0);  // past the layer's width
}

TEST_F(CanvasDrawTest, TheCanvasShowsItsCellsUpright) {
    canvas->fillFromPoint(world(10, 10), kGreen);
    // The target has the canvas's size, so one cell is one pixel. Unsmoothed sampling keeps
    // neighbouring cells from blending, and the canvas moves to the origin because at y = -92 it
    // would fall outside the target.
    engine::RefPtr<engine::RenderTexture> rt(engine::RenderTexture::create(kPicW, kPicH));
    canvas->getCanvasTexture()->setAliasTexParameters();
    canvas->setPosition(0, 0);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(canvas);
    rt->end();
    auto px = rt->readPixels();
    auto at = [&](int x, int y) {  // canvas cell -> picture row from the top
        // Rows are read from the top, four bytes a pixel: cell (6, 6) is in row 23 and starts at
        // byte (23 * 40 + 6) * 4 = 3704.
        const uint8_t* p = px.get() + (static_cast<size_t>(kPicH - 1 - y) * kPicW + x) * 4;
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(6, 6), kGreen);
    EXPECT_EQ(at(19, 14), kGreen);
    // If the canvas were drawn upside down, the green rows 6 to 14 would land on 15 to 23 and this
    // cell would be green.
    EXPECT_EQ(at(6, 16).a, 0);
    EXPECT_EQ(at(30, 2).a, 0);
}

INSTANTIATE_TEST_SUITE_P(Context, CanvasTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "gl" : "nogl"; });

class SpriteNameTest : public mvtest::EngineTest {};

TEST_F(SpriteNameTest, IsTheFileASpriteWasMadeFrom) {
    engine::FileUtils::getInstance()->setSearchPaths({writablePath()});
    ASSERT_TRUE(engine::Image(4, 4, 0xffffffffu).saveToFile(writablePath() + "p1_fire3.png"));
    Sprite* fromFile = Sprite::create("p1_fire3.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(getSpriteName(fromFile), "p1_fire3.png");
    EXPECT_TRUE(logContains("file p1_fire3.png"));
    // The texture came from a file, yet the name is empty: it goes with how the sprite was made
    // and isn't looked up through a shared texture. A null sprite also gives an empty name.
    EXPECT_EQ(getSpriteName(Sprite::createWithTexture(fromFile->getTexture())), "");
    EXPECT_EQ(getSpriteName(nullptr), "");
    // This 4 x 4 picture uses the brush's file name, so it must not stay cached for tests that
    // expect their own 8 x 8 one.
    engine::TextureCache::getInstance().removeAllTextures();
}
