/*
 * Opens the treatment board as a popup over a level and follows it from its bounce in, through the
 * ticking of finished tasks, to its removal. Control passes through globals shared with the level:
 * the level number and done tasks go in, while isTreatment and the two back guards tell the level
 * what the board is doing. Timing matters throughout, since touches, ticks and closing each wait
 * for an earlier animation.
 */
#include "kit/Treatment_Bord.h"

#include <engine/scene/sprite.h>

#include "layers_fixture.h"

using engine::Point;

class BoardTest : public KitLayersTest {
protected:
    // Opens the board the way a level does and returns the time it was added.
    double open(int levelNumber, std::initializer_list<int> doneTasks) {
        // Level and tasks are set before the board is created, because its row pictures are chosen
        // by level.
        Which_Level = levelNumber;
        for (int k : doneTasks) Treatment_Donetool[levelNumber][k] = 1;
        board = Treatment_Bord::create();
        level->addChild(board, 1000, PopupTag);
        // Raised after the board is added, so a test can see closing lower them.
        P1_Back_Touch_Manage = true;
        P5_Back_Touch_Manage = true;
        return now();
    }
    // Asks the level by tag rather than using the board pointer, which may be stale once the popup
    // has been removed.
    bool isOpen() const { return level->getChildByTag(PopupTag) != nullptr; }

    Treatment_Bord* board = nullptr;
    const Point offBoard{100, 100};
    const Point onBoard{384, 512};
    const Point onClose{665, 881};
};

TEST_F(BoardTest, OpeningBuildsTheLevelsRowsAndBouncesIn) {
    open(6, {});
    EXPECT_TRUE(isTreatment);
    EXPECT_EQ(host().callsNamed("sendScreen").at(0).args.at(0), "morrowvale_Treatment_Bord");
    EXPECT_EQ(host().count("mainScreenFalse"), 1u);
    EXPECT_EQ(audio().countOf("playEffect", "PopUp Window Entry.mp3"), 1u);
    // At the start the board is at scale 0 and deaf to touches. Both change once the bounce is
    // over.
    EXPECT_FALSE(board->isTouchEnabled());
    EXPECT_FLOAT_EQ(board->boardLayer->getScale(), 0);
    EXPECT_FLOAT_EQ(board->boardBackdrop->getScaleX(), 1.2f) << "the backdrop shows at once";

    const float ys[] = {815, 659, 500, 344, 207};
    // Rows count from 0 but picture names from 1. The frame and tick of a row share one height.
    for (int k = 0; k < Treatment_Bord::Rows; ++k) {
        EXPECT_EQ(board->rowItems[k]->getFileName(), "Treatment_Item_6_" + std::to_string(k + 1) + ".png");
        EXPECT_EQ(board->rowFrames[k]->getPosition(), Point(258, ys[k]));
        EXPECT_EQ(board->rowTicks[k]->getPosition(), Point(430, ys[k]));
        EXPECT_FLOAT_EQ(board->rowTicks[k]->getScale(), 0);
    }
    runFor(1.1);
    EXPECT_FLOAT_EQ(board->boardLayer->getScale(), 1);
    EXPECT_TRUE(board->isTouchEnabled());
}

TEST_F(BoardTest, DoneTasksAreTickedInTurnWithASoundEach) {
    const double t0 = open(3, {2, 5});
    runFor(2.5);
    const auto ticks = playTimes("Tool entry.mp3");
    ASSERT_EQ(ticks.size(), 2u);
    // Bounced in at 1.1 s; task 2 ticks 0.4 s and task 5 0.6 s later (tasks not done take no time).
    EXPECT_NEAR(ticks[0] - t0, 1.5, 1.5 / 60);
    // The tolerance is one and a half frames, 0.025 s, because sounds start on frame boundaries.
    EXPECT_NEAR(ticks[1] - t0, 1.7, 1.5 / 60);
    for (int k = 0; k < Treatment_Bord::Rows; ++k) {
        // Tasks 2 and 5 are rows 1 and 4 when counted from 0.
        const bool done = k == 1 || k == 4;
        EXPECT_FLOAT_EQ(board->rowTicks[k]->getScale(), done ? 1.1f : 0.0f) << "row " << k + 1;
    }
    // Each tick sound is cut off after 0.16 s.
    for (const auto& play : audio().callsOf("playEffect", "Tool entry.mp3"))
        EXPECT_FALSE(audio().isEffectPlaying(play.id));
}

TEST_F(BoardTest, NothingDoneMeansNoTickAndNoTickSound) {
    open(9, {});
    runFor(3.0);
    EXPECT_TRUE(playTimes("Tool entry.mp3").empty());
    for (engine::Sprite* tick : board->rowTicks) EXPECT_FLOAT_EQ(tick->getScale(), 0);
}

TEST_F(BoardTest, TouchesInTheFirstSecondAndOnTheBoardLeaveItOpen) {
    open(2, {});
    // Half a second falls inside the bounce, so even a tap outside the board is ignored.
    runFor(0.5);
    tap(offBoard);
    runFor(2.0);
    EXPECT_TRUE(isOpen()) << "touches are off for a second";
    EXPECT_TRUE(P1_Back_Touch_Manage);

    tap(onBoard);
    runFor(2.0);
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(isTreatment);
    EXPECT_TRUE(logContains("ccp(POSX*384,POSY*512)"));
}

TEST_F(BoardTest, ClosingClearsTheGuardsAtOnceAndTheFlagOnlyWhenGone) {
    open(4, {1});
    runFor(2.0);
    // The press alone starts the closing, before the finger lifts. Touches go off at once so a
    // second press cannot start it again.
    touchDown(offBoard);
    EXPECT_FALSE(P1_Back_Touch_Manage);
    EXPECT_FALSE(P5_Back_Touch_Manage);
    EXPECT_TRUE(isTreatment);
    EXPECT_FALSE(board->isTouchEnabled());
    touchUp(offBoard);

    // Closing takes 1.2 s in all. At 1.1 s the board must still be there, and the further 0.15 s
    // goes just past the end.
    runFor(1.1);
    EXPECT_TRUE(isOpen()) << "0.2 s wait and 1.0 s shrink";
    EXPECT_TRUE(isTreatment);
    EXPECT_EQ(audio().countOf("playEffect", "PopUp Window Exit.mp3"), 0u);

    runFor(0.15);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(isTreatment);
    EXPECT_EQ(audio().countOf("playEffect", "PopUp Window Exit.mp3"), 1u);
}

TEST_F(BoardTest, CloseButtonClicksPressesAndCloses) {
    open(5, {});
    runFor(1.5);
    touchDown(onClose);
    EXPECT_EQ(audio().countOf("playEffect", "tap button.mp3"), 1u);
    EXPECT_FALSE(P5_Back_Touch_Manage);
    // A running action on the button shows that it reacts to the press, besides the click sound.
    EXPECT_GT(board->boardClose->getNumberOfRunningActions(), 0u);
    touchUp(onClose);
    runFor(1.5);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(isTreatment);
}

TEST_F(BoardTest, BackKeyReachesTheLevelNotTheBoard) {
    open(1, {});
    // Key input is switched on for the board, so the key has every chance to reach it and still
    // must not close it.
    board->setKeypadEnabled(true);
    runFor(1.5);
    back();
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(isTreatment);
}

TEST_F(BoardTest, LevelWithoutARowShowsNoTicks) {
    open(1, {});
    // Changed after the rows were built for level 1. The ticks look the level up later, find no
    // tasks for 40, log it and play nothing.
    Which_Level = 40;
    runFor(2.0);
    EXPECT_TRUE(logContains("Treatment_Bord: no task row for level 40"));
    EXPECT_TRUE(playTimes("Tool entry.mp3").empty());
}
