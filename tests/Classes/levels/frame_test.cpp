// The level-scene frame on a bare level: the touch lock, the board button,
// the praise routine's completion and the back-key cascade.

#include <engine/scene/scene.h>

#include "kit/SettingPanel.h"
#include "kit/Treatment_Bord.h"
#include "level_fixture.h"
#include "levels/LevelScene.h"
#include "shell/Common_Ending_Story.h"
#include "shell/Globals.h"

using engine::Point;

namespace {

// Runs the shared level frame on a minimal level that supplies five icons, one drop target and
// counters in place of real play. init() hands the frame its settings, including the addresses of
// these weak pointers, which the frame fills as it makes the nodes; the tests compare them with
// what is in the scene. Input has to wait for the opening locks, 0.3 s for touch and 3.0 s for the
// back key, so tests run time before they tap or go back. The popup flags are globals that both
// the frame and the tests write.
engine::WeakPtr<ParticleSetup> FrameParticle;
engine::WeakPtr<Treatment_Bord> FrameBoard;
engine::WeakPtr<Common_Ending_Story> FrameEnding;

// A level with the frame's nodes and nothing else.
class FrameLevel : public LevelScene {
public:
    static FrameLevel* create() { return engine::createWith<FrameLevel>(); }
    static engine::Scene* scene() {
        auto* s = engine::Scene::create();
        s->addChild(create());
        return s;
    }
    // beginOpening() must come first, since it takes the values and its failure fails the whole
    // init. finishOpening() closes the sequence after the nodes are built.
    bool init() override {
        LevelValues v;
        v.level = 3;
        v.analyticsName = "FrameLevel";
        v.startVoice = "start.mp3";
        v.particleGlobal = &FrameParticle;
        v.boardGlobal = &FrameBoard;
        v.endingGlobal = &FrameEnding;
        v.iconImages = {"a.png", "b.png", "c.png", "d.png", "e.png"};
        // This is the same flag that touchGuarded() returns, so an open board also holds back the
        // level's touches.
        v.boardGuard = &P1_Back_Touch_Manage;
        v.backCloseSound = "close.mp3";
        if (!beginOpening(v)) return false;
        buildBackground("bg.png");
        buildPanel();
        buildBoardButton(true);
        finishOpening();
        return true;
    }
    const char* className() const override { return "FrameLevel"; }

    bool touchGuarded() const override { return P1_Back_Touch_Manage; }
    // A tool is dropped during the move, as soon as it is on its target, without waiting for the
    // release.
    void touchMoved() override {
        if (selectedTool() < 0) return;
        // The tool is held 70 above the finger: a finger at (515, 445) puts it at (515, 515), the
        // middle of the 30 x 30 target at (500, 500).
        followFinger({0, 70});
        if (onTarget()) dropTool();
    }
    void touchEnded() override {
        // After a drop selectedTool() is -1 again, so the release that follows does not send the
        // tool home.
        if (selectedTool() >= 0) flyHome(0.4f);
    }
    bool toolBegan(int i) override {
        takeTool(i, true);
        setTarget({500, 500, 30, 30});
        return true;
    }
    void clearPopupGuards() override { P1_Back_Touch_Manage = isTreatment = false; }
    // True tells the back key that a layer was closed and its work is done; false lets it go on to
    // leaving the level.
    bool closeInSceneLayer() override {
        if (!layerOpen) return false;
        layerOpen = false;
        return true;
    }
    // Counting the calls shows both that the completion ran and that it ran once.
    void endForCompletion() override { ++completions; }

    using LevelScene::lockTouch;
    using LevelScene::markDone;
    using LevelScene::Panel_Object_Comes;

    bool layerOpen = false;
    int completions = 0;
};

}  // namespace

class FrameTest : public LevelTest {
protected:
    FrameLevel* openLevel() {
        FrameLevel* level = open<FrameLevel>(FrameLevel::scene);
        return level;
    }
};

TEST_F(FrameTest, OpeningSetsTheRowTheKitAndTheLocks) {
    // Marks are planted before the opening to show which columns it clears: 1 and 6 go back to 0,
    // while 7 is kept.
    Treatment_Donetool[3][1] = Treatment_Donetool[3][6] = Treatment_Donetool[3][7] = 1;
    FrameLevel* level = openLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Which_Level, 3);
    EXPECT_EQ(Treatment_Donetool[3][1], 0);
    EXPECT_EQ(Treatment_Donetool[3][6], 0);
    EXPECT_EQ(Treatment_Donetool[3][7], 1);
    EXPECT_EQ(analytics().back(), "morrowvale_FrameLevel");
    EXPECT_EQ(plays("start.mp3"), 1u);
    EXPECT_EQ(FrameParticle.get(), level->particles());
    EXPECT_EQ(level->settings()->getZOrder(), 20);
    EXPECT_EQ(level->boardButton()->getZOrder(), 18);
    EXPECT_TRUE(level->boardButton()->isFlipX());

    // No touch for 0.3 s, no back key for 3.0 s.
    EXPECT_FALSE(level->isTouchEnabled());
    runFor(0.25);
    EXPECT_FALSE(level->isTouchEnabled());
    runFor(0.1);
    EXPECT_TRUE(level->isTouchEnabled());
    EXPECT_FALSE(level->isKeypadEnabled());
    // 0.25 + 0.1 + 2.7 = 3.05 s, just past the back key's 3.0 s.
    runFor(2.7);
    EXPECT_TRUE(level->isKeypadEnabled());
}

TEST_F(FrameTest, ASecondLockDoesNotPostponeAPendingOne) {
    FrameLevel* level = openLevel();
    // The opening's own 0.3 s lock has to run out first, or it would be the pending one.
    runFor(0.5);
    level->lockTouch(0.5f);
    runFor(0.2);
    level->lockTouch(0.6f);
    EXPECT_FALSE(level->isTouchEnabled());
    // Touch returns at 0.2 + 0.3 = 0.5 s plus one frame. Had the second request counted, it would
    // have stayed off until 0.2 + 0.6 = 0.8 s.
    runFor(0.3 + 1.0 / 60);
    EXPECT_TRUE(level->isTouchEnabled()) << "on at the first request's 0.5 s";
}

TEST_F(FrameTest, PanelIconsArriveOneAfterAnotherAndFlyHomeOrDrop) {
    FrameLevel* level = openLevel();
    level->Panel_Object_Comes();
    EXPECT_EQ(plays("Panel Entry.mp3"), 1u);
    runFor(3.0);
    // The icons stand 153 apart from the top down: 800, 647, 494, 341 and 188.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(onScreen(level->toolIcon(i)), Point(80, 800 - 153.0f * i)) << i;

    // Released away from its target: home in 0.3 s, touch back after 0.4 s.
    drag({80, 800}, {300, 300});
    EXPECT_EQ(level->selectedTool(), -1);
    EXPECT_FALSE(level->isTouchEnabled());
    runFor(0.3);
    EXPECT_EQ(onScreen(level->toolIcon(0)), Point(80, 800));
    EXPECT_FALSE(level->isTouchEnabled());
    runFor(0.1);
    EXPECT_TRUE(level->isTouchEnabled());

    // Dropped on its target.
    audio().clearCalls();
    drag({80, 800 - 153}, {515, 445});
    EXPECT_EQ(level->selectedTool(), -1);
    EXPECT_EQ(plays("put sound_phase1.mp3"), 1u);
    EXPECT_FALSE(level->isTouchEnabled());
}

TEST_F(FrameTest, BoardButtonOpensOneBoardUnderThePopupTag) {
    FrameLevel* level = openLevel();
    runFor(0.5);
    tap({715, 60});
    auto* board = dynamic_cast<Treatment_Bord*>(level->getChildByTag(PopupTag));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(FrameBoard.get(), board);
    EXPECT_EQ(board->getZOrder(), 50);
    EXPECT_EQ(board->getAnchorPoint(), Point(1, 0));
    EXPECT_TRUE(P1_Back_Touch_Manage);
    EXPECT_EQ(plays("P5_tap button.mp3"), 1u);
    runFor(2.6);
    EXPECT_NEAR(board->getScale(), 1.0f, 1e-4);

    // With the guard cleared but the board still there (it closes for a
    // while), the button opens no second board.
    P1_Back_Touch_Manage = false;
    tap({715, 60});
    EXPECT_EQ(findAllByClass<Treatment_Bord>(level).size(), 1u);
    P5_Back_Touch_Manage = true;
    // isTreatment is cleared as well, so that this flag cannot be what refuses the tap.
    isTreatment = false;
    tap({715, 60});
    EXPECT_EQ(findAllByClass<Treatment_Bord>(level).size(), 1u) << "the kitchen's guard holds it too";
}

TEST_F(FrameTest, FifthPraiseStartsTheCompletionAndTheEndingStory) {
    FrameLevel* level = openLevel();
    level->Panel_Object_Comes();
    runFor(3.5);
    for (int task = 1; task <= 4; ++task) {
        EXPECT_TRUE(level->markDone(task));
        level->Appreciation_Vocal();
    }
    // A repeated column returns false, so it cannot pass for the fifth task.
    EXPECT_FALSE(level->markDone(1)) << "a column is credited once";
    EXPECT_EQ(level->completions, 0);
    EXPECT_TRUE(level->markDone(5));
    level->Appreciation_Vocal();
    EXPECT_EQ(praises(), 5u);
    EXPECT_EQ(level->completions, 1);
    runFor(1.0);
    EXPECT_LT(onScreen(level->panel()).x, 0);
    EXPECT_LT(onScreen(level->toolIcon(4)).x, 0);
    // 768 is the right edge of the screen: the button leaves to the right, while the panel and
    // icons leave to the left.
    EXPECT_GT(onScreen(level->boardButton()).x, 768);
    EXPECT_EQ(FrameEnding.get(), nullptr);
    // The story is absent at 1.0 s and present by 1.55 s after the fifth praise.
    runFor(0.55);
    ASSERT_NE(FrameEnding.get(), nullptr);
    EXPECT_EQ(FrameEnding->getZOrder(), 100);
}

namespace {
// One row holds the state before the back key, then what must be left after it.
struct BackCase {
    const char* name;
    bool keyback, popup, layer;
    const char* expectScreen;  // after 2 s
    bool popupLeft, layerLeft;
    std::size_t closeSounds;
};
// GoogleTest finds this function through the argument's namespace and prints the case's name
// instead of its raw bytes.
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class FrameBackTest : public FrameTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(FrameBackTest, Cascade) {
    const BackCase& c = GetParam();
    FrameLevel* level = openLevel();
    // The back key is dead for the first 3.0 s of a level, so an earlier press would test nothing.
    runFor(3.1);
    IsKeyback = c.keyback;
    if (c.popup) {
        // An empty layer is enough to play the popup, because the frame finds it by its tag.
        level->addChild(engine::Layer::create(), 50, PopupTag);
        P1_Back_Touch_Manage = isTreatment = true;
    }
    level->layerOpen = c.layer;
    back();
    EXPECT_EQ(level->getChildByTag(PopupTag) != nullptr, c.popupLeft);
    EXPECT_EQ(level->layerOpen, c.layerLeft);
    EXPECT_EQ(plays("close.mp3"), c.closeSounds);
    // Closing the popup must also reset both flags, or the level would stay blocked with nothing
    // on top of it.
    if (c.popup && !c.popupLeft) {
        EXPECT_FALSE(P1_Back_Touch_Manage || isTreatment);
    }
    runFor(2.0);
    EXPECT_EQ(screen(), c.expectScreen);
}

// The rows follow the cascade from the top. IsKeyback stops everything; otherwise a popup closes
// first, with a sound, and leaves the layer open; then the layer closes silently; with neither
// open, the level is left.
INSTANTIATE_TEST_SUITE_P(
    Frame, FrameBackTest,
    ::testing::Values(BackCase{"Keyback", true, true, true, "FrameLevel", true, true, 0},
                      BackCase{"PopupFirst", false, true, true, "FrameLevel", false, true, 1},
                      BackCase{"LayerNext", false, false, true, "FrameLevel", false, false, 0},
                      BackCase{"ElseLeave", false, false, false, "Level_Screen", false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });
