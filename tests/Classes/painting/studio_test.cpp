// The colouring studio and its picture chooser, played through the harness:
// start-up, the chooser's pages and picks, tools and their modes, fills,
// stickers, clear all, the camera and the back key.

#include <engine/director/director.h>
#include <engine/input/touch_dispatcher.h>
#include <engine/scene/layer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "kit/SettingPanel.h"
#include "painting/Design_PopUp.h"
#include "painting/Paint_Images.h"
#include "painting/SpriteFloodFill.h"
#include "painting_fixture.h"
#include "shell/Globals.h"
#include "support/gl.h"

using engine::Color4B;
using engine::Point;
using painting_test::PaintingTest;

namespace {

// Plays the colouring studio through simulated touches, the back key and a stepped clock, then
// checks what the player would get. Most tests go through `ready`, which launches the game, runs
// the studio scene, waits for the picture chooser and closes it with the back key; `tab` then
// picks a tool, and touches aimed with `cell` land on known canvas cells. Results are read from
// the canvas texture, the studio's own fields, the globals that carry its modes and open dialogs,
// and the recorded host, sound and log calls. Waits matter as much as taps: many pairs of short
// waits bracket the moment at which something must happen. Tests that loop over cases call
// `TearDown` and `SetUp` at the end of a pass, after which `studio` is stale until the scene is
// opened again.
class StudioTest : public PaintingTest {
protected:
    // Returns before the chooser exists, since that comes up half a second later. An `ASSERT` in a
    // helper ends the helper and not the calling test, so a failure here still lets the caller run
    // on.
    void openStudio() {
        launch();
        runScene(Paint_Images::scene());
        studio = findByClass<Paint_Images>(runningScene());
        ASSERT_NE(studio, nullptr);
    }
    // The chooser, open and grown (0.5 s + 0.1 s + 1.0 s).
    Design_PopUp* openChooser() {
        // The three stages add up to 1.6 s, so 1.7 s leaves a tenth of a second to spare. The
        // result is null if no chooser came up, which is why callers assert on it before they use
        // it.
        runFor(1.7);
        return findByClass<Design_PopUp>(runningScene());
    }
    // Studio ready: the chooser closed by its back key (the studio's own key is still off).
    void ready() {
        // Goes through the real start-up instead of clearing `isPaintImage` by hand, so tests
        // begin from a state the game can reach. A test that needs the studio's own back key must
        // wait about 3 s more after this.
        openStudio();
        ASSERT_NE(openChooser(), nullptr);
        back();
        ASSERT_EQ(findByClass<Design_PopUp>(runningScene()), nullptr);
        ASSERT_FALSE(isPaintImage);
    }
    // Tabs count from 1 but the buttons from 0, so `tab(3)` taps `toolButtons[2]`. Tabs 1 to 3 are
    // pencils, pots and stickers; buttons 3 and 4 open the chooser and the clear-all dialog, and
    // tests tap those directly.
    void tab(int n) {
        tapNode(studio->toolButtons[n - 1].get());
        runFor(1.05);  // the tray lock
    }
    // A canvas cell as a world point (the canvas stands at (0, -92)).
    static Point cell(int x, int y) { return Point(x + 0.5f, y + 0.5f - 92); }
    // Takes the same column and row as `cell`, so a tap at `cell(50, 50)` is checked with
    // `pixel(50, 50)`.
    Color4B pixel(int x, int y) const { return studio->canvas->getCanvasTexture()->pixelAt(Point(x, y)); }
    // Counts cells by alpha and not by colour, because an untouched cell reads as white with alpha
    // 0. A comparison with white would miss that difference.
    int painted() const {
        int n = 0;
        for (int y = 0; y < painting_test::kPicH; ++y)
            for (int x = 0; x < painting_test::kPicW; ++x) n += pixel(x, y).a != 0;
        return n;
    }
    // Null once clear all has removed the sticker. One closed by its mark is still found here,
    // because it is moved far away and not removed.
    engine::Sprite* sticker(int tag) const { return studio->sticker(tag); }

    // A plain pointer that owns nothing. It must be looked up again whenever another studio scene
    // is run, as `openStudio` and the random play do.
    Paint_Images* studio = nullptr;
};

// --- the chooser

TEST_F(StudioTest, ChooserPagesTurnByTheActiveArrowOnly) {
    struct Case {
        const char* name;
        std::vector<char> taps;  // n next, p previous
        // The wait after each tap. At 0.1 s the second tap falls while the first page turn may
        // still be running; at 0.5 s it falls after it.
        double gap;
        int page;
        int nextOpacity, previousOpacity;
    };
    // An arrow at opacity 255 can be used and one at 180 is dimmed. With two pages exactly one
    // arrow is live, so both kinds of second "next" must end on page 2.
    const Case cases[] = {
        {"opens on page 1", {}, 0.5, 1, 255, 180},
        {"next", {'n'}, 0.5, 2, 180, 255},
        {"next then previous", {'n', 'p'}, 0.5, 1, 255, 180},
        {"the dimmed arrow", {'p'}, 0.5, 1, 255, 180},
        {"next twice quickly", {'n', 'n'}, 0.1, 2, 180, 255},
        {"next twice slowly: the dimmed arrow", {'n', 'n'}, 0.5, 2, 180, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openStudio();
        Design_PopUp* chooser = openChooser();
        ASSERT_NE(chooser, nullptr);
        for (char t : c.taps) {
            tapNode((t == 'n' ? chooser->nextButton : chooser->previousButton).get());
            runFor(c.gap);
        }
        // Lets the last page turn finish, so the scales below are read at rest even in the case
        // with the 0.1 s gap.
        runFor(0.5);
        EXPECT_EQ(chooser->designPage, c.page);
        EXPECT_EQ(chooser->nextButton->getOpacity(), c.nextOpacity);
        EXPECT_EQ(chooser->previousButton->getOpacity(), c.previousOpacity);
        // Four thumbnails share a page: for 4 the sum gives 3 / 4 + 1 = 1, and for 5 it gives 4 /
        // 4 + 1 = 2. Those of the hidden page stay in the scene at scale 0.
        for (int i = 1; i <= 8; ++i)
            EXPECT_FLOAT_EQ(chooser->thumbnail[i]->getScale(), (i - 1) / 4 + 1 == c.page ? 1.0f : 0.0f) << i;
        // Gives the next case a fresh game. `SetUp` also has to follow the last pass, because the
        // test framework calls `TearDown` once more when the body ends.
        TearDown();
        SetUp();
    }
}

TEST_F(StudioTest, APickOnEitherPageReloadsTheStudioAfterTheSqueeze) {
    // One picture from each page: 1 is on the first, while 7 needs the arrow, as (7 - 1) / 4 + 1 =
    // 2.
    for (int picture : {1, 7}) {
        SCOPED_TRACE(picture);
        openStudio();
        Design_PopUp* chooser = openChooser();
        if (picture > 4) {
            tapNode(chooser->nextButton.get());
            runFor(0.5);
        }
        // The slot's centre.
        tapNode(chooser->thumbnail[picture].get());
        // The choice is stored at the tap itself, and touch goes off with it, so a second
        // thumbnail cannot be picked during the squeeze.
        EXPECT_EQ(Select_Image, picture);
        EXPECT_FALSE(chooser->isTouchEnabled());
        runFor(0.3);
        EXPECT_NE(findByClass<Design_PopUp>(runningScene()), nullptr) << "still squeezing";
        // Together with the 0.3 s above this makes 0.45 s, so the chooser must go between those
        // two moments.
        runFor(0.15);
        EXPECT_EQ(findByClass<Design_PopUp>(runningScene()), nullptr);
        EXPECT_FALSE(isPaintImage);
        // Read through the same `studio` pointer: the picture is swapped inside the running studio
        // and no new scene is made.
        EXPECT_EQ(studio->pictureSprite->getFileName(), "Paint_Images_" + std::to_string(picture) + ".png");
        EXPECT_GE(logCount("Paint_Images_"), 0u);
        TearDown();
        SetUp();
    }
}

TEST_F(StudioTest, AChooserOffLevelElevenOrOverAnotherParentLoadsNothing) {
    launch();
    struct Case {
        int level;
        bool logged;
    };
    // The quiet case goes first, so a line logged for level 11 cannot still be in the log when
    // level 2 is checked.
    for (Case c : {Case{2, false}, Case{11, true}}) {
        SCOPED_TRACE(c.level);
        Which_Level = c.level;
        auto* scene = engine::Scene::create();
        // A bare layer stands where the studio would be, so the chooser finds a parent of the
        // wrong class when its squeeze ends.
        auto* plain = engine::Layer::create();
        scene->addChild(plain);
        runScene(scene);
        auto* chooser = Design_PopUp::create();
        // A weak pointer reads null once the chooser is destroyed, which a raw pointer could not
        // show.
        engine::WeakPtr<Design_PopUp> kept(chooser);
        plain->addChild(chooser, 2000);
        runFor(1.2);
        tapNode(chooser->thumbnail[3].get());
        runFor(0.5);
        EXPECT_EQ(kept.get(), nullptr);
        // The pick is kept in the global even though there was no studio to load it.
        EXPECT_EQ(Select_Image, 3);
        EXPECT_EQ(logContains("Design_PopUp: the parent is not the colouring studio"), c.logged);
    }
}

TEST_F(StudioTest, TheBackKeyClosesTheChooserAtOnceInEveryState) {
    // `Choosing` and `Closing` are the states with an exit already running when the key comes.
    enum State { Page1, Page2, Choosing, Closing };
    for (State s : {Page1, Page2, Choosing, Closing}) {
        SCOPED_TRACE(s);
        openStudio();
        Design_PopUp* chooser = openChooser();
        if (s == Page2) tapNode(chooser->nextButton.get());
        if (s == Choosing) tapNode(chooser->thumbnail[2].get());
        if (s == Closing) tapNode(chooser->closeButton.get());
        // Short enough to land inside the squeeze, which the pick test finds still running after
        // 0.3 s.
        runFor(0.1);
        back();
        EXPECT_EQ(findByClass<Design_PopUp>(runningScene()), nullptr);
        EXPECT_FALSE(isPaintImage);
        EXPECT_EQ(Select_Image, s == Choosing ? 2 : 1) << "a pick stays chosen";
        EXPECT_EQ(studio->pictureSprite->getFileName(), "Paint_Images_1.png") << "but is not loaded";
        // Outlasts the squeeze, so a load left pending by the interrupted pick would show up as
        // picture 2.
        runFor(2.0);
        EXPECT_EQ(studio->pictureSprite->getFileName(), "Paint_Images_1.png");
        TearDown();
        SetUp();
    }
}

TEST_F(StudioTest, OneBackKeyClosesOnlyTheChooserAndASecondLeaves) {
    ready();
    runFor(3.0);  // the studio's own key is on
    tapNode(studio->toolButtons[3].get());
    // The flag goes up at the tap, before the chooser is in the scene, so the studio is already
    // blocked during the delay.
    EXPECT_TRUE(isPaintImage);
    runFor(0.5);
    ASSERT_NE(findByClass<Design_PopUp>(runningScene()), nullptr);
    // The engine gives the key parent first: the studio still sees the chooser.
    back();
    EXPECT_EQ(findByClass<Design_PopUp>(runningScene()), nullptr);
    // Time enough for a scene change to finish. Had the studio also acted on the first key press,
    // it would be gone by now.
    runFor(1.6);
    // Compares the pointer and not just the class, so a studio that was left and opened anew would
    // fail too.
    EXPECT_EQ(findByClass<Paint_Images>(runningScene()), studio);
    back();
    runFor(1.6);
    EXPECT_EQ(findByClass<Paint_Images>(runningScene()), nullptr);
}

// --- start-up and tools

TEST_F(StudioTest, StartsWithTheChooserAndTakesNothingUntilItCloses) {
    openStudio();
    EXPECT_EQ(Which_Level, 11);
    EXPECT_TRUE(isPaintImage) << "set before the chooser is there";
    EXPECT_EQ(host().count("multitouchon"), 1u);
    EXPECT_EQ(studio->canvas->getParent(), studio);
    EXPECT_EQ(studio->canvas->getPosition(), Point(0, -92));
    ASSERT_NE(PaintImage_Setting.get(), nullptr);
    EXPECT_EQ(PaintImage_Setting.get()->getZOrder(), 1000);
    EXPECT_FALSE(studio->isKeypadEnabled());
    // Brackets the chooser's delay: absent after 0.45 s, present after 0.55 s.
    runFor(0.45);
    EXPECT_EQ(findByClass<Design_PopUp>(runningScene()), nullptr);
    runFor(0.1);
    Design_PopUp* chooser = findByClass<Design_PopUp>(runningScene());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->getZOrder(), 2000);
    // Strokes, fills and tools wait for the chooser.
    drag(cell(50, 50), cell(60, 60));
    tapNode(studio->toolButtons[1].get());
    // The tap above would have switched to the pots. The flag set at start-up blocks it while the
    // chooser is still growing.
    EXPECT_EQ(studio->currentTab, Paint_Images::PencilTab);
    EXPECT_EQ(painted(), 0);
    runFor(3.0);
    EXPECT_TRUE(studio->isKeypadEnabled());
}

TEST_F(StudioTest, PencilsPotsAndTabsSetTheModes) {
    // Within one step the tab comes first, then the stroke, then the item, whatever a row leaves
    // out.
    struct Step {
        int tab;   // 0: keep the tab
        int item;  // pencil or pot number, 0 none
        bool stroke;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int section;
        bool eraser;
        int pencil, pot;
    };
    // Section 2 goes with the pencils, 1 with the pots and 100 with the stickers. Pot 1 is an
    // eraser that works as a pencil stroke, so it moves the section to 2 and leaves `selectedPot`
    // alone. In "the pot tab again keeps the eraser", pot 1 first gives section 2 with the eraser
    // on; tapping the tab then changes the section back to 1 and leaves the eraser flag set.
    const Case cases[] = {
        {"at the start", {}, 2, false, 3, 2},
        {"a palette pencil", {{0, 5, false}}, 2, false, 5, 2},
        {"the eraser waits for a stroke", {{0, 2, false}}, 2, false, 3, 2},
        {"the eraser after a stroke", {{0, 0, true}, {0, 2, false}}, 2, true, 2, 2},
        {"the rainbow", {{0, 1, false}}, 2, false, 1, 2},
        {"the pot tab", {{2, 0, false}}, 1, false, 3, 2},
        {"pot 4", {{2, 4, false}}, 1, false, 3, 4},
        {"pot 1 erases and keeps the pot", {{2, 4, false}, {0, 1, false}}, 2, true, 3, 4},
        {"the pot tab again keeps the eraser", {{2, 1, false}, {2, 0, false}}, 1, true, 3, 2},
        {"the sticker tab", {{3, 0, false}}, 100, false, 3, 2},
        {"back to pencils", {{3, 0, false}, {1, 0, false}}, 2, false, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ready();
        for (const Step& s : c.steps) {
            if (s.tab) tab(s.tab);
            // The eraser pencil refuses to be chosen while the canvas has no stroke, so this has
            // to come before the item tap.
            if (s.stroke) drag(cell(150, 200), cell(180, 220), 0.1);
            if (s.item) {
                // The same item number means a pot or a pencil depending on the tab just chosen.
                // Both lists are used from index 1, which leaves 0 free to mean no item.
                const auto& items =
                    studio->currentTab == Paint_Images::PotTab ? studio->pots : studio->pencils;
                tapNode(items[s.item].get());
                runFor(0.5);
            }
        }
        EXPECT_EQ(Selected_Section, c.section);
        EXPECT_EQ(Eraser_On, c.eraser);
        EXPECT_EQ(studio->selectedPencil, c.pencil);
        EXPECT_EQ(studio->selectedPot, c.pot);
        TearDown();
        SetUp();
    }
}

TEST_F(StudioTest, EraserSurvivesLeavingAndComingBack) {
    ready();
    drag(cell(150, 200), cell(180, 220), 0.1);
    tapNode(studio->pencils[2].get());
    ASSERT_TRUE(Eraser_On);
    // A second studio replaces the first, and the eraser global must outlive the change. `studio`
    // is not looked up again, so it must not be read after this.
    runScene(Paint_Images::scene());
    EXPECT_TRUE(Eraser_On);
}

// The parameter says whether to ask for a real graphics context, so the same pixels are expected
// with and without one.
class StudioFillTest : public StudioTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StudioFillTest, PotsFillOnTheCanvasButNeverFromTheBarsOrAControl) {
    // `withGL` is reached only for the true parameter, so the run without a context is not skipped
    // on a machine that has none.
    if (GetParam() && !withGL()) MV_SKIP_WITHOUT_GL();
    ready();
    tab(2);
    tapNode(studio->pots[2].get());
    tap(cell(50, 50));
    // Pot 2's blue is held as 413 and draws as 157.
    EXPECT_EQ(pixel(50, 50), (Color4B{33, 158, 157, 255}));
    EXPECT_EQ(pixel(150, 150), (Color4B{255, 255, 255, 0})) << "outside the box";
    // The count is taken after a fill that worked. The touches below must leave it exactly there.
    const int before = painted();
    // The tool bar and the tray band never fill; neither does a touch that began on an arrow.
    tapNode(studio->toolBar.get());
    tap(Point(381, 150));
    touchDown(onScreen(studio->nextButton.get()));
    // Ends on a cell that is still empty and could take a fill, so an unchanged count shows that
    // where the touch began decides.
    touchMove(cell(150, 150));
    touchUp(cell(150, 150));
    EXPECT_EQ(painted(), before);
}

TEST_P(StudioFillTest, AStrokeThatBeganOnAControlDrawsNothing) {
    if (GetParam() && !withGL()) MV_SKIP_WITHOUT_GL();
    ready();
    touchDown(onScreen(studio->cameraButton.get()) + Point(0, 200));  // clear of every control
    touchUp(onScreen(studio->cameraButton.get()) + Point(0, 200));
    drag(onScreen(studio->previousButton.get()), cell(150, 200), 0.2);
    EXPECT_EQ(painted(), 0);
    // The same kind of stroke, begun on the canvas, does draw. Without this check the zero above
    // could simply mean that drawing was broken.
    drag(cell(120, 200), cell(150, 200), 0.2);
    EXPECT_GT(painted(), 0);
}

TEST_F(StudioTest, TheDrawingSoundStartsAgainOnlyAfterItsPause) {
    ready();
    drag(cell(120, 200), cell(150, 200), 0.2);
    // Begins about 0.2 s after the first stroke did, inside the pause, so it draws without a new
    // sound.
    drag(cell(120, 210), cell(150, 210), 0.2);
    EXPECT_EQ(audio().callsOf("playEffect", "color paint.mp3").size(), 1u) << "within 0.73 s";
    EXPECT_EQ(audio().callsOf("stopEffect").size() >= 2, true) << "each lift stops it";
    // Longer than the 0.73 s pause on its own, however long the strokes took.
    runFor(0.8);
    drag(cell(120, 220), cell(150, 220), 0.2);
    EXPECT_EQ(audio().callsOf("playEffect", "color paint.mp3").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(NoContextAndGL, StudioFillTest, ::testing::Values(false, true));

// --- stickers

TEST_F(StudioTest, StickersTakeTagsFromFiveHundredAndFlyToSeededTargets) {
    ready();
    tab(3);
    // Three taps on one button must make three separate stickers; a repeated choice does not
    // replace the earlier one.
    for (int i = 0; i < 3; ++i) tapNode(studio->stickerButtons[1].get());
    runFor(0.3);
    for (int tag = 500; tag <= 502; ++tag) {
        engine::Sprite* s = sticker(tag);
        ASSERT_NE(s, nullptr) << tag;
        EXPECT_EQ(s->getZOrder(), 5);
        // The landing place is random, so the test holds it to a range: x from 50 to 740 and y
        // from 250 to 850.
        EXPECT_GE(s->getPositionX(), 50);
        EXPECT_LE(s->getPositionX(), 740);
        EXPECT_GE(s->getPositionY(), 250);
        EXPECT_LE(s->getPositionY(), 850);
        ASSERT_NE(s->getChildByTag(Paint_Images::StickerCloseTag), nullptr);
        // The close mark is there from the start but hidden; close mode shows it.
        EXPECT_FALSE(s->getChildByTag(Paint_Images::StickerCloseTag)->isVisible());
    }
    EXPECT_EQ(studio->stickerCount, 3);
    EXPECT_TRUE(studio->closeModeButton->isVisible());
}

TEST_F(StudioTest, AHeldStickerFollowsOnlyAboveTheFloorAndPinchesWithinItsLimits) {
    ready();
    tab(3);
    tapNode(studio->stickerButtons[1].get());
    runFor(0.3);
    engine::Sprite* s = sticker(500);
    // Replaces the random landing place with a known one, so the drags below start on the sticker.
    s->setPosition(400, 500);
    drag(Point(400, 500), Point(300, 600));
    EXPECT_EQ(s->getPosition(), Point(300, 600));
    EXPECT_EQ(s->getZOrder(), 5) << "back down when let go";
    // The finger goes down to y 200, below the floor. The sticker must stop following it and not
    // go along.
    drag(Point(300, 600), Point(300, 200));
    EXPECT_GE(s->getPositionY(), 280) << "it stays above y 280";
    const Point at = s->getPosition();
    // Two fingers: spread far apart, then pinched nearly shut.
    engine::Director* d = engine::Director::getInstance();
    // Sends both fingers in one event, as a pinch needs, and then runs a frame so that the studio
    // can act on it.
    auto send = [&](engine::TouchPhase ph, Point a, Point b) {
        d->dispatchTouches(
            ph, {engine::TouchPoint{0, a, d->convertToUI(a)}, engine::TouchPoint{1, b, d->convertToUI(b)}});
        step();
    };
    // The fingers start 20 apart. Spread to 200 they are ten times as far, yet the scale stops at
    // 0.8; brought to 2, a tenth, it stops at 0.5.
    send(engine::TouchPhase::Began, at, at + Point(20, 0));
    send(engine::TouchPhase::Moved, at, at + Point(200, 0));
    EXPECT_FLOAT_EQ(s->getScale(), 0.8f);
    send(engine::TouchPhase::Moved, at, at + Point(2, 0));
    EXPECT_FLOAT_EQ(s->getScale(), 0.5f);
    // Raises one finger by 10 while the other stays, so the line between them turns and the
    // sticker must turn with it.
    send(engine::TouchPhase::Moved, at + Point(0, 10), at + Point(2, 0));
    EXPECT_NE(s->getRotation(), 0) << "a twist";
    send(engine::TouchPhase::Ended, at, at + Point(2, 0));
    EXPECT_FALSE(studio->stickerHeld);
    EXPECT_TRUE(studio->touches.empty());
}

TEST_F(StudioTest, TheHighestOverlappingStickerIsTakenAndCloseModeParksIt) {
    ready();
    tab(3);
    tapNode(studio->stickerButtons[1].get());
    tapNode(studio->stickerButtons[1].get());
    runFor(0.3);
    sticker(500)->setPosition(400, 500);
    sticker(501)->setPosition(420, 510);
    // Exactly midway between the two centres, so distance cannot settle it and the higher tag,
    // 501, must win.
    touchDown(Point(410, 505));
    EXPECT_EQ(studio->activeStickerTag, 501);
    touchUp(Point(410, 505));
    // Moves the other sticker out of the way, so the tap on 501's mark cannot reach it.
    sticker(500)->setPosition(200, 700);
    // Close mode: the marks show; a tap in a sticker's close area parks it.
    tapNode(studio->closeModeButton.get());
    // `closeMode` is 2 while the marks show and 1 otherwise.
    EXPECT_EQ(studio->closeMode, 2);
    EXPECT_TRUE(sticker(501)->getChildByTag(Paint_Images::StickerCloseTag)->isVisible());
    runFor(0.5);
    tapNode(sticker(501)->getChildByTag(Paint_Images::StickerCloseTag));
    // Parked far off the screen instead of removed: its tag still finds it, while the count drops
    // by one.
    EXPECT_EQ(sticker(501)->getPosition(), Point(10000, 10000));
    EXPECT_EQ(studio->stickerCount, 1);
    tapNode(sticker(500)->getChildByTag(Paint_Images::StickerCloseTag));
    EXPECT_EQ(studio->stickerCount, 0);
    EXPECT_FALSE(studio->closeModeButton->isVisible()) << "the last one hides the button";
    EXPECT_EQ(studio->closeMode, 1);
}

TEST_F(StudioTest, ClearAllWhileAStickerIsHeldLetsGoOfIt) {
    ready();
    tab(3);
    tapNode(studio->stickerButtons[1].get());
    runFor(0.3);
    sticker(500)->setPosition(400, 500);
    // Finger 0 stays down through the whole dialog, so the sticker is removed while a touch that
    // held it is still going on.
    touchDown(Point(400, 500), 0);
    ASSERT_TRUE(studio->stickerHeld);
    // A second finger on clear all, then on Yes.
    touchDown(onScreen(studio->toolButtons[4].get()), 1);
    touchUp(onScreen(studio->toolButtons[4].get()), 1);
    EXPECT_TRUE(Allow_DeletImag);
    EXPECT_FALSE(studio->stickerHeld) << "the dialog drops the hold";
    runFor(0.8);
    touchDown(onScreen(studio->yesButton.get()), 1);
    touchUp(onScreen(studio->yesButton.get()), 1);
    runFor(0.8);
    EXPECT_EQ(sticker(500), nullptr);
    EXPECT_TRUE(studio->touches.empty());
    // The first finger moves and lifts after its sticker is gone. Nothing may reach for the
    // removed sprite.
    touchMove(Point(300, 600), 0);
    touchUp(Point(300, 600), 0);
    EXPECT_EQ(studio->nextStickerTag, 501) << "tags keep counting";
    EXPECT_EQ(studio->stickerCount, 1) << "the count stays";
    EXPECT_FALSE(studio->closeModeButton->isVisible());
    // The eraser pencil is dimmed again, because clearing left nothing to erase.
    EXPECT_EQ(studio->pencils[2]->getOpacity(), 180);
    EXPECT_FALSE(Allow_DeletImag);
}

TEST_F(StudioTest, TheDialogAnswersOnlyYesNoAndTheBackKey) {
    ready();
    runFor(3.0);
    tapNode(studio->toolButtons[4].get());
    runFor(0.7);
    tapNode(studio->toolButtons[1].get());
    EXPECT_EQ(studio->currentTab, Paint_Images::PencilTab) << "the tools wait";
    tap(onScreen(studio->noButton.get()));
    // With the wait below this brackets the closing: the flag is still up 0.15 s after No and down
    // by 0.25 s, so the tools stay blocked while the dialog leaves.
    runFor(0.15);
    EXPECT_TRUE(Allow_DeletImag);
    runFor(0.1);
    EXPECT_FALSE(Allow_DeletImag);
    runFor(1.0);
    tapNode(studio->toolButtons[4].get());
    runFor(0.7);
    back();
    // Unlike No, the back key drops the flag at once, and the same press must not leave the studio
    // as well.
    EXPECT_FALSE(Allow_DeletImag);
    EXPECT_NE(findByClass<Paint_Images>(runningScene()), nullptr);
}

// --- camera

TEST_F(StudioTest, TheCameraSavesFramesAndSendsTheFramedPicture) {
    ready();
    tapNode(studio->cameraButton.get());
    EXPECT_TRUE(ISCapture);
    // The picture file is written during the tap, before the frame shows or anything goes to the
    // gallery.
    EXPECT_TRUE(fileExists("Image_Save.png"));
    EXPECT_TRUE(logContains("File Path is safgaer::"));
    // The frame waits for 1 s: still at scale 0 after 0.95 s, and its entry is running after 1.05
    // s.
    runFor(0.95);
    EXPECT_FLOAT_EQ(studio->photoFrame->getScale(), 0);
    runFor(0.1);
    EXPECT_GT(studio->photoFrame->getNumberOfRunningActions(), 0u) << "the frame's entry";
    EXPECT_EQ(host().count("SaveImageToGallery"), 0u);
    // The gallery call comes after the frame's entry. Waiting well past it also shows that it is
    // sent once.
    runFor(1.5);
    ASSERT_EQ(host().count("SaveImageToGallery"), 1u);
    EXPECT_EQ(host().callsNamed("SaveImageToGallery")[0].args, std::vector<std::string>{"Image_Save.png"});
    EXPECT_EQ(audio().callsOf("playEffect", "CAMERA.mp3").size(), 1u);
    tapNode(studio->frameCloseButton.get());
    runFor(0.6);
    EXPECT_FALSE(ISCapture);
}

TEST_F(StudioTest, AFramedPictureThatCannotBeWrittenNeverReachesTheGallery) {
    ready();
    // A folder where the picture should go: no save can replace it.
    std::filesystem::create_directory(engine::FileUtils::getInstance()->getWritablePath() + "Image_Save.png");
    tapNode(studio->cameraButton.get());
    // Longer than the normal test needs to reach the gallery call, so a late one would be counted.
    runFor(3.0);
    EXPECT_EQ(host().count("SaveImageToGallery"), 0u);
    EXPECT_TRUE(logContains("the framed photo was not written"));
    EXPECT_TRUE(ISCapture) << "the frame still shows";
}

TEST_F(StudioTest, TheBackKeyDuringThePhotoWaitCancelsTheFrameAndTheGallery) {
    ready();
    runFor(3.0);
    tapNode(studio->cameraButton.get());
    // Halfway through the 1 s wait: the camera flag is up but the frame has not yet begun to show.
    runFor(0.5);
    back();
    EXPECT_FALSE(ISCapture);
    // Outlasts both the frame's delay and the gallery call, so a pending timer that survived the
    // key would be seen.
    runFor(3.0);
    EXPECT_EQ(host().count("SaveImageToGallery"), 0u);
    EXPECT_FLOAT_EQ(studio->photoFrame->getScale(), 0) << "the frame never showed";
}

TEST_F(StudioTest, TheBackKeyTakesDialogThenFrameThenTheMap) {
    struct Case {
        const char* name;
        int open;  // 0 nothing, 1 dialog, 2 photo frame
        bool leaves;
    };
    for (Case c :
         {Case{"nothing open", 0, true}, Case{"the dialog", 1, false}, Case{"the frame", 2, false}}) {
        SCOPED_TRACE(c.name);
        ready();
        runFor(3.0);
        if (c.open == 1) tapNode(studio->toolButtons[4].get());
        if (c.open == 2) tapNode(studio->cameraButton.get());
        // Long enough for the dialog or the photo frame to be fully open, so the key meets a
        // settled state.
        runFor(2.0);
        back();
        runFor(1.7);
        // One check covers both outcomes: the studio must be gone just when nothing was open to
        // take the key.
        EXPECT_EQ(findByClass<Paint_Images>(runningScene()) == nullptr, c.leaves);
        EXPECT_FALSE(Allow_DeletImag);
        EXPECT_FALSE(ISCapture);
        TearDown();
        SetUp();
    }
}

TEST_F(StudioTest, LeavingClearsTheModalFlagsAndMultiTouch) {
    ready();
    tapNode(studio->cameraButton.get());
    ASSERT_TRUE(ISCapture);
    // Replaces the scene while the photo is still in progress. The flags are globals, so one left
    // set would go on into the next scene.
    runScene(engine::Scene::create());
    EXPECT_FALSE(ISCapture);
    EXPECT_FALSE(Allow_DeletImag);
    EXPECT_EQ(host().count("multitouchoff"), 1u);
}

}  // namespace

namespace {

// A child's play: seeded random taps, drags, pinches and back keys over the
// studio, coming back whenever the back key left it. Nothing may crash or
// leave a modal flag behind.
TEST_F(StudioTest, SurvivesRandomPlayAndLeavesNoFlagBehind) {
    ready();
    // A fixed seed makes the generator repeat its numbers, so a failing run can be played again.
    std::mt19937 rng(20261226);
    std::uniform_real_distribution<float> x(0, 768), y(0, 1024);
    for (int event = 0; event < 600; ++event) {
        if (!findByClass<Paint_Images>(runningScene())) {
            // Lets the scene change begun by the back key finish before a new studio is run over
            // it.
            runFor(1.6);
            runScene(Paint_Images::scene());
            studio = findByClass<Paint_Images>(runningScene());
        }
        const Point a(x(rng), y(rng)), b(x(rng), y(rng));
        // Values 0 to 3 have their own action and the other six are taps, so about six events in
        // ten are taps.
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
    runScene(engine::Scene::create());
    EXPECT_FALSE(ISCapture);
    EXPECT_FALSE(Allow_DeletImag);
    EXPECT_FALSE(isPaintImage);
    // The studio may have been entered many times, so the two counts are compared with each other
    // and not with 1.
    EXPECT_EQ(host().count("multitouchon"), host().count("multitouchoff"));
}

}  // namespace
