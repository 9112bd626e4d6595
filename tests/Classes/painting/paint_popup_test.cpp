// The painting pop-up over a recording double of each painting level's
// scene (levels 2, 3, 6 and 10): opening, strokes with the scene's brushes,
// pencils and swatches, done and close, the board photo and the scene's
// back key.

#include <engine/render/image.h>
#include <engine/scene/layer.h>
#include <engine/scene/sprite.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "painting/Pain_View.h"
#include "painting/PaintHost.h"
#include "painting_fixture.h"
#include "shell/Globals.h"

using engine::Point;
using painting_test::PaintingTest;

namespace {

// A brush that remembers every place it is put.
class RecordingBrush : public engine::Sprite {
public:
    // The place is noted before Sprite moves, so `places` keeps the full sequence in order. Tests
    // clear it just before the move they measure, then check its length and its entries by index.
    void setPosition(Point p) override {
        places.push_back(p);
        Sprite::setPosition(p);
    }
    std::vector<Point> places;
};

// What a painting level gives the pop-up: its brushes, its hooks, its back key.
class PaintLevelDouble : public engine::Layer, public PaintHost {
public:
    // The brushes must be children under the two PaintHost tags, because both the pop-up and
    // brush() find them by tag. They are made as RecordingBrush, not as plain sprites, or the cast
    // in brush() would give null. Keypad input is switched on so that back() reaches
    // keyBackClicked.
    bool init() override {
        if (!Layer::init()) return false;
        for (int tag : {ColourBrushTag, EraserBrushTag}) {
            auto* brush = engine::createWith<RecordingBrush>();
            brush->initWithFile("Paint_brush2.png");
            addChild(brush, -10000, tag);
        }
        setKeypadEnabled(true);
        return true;
    }
    RecordingBrush* brush(int tag) const { return dynamic_cast<RecordingBrush*>(getChildByTag(tag)); }
    // The z order depends on the global Which_Level, so the level must be set before this is
    // called. The values match the `z` column of kLevels.
    Pain_View* open() {
        Pain_View* popup = Pain_View::create();
        addChild(popup, Which_Level == 10 ? 1000 : 2000, PopupTag);
        return popup;
    }
    // These two calls are just logged. The three result hooks go through hook(), which also
    // records the state around them.
    void BurnColorSet() override { calls.push_back("BurnColorSet"); }
    void BurnRND() override { calls.push_back("BurnRND"); }
    void Change_Wall_Paint_effect() override { hook("Change_Wall_Paint_effect"); }
    void Change_Wall_Paint() override { hook("Change_Wall_Paint"); }
    void Paint_Wall() override { hook("Paint_Wall"); }
    // On level 6 the key removes the pop-up even while a photo is up; on the other levels it does
    // nothing until ISCapture is false again.
    void keyBackClicked() override {
        if (ISCapture && Which_Level != 6) return;  // levels 2, 3 and 10 wait for the photo
        if (engine::Node* popup = getChildByTag(PopupTag)) {
            removeChild(popup);
            isPaintPopUp = false;
        }
    }
    // Everything is captured during the call, because the pop-up is gone soon after and its raw
    // pointer can't be read then. Loading Image_Save.png here proves that the file is complete by
    // the time the level is told, not merely by the end of the test.
    void hook(const std::string& name) {
        calls.push_back(name);
        popupWasChild = getChildByTag(PopupTag) != nullptr;
        engine::Image saved;
        savedImage =
            saved.initWithFile(engine::FileUtils::getInstance()->getWritablePath() + "Image_Save.png");
        savedSize = {static_cast<float>(saved.width()), static_cast<float>(saved.height())};
        colourAtHook = selected_Color;
    }
    std::vector<std::string> calls;
    bool popupWasChild = false, savedImage = false;
    engine::Size savedSize;
    int colourAtHook = 0;
};

// One row per painting level: the z order, the opening prompt and the one result hook that the
// pop-up must use there.
struct Level {
    int level;
    int z;
    const char* prompt;
    const char* hook;
};

class PaintPopupTest : public PaintingTest, public ::testing::WithParamInterface<Level> {
protected:
    // Which_Level has to be set before open(), which picks the z order from it, and the scene is
    // already running when the pop-up joins it.
    void openOn(int level) {
        launch();
        Which_Level = level;
        auto* scene = engine::Scene::create();
        levelScene = engine::createWith<PaintLevelDouble>();
        scene->addChild(levelScene);
        runScene(scene);
        popup = levelScene->open();
        // `popup` is a raw pointer and dangles once the scene lets the pop-up go. `kept` turns
        // null at that point, so tests ask it whether the pop-up still exists.
        kept = popup;
    }
    // 1.2 s covers the whole opening: touches are on after 1.0 s and the scale has reached 1 by
    // 1.2 s. A tap before that would be lost.
    void ready(int level = 2) {
        openOn(level);
        runFor(1.2);
        ASSERT_TRUE(popup->isTouchEnabled());
    }
    std::size_t count(const std::string& call) const {
        std::size_t n = 0;
        for (const auto& c : levelScene->calls) n += c == call;
        return n;
    }
    PaintLevelDouble* levelScene = nullptr;
    Pain_View* popup = nullptr;
    engine::WeakPtr<Pain_View> kept;
};

// Levels 2 and 3 share a hook, levels 2 and 10 share a prompt, and level 10 alone uses z 1000. The
// prompts are looked up among the recorded audio calls, so their spelling and the space before the
// extension must stay as they are.
const Level kLevels[] = {
    {2, 2000, "USE YOUR IMAGINATION TO DESIGN AND COLOR .mp3", "Change_Wall_Paint_effect"},
    {3, 2000, "LET'S PAINT AND DESGIN THE WALL .mp3", "Change_Wall_Paint_effect"},
    {6, 2000, "LET'S COLOR AND DESIGN THE BAG .mp3", "Change_Wall_Paint"},
    {10, 1000, "USE YOUR IMAGINATION TO DESIGN AND COLOR .mp3", "Paint_Wall"},
};

TEST_P(PaintPopupTest, OpensAtItsLevelsPlaceWithItsPrompt) {
    const Level& l = GetParam();
    openOn(l.level);
    EXPECT_EQ(popup->getZOrder(), l.z);
    EXPECT_EQ(audio().callsOf("playEffect", l.prompt).size(), 1u);
    EXPECT_TRUE(isPaintPopUp);
    EXPECT_EQ(selected_Color, 3);
    EXPECT_EQ(selected_Color_Bord, 0);
    EXPECT_EQ(host().count("multitouchon"), 1u);
    EXPECT_FLOAT_EQ(popup->getScale(), 0);
    EXPECT_FALSE(popup->isTouchEnabled());
    // Touches are accepted slightly before the opening is checked as finished: on at 1.0 s, full
    // scale at 1.2 s.
    runFor(1.0);
    EXPECT_TRUE(popup->isTouchEnabled());
    runFor(0.2);
    EXPECT_FLOAT_EQ(popup->getScale(), 1);
}

// The file is written at the press, but the hook comes later: not yet 1.4 s after the tap, and
// there by 1.6 s. A change to the leaving animation's length must keep inside that window or move
// both waits.
TEST_P(PaintPopupTest, DoneSavesTheBoardAndCallsTheLevelsHookWhileStillAChild) {
    const Level& l = GetParam();
    openOn(l.level);
    runFor(1.2);
    tapNode(popup->toolButtons[2].get());  // stickers
    runFor(1.05);
    tapNode(popup->stickerButtons[1].get());
    runFor(0.3);
    tapNode(popup->doneButton.get());
    EXPECT_TRUE(fileExists("Image_Save.png")) << "written at the press";
    EXPECT_TRUE(logContains("Image Captured Successfully"));
    runFor(1.4);
    EXPECT_TRUE(levelScene->calls.empty() || levelScene->calls.back() != l.hook);
    runFor(0.2);
    ASSERT_EQ(count(l.hook), 1u);
    EXPECT_EQ(levelScene->calls.size(), 1u) << "only its own hook";
    EXPECT_TRUE(levelScene->popupWasChild);
    EXPECT_TRUE(levelScene->savedImage);
    EXPECT_EQ(levelScene->savedSize, engine::Size(768, 1024));
    // Colour 3 is the selection made at opening, so leaving must not reset it before the hook has
    // run.
    EXPECT_EQ(levelScene->colourAtHook, 3);
    // The pop-up is destroyed after the hook returns, so nothing below may use `popup`.
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_FALSE(isPaintPopUp);
    EXPECT_EQ(host().count("multitouchoff"), 1u);
}

TEST_P(PaintPopupTest, CloseLeavesWithNoHookAndNoFile) {
    openOn(GetParam().level);
    runFor(1.2);
    tapNode(popup->closeButton.get());
    runFor(1.6);
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_TRUE(levelScene->calls.empty());
    EXPECT_FALSE(fileExists("Image_Save.png"));
    EXPECT_FALSE(isPaintPopUp);
    EXPECT_EQ(host().count("multitouchoff"), 1u);
}

TEST_P(PaintPopupTest, TheScenesBackKeyTakesItsFlagsAndMultiTouchWithIt) {
    openOn(GetParam().level);
    runFor(1.2);
    back();
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_FALSE(isPaintPopUp);
    EXPECT_EQ(host().count("multitouchoff"), 1u);
    // The extra 2 s would expose a delayed second switch-off: the count must stay at 1 after the
    // pop-up has gone.
    runFor(2.0);
    EXPECT_EQ(host().count("multitouchoff"), 1u);
    EXPECT_TRUE(levelScene->calls.empty());

    // Removed with its photo up, it takes ISCapture too.
    popup = levelScene->open();
    kept = popup;
    runFor(1.2);
    tapNode(popup->toolButtons[3].get());
    ASSERT_TRUE(ISCapture);
    // The removal is done directly because the double's back key ignores presses while ISCapture
    // is set on levels 2, 3 and 10. The switch-off count then reads 2, one for each pop-up opened
    // in this test.
    levelScene->removeChildByTag(PopupTag);
    EXPECT_FALSE(ISCapture);
    EXPECT_FALSE(isPaintPopUp);
    EXPECT_EQ(host().count("multitouchoff"), 2u);
}

INSTANTIATE_TEST_SUITE_P(PaintingLevels, PaintPopupTest, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// A separate suite, since gtest doesn't let TEST_P and TEST_F share one. These tests have no
// parameter, so they must not call GetParam(); they pass the level to ready() instead.
class PaintPopupDetailTest : public PaintPopupTest {};

// The pop-up leaves in the same 1.6 s as after a good save, but the level gets no hook, as there
// is no picture to hand over.
TEST_F(PaintPopupDetailTest, AFailedSaveLeavesByTheClosePath) {
    ready();
    // A folder where the picture should go: the save cannot replace it.
    std::filesystem::create_directory(engine::FileUtils::getInstance()->getWritablePath() + "Image_Save.png");
    tapNode(popup->doneButton.get());
    runFor(1.6);
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_TRUE(levelScene->calls.empty());
    EXPECT_TRUE(logContains("leaving without a result"));
}

TEST_F(PaintPopupDetailTest, StrokesStampTheScenesBrushAlongTheFinger) {
    ready();
    RecordingBrush* colour = levelScene->brush(PaintHost::ColourBrushTag);
    RecordingBrush* eraser = levelScene->brush(PaintHost::EraserBrushTag);
    const Point from(300, 600), to(303.5f, 604);  // d = 5.3: six stamps
    touchDown(from);
    // Drops whatever the press itself placed, so that the count below belongs to the move alone.
    colour->places.clear();
    touchMove(to);
    ASSERT_EQ(colour->places.size(), 6u);
    const float d = to.distance(from);
    for (int i = 5, k = 0; i >= 0; --i, ++k) {
        // Stamps run from near the old point to exactly the new one, shifted into the board by
        // (120, 420). With d = 5.315, i = 5 gives about (180.21, 180.24) and i = 0 gives (183.5,
        // 184).
        const Point want = to + (from - to) * (i / d) - Point(120, 420);
        EXPECT_NEAR(colour->places[k].x, want.x, 1e-3) << k;
        EXPECT_NEAR(colour->places[k].y, want.y, 1e-3) << k;
    }
    // A move of length 0 stamps once where the finger is.
    colour->places.clear();
    touchMove(to);
    ASSERT_EQ(colour->places.size(), 1u);
    EXPECT_EQ(colour->places[0], to - Point(120, 420));
    touchUp(to);
    EXPECT_EQ(audio().callsOf("playEffect", "color paint.mp3").size(), 1u) << "over the board";
    EXPECT_EQ(popup->pencils[2]->getOpacity(), 255);

    // The eraser pencil draws with brush 102.
    selected_Color = 2;
    // The selection is set directly, not by tapping a pencil, so this part checks the stroke alone
    // and not the pencil's waits.
    drag(Point(300, 600), Point(310, 600), 0.05);
    EXPECT_FALSE(eraser->places.empty());

    // The rainbow asks the scene for a colour on every move.
    selected_Color = 1;
    drag(Point(300, 600), Point(310, 600), 0.05);
    EXPECT_GE(count("BurnRND"), 3u);
}

TEST_F(PaintPopupDetailTest, StrokesFollowTheBannersSqueeze) {
    ready();
    engine::Scene* scene = runningScene();
    // The anchor goes to the top edge before scaling, so the scene shrinks upwards to 90 % of its
    // height and the board no longer lies where a fixed screen offset would find it.
    scene->setAnchorPoint({0.5f, 1.0f});
    scene->setScaleY(0.9f);
    RecordingBrush* colour = levelScene->brush(PaintHost::ColourBrushTag);
    touchDown(Point(300, 600));
    colour->places.clear();
    touchMove(Point(300, 600));
    ASSERT_EQ(colour->places.size(), 1u);
    // The expected place is taken through the board canvas's own transform, so it follows the
    // scene's scale. The last check makes sure the squeeze really matters: y must differ by more
    // than 5 from the unscaled 600 - 420 = 180.
    const Point want = popup->boardCanvas->convertToNodeSpace(Point(300, 600)) - Point(2.5f, 21.5f);
    EXPECT_NEAR(colour->places[0].x, want.x, 1e-3);
    EXPECT_NEAR(colour->places[0].y, want.y, 1e-3);
    EXPECT_GT(std::abs(want.y - (600 - 420)), 5) << "not the fixed offset";
}

TEST_F(PaintPopupDetailTest, PencilsAndSwatchesSetTheColoursAndCallTheScene) {
    ready();
    tapNode(popup->pencils[5].get());
    EXPECT_EQ(selected_Color, 5);
    EXPECT_EQ(count("BurnColorSet"), 1u);
    // Pencil 1 takes effect after its press and a 0.5 s wait.
    tapNode(popup->pencils[1].get());
    // 0.8 s is still too early and a further 0.2 s is enough, which brackets the moment the
    // rainbow takes over.
    runFor(0.8);
    EXPECT_EQ(selected_Color, 5);
    runFor(0.2);
    EXPECT_EQ(selected_Color, 1);
    EXPECT_EQ(count("BurnColorSet"), 2u);
    // Pencil 2 waits for a stroke over the board, then calls nothing.
    tapNode(popup->pencils[2].get());
    runFor(1.0);
    EXPECT_EQ(selected_Color, 1);
    // This stroke gives the eraser something to work on; the same tap on pencil 2 that had no
    // effect before now selects it.
    drag(Point(300, 600), Point(320, 610), 0.05);
    tapNode(popup->pencils[2].get());
    runFor(1.0);
    EXPECT_EQ(selected_Color, 2);
    EXPECT_EQ(count("BurnColorSet"), 2u);
    // A swatch tints the board; clear all makes it white again.
    tapNode(popup->toolButtons[1].get());
    runFor(1.05);
    tapNode(popup->pots[4].get());
    EXPECT_EQ(selected_Color_Bord, 4);
    EXPECT_EQ(popup->paintBoard->getColor(), paletteColor(4));
    runFor(0.5);
    tapNode(popup->toolButtons[4].get());
    runFor(0.7);
    tapNode(popup->yesButton.get());
    runFor(0.8);
    EXPECT_EQ(selected_Color_Bord, 0);
    EXPECT_EQ(popup->paintBoard->getColor(), (engine::Color3B{255, 255, 255}));
    // Clearing the board also dims the eraser pencil back to 180, so it needs a new stroke before
    // it can be picked again.
    EXPECT_EQ(popup->pencils[2]->getOpacity(), 180);
}

TEST_F(PaintPopupDetailTest, ThePhotoIsMaskedByTheBoardAndACancelledOneNeverShows) {
    ready();
    tapNode(popup->toolButtons[3].get());
    EXPECT_TRUE(ISCapture);
    EXPECT_TRUE(fileExists("FullImage_Save.png"));
    EXPECT_TRUE(fileExists("Frame_Photo_click.png"));
    runFor(1.3);
    EXPECT_FLOAT_EQ(popup->cameraPopUp->getScale(), 1) << "the photo is up";
    // This needs a level other than 6: on level 2 the double's own handler returns early while
    // ISCapture is set, so the press can't take the whole pop-up away.
    back();  // the pop-up's own key closes the photo
    EXPECT_FALSE(ISCapture);
    runFor(0.5);
    // Again, cancelled in the wait.
    tapNode(popup->toolButtons[3].get());
    runFor(0.5);
    back();
    // Longer than the 1.3 s after which the photo was up the first time, so an opening that was
    // still pending would have shown itself by now.
    runFor(2.0);
    EXPECT_FALSE(ISCapture);
    EXPECT_GT(popup->cameraPopUp->getPositionX(), 1000) << "moved away, never opened again";
    EXPECT_NE(kept.get(), nullptr) << "the pop-up's key closes only the photo";
}

TEST_F(PaintPopupDetailTest, AParentThatIsNoPaintLevelGetsNoCalls) {
    launch();
    Which_Level = 2;
    auto* scene = engine::Scene::create();
    auto* plain = engine::Layer::create();
    scene->addChild(plain);
    runScene(scene);
    Pain_View* lone = Pain_View::create();
    // Same tag and z order as in a real level; the one difference is that the parent is no
    // PaintHost. The pencil, the stroke and the done button below each need the scene, and the
    // pop-up must still close by itself.
    plain->addChild(lone, 2000, PopupTag);
    runFor(1.2);
    tapNode(lone->pencils[5].get());
    drag(Point(300, 600), Point(320, 610), 0.05);
    tapNode(lone->doneButton.get());
    runFor(1.6);
    EXPECT_TRUE(logContains("Pain_View: the parent is not a painting level"));
    EXPECT_TRUE(logContains("the scene has no brush 101"));
    EXPECT_EQ(plain->getChildByTag(PopupTag), nullptr);
}

}  // namespace

namespace {

// The fixed seed makes a failing run repeatable. Level 6 is used because its back key can remove
// the pop-up while a photo is up, the harshest way to leave.
TEST_F(PaintPopupDetailTest, SurvivesRandomPlayOverTheLevel) {
    ready(6);
    std::mt19937 rng(777);
    std::uniform_real_distribution<float> x(0, 768), y(0, 1024);
    for (int event = 0; event < 600; ++event) {
        // An earlier event may have closed the pop-up, by the back key or by a tap on one of its
        // buttons, so a new one is opened and given time to settle before play goes on.
        if (!kept.get()) {
            popup = levelScene->open();
            kept = popup;
            runFor(1.2);
        }
        const Point a(x(rng), y(rng)), b(x(rng), y(rng));
        // Cases 0 to 3 come up about once in ten each; the other six values are taps, the events
        // that reach buttons.
        switch (rng() % 10) {
            case 0:
                back();
                break;
            case 1:
                drag(a, b, 0.1);
                break;
            case 2:
                twoFingerMove(a, b, Point(20, -10), 0.1);
                break;
            case 3:
                runFor(0.5);
                break;
            default:
                tap(a);
                break;
        }
    }
    levelScene->removeChildByTag(PopupTag);
    EXPECT_FALSE(ISCapture);
    EXPECT_FALSE(isPaintPopUp);
    // However each pop-up ended, its switch-on must have been matched by exactly one switch-off.
    EXPECT_EQ(host().count("multitouchon"), host().count("multitouchoff"));
}

}  // namespace
