// Level 10 in the game harness: the two sleepers, the feather, the five
// tools and the feeding, over the skeletons of tests/fixtures/level10.

#include <engine/scene/particle_system.h>
#include <engine/scene/sprite.h>
#include <engine/skeleton/skeleton.h>
#include <engine/store/file_utils.h>
#include <gtest/gtest.h>

#include <string>

#include "kit/GameSkeleton.h"
#include "kit/ParticleSetup.h"
#include "kit/SkeletonSprite.h"
#include "levels/characters/Phase_10.h"
#include "popups/Food_PopUp.h"
#include "shell/Common_Ending_Story.h"
#include "support/game/game_fixture.h"

using engine::Point;

namespace {
constexpr Point kGirlMouth{585, 680}, kBoyMouth{332, 736};
// Counted from 1, like the tools and the cobwebs, with an empty entry at 0. The homes lie 159
// apart from top to bottom; slot 2 holds the clipper and slot 4 the toothbrush.
constexpr Point kHome[6] = {{}, {75, 827}, {75, 668}, {75, 509}, {75, 350}, {75, 191}};
constexpr Point kWebs[9] = {{},         {604, 853}, {513, 753}, {645, 608}, {568, 514},
                            {337, 915}, {288, 681}, {292, 504}, {376, 679}};

// Gives the animation playing on track 1, or an empty string for a null skeleton or an idle track.
// A check that the name is not "Sleeping" therefore also passes when nothing plays.
std::string trackName(GameSkeleton* s) {
    engine::skeleton::TrackEntry* e = s ? s->getCurrent(1) : nullptr;
    return e ? e->getAnimation()->getName() : "";
}
}  // namespace

class Level10Test : public mvtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths(
            {MV_FIXTURES "/level10", MV_FIXTURES "/characters", MV_FIXTURES "/popups", MV_FIXTURES "/front"});
    }
    void TearDown() override {
        GameTest::TearDown();
        engine::FileUtils::getInstance()->setSearchPaths({"assets"});
    }
    Phase_10* open() {
        launch();
        runScene(Phase_10::scene());
        return findByClass<Phase_10>(runningScene());
    }
    // The feather rides 35 above the finger, its foot at the finger.
    void tickle(Point mouth) { drag(designPoint(163, 580), designPoint(mouth.x, mouth.y - 60), 0.3); }
    // Brings the level to the state in which the tools can be used. The feather is on screen by
    // 7.1 s, 2.0 s let it return after the girl, and the final 3.2 s cover the panel, which starts
    // to come in between 2.4 s and 2.7 s after the second waking.
    Phase_10* openAwake() {
        Phase_10* level = open();
        runFor(7.1);
        tickle(kGirlMouth);
        runFor(2.0);
        tickle(kBoyMouth);
        runFor(3.2);
        return level;
    }
    // Where the finger goes so that tool i's hit box lands on `box`.
    static Point finger(Point box, Point hitOffset) {
        return designPoint(box.x - hitOffset.x, box.y - hitOffset.y);
    }
    static Point brushAt(Point mouth) { return finger(mouth, {-120, 25}); }
    // `moves` brushing moves over a mouth, the brush still in the hand.
    void brush(Point mouth, int moves) {
        const Point at = brushAt(mouth);
        for (int i = 0; i < moves; ++i) touchMove(at + Point(i % 2 ? 2.0f : -2.0f, 0));
    }
    // A sprite that is gone gives -1, a value no opacity has, so a check fails instead of reading
    // through a dead pointer.
    int opacity(const engine::WeakPtr<engine::Sprite>& s) const { return s ? s->getOpacity() : -1; }
};

TEST_F(Level10Test, BothWakeInEitherOrderOnceEachAndThePanelFollowsTheSecondReturn) {
    for (bool girlFirst : {true, false}) {
        SCOPED_TRACE(girlFirst ? "girl first" : "boy first");
        Phase_10* level = open();
        ASSERT_NE(level, nullptr);
        const Point first = girlFirst ? kGirlMouth : kBoyMouth, second = girlFirst ? kBoyMouth : kGirlMouth;
        runFor(6.0);
        tickle(first);
        // The feather's opacity serves as a count of wakings: it starts at 255 and each waking
        // takes off one, so 254 means one face is awake and 253 both. At 6.0 s the feather can't
        // be reached yet and the tickle must not count.
        EXPECT_EQ(level->feather->getOpacity(), 255) << "the feather is still off screen";
        runFor(1.2);
        tickle(first);
        EXPECT_EQ(level->feather->getOpacity(), 254);
        // A grab while it wiggles would lose a waking: it stays put.
        runFor(0.3);
        touchDown(level->feather->getPosition() + designPoint(0, 10));
        EXPECT_NE(level->selected, Phase_10::Feather);
        touchUp(level->feather->getPosition());
        runFor(1.6);
        EXPECT_EQ(level->feather->getPosition(), designPoint(163, 550));
        tickle(first);
        EXPECT_EQ(level->feather->getOpacity(), 254) << "an awake face does not react";
        runFor(0.5);
        tickle(second);
        EXPECT_EQ(level->feather->getOpacity(), 253);
        for (int p : {Phase_10::Girl, Phase_10::Boy}) EXPECT_EQ(level->sleepMarkers[p]->getOpacity(), 254);
        runFor(0.7);
        EXPECT_NE(trackName(level->girl10()), "Sleeping");
        EXPECT_NE(trackName(level->boy()), "Sleeping");
        // His reset brought the sleep letters back; they are hidden again.
        for (const char* z : {"Z", "Z2", "Z3"}) EXPECT_EQ(level->boy()->findSlot(z)->color.a, 0.0f) << z;
        // The sound is counted from here, 0.7 s after the second tickle, so that earlier plays
        // don't matter. It must stay silent until 2.4 s and have played once more by 2.7 s.
        const size_t entries = audio().countOf("playEffect", "Panel Entry.mp3");
        runFor(1.7);  // 2.4 s after the second tickle
        EXPECT_EQ(audio().countOf("playEffect", "Panel Entry.mp3"), entries);
        runFor(0.3);
        EXPECT_EQ(audio().countOf("playEffect", "Panel Entry.mp3"), entries + 1);
        EXPECT_EQ(audio().countOf("playEffect", "10Girl_Sleeping_To_Wakeup.mp3"), 1u);
        EXPECT_EQ(audio().countOf("playEffect", "Boy_Sleeping_To_Wakeup.mp3"), 1u);
        // The second pass opens the level again without a TearDown, so the sound log is emptied
        // here. Otherwise the waking sounds of both passes would add up to two.
        audio().clearCalls();
    }
}

TEST_F(Level10Test, CallHappyKeepsTheBoyAtTwoSecondsAndRevivesIdlesAfterTheToothbrush) {
    Phase_10* level = openAwake();
    ASSERT_NE(level, nullptr);
    level->Happy_Animation();  // Call_Happy now runs every 3.0 s
    runFor(3.5);
    // Count his idle ticks: each queues one behind a loop put back after it.
    GameSkeleton* boy = level->boy();
    // A looping "Sleeping" is planted as a marker. An idle tick queues an entry behind it, which
    // shows as a next entry; if the marker has been replaced, it is put back. Counting just the
    // change from no next entry to one keeps a tick that stays queued for many frames from being
    // counted again.
    boy->clearTracks();
    boy->setAnimation(1, "Sleeping", true);
    int queued = 0;
    bool waiting = false;
    for (int frame = 0; frame < 8 * 60; ++frame) {
        step();
        engine::skeleton::TrackEntry* e = boy->getCurrent(1);
        if (!e || e->getAnimation()->getName() != "Sleeping") {
            boy->setAnimation(1, "Sleeping", true);
            e = boy->getCurrent(1);
        }
        const bool now = e && e->getNext();
        if (now && !waiting) ++queued;
        waiting = now;
    }
    // 480 frames are 8 s at 60 a second, room for four ticks 2.0 s apart, or three when one falls
    // at the edge of the window.
    EXPECT_GE(queued, 3);
    EXPECT_LE(queued, 4) << "his idle still ticks every 2.0 s";

    // The toothbrush stops both idles; a clean mouth's happy burst brings them back.
    touchDown(designPoint(kHome[4].x, kHome[4].y));
    EXPECT_FALSE(level->isScheduled("Idel_Animation"));
    EXPECT_FALSE(level->isScheduled("Idel_AnimationB"));
    brush(kGirlMouth, 39);
    runFor(0.6);
    EXPECT_EQ(level->selected, 0) << "Done_Brush took the brush";
    runFor(3.0);
    EXPECT_TRUE(level->isScheduled("Idel_Animation"));
    EXPECT_TRUE(level->isScheduled("Idel_AnimationB"));
    touchUp(brushAt(kGirlMouth));
}

TEST_F(Level10Test, ThirtyNineMovesCleanAMouthAndTheSecondMouthFinishesTheTask) {
    Phase_10* level = openAwake();
    ASSERT_NE(level, nullptr);
    touchDown(designPoint(kHome[4].x, kHome[4].y));
    EXPECT_EQ(trackName(level->girl10()), "Idle_yello_teeth");
    EXPECT_EQ(trackName(level->boy()), "Yellow_Teeth_Idle");
    brush(kGirlMouth, 1);
    EXPECT_TRUE(Brush_Part[1]->isActive()) << "foam while on her mouth";
    touchMove(designPoint(400, 400));
    EXPECT_FALSE(Brush_Part[1]->isActive()) << "and none off it";
    brush(kGirlMouth, 37);
    // 38 moves have counted so far, 1 and 37; the one at 400, 400 was off the mouth. 255 - 38 * 20
    // is -505, and adding 256 twice gives 7. One move more doesn't wrap again: the box is set to 0
    // and moved far off the screen.
    EXPECT_EQ(opacity(level->mouthBoxes[1]), 7) << "255 down by 20 a move, wrapping twice";
    EXPECT_EQ(audio().countOf("playEffect", "teeth brush.mp3"), 1u) << "once per 1.0 s";
    brush(kGirlMouth, 1);
    EXPECT_EQ(opacity(level->mouthBoxes[1]), 0);
    EXPECT_EQ(level->mouthBoxes[1]->getPosition(), designPoint(10000, 10000));
    runFor(1.0);
    EXPECT_EQ(audio().countOf("playEffect", "GREAT WORK .mp3"), 1u);
    EXPECT_FALSE(level->columnDone(4)) << "one mouth is not the task";
    touchUp(brushAt(kGirlMouth));
    runFor(0.6);

    touchDown(designPoint(kHome[4].x, kHome[4].y));
    brush(kBoyMouth, 39);
    // Let go before Done_Brush, and pick the clipper: it stays in the hand.
    touchUp(brushAt(kBoyMouth));
    // Done_Brush comes a little after the last move. At 0.35 s it is still to come and the clipper
    // is picked up; by 0.65 s it has run, and it must not take a tool other than the brush.
    runFor(0.35);
    touchDown(designPoint(kHome[2].x, kHome[2].y));
    ASSERT_EQ(level->selected, Phase_10::Clipper);
    runFor(0.3);
    EXPECT_EQ(level->selected, Phase_10::Clipper) << "Done_Brush leaves another tool alone";
    EXPECT_TRUE(level->tools[2]->isVisible());
    EXPECT_TRUE(level->columnDone(4));
    touchUp(designPoint(400, 400));
}

TEST_F(Level10Test, FoamIsKeptPerMouthWhileTheBoyIsBrushed) {
    // Foam that emits for good: a restart would clear what is out.
    const std::string foam =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>maxParticles</key><real>200</real><key>duration</key><real>-1</real>"
        "<key>particleLifespan</key><real>2.0</real><key>speed</key><real>10</real>"
        "<key>startParticleSize</key><real>8</real></dict></plist>\n";
    // Written before the level opens, with its folder first in the search paths, so the level
    // loads this foam. The duration of -1 means it emits until it is stopped.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeFileAtomically(writablePath() + "brushu.plist", foam));
    engine::FileUtils::getInstance()->setSearchPaths({writablePath(), MV_FIXTURES "/level10",
                                                      MV_FIXTURES "/characters", MV_FIXTURES "/popups",
                                                      MV_FIXTURES "/front"});
    Phase_10* level = openAwake();
    ASSERT_NE(level, nullptr);
    touchDown(designPoint(kHome[4].x, kHome[4].y));
    // 30 moves stay below the 39 that clean a mouth, so the foam is still running at the checks.
    // Index 1 is the girl's foam and index 2 the boy's.
    brush(kBoyMouth, 30);
    EXPECT_FALSE(Brush_Part[1]->isActive());
    EXPECT_TRUE(Brush_Part[2]->isActive());
    EXPECT_GT(Brush_Part[2]->getParticleCount(), 10u) << "missing her mouth must not restart his foam";
    touchUp(brushAt(kBoyMouth));
    EXPECT_FALSE(Brush_Part[2]->isActive());
}

TEST_F(Level10Test, TheClipperCarriesEachCobwebToTheTrayAndALetGoPutsItBack) {
    Phase_10* level = openAwake();
    ASSERT_NE(level, nullptr);
    const Point clip{-100, 180};
    // With the clipper's offset the finger goes to 139 + 100 and 342 - 180, which is 239, 162.
    const Point tray = finger({139, 342}, clip);
    touchDown(designPoint(kHome[2].x, kHome[2].y));
    touchMove(finger(kWebs[1], clip));
    EXPECT_EQ(level->selected, Phase_10::Carrying);
    EXPECT_FALSE(level->cobwebs[1]->isVisible());
    runFor(0.6);
    EXPECT_EQ(level->tray->getPosition(), designPoint(97, 310));
    // Let go (here: the system takes the touch) before the tray: back on her.
    touchCancel(designPoint(500, 500));
    EXPECT_EQ(level->selected, 0);
    // The box must be back at full opacity with its flag down, or this cobweb could not be taken
    // again and the task could never be finished.
    EXPECT_EQ(opacity(level->webBoxes[1]), 255);
    EXPECT_TRUE(level->cobwebs[1]->isVisible());
    EXPECT_FALSE(level->webFlags[1]);
    runFor(0.5);

    touchDown(designPoint(kHome[2].x, kHome[2].y));
    for (int k = 1; k <= Phase_10::Webs; ++k) {
        touchMove(finger(kWebs[k], clip));
        ASSERT_EQ(level->selected, Phase_10::Carrying) << "cobweb " << k;
        touchMove(tray);
        EXPECT_TRUE(level->webFlags[k]);
        if (k == 1) {
            // The next one taken while the tray still slides out: it comes back.
            runFor(0.45);
            touchMove(finger(kWebs[2], clip));
            runFor(0.6);
            EXPECT_EQ(level->tray->getPosition(), designPoint(97, 310));
            touchMove(tray);
            // Cobweb 2 has been delivered inside this branch, so the counter skips it and the loop
            // goes on with cobweb 3.
            ++k;
        }
    }
    runFor(0.7);
    EXPECT_EQ(level->tray->getPosition(), designPoint(-300, 310));
    EXPECT_TRUE(level->columnDone(2));
    EXPECT_EQ(level->selected, 0) << "the clipper went home";
    EXPECT_FALSE(level->tools[2]->isVisible());
    touchUp(tray);
}

TEST_F(Level10Test, FeedingFinishesAtThreeItemsOrFourOnPlateThreeAndTheDrinkComesBack) {
    struct Case {
        int plate;
        bool girlFirst;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{3, true}, Case{4, false}}) {
        SCOPED_TRACE("plate " + std::to_string(c.plate));
        Phase_10* level = openAwake();
        ASSERT_NE(level, nullptr);
        Selected_Plate = c.plate;
        level->Food_Change();
        runFor(0.3);
        const int count = Phase_10::itemCount(c.plate);
        // Items are fed from the last to the first, so item 1 lies on the plate until the end and
        // can be used to show that touches are refused during a bite.
        for (int i = count; i >= 1; --i) {
            EXPECT_FALSE(level->columnDone(5));
            // The faces take turns by item number. With girlFirst set, even items go to the girl
            // and odd ones to the boy, so plate 1 starts with the boy at item 3 and plate 3 with
            // the girl at item 4.
            const bool girl = (i % 2 == 0) == c.girlFirst;
            const Point feed = girl ? Point(585, 684) : Point(332, 746);
            engine::Sprite* item = level->foodItem(c.plate, i);
            const Point at = item->getPosition();
            touchDown(at);
            ASSERT_TRUE(level->holding) << "item " << i;
            ASSERT_EQ(level->picked, i);
            touchMove(designPoint(feed.x, feed.y));
            touchUp(designPoint(feed.x, feed.y));
            EXPECT_FALSE(level->holding);
            EXPECT_EQ(level->eater, girl ? Phase_10::Girl : Phase_10::Boy);
            // Item 3 of plate 1 is the drink. It has a sound of its own and goes back to its
            // place, scaled to nothing, where eaten food is moved far off the screen.
            if (c.plate == 1 && i == 3) {
                EXPECT_EQ(item->getPosition(), girl ? designPoint(581, 628) : designPoint(322, 676));
                EXPECT_EQ(audio().countOf("playEffect", girl ? "Girl_Drink.mp3" : "Boy_Drink.mp3"), 1u);
                runFor(0.9);
                EXPECT_EQ(item->getPosition(), at) << "the drink goes back to its place";
                EXPECT_EQ(item->getScaleX(), 0.0f);
            } else {
                // No touch while it is eaten.
                if (i > 1) {
                    touchDown(level->foodItem(c.plate, 1)->getPosition());
                    EXPECT_FALSE(level->holding);
                    touchUp(level->foodItem(c.plate, 1)->getPosition());
                }
                runFor(1.4);
                EXPECT_EQ(item->getPosition(), designPoint(10000, 10000));
            }
        }
        EXPECT_TRUE(level->columnDone(5));
        // The drink doesn't play the eating sound, so plate 1 gives two plays for its three items.
        EXPECT_EQ(audio().countOf("playEffect", "eating.mp3"), static_cast<size_t>(c.plate == 1 ? 2 : count));
        audio().clearCalls();
    }
}

TEST_F(Level10Test, ASecondMealRestartsTheCountAndPlatesOutOfRangeLayNothing) {
    Phase_10* level = openAwake();
    ASSERT_NE(level, nullptr);
    for (int bad : {0, 5}) {
        Selected_Plate = bad;
        level->Food_Change();
        EXPECT_FALSE(level->foodReady) << bad;
    }
    Selected_Plate = 2;
    level->Food_Change();
    // Set by hand as a meal with two items already eaten. Laying plate 4 must start again from 0
    // and clear plate 2 away, or the new meal would end too early.
    level->eaten = 2;
    EXPECT_TRUE(level->foodReady);
    Selected_Plate = 4;
    level->Food_Change();
    EXPECT_EQ(level->eaten, 0);
    EXPECT_EQ(level->foodItem(2, 1)->getPosition(), designPoint(10000, 10000));
    EXPECT_EQ(level->foodItem(4, 1)->getPosition(), designPoint(400, 410));
    // Column 5 is credited before the meal, so the third item must find it done already. A second
    // credit would show as an action running on the board.
    level->credit(5);
    Treatment_Donetool[10][1] = 0;  // keep the level from ending
    for (int i = 1; i <= 3; ++i) {
        touchDown(level->foodItem(4, i)->getPosition());
        touchMove(designPoint(585, 684));
        touchUp(designPoint(585, 684));
        runFor(1.4);
    }
    EXPECT_EQ(level->eaten, 3);
    EXPECT_EQ(level->board->getNumberOfRunningActions(), 0u) << "no second credit spin";

    SelectedChotli = 7;
    level->Show_HairStyle();
    EXPECT_EQ(opacity(level->hairBox), 255) << "an unknown braid changes nothing";
    EXPECT_FALSE(level->columnDone(3));
}

TEST_F(Level10Test, TheEndRunsOnceAndLeavesNothingAnswering) {
    // Row 10 is cleared at init whatever level the map left in Which_Level.
    Which_Level = 3;
    // A mark in another level's row, which must survive. Clearing by the old Which_Level of 3
    // would wipe it and leave the marks set in row 10 below.
    Treatment_Donetool[3][2] = 1;
    for (int k = 1; k <= 6; ++k) Treatment_Donetool[10][k] = 1;
    Phase_10* level = openAwake();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Which_Level, 10);
    EXPECT_EQ(Treatment_Donetool[3][2], 1);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(Treatment_Donetool[10][k], 0) << k;
    for (int k = 1; k <= 5; ++k) level->credit(k);
    level->Treatment_Bord_done();
    level->Treatment_Bord_done();
    runFor(1.2);
    // Called directly on top of the two calls above, after the ending has had 1.2 s to start. The
    // warning must still be heard once.
    level->ToolPanel_Out();
    const char* warning = "BE CAREFUL THE WITCH IS BACK WITH THE MAGICAL TRICKS .mp3";
    EXPECT_EQ(audio().countOf("playEffect", warning), 1u);
    EXPECT_EQ(trackName(level->girl10()), "Happy");
    // The story layer must not be there at 4.8 s after the first board call and must be there at
    // 5.2 s.
    runFor(3.6);
    EXPECT_EQ(findByClass<Common_Ending_Story>(level), nullptr);
    runFor(0.4);
    EXPECT_NE(findByClass<Common_Ending_Story>(level), nullptr);
    runFor(0.4);
    EXPECT_FLOAT_EQ(level->boy()->getPositionX(), designPoint(1332, 0).x) << "both run off right";
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_EQ(audio().countOf("playEffect", warning), 1u);
}

TEST_F(Level10Test, TheBackKeyWaitsForTheCaptureClosesThePopUpThenLeaves) {
    Phase_10* level = openAwake();
    ASSERT_NE(level, nullptr);
    level->FoodOpen();
    ASSERT_TRUE(isFoodPopUp);
    ISCapture = true;
    back();
    EXPECT_NE(FoodPop10.get(), nullptr) << "nothing while a picture is captured";
    ISCapture = false;
    back();
    EXPECT_EQ(FoodPop10.get(), nullptr);
    EXPECT_FALSE(isFoodPopUp);
    // With the pop-up closed, the same key now leaves the level. The global references to its
    // parts must then read null, so that nothing reaches a level that is gone.
    back();
    runFor(2.0);
    EXPECT_EQ(screen(), "Level_Screen");
    EXPECT_EQ(Part10_call[1].get(), nullptr);
    EXPECT_EQ(Brush_Part[1].get(), nullptr);
}
