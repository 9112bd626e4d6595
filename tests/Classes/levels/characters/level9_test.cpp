// Level 9 in the game harness: the girl, her dog and the five tools, over
// the skeletons of tests/fixtures/characters.

#include <engine/base/random.h>
#include <engine/scene/sprite.h>
#include <engine/skeleton/skeleton.h>
#include <engine/store/file_utils.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kit/GameSkeleton.h"
#include "kit/SkeletonSprite.h"
#include "levels/characters/Phase_9.h"
#include "popups/Dress_Up.h"
#include "support/game/game_fixture.h"

using engine::Point;

// Plays the level through simulated touches and time, then reads the results from the sound log,
// the level's nodes and the game's globals. Each test starts with open(), which launches the game
// and returns the level once it has run for half a second. pour() and feed() replay two tools as
// drags, while other tests call credit() or the Done_ methods directly to skip the play. Times add
// up across calls, so a changed wait shifts the checks after it. The search paths are switched to
// the fixtures after the base set-up and put back after its tear-down.
class Level9Test : public mvtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths(
            {MV_FIXTURES "/characters", MV_FIXTURES "/popups", MV_FIXTURES "/front"});
    }
    void TearDown() override {
        GameTest::TearDown();
        engine::FileUtils::getInstance()->setSearchPaths({"assets"});
    }
    Phase_9* open() {
        launch();
        runScene(Phase_9::scene());
        Phase_9* level = findByClass<Phase_9>(runningScene());
        runFor(0.5);  // the panel is in
        return level;
    }
    // Finger positions that put a tool's hit box on a box (its offset below the box).
    static Point finger(Point box, Point offset) { return designPoint(box.x - offset.x, box.y - offset.y); }
    // The drag ends at design point (413, 70), that is 428 - 15 and 155 - 85, which puts the bag's
    // hit box on (428, 155). The 1.5 s wait lets the pour finish before the caller looks at the
    // bowl.
    void pour() {
        drag(designPoint(75, 191), finger({428, 155}, {15, 85}), 0.3);
        runFor(1.5);
    }
    // The finger stops at (600, 113), 60 below the target. There is no wait here, so callers must
    // run time before they check what the feeding led to.
    void feed() { drag(designPoint(511, 48), finger({600, 173}, {0, 60}), 0.3); }
};

TEST_F(Level9Test, TheDogsChooserFollowsTheRandomSourceAndBarksCutIn) {
    Phase_9* level = open();
    ASSERT_NE(level, nullptr);
    // With the scheduled call stopped, the picks counted below come from the loop alone.
    level->unschedule("Dog_randomAnimation");
    // A fixed seed repeats the same draws on each run, so the tolerances below cannot fail by
    // chance.
    engine::seedRandom(7);
    std::map<std::string, int> seen;
    // The level has already run for half a second, so barks are counted from here and not from
    // zero.
    const size_t barksBefore = audio().countOf("playEffect", "Dog_Bark.mp3");
    int barks = 0;
    for (int tick = 0; tick < 2500; ++tick) {
        // Emptying the tracks first means that the entry read from track 1 was put there by this
        // call.
        level->dog()->clearTracks();
        level->Dog_randomAnimation();
        engine::skeleton::TrackEntry* e = level->dog()->getCurrent(1);
        ASSERT_NE(e, nullptr);
        const std::string name = e->getAnimation()->getName();
        ++seen[name];
        if (name == "Bark" || name == "Bark_EB") ++barks;
    }
    EXPECT_EQ(audio().countOf("playEffect", "Dog_Bark.mp3") - barksBefore, static_cast<size_t>(barks));
    // 13/25 Idle, 8/25 Idle_EB, 1/25 each of the rest.
    EXPECT_NEAR(seen["Idle"], 1300, 120);
    EXPECT_NEAR(seen["Idle_EB"], 800, 100);
    // Bark and Bark_EB have 1/25 each, so 2500 picks give about 2500 * 2 / 25 = 200.
    EXPECT_NEAR(barks, 200, 60);
    EXPECT_GT(seen["Lookaround"], 0);
    EXPECT_GT(seen["Lookaround_EB"], 0);
}

TEST_F(Level9Test, NoPromptBeforeEightAndAHalfSecondsThenUnderAThreeSecondLock) {
    Phase_9* level = open();
    ASSERT_NE(level, nullptr);
    touchDown(designPoint(75, 827));
    touchUp(designPoint(600, 400));
    EXPECT_EQ(audio().countOf("playEffect", "ADJUST THE SUSPENDERS .mp3"), 0u);
    // Together with the half second in open(), this takes the level to about 9 s, past the 8.5 s
    // mark.
    runFor(8.5);
    touchDown(designPoint(75, 827));
    touchUp(designPoint(600, 400));
    EXPECT_EQ(audio().countOf("playEffect", "ADJUST THE SUSPENDERS .mp3"), 1u);
    runFor(0.5);
    touchDown(designPoint(75, 668));
    touchUp(designPoint(600, 400));
    EXPECT_EQ(audio().countOf("playEffect", "USE THE COTON TO CLEAN .mp3"), 0u) << "inside the 3.1 s lock";
    // 0.5 s and 3.0 s make 3.5 s since the first prompt, which is past the 3.1 s lock.
    runFor(3.0);
    touchDown(designPoint(75, 668));
    touchUp(designPoint(600, 400));
    EXPECT_EQ(audio().countOf("playEffect", "USE THE COTON TO CLEAN .mp3"), 1u);
}

TEST_F(Level9Test, TheBagPoursOnlyIntoAnEmptyBowlAndTheFullBowlStaysInTheHand) {
    Phase_9* level = open();
    ASSERT_NE(level, nullptr);
    drag(designPoint(511, 48), designPoint(300, 300), 0.2);
    EXPECT_NE(level->selected, Phase_9::BowlInHand) << "an empty bowl cannot be taken";
    runFor(0.5);
    pour();
    ASSERT_TRUE(level->food->isVisible());
    // The hit box's opacity doubles as a state mark: 254 instead of 255 means the pour has reached
    // it.
    EXPECT_EQ(level->bowlBox->getOpacity(), 254);
    EXPECT_TRUE(level->columnDone(5));
    const size_t pours = audio().countOf("playEffect", "food pour.mp3");
    runFor(0.5);
    pour();
    EXPECT_EQ(audio().countOf("playEffect", "food pour.mp3"), pours) << "the bowl is full";

    drag(designPoint(511, 48), designPoint(300, 300), 0.2);
    EXPECT_EQ(level->selected, Phase_9::BowlInHand);
    EXPECT_EQ(level->bowl->getPosition(), designPoint(511, 48)) << "a release puts the bowl back";
    touchDown(designPoint(200, 600));
    touchMove(designPoint(210, 600));
    // The bowl rides 60 above the finger, so a move to y = 600 shows it at 660. The touch began
    // far from the bowl, which proves it was still selected.
    EXPECT_EQ(level->bowl->getPosition(), designPoint(210, 660)) << "the next drag anywhere brings it back";
    touchUp(designPoint(210, 600));
}

TEST_F(Level9Test, TheEndNeedsAllFiveAndTheDogFedInEitherOrderAndRunsOnce) {
    for (bool fedFirst : {false, true}) {
        SCOPED_TRACE(fedFirst ? "dog fed before the last task" : "last task before the dog");
        Phase_9* level = open();
        ASSERT_NE(level, nullptr);
        // Columns 1 to 4 are credited directly; the pour below earns column 5 by play.
        for (int k = 1; k <= 4; ++k) level->credit(k);
        pour();  // task 5
        runFor(1.5);
        EXPECT_EQ(audio().countOf("playEffect", "IN THE END9.mp3"), 0u) << "the dog has not eaten";
        if (fedFirst) {
            // Taking column 4 back leaves a task open, so feeding the dog must not start the
            // ending yet.
            Treatment_Donetool[9][4] = 0;
            feed();
            runFor(2.5);
            EXPECT_EQ(audio().countOf("playEffect", "IN THE END9.mp3"), 0u);
            level->credit(4);
            level->Treatment_Bord_done();
        } else {
            feed();
        }
        runFor(2.5);
        EXPECT_EQ(audio().countOf("playEffect", "IN THE END9.mp3"), 1u);
        // Both calls that can start the ending are made again, and the voice count must stay at 1.
        level->ToolPanel_Out();
        level->Treatment_Bord_done();
        runFor(1.5);
        EXPECT_EQ(audio().countOf("playEffect", "IN THE END9.mp3"), 1u) << "both paths end it once";
        runFor(4.0);
        ASSERT_NE(findByClass<Dress_Up>(level), nullptr);
        EXPECT_EQ(dressup9.get(), findByClass<Dress_Up>(level));
        EXPECT_EQ(level->girl9()->getScaleX(), 0);
        EXPECT_FALSE(level->isTouchEnabled());
        // The second pass needs a fresh game, so the fixture is restarted by hand. SetUp() must
        // come last, because the framework runs its own TearDown() after the test.
        TearDown();
        SetUp();
    }
}

TEST_F(Level9Test, ReportsHideTheDirtAndCreditOnlyWhenTheTaskIsWhole) {
    Phase_9* level = open();
    ASSERT_NE(level, nullptr);
    // Done_Injury() takes the bruise number from this global, so it is set before each report.
    Selected_Injury = 1;
    level->Done_Injury();
    level->Done_Injury();
    EXPECT_FALSE(level->columnDone(2)) << "the same bruise twice";
    Selected_Injury = 7;
    level->Done_Injury();
    EXPECT_FALSE(level->columnDone(2));
    EXPECT_TRUE(level->bruises[2]->isVisible()) << "out of range changes nothing";
    // Bruises 1 and 2 are both reported now, which completes column 2.
    Selected_Injury = 2;
    level->Done_Injury();
    EXPECT_TRUE(level->columnDone(2));
    EXPECT_EQ(level->bruiseBoxes[2]->getOpacity(), 254);

    isLiceOpen = true;
    level->Done_Lice();
    EXPECT_FALSE(isLiceOpen);
    for (auto& g : level->germs) EXPECT_FALSE(g->isVisible());
    EXPECT_TRUE(level->columnDone(4));
    level->Done_ClothFit();
    EXPECT_TRUE(level->columnDone(1));
    EXPECT_EQ(level->girl9()->findSlot("Dress/dress_1")->color.a, 1);
    EXPECT_EQ(level->girl9()->findSlot("Dress/dress_2")->color.a, 0);
}

TEST_F(Level9Test, TheTowelFadesAGroupByFiveAMoveAndCreditsOnceAllThreeAreClean) {
    Phase_9* level = open();
    ASSERT_NE(level, nullptr);
    // Entry 0 is a filler, so that k matches the level's own numbering from 1.
    const Point at[4] = {{}, {450, 968}, {302, 589}, {510, 609}};
    touchDown(designPoint(75, 509));
    for (int k = 1; k <= 3; ++k) {
        for (int move = 1; move <= 52; ++move) {
            // The 3 to either side makes each move a real change of place while the towel stays on
            // the same spot.
            touchMove(finger(at[k], {0, 120}) + Point(move % 2 ? 3 : -3, 0));
            if (move == 51) {
                EXPECT_EQ(level->mud[k][0]->getOpacity(), 0);
            }
            // 255 / 5 = 51 moves bring the mud to 0, yet its box is still 255. The 52nd move is
            // the one that marks it 254.
            if (move == 51) {
                EXPECT_EQ(level->mudBoxes[k]->getOpacity(), 255);
            }
        }
        if (k < 3) {
            EXPECT_EQ(level->mudBoxes[k]->getOpacity(), 254);
        }
        EXPECT_FALSE(level->columnDone(3) && k < 3);
    }
    // Once the third group is clean, the first box has gone one step further, from 254 to 253.
    EXPECT_EQ(level->mudBoxes[1]->getOpacity(), 253);
    EXPECT_TRUE(level->columnDone(3));
    EXPECT_EQ(level->selected, 3) << "the towel stays in the hand";
    touchUp(designPoint(300, 300));
}
