// Level 7: its opening, the shower's double credit, the board and the back
// key, the tweezers and the scissors, and the completion in any order.

#include <engine/audio/recording_audio.h>

#include "horse_fixture.h"
#include "kit/HintAnimation.h"

namespace {
// Thorns count from 1 and this table from 0, so thorn k reads kPicks[k - 1]. For thorn 1,
// overThorn() adds both offsets to (560, 720) and puts the finger at (760, 900).
const Point kPicks[4] = {{560, 720}, {440, 675}, {320, 385}, {532, 373}};
// Indexed by pair, 0 on the left and 1 on the right. For pair 0, cut() moves the finger to (360 +
// 25, 350 + 25 - 50), which is (385, 325).
const Point kCuts[2] = {{360, 350}, {540, 370}};
}  // namespace

class Level7Test : public HorseTest {
protected:
    // The cast gives null when scene_ is another kind of level, and thorns() and cut() use the
    // result unchecked, so scene_ must hold a Phase7 before either helper runs.
    Phase7* p7() const { return dynamic_cast<Phase7*>(scene_); }
    // The tweezers' tip over thorn k (the tip box sits 180, 160 below-left of the finger).
    static Point overThorn(int k) { return kPicks[k - 1] + Point(20, 20) + Point(180, 160); }
    // The tweezers over the plate once it has slid in.
    static Point overPlate() { return Point(190, 220) + Point(90, 80); }

    // Takes the tweezers and puts the thorns in `order` into the plate.
    void thorns(std::initializer_list<int> order) {
        // One touch carries the tweezers through the whole order and is lifted only at the end.
        // The plate stays out until a thorn is taken, so the 0.4 s pause gives it time to slide in
        // before the finger goes there.
        touchDown(middleOf(p7()->toolIcon(3)));
        for (int k : order) {
            touchMove(overThorn(k));
            runFor(0.4);
            touchMove(overPlate());
            runFor(0.8);
        }
        touchUp(overPlate());
    }
    void cut(int pair) {
        touchDown(middleOf(p7()->toolIcon(4)));
        touchMove(kCuts[pair] + Point(25, 25) - Point(0, 50));
        // The finger lifts away from both cut points. For a pair already cut, this lift is what
        // puts the scissors down.
        touchUp({300, 300});
    }
};

TEST_F(Level7Test, OpensWithThePanelAndTheBoardButton) {
    Phase7* level = open<Phase7>(Phase7::scene);
    // open() returns the layer without storing it, so the fixture's scene_ is set by hand here.
    scene_ = level;
    EXPECT_EQ(Which_Level, 7);
    EXPECT_EQ(analytics().back(), "morrowvale_Phase7");
    // The checks up to the wait look at the level as it stands right after opening, before the
    // panel icons have reached their places.
    EXPECT_EQ(plays("STARTING VOCAL_phase7.mp3"), 1u);
    EXPECT_EQ(plays("Panel Entry.mp3"), 1u);
    EXPECT_EQ(onScreen(level->boardButton()), Point(715, 60));
    EXPECT_EQ(P7_Setting.get(), level->settings());
    EXPECT_EQ(P7_Indication.get(), level->hint());
    EXPECT_EQ(P7_Particle.get(), level->particles());
    EXPECT_EQ(level->horse()->getCurrent(1)->getAnimationName(), "Sad");
    EXPECT_EQ(slotAlpha("Hoof_1"), 0.0f);
    EXPECT_EQ(slotAlpha("3"), 0.0f);
    runFor(3.0);
    // The icons stand 153 apart from y 800 downwards, so icon 3 rests at 341 and icon 4 at 188.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(onScreen(level->toolIcon(i)), Point(80, 800 - 153.0f * i)) << i;
    EXPECT_EQ(level->toolIcon(3)->getFileName(), "P7_Tool_Panel_3.png");
}

TEST_F(Level7Test, AnIconTakenWhileItSlidesInStaysInTheFinger) {
    Phase7* level = open<Phase7>(Phase7::scene);
    runFor(0.8);
    engine::Sprite* icon = level->toolIcon(0);
    // The 0.8 s wait must end inside the slide. If the slide were made shorter, this stops the
    // test instead of letting it pass on an icon already at rest.
    ASSERT_GT(icon->getNumberOfRunningActions(), 0u) << "still sliding";
    touchDown(middleOf(icon));
    EXPECT_EQ(level->selectedTool(), 0);
    touchMove({300, 300});
    runFor(0.5);
    // A held icon rides 50 above the finger, hence y 350 for a touch at 300. The half second
    // before this gives a slide that was still running time to pull the icon away.
    EXPECT_EQ(icon->getPosition(), Point(300, 350)) << "no yank back to the slide";
    touchUp({300, 300});
    runFor(0.4);
    EXPECT_EQ(onScreen(icon), Point(80, 800)) << "home is its panel place";
}

TEST_F(Level7Test, ShowerCreditsWithTwoSpinsAndTwoSparkles) {
    Phase7* level = level7();
    shower({1, 2, 3}, 1.0, false);
    // The shower is still in the finger after three spots, so the last one is reached by hand at
    // (395, 669). The wait then stops as soon as the credit appears, while its effects can still
    // be counted.
    touchMove(Point(450, 724) + Point(25, 25) - Point(80, 80));
    ASSERT_TRUE(runUntil([] { return Treatment_Donetool[7][2] == 1; }, 2));
    EXPECT_EQ(sparkles(level), 2);
    // The doubled credit shows in the two sparkles and the two actions on the board button, but
    // the praise line plays once.
    EXPECT_EQ(level->boardButton()->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(praises(), 1u);
    touchUp({300, 300});
    runFor(2.0);
    // Washing again credits nothing.
    shower({1, 2, 3, 4});
    EXPECT_EQ(sparkles(level), 2);
    EXPECT_EQ(praises(), 1u);
}

TEST_F(Level7Test, BoardShutsTheSceneAndTheBackKeyClosesIt) {
    Phase7* level = level7();
    tap({715, 60});
    ASSERT_NE(popup<Treatment_Bord>(), nullptr);
    EXPECT_EQ(P7_TB.get(), popup<Treatment_Bord>());
    // The board must raise both flags, and closing it must lower both, which is why the later
    // check joins them with "or" inside EXPECT_FALSE.
    EXPECT_TRUE(P1_Back_Touch_Manage && isTreatment);
    // Within the board's first second (its own touch still off, and with
    // placeholder art any tap lands outside it and would close it).
    runFor(0.3);
    tap({715, 60});
    EXPECT_EQ(findAllByClass<Treatment_Bord>(level).size(), 1u) << "no second board";
    runFor(0.1);
    EXPECT_FALSE(level->isTouchEnabled()) << "2.5 s of touch lock";
    // Touch is given back early so that the lock cannot be the reason the necklace stays shut.
    // Only the guard flags are left to stop it.
    level->Set_touch();
    dropNecklace();
    EXPECT_FALSE(layers().necklaceOpen) << "the guard keeps the tools dead";
    // Opening the level already played the panel sound once, so the log is emptied to count just
    // the one from closing the board.
    audio().clearCalls();
    back();
    EXPECT_EQ(popup<Treatment_Bord>(), nullptr);
    EXPECT_EQ(plays("Panel Entry.mp3"), 1u);
    EXPECT_FALSE(P1_Back_Touch_Manage || isTreatment);
    // With the board gone, the same key now leaves the level.
    back();
    runFor(2.0);
    EXPECT_EQ(screen(), "Level_Screen");
}

class ThornOrderTest : public Level7Test, public ::testing::WithParamInterface<std::vector<int>> {};

// Each parameter lists the thorn numbers in the order they are taken. The finger stays down for
// the whole run, so every pick and drop is caused by a move alone.
TEST_P(ThornOrderTest, TheFourthThornInThePlateCreditsTaskFour) {
    Phase7* level = level7();
    const std::vector<int>& order = GetParam();
    touchDown(middleOf(level->toolIcon(3)));
    EXPECT_FALSE(level->toolIcon(3)->isVisible());
    EXPECT_TRUE(level->tweezers()->isVisible());
    for (std::size_t n = 0; n < order.size(); ++n) {
        const int k = order[n];
        touchMove(overThorn(k));
        EXPECT_TRUE(level->thornHeld);
        EXPECT_EQ(level->lastThorn, k);
        EXPECT_FALSE(level->thorn(k)->isVisible());
        EXPECT_EQ(level->tweezers()->getFileName(), "P7_T4_Twizzer_2.png");
        // Passing over other thorns while holding one takes none.
        for (int other = 1; other <= 4; ++other) {
            // Opacity doubles as a state: 255 is a thorn still on the horse, 254 one in the plate.
            // In the order 2, 4, 1, 3, while thorn 4 is held, thorn 2 is skipped here and thorns 1
            // and 3 are passed over.
            if (other == k || level->thorn(other)->getOpacity() != 255) continue;
            touchMove(overThorn(other));
            EXPECT_TRUE(level->thorn(other)->isVisible()) << other;
            EXPECT_EQ(level->lastThorn, k);
        }
        runFor(0.4);
        touchMove(overPlate());
        EXPECT_FALSE(level->thornHeld);
        EXPECT_EQ(level->thorn(k)->getOpacity(), 254);
        // The credit must come with the last drop itself, before any more time runs, and not with
        // an earlier one.
        EXPECT_EQ(Treatment_Donetool[7][4], n + 1 == order.size() ? 1 : 0) << "after thorn " << k;
        runFor(0.8);
    }
    // The fourth drop takes the tweezers out of the hand while the finger is still down, so the
    // touchUp below arrives with no tool selected.
    EXPECT_EQ(level->selectedTool(), -1);
    EXPECT_FALSE(level->isTouchEnabled());
    touchUp(overPlate());
    runFor(0.4);
    // This return ends at y 340, not at the 341 the opening slide gives icon 3.
    EXPECT_EQ(onScreen(level->toolIcon(3)), Point(80, 340));
    EXPECT_TRUE(level->toolIcon(3)->isVisible());
    EXPECT_FALSE(level->tweezers()->isVisible());
    EXPECT_TRUE(runUntil([&] { return level->isTouchEnabled(); }, 2));
    EXPECT_EQ(praises(), 1u);
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(level->thorn(k)->isVisible()) << "never back on the horse";
}

INSTANTIATE_TEST_SUITE_P(Orders, ThornOrderTest,
                         ::testing::Values(std::vector<int>{1, 2, 3, 4}, std::vector<int>{4, 3, 2, 1},
                                           std::vector<int>{2, 4, 1, 3}),
                         [](const auto& info) {
                             // Test names must be unique and may hold only letters and digits, so
                             // the order is run together, as in Thorns2413.
                             std::string name = "Thorns";
                             for (int k : info.param) name += std::to_string(k);
                             return name;
                         });

TEST_F(Level7Test, AThornLetGoBeforeThePlateGoesBackOnTheHorse) {
    Phase7* level = level7();
    touchDown(middleOf(level->toolIcon(3)));
    touchMove(overThorn(2));
    EXPECT_TRUE(level->thornHeld);
    touchUp(overThorn(2));
    EXPECT_TRUE(level->thorn(2)->isVisible());
    EXPECT_EQ(level->thorn(2)->getOpacity(), 255);
    // Parking means a place far off to the right, so the position is checked and not the visible
    // flag.
    EXPECT_GT(level->thornArrow(2)->getPositionX(), 5000) << "its arrow stays parked";
    runFor(0.5);
    EXPECT_TRUE(level->toolIcon(3)->isVisible());
    // Taken again.
    touchDown(middleOf(level->toolIcon(3)));
    EXPECT_TRUE(level->thornArrow(1)->isVisible());
    // A thorn that was taken once gets no arrow the second time, yet it can still be picked, as
    // the next move shows.
    EXPECT_FALSE(level->thornArrow(2)->isVisible());
    touchMove(overThorn(2));
    EXPECT_TRUE(level->thornHeld);
    touchUp({300, 300});
}

TEST_F(Level7Test, TweezersLetGoWithNoThornChangeNothing) {
    Phase7* level = level7();
    touchDown(middleOf(level->toolIcon(3)));
    // The tip is then at (220, -10), far from every pick point, so no thorn is taken on the way.
    touchMove({400, 150});
    touchUp({400, 150});
    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(level->thorn(k)->isVisible()) << k;
        EXPECT_EQ(level->thorn(k)->getOpacity(), 255) << k;
    }
    // Thorn numbers start at 1, so 0 means that none has been taken yet.
    EXPECT_EQ(level->lastThorn, 0);
    EXPECT_LT(onScreen(level->plate()).x, 0) << "the plate stays out";
    EXPECT_EQ(level->selectedTool(), -1);
}

class TreeOrderTest : public Level7Test, public ::testing::WithParamInterface<std::array<int, 2>> {};

TEST_P(TreeOrderTest, BothCutsCreditTaskFive) {
    Phase7* level = level7();
    const auto order = GetParam();
    cut(order[0]);
    EXPECT_TRUE(level->pairCut[order[0]]);
    EXPECT_EQ(level->selectedTool(), -1) << "the cut takes the scissors out of the hand";
    EXPECT_FALSE(level->isTouchEnabled());
    runFor(3.2);
    // One pair is only half of the task, so the first cut must leave it open even after the
    // scissors are back.
    EXPECT_EQ(Treatment_Donetool[7][5], 0);
    // After a cut the icon comes to rest at y 170, while a plain release takes it to 188. The two
    // returns have different end points.
    EXPECT_EQ(onScreen(level->toolIcon(4)), Point(80, 170));
    EXPECT_FALSE(level->scissors()->isVisible());
    runFor(0.65);
    EXPECT_TRUE(level->isTouchEnabled()) << "3.8 s after the cut";
    // The same pair again: no cut, a release.
    const auto snips = audio().callsOf("playEffect", "P7_scissor cut.mp3").size();
    cut(order[0]);
    EXPECT_EQ(level->selectedTool(), -1);
    EXPECT_TRUE(level->toolIcon(4)->isVisible());
    EXPECT_EQ(audio().callsOf("playEffect", "P7_scissor cut.mp3").size(), snips);
    runFor(0.5);
    cut(order[1]);
    // The two waits bracket the credit: not yet given 3.0 s after the second cut, given by 3.2 s.
    runFor(3.0);
    EXPECT_EQ(Treatment_Donetool[7][5], 0);
    runFor(0.2);
    EXPECT_EQ(Treatment_Donetool[7][5], 1) << "when the scissors come back from the second cut";
    EXPECT_EQ(praises(), 1u);
    runFor(1.0);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(level->tree(k)->getScaleX(), 0) << k;
}

INSTANTIATE_TEST_SUITE_P(Orders, TreeOrderTest,
                         ::testing::Values(std::array<int, 2>{0, 1}, std::array<int, 2>{1, 0}),
                         [](const auto& info) { return info.param[0] == 0 ? "LeftFirst" : "RightFirst"; });

TEST_F(Level7Test, ScissorsLetGoAwayFromTheTreesGoHome) {
    Phase7* level = level7();
    touchDown(middleOf(level->toolIcon(4)));
    touchMove({200, 700});
    EXPECT_TRUE(level->scissors()->isVisible());
    touchUp({200, 700});
    EXPECT_FALSE(level->scissors()->isVisible());
    EXPECT_TRUE(level->toolIcon(4)->isVisible());
    runFor(0.35);
    EXPECT_EQ(onScreen(level->toolIcon(4)), Point(80, 188)) << "back to its home point";
}

namespace {
// The values index the names in lastTask() and the cases in play(), so a new task or a changed
// order must be carried into the names too.
enum Task { Necklace, Shower, Hooves, Thorns, Cuts };
std::string lastTask(const ::testing::TestParamInfo<std::vector<int>>& info) {
    static const char* const names[] = {"Necklace", "Shower", "Hooves", "Thorns", "Cuts"};
    // Only the last task goes into the name, so no two orders in the suite may end with the same
    // one.
    return std::string(names[info.param.back()]) + "Last";
}
}  // namespace

class Level7OrderTest : public Level7Test, public ::testing::WithParamInterface<std::vector<int>> {
protected:
    // Each wait lets the task finish and touch return before the next one starts. After a cut, for
    // example, touch is off for 3.8 s, so 4.0 s is run.
    void play(int task) {
        switch (task) {
            case Necklace:
                necklace(1);
                runFor(3.0);
                break;
            case Shower:
                shower({1, 2, 3, 4});
                runFor(1.0);
                break;
            case Hooves:
                hooves(4);
                runFor(3.0);
                break;
            case Thorns:
                thorns({1, 2, 3, 4});
                runFor(2.5);
                break;
            case Cuts:
                cut(0);
                runFor(4.0);
                cut(1);
                runFor(4.0);
                break;
        }
    }
};

TEST_P(Level7OrderTest, TheFifthTaskEndsTheLevel) {
    Phase7* level = level7();
    const std::vector<int>& order = GetParam();
    // Stops one short of the end, so four tasks are done and the ending must not have begun.
    for (std::size_t n = 0; n + 1 < order.size(); ++n) play(order[n]);
    EXPECT_EQ(praises(), 4u);
    EXPECT_EQ(P7_Ending_Stroy.get(), nullptr);
    play(order.back());
    EXPECT_TRUE(doneRow({1, 1, 1, 1, 1}));
    EXPECT_EQ(praises(), 5u);
    ASSERT_TRUE(runUntil([] { return P7_Ending_Stroy.get() != nullptr; }, 3));
    EXPECT_EQ(P7_Ending_Stroy->getZOrder(), 100);
    // The ending clears the stage: panel and icons go off to the left, the board button to the
    // right, and the tweezers are parked.
    EXPECT_LT(onScreen(level->panel()).x, 0);
    for (int i = 0; i < 5; ++i) EXPECT_LT(onScreen(level->toolIcon(i)).x, 0) << i;
    EXPECT_GT(onScreen(level->boardButton()).x, 768);
    EXPECT_EQ(onScreen(level->horse()), Point(165, 30));
    EXPECT_GT(level->tweezers()->getPositionX(), 5000);
    EXPECT_FALSE(layers().necklaceOpen || layers().hoofOpen);
}

INSTANTIATE_TEST_SUITE_P(Orders, Level7OrderTest,
                         ::testing::Values(std::vector<int>{Necklace, Shower, Hooves, Thorns, Cuts},
                                           std::vector<int>{Cuts, Thorns, Hooves, Necklace, Shower},
                                           std::vector<int>{Shower, Cuts, Necklace, Hooves, Thorns},
                                           std::vector<int>{Thorns, Cuts, Shower, Necklace, Hooves}),
                         lastTask);
