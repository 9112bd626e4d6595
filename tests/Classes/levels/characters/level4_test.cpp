// Level 4 in the game harness: the princess of sprites, the feather, the
// five tools and the purse pop-up.

#include <engine/base/log.h>
#include <engine/base/random.h>
#include <engine/scene/layer.h>
#include <engine/scene/scene.h>
#include <engine/scene/sprite.h>
#include <engine/store/file_utils.h>
#include <gtest/gtest.h>

#include <string>

#include "kit/SettingPanel.h"
#include "levels/characters/Phase_4.h"
#include "levels/characters/Phase_4_Clothview.h"
#include "popups/Chotli_Popup.h"
#include "popups/Dress_Up.h"
#include "popups/Mack_Up.h"
#include "support/game/game_fixture.h"

using engine::Point;

namespace {
// Design coordinates, which the tests pass through designPoint or finger before touching. The five
// tool points are where each tool is picked up from the panel.
constexpr Point kNeedle{75, 815}, kLipstick{75, 657}, kPurse{75, 497}, kMagnet{75, 343}, kComb{75, 180};
// Entry 0 is a placeholder in both kRip and kPin, so that index k here is the same k as in
// level->rips, level->pinTaken and level->fallingPins. Loops over them therefore start at 1.
constexpr Point kRip[4] = {{}, {357, 385}, {397, 499}, {513, 382}};
constexpr Point kPin[6] = {{}, {358, 885}, {373, 584}, {269, 399}, {552, 464}, {524, 279}};
constexpr Point kFace{436, 662}, kLap{481, 440}, kHair{426, 849}, kPlateDrop{156, 289};
// The finger that puts a tool's hit area (finger + offset) on a design point.
Point finger(Point target, Point offset) { return designPoint(target.x - offset.x, target.y - offset.y); }
// Offset from the finger to the tool's hit area. For rip 1 at (357, 385) the needle's finger goes
// to (357 + 80, 385 - 150) = (437, 235); for pin 1 at (358, 885) the magnet's goes to (408, 850).
const Point kNeedleHit{-80, 150}, kMagnetHit{-50, 35};

// A null sprite reads as an empty name, so a comparison with a file name fails as an ordinary
// expectation instead of crashing the run.
std::string image(const engine::Sprite* s) { return s ? s->getFileName() : std::string(); }
}  // namespace

// Drives one Phase_4 through real touches and elapsed time. open() gives the sleeping level and
// awake() one whose tools can be picked; stitch(), pin() and openPurse() need the latter. The
// tests then read the level's own fields, where opacities just under 255 serve as progress marks
// rather than as something to see.
class Level4Test : public mvtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // MV_FIXTURES has to be a string literal, since it is joined to the folder names at
        // compile time. FileUtils is a singleton, so these paths outlive the test unless TearDown
        // puts "assets" back.
        engine::FileUtils::getInstance()->setSearchPaths({MV_FIXTURES "/popups", MV_FIXTURES "/front"});
    }
    void TearDown() override {
        GameTest::TearDown();
        engine::FileUtils::getInstance()->setSearchPaths({"assets"});
    }
    // Null when the running scene holds no Phase_4, which is why callers assert on the result
    // before using it.
    Phase_4* open() {
        launch();
        runScene(Phase_4::scene());
        return findByClass<Phase_4>(runningScene());
    }
    // The feather over her face at 5.5 s; the panel is in and settled 5.0 s later.
    double wake() {
        runFor(5.5);
        touchDown(designPoint(163, 530));
        touchMove(designPoint(300, 560));
        touchMove(designPoint(436, 580));
        // Taken after the last move and before the finger lifts, so the returned time is that of
        // the touch on her face, not of the end of the 5.5 s wait below.
        const double hit = now();
        touchUp(designPoint(436, 580));
        runFor(5.5);
        return hit;
    }
    // Passes a null level straight on without sending the wake-up touches, leaving the caller's
    // assertion to report it.
    Phase_4* awake() {
        Phase_4* level = open();
        if (level) wake();
        return level;
    }
    // The 2.0 s outlast the stitch: Niddle_Done falls due about 1.6 s after the hit and the needle
    // is back on the panel by 1.9 s. A shorter wait could make the next stitch() find no needle to
    // take.
    void stitch(int k) {
        drag(designPoint(kNeedle.x, kNeedle.y), finger(kRip[k], kNeedleHit), 0.3);
        runFor(2.0);
    }
    // The magnet to pin k, then to the plate (or let go over the floor).
    void pin(int k, bool toPlate) {
        touchDown(designPoint(kMagnet.x, kMagnet.y));
        touchMove(finger(kPin[k], kMagnetHit));
        // For the plate the magnet's hit area is aimed, so the finger goes to (156 + 50, 289 - 35)
        // = (206, 254). For the floor the finger itself goes to (650, 150), which puts the hit
        // area at (600, 185), well away from the plate.
        const Point end = toPlate ? finger(kPlateDrop, kMagnetHit) : designPoint(650, 150);
        touchMove(end);
        touchMove(end);
        touchUp(end);
        runFor(0.8);
    }
    // The finger ends at (481 + 20, 440 - 25) = (501, 415), which lays the purse's hit area on her
    // lap. Returns null if no pop-up came of it, so callers assert on this too.
    Phase_4_Clothview* openPurse() {
        drag(designPoint(kPurse.x, kPurse.y), finger(kLap, {-20, 25}), 0.3);
        runFor(1.0);
        return findByClass<Phase_4_Clothview>(runningScene());
    }
};

TEST_F(Level4Test, TheMouthLoopEndsForGoodAtTheFeathersTouchEvenWithACallPending) {
    Phase_4* level = open();
    ASSERT_NE(level, nullptr);
    // Sampled at 0.6 s and again at 1.6 s, one look at each of the loop's two pictures.
    runFor(0.6);
    EXPECT_EQ(image(level->lips.get()), "Lips_Sleep.png");
    runFor(1.0);
    EXPECT_EQ(image(level->lips.get()), "char4_Normal.png");
    EXPECT_TRUE(level->isScheduled("Open_Mouth"));
    wake();
    EXPECT_FALSE(level->isScheduled("Open_Mouth"));
    EXPECT_FALSE(level->isScheduled("Close_Mouth"));
    // A call already on its way finds her awake and does nothing.
    const std::string lips = image(level->lips.get());
    // Called directly to stand for callbacks that were due when the schedule was cancelled.
    // Neither may change the lips or schedule the other again, so the picture and both schedules
    // are looked at once more after 3.5 s.
    level->Open_Mouth();
    level->Close_Mouth();
    runFor(3.5);
    EXPECT_EQ(image(level->lips.get()), lips);
    EXPECT_FALSE(level->isScheduled("Open_Mouth"));
    EXPECT_FALSE(level->isScheduled("Close_Mouth"));
}

TEST_F(Level4Test, WakingRunsOnItsTimelineAndTheFeatherIsTakenOnlyWhileSheSleeps) {
    Phase_4* level = open();
    ASSERT_NE(level, nullptr);
    // At 4.7 s the feather is still on its way; the 0.8 s further down bring the clock to 5.5 s,
    // the same moment at which wake() takes it.
    runFor(4.7);
    // Still flying in: not to be taken.
    tap(level->feather->getPosition() + designPoint(0, 10));
    EXPECT_EQ(level->toolCode, 0);
    runFor(0.8);
    // Dropped short of her face it comes back, its shadow picture with it.
    drag(designPoint(163, 530), designPoint(250, 560), 0.2);
    EXPECT_EQ(level->feather->getPosition(), designPoint(163, 510));
    EXPECT_EQ(image(level->feather.get()), "phase4_feather.png");
    EXPECT_EQ(level->toolCode, 0);

    // Counted beforehand, so the check below is on the increase and does not depend on what was
    // played earlier.
    const size_t happy = audio().countOf("playEffect", "Girl_Happy.mp3");
    runFor(0.3);
    touchDown(designPoint(163, 530));
    touchMove(designPoint(436, 580));
    touchUp(designPoint(436, 580));
    EXPECT_EQ(level->feather->getOpacity(), 254);
    EXPECT_EQ(level->toolCode, Phase_4::InAction);
    // While it wiggles over her face a second grab finds nothing to take.
    touchDown(level->feather->getPosition() + designPoint(0, 10));
    touchUp(level->feather->getPosition() + designPoint(0, 10));
    EXPECT_EQ(level->toolCode, Phase_4::InAction);
    // The waits from here add up to 0.35 + 2.2 + 1.6 + 0.9 = 5.05 s after the touch, just past the
    // 5.0 s that wake() counts on. Lengthening one stage of the waking breaks the checks here
    // first.
    runFor(0.35);
    EXPECT_EQ(audio().countOf("playEffect", "Girl_Happy.mp3"), happy + 1);
    EXPECT_EQ(image(level->lips.get()), "4Img_Happy.png");
    EXPECT_EQ(image(level->eyelidL.get()), "Eye_ani_L_04.png");
    // Now 2.55 s after the touch: the lids start at 2.2 s and need 4 x 0.05 = 0.2 s, so they are
    // open from 2.4 s.
    runFor(2.2);  // OpenCharEyes at 2.2 s, four frames of 0.05 s
    EXPECT_EQ(image(level->eyelidL.get()), "Eye_ani_L_01.png");
    EXPECT_EQ(image(level->eyelidR.get()), "Eye_ani_R_01.png");
    EXPECT_EQ(image(level->lips.get()), "4Img_Happy.png");
    runFor(1.6);  // the plate leaves in 1.5 s, then the sad face
    EXPECT_EQ(image(level->eyebrowL.get()), "Eyebrow_Sad.png");
    EXPECT_EQ(image(level->lips.get()), "DressUp_char_SadLips0.png");
    runFor(0.9);  // the panel 0.5 s later, in 0.2 s
    EXPECT_EQ(level->panel->getPosition(), designPoint(104, 504));
    EXPECT_TRUE(level->isScheduled("Call_EyeBlink"));
    // Awake, the feather is no longer a tool.
    runFor(2.0);
    tap(level->feather->getPosition() + designPoint(0, 10));
    // InAction is left over from the waking and holds until a tool is picked, so an unchanged code
    // means the tap took nothing.
    EXPECT_EQ(level->toolCode, Phase_4::InAction);
    // The first tool picked turns the sad face to the normal one, once.
    touchDown(designPoint(kComb.x, kComb.y));
    EXPECT_EQ(image(level->eyebrowL.get()), "Eyebrow_Normal.png");
    EXPECT_EQ(level->floorItems[5]->getOpacity(), 254);
    touchUp(designPoint(kComb.x, kComb.y));
}

TEST_F(Level4Test, PromptsAndPraiseSkipWhileTheVoiceLockHolds) {
    Phase_4* level = open();
    ASSERT_NE(level, nullptr);
    // 5.3 + 2.2 = 7.5 s, so at 8.0 s the lock is free; otherwise the first row would stop at its
    // assertion.
    runFor(8.0);  // the feather prompt at 5.3 s and its 2.2 s lock are over
    struct Row {
        int step;
        const char* line;
        float lock;
    };
    // The space before .mp3 in some names belongs to the file name and has to match exactly. The
    // last number is how many seconds that prompt holds the voice lock.
    const Row rows[] = {{1, "USE THE FEATHER TO WAKE UP .mp3", 2.2f},
                        {2, "LET'S STITCH THE DRESS .mp3", 1.7f},
                        {3, "USE THE MAGNET TO TAKE THE PINS OUT.mp3", 2.2f},
                        {4, "LET'S COMB AND BRUSH HER HAIR NOW .mp3", 2.3f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        ASSERT_FALSE(level->voiceLock);
        // The feather line has already played once by itself, so each row compares with its own
        // starting count rather than with zero.
        const size_t before = audio().countOf("playEffect", r.line);
        level->voiceStep = r.step;
        level->Vocal_play();
        EXPECT_EQ(audio().countOf("playEffect", r.line), before + 1);
        EXPECT_TRUE(level->voiceLock);
        level->Vocal_play();
        level->Appriciation();
        EXPECT_EQ(audio().countOf("playEffect", r.line), before + 1) << "skipped under the lock";
        // Brackets the lock from both sides. For the 1.7 s row it must still hold at 1.65 s and be
        // free at 1.75 s.
        runFor(r.lock - 0.05);
        EXPECT_TRUE(level->voiceLock);
        runFor(0.1);
        EXPECT_FALSE(level->voiceLock);
    }
    // Praise by parity, under a 2.0 s lock that also holds the prompts back.
    const size_t praise = audio().countOf("playEffect", "YOU DID A GREAT JOB .mp3") +
                          audio().countOf("playEffect", "WELL DONE .mp3");
    level->Appriciation();
    level->voiceStep = 2;
    level->Vocal_play();
    EXPECT_EQ(audio().countOf("playEffect", "YOU DID A GREAT JOB .mp3") +
                  audio().countOf("playEffect", "WELL DONE .mp3"),
              praise + 1);
    // The single play is the one from the table above. A second would mean that the call just made
    // got past the praise lock.
    EXPECT_EQ(audio().countOf("playEffect", "LET'S STITCH THE DRESS .mp3"), 1u);
    level->voiceStep = 5;
    // Outlasts the 2.0 s praise lock, so that the silence for step 5 comes from the step and not
    // from the lock.
    runFor(2.1);
    level->Vocal_play();
    EXPECT_FALSE(level->voiceLock) << "no prompt for another step";
}

TEST_F(Level4Test, TheReleaseStateMachineOverTheCodes) {
    Phase_4* level = awake();
    ASSERT_NE(level, nullptr);
    // A tool let go short of its target: home, the tap lock for 0.3 s.
    drag(designPoint(kLipstick.x, kLipstick.y), designPoint(300, 300), 0.2);
    EXPECT_EQ(level->toolCode, 0);
    EXPECT_TRUE(level->tapLock);
    tap(designPoint(kLipstick.x, kLipstick.y));
    EXPECT_EQ(level->toolCode, 0) << "inside the tap lock";
    runFor(0.35);
    EXPECT_FALSE(level->tapLock);
    runFor(0.5);
    // A tool has two sprites: the one in use, parked far off screen at (10000, 10000) while idle,
    // and the icon on the panel. Both are checked, since a tool is home only when they have
    // changed places.
    EXPECT_EQ(level->inUse[Phase_4::Lipstick]->getPosition(), designPoint(10000, 10000));
    EXPECT_TRUE(level->icons[Phase_4::Lipstick]->isVisible());

    // A stitch: code 100; the needle cannot be taken again while it stitches,
    // another tool can, and Niddle_Done then leaves that tool in the hand.
    touchDown(designPoint(kNeedle.x, kNeedle.y));
    touchMove(finger(kRip[2], kNeedleHit));
    // The hit is registered during the move, before the finger lifts: the rip already shows its
    // mark of 254 here.
    EXPECT_EQ(level->toolCode, Phase_4::InAction);
    EXPECT_EQ(level->rips[2]->getOpacity(), 254);
    touchUp(finger(kRip[2], kNeedleHit));
    runFor(0.3);
    tap(designPoint(kNeedle.x, kNeedle.y));
    EXPECT_EQ(level->toolCode, Phase_4::InAction);
    touchDown(designPoint(kMagnet.x, kMagnet.y));
    EXPECT_EQ(level->toolCode, Phase_4::Magnet);
    // 0.3 + 1.3 = 1.6 s after the hit. By now the magnet is in the hand, and Niddle_Done must
    // reset neither its code nor the tap lock.
    runFor(1.3);  // Niddle_Done falls due
    EXPECT_EQ(level->toolCode, Phase_4::Magnet);
    EXPECT_FALSE(level->tapLock);
    runFor(0.3);
    EXPECT_TRUE(level->icons[Phase_4::Needle]->isVisible()) << "the needle is home all the same";
    // A cancelled touch ends like a lifted one.
    touchCancel(designPoint(200, 200));
    EXPECT_EQ(level->toolCode, 0);
    // Waits out the 0.3 s tap lock that follows a release; without it the comb could not be
    // picked.
    runFor(0.4);

    // A pop-up tool stays at 100 until the next pick.
    drag(designPoint(kComb.x, kComb.y), finger(kHair, {-15, 35}), 0.3);
    EXPECT_EQ(level->toolCode, Phase_4::InAction);
    runFor(1.2);
    EXPECT_TRUE(isHairOpen);
    ASSERT_NE(ChotliPop.get(), nullptr);
    EXPECT_EQ(level->getChildByTag(PopupTag), ChotliPop.get());
    EXPECT_EQ(level->toolCode, Phase_4::InAction);
    // Rip 1 has not been touched in this test, so 255 shows that the drag never reached it.
    drag(designPoint(kNeedle.x, kNeedle.y), finger(kRip[1], kNeedleHit), 0.3);
    EXPECT_EQ(level->rips[1]->getOpacity(), 255) << "nothing answers under the pop-up";
    back();
    runFor(0.1);
    EXPECT_FALSE(isHairOpen);
    EXPECT_EQ(ChotliPop.get(), nullptr) << "the global is cleared with the pop-up";
}

TEST_F(Level4Test, ThreeStitchesCountTheNeedleOnce) {
    Phase_4* level = awake();
    ASSERT_NE(level, nullptr);
    for (int k : {1, 2}) stitch(k);
    EXPECT_EQ(level->rips[1]->getOpacity(), 254);
    EXPECT_FALSE(level->columnDone(1));
    // The stitch prompt plays only while all three rips are open.
    const size_t prompts = audio().countOf("playEffect", "LET'S STITCH THE DRESS .mp3");
    // Longer than the longest prompt lock, 2.3 s. The missing prompt is then due to the closed
    // rips and not to the voice lock.
    runFor(2.5);
    touchDown(designPoint(kNeedle.x, kNeedle.y));
    touchUp(designPoint(kNeedle.x, kNeedle.y));
    EXPECT_EQ(audio().countOf("playEffect", "LET'S STITCH THE DRESS .mp3"), prompts);
    runFor(0.5);
    stitch(3);
    // The first rip's opacity also marks the whole task: 254 after the first two stitches, 253
    // once the third has closed the last rip and column 1 is credited.
    EXPECT_EQ(level->rips[1]->getOpacity(), 253);
    EXPECT_TRUE(level->columnDone(1));
    // Row 4 is this level and column 2 the make-up, so stitching must leave it at 0.
    EXPECT_EQ(Treatment_Donetool[4][2], 0);
    // A closed rip is not hit again.
    const size_t stitches = audio().countOf("playEffect", "needle sound.mp3");
    stitch(2);
    EXPECT_EQ(audio().countOf("playEffect", "needle sound.mp3"), stitches);
}

TEST_F(Level4Test, PinsCountOnThePlateAndWhenLetFall) {
    Phase_4* level = awake();
    ASSERT_NE(level, nullptr);
    const size_t plated = audio().countOf("playEffect", "put in plate.mp3");
    // Three pins go to the plate, one falls and one more goes to the plate. The fallen one counts
    // as taken, so column 4 is credited at the fifth pin and not before.
    for (int k = 1; k <= 3; ++k) pin(k, true);
    EXPECT_EQ(audio().countOf("playEffect", "put in plate.mp3"), plated + 3);
    pin(4, false);
    EXPECT_TRUE(level->fallingPins[4]->isVisible()) << "it falls";
    EXPECT_FALSE(level->columnDone(4));
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(level->pinTaken[k]);
    pin(5, true);
    EXPECT_TRUE(level->columnDone(4));
    runFor(1.0);
    EXPECT_FALSE(level->inUse[Phase_4::Magnet]->isVisible()) << "the magnet flew home at the last drop";
    // Nothing left to pick.
    pin(5, true);
    // With no pin left the magnet does not stay in the hand or turn to InAction; the release
    // leaves the code at 0.
    EXPECT_EQ(level->toolCode, 0);
}

TEST_F(Level4Test, ShowMakeupAppliesEachChoiceAndCountsOnce) {
    Phase_4* level = awake();
    ASSERT_NE(level, nullptr);
    struct Row {
        int lips, blush, sticker, lower, upper, glitter;
        Point stickerAt;
    };
    // A 0 hides a layer, except for the lips, where it is a picture of its own. Sticker 3 sits at
    // (493, 674) and sticker 4 at (381, 674); the last row has no sticker and expects the position
    // left by the row before.
    const Row rows[] = {
        {2, 1, 3, 0, 2, 0, {493, 674}}, {0, 0, 4, 1, 0, 5, {381, 674}}, {1, 3, 0, 0, 0, 0, {381, 674}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sticker);
        SelectedLips = r.lips;
        SelectedBlush = r.blush;
        SelectedSticker = r.sticker;
        SelectedEyelower = r.lower;
        SelectedEyeupper = r.upper;
        SelectedGlitter = r.glitter;
        Which_Level = 9;  // the level writes its own row whatever the global says
        level->Show_Makeup();
        EXPECT_EQ(image(level->lips.get()), "DressUp_char_SadLips" + std::to_string(r.lips) + ".png");
        EXPECT_EQ(level->blush->isVisible(), r.blush != 0);
        EXPECT_EQ(level->sticker->isVisible(), r.sticker != 0);
        EXPECT_EQ(level->sticker->getPosition(), designPoint(r.stickerAt.x, r.stickerAt.y));
        EXPECT_EQ(level->eyeLower->isVisible(), r.lower != 0);
        EXPECT_EQ(level->eyeUpper->isVisible(), r.upper != 0);
        EXPECT_EQ(level->glitter->isVisible(), r.glitter != 0);
        if (r.blush) {
            EXPECT_EQ(image(level->blush.get()), "4Char_Blush" + std::to_string(r.blush) + ".png");
        }
        EXPECT_FALSE(level->eyeDirt->isVisible());
        EXPECT_FALSE(level->lipsDirt->isVisible());
        // Still 254 after the second and third rows, so repeated make-up does not lower the mark
        // again.
        EXPECT_EQ(level->faceTarget->getOpacity(), 254);
        runFor(1.5);
    }
    // 1 after three applications: the credit is set once, not added up. Row 9 stays 0 although
    // Which_Level pointed at it.
    EXPECT_EQ(Treatment_Donetool[4][2], 1);
    EXPECT_EQ(Treatment_Donetool[9][2], 0);
    // A 0 keeps the layer's last picture, hidden.
    EXPECT_EQ(image(level->glitter.get()), "4Char_Glitter5.png");
}

TEST_F(Level4Test, TheBraidTakesOnlyStylesOneToFour) {
    Phase_4* level = awake();
    ASSERT_NE(level, nullptr);
    // A style out of range is logged and refused before it has any effect: no braid, no mark on
    // hairTarget and no credit. The valid style that follows on the same level shows that the
    // refusal does not block later choices.
    SelectedChotli = 7;
    level->Show_HairStyle();
    EXPECT_TRUE(engine::logbook::contains("Phase_4: no braid style 7"));
    EXPECT_FALSE(level->braid->isVisible());
    EXPECT_EQ(level->hairTarget->getOpacity(), 255);
    EXPECT_FALSE(level->columnDone(5));
    SelectedChotli = 3;
    level->Show_HairStyle();
    EXPECT_TRUE(level->braid->isVisible());
    EXPECT_EQ(image(level->braid.get()), "4Char_Chotli3.png");
    EXPECT_EQ(level->braid->getPosition(), designPoint(492, 603));
    // The braid brings its own back hair and hides the side and top hair, so a style change
    // touches four sprites together.
    EXPECT_EQ(image(level->backHair.get()), "Hair_31.png");
    EXPECT_FALSE(level->sideHair->isVisible());
    EXPECT_FALSE(level->topHair->isVisible());
    EXPECT_TRUE(level->columnDone(5));
}

TEST_F(Level4Test, TheEndNeedsAllFiveRunsOnceAndHandsOverWithTouchOff) {
    Phase_4* level = awake();
    ASSERT_NE(level, nullptr);
    // Credits four columns directly instead of playing the tasks. Column 5, the hair, is left
    // open, so the call that follows must not start the end.
    for (int k = 1; k <= 4; ++k) level->credit(k);
    level->Treatment_Bord_done();
    runFor(1.2);
    EXPECT_EQ(audio().countOf("playEffect", "IN THE END4.mp3"), 0u);
    SelectedChotli = 1;
    SelectedLips = 3;
    level->Show_HairStyle();
    // The line is due at 0.4 + 1.0 = 1.4 s, so the samples at 1.3 s and 1.5 s catch it on either
    // side.
    runFor(1.3);
    EXPECT_EQ(audio().countOf("playEffect", "IN THE END4.mp3"), 0u) << "0.4 s, then 1.0 s";
    runFor(0.2);
    EXPECT_EQ(audio().countOf("playEffect", "IN THE END4.mp3"), 1u);
    // The closing face keeps the chosen lipstick: SelectedLips is 3, so the normal lips carry a 3
    // as well.
    EXPECT_EQ(image(level->lips.get()), "DressUp_char_NormalLips3.png");
    // Both ways into the end are tried again while the first run is still under way. Neither may
    // play the line twice.
    level->ToolPanel_Out();
    level->Treatment_Bord_done();
    runFor(1.5);
    EXPECT_EQ(audio().countOf("playEffect", "IN THE END4.mp3"), 1u) << "the end runs once";
    runFor(3.5);
    ASSERT_NE(DressupPop.get(), nullptr);
    EXPECT_TRUE(isDressup);
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_EQ(level->princess->getScaleX(), 0);
    EXPECT_EQ(level->princess->getPosition(), designPoint(10000, 10000));
}

TEST_F(Level4Test, LeavingInTheBoardsSqueezeClearsIsTreatment) {
    Phase_4* level = open();
    ASSERT_NE(level, nullptr);
    runFor(3.1);
    tap(level->boardButtonSprite()->getPosition());
    EXPECT_TRUE(isTreatment);
    // Sent with no time in between, so the board button is still in its squeeze and the board has
    // not opened. The flag is already true by then, and leaving has to clear it.
    back();
    runFor(2.0);
    EXPECT_FALSE(isTreatment);
    EXPECT_EQ(screen(), "Level_Screen");
    EXPECT_EQ(findClass("Treatment_Bord"), nullptr);
}

// --- the purse pop-up

class PurseTest : public Level4Test {
protected:
    // Drags thing i to the container where it belongs: basketKind picks both the array to take
    // from and the drop point. Positions are local to the pop-up, so they are converted to world
    // space before being touched. Indices run from 1 to 4.
    void put(Phase_4_Clothview* p, bool basketKind, int i) {
        const Point from =
            p->convertToWorldSpace((basketKind ? p->looseBasket : p->loosePurse)[i]->getPosition());
        const Point to = basketKind ? designPoint(501, 225) : designPoint(219, 211);
        drag(from, to, 0.2);
        runFor(0.3);
    }
};

TEST_F(PurseTest, EightRightDropsEndItAndSevenDoNot) {
    Phase_4* level = awake();
    ASSERT_NE(level, nullptr);
    Phase_4_Clothview* p = openPurse();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(isPurseOpen);
    EXPECT_EQ(PursePop.get(), p);
    EXPECT_EQ(level->getChildByTag(PopupTag), p);
    EXPECT_EQ(analytics().back(), "morrowvale_Phase_4_Clothview");
    for (int i = 1; i <= 4; ++i) put(p, true, i);
    for (int i = 1; i <= 3; ++i) put(p, false, i);
    // Each right drop takes 1 off its container's opacity: 255 - 4 = 251 for the basket and 255 -
    // 3 = 252 for the purse.
    EXPECT_EQ(p->basketTarget->getOpacity(), 251);
    EXPECT_EQ(p->purseTarget->getOpacity(), 252);
    // Longer than the 1.5 s the ending takes after the last drop, so seven drops really do not
    // start it.
    runFor(2.0);
    EXPECT_FALSE(isPurseDone);
    EXPECT_FALSE(engine::logbook::contains("Phase_4::Hide_FloorClothes"));
    put(p, false, 4);
    // put() has already let 0.3 s pass since the drop, so this is 1.3 s after it: the contents
    // show, but the task is not yet done. The next 0.3 s reach 1.6 s.
    runFor(1.0);
    EXPECT_TRUE(p->basketContent[1]->isVisible());
    EXPECT_FALSE(isPurseDone);
    runFor(0.3);  // 1.5 s after the eighth
    EXPECT_TRUE(isPurseDone);
    EXPECT_TRUE(engine::logbook::contains("Phase_4::Hide_FloorClothes"));
    EXPECT_FALSE(isPurseOpen);
    EXPECT_TRUE(level->columnDone(3));
    EXPECT_EQ(level->floorItems[1]->getScaleX(), 0);
    EXPECT_TRUE(level->lapPurse->isVisible());
    EXPECT_EQ(level->lapTarget->getOpacity(), 254);
    runFor(1.8);
    EXPECT_EQ(PursePop.get(), nullptr);
    EXPECT_EQ(findClass("Phase_4_Clothview"), nullptr);
}

TEST_F(PurseTest, TheWrongContainerSpeaksUnderItsLockAndTheThingStaysInTheHand) {
    Phase_4* level = awake();
    ASSERT_NE(level, nullptr);
    Phase_4_Clothview* p = openPurse();
    ASSERT_NE(p, nullptr);
    // Either line may be spoken, so the tests count the two together.
    auto wrongLines = [this] {
        return audio().countOf("playEffect", "TRY AGAIN .mp3") +
               audio().countOf("playEffect", "AW THAT'S THE WRONG BASKET .mp3");
    };
    const Point home = p->looseBasket[3]->getPosition();
    touchDown(p->convertToWorldSpace(home));
    // Picked: a second pick during its bounce is refused (checked below by the code).
    EXPECT_EQ(p->dragCode, 103);
    // Over the purse, the wrong place for a basket thing. The answer comes on the move, with no
    // release needed.
    touchMove(designPoint(219, 211));
    EXPECT_EQ(wrongLines(), 1u);
    EXPECT_EQ(p->dragCode, 103) << "still in the hand";
    touchMove(designPoint(230, 215));
    EXPECT_EQ(wrongLines(), 1u) << "inside the lock";
    runFor(1.8);
    touchMove(designPoint(219, 211));
    EXPECT_EQ(wrongLines(), 2u);
    EXPECT_EQ(p->purseTarget->getOpacity(), 255);
    // Let go anywhere else: home at once.
    touchMove(designPoint(400, 400));
    touchUp(designPoint(400, 400));
    EXPECT_EQ(p->dragCode, 0);
    EXPECT_TRUE(p->looseBasket[3]->isVisible());
    // The thing returns to its home cut to whole numbers, so a home x of 120.7 would be expected
    // back as 120. Comparing with home itself could fail on the fraction.
    EXPECT_EQ(p->looseBasket[3]->getPosition(), Point(static_cast<float>(static_cast<int>(home.x)),
                                                      static_cast<float>(static_cast<int>(home.y))));
    EXPECT_FALSE(p->draggedBasket[3]->isVisible());
    // A thing still running its pick bounce cannot be picked again.
    touchDown(p->convertToWorldSpace(p->looseBasket[3]->getPosition()));
    touchUp(p->convertToWorldSpace(p->looseBasket[3]->getPosition()));
    // No time passes between the two touches, so the bounce from the first is still running.
    touchDown(p->convertToWorldSpace(p->looseBasket[3]->getPosition()));
    EXPECT_EQ(p->dragCode, 0);
    touchUp(p->convertToWorldSpace(p->looseBasket[3]->getPosition()));
    // Its own back key does nothing; the scene's closes it.
    p->keyBackClicked();
    EXPECT_EQ(findClass("Phase_4_Clothview"), p);
}

TEST_F(PurseTest, AnEarlyCloseHidesTheLapPurseOnlyBeforeTheTaskIsCounted) {
    Phase_4* level = awake();
    ASSERT_NE(level, nullptr);
    Phase_4_Clothview* p = openPurse();
    ASSERT_NE(p, nullptr);
    // Shown by hand, so that the close has something to hide and the strap something to keep.
    level->lapPurse->setVisible(true);
    level->purseStrap->setVisible(true);
    tap(p->convertToWorldSpace(p->closeButton->getPosition()));
    EXPECT_FALSE(level->lapPurse->isVisible());
    EXPECT_TRUE(level->purseStrap->isVisible()) << "the strap keeps its visibility";
    EXPECT_EQ(p->closeButton->getOpacity(), 254);
    runFor(0.75);
    EXPECT_EQ(findClass("Phase_4_Clothview"), nullptr);
    EXPECT_FALSE(isPurseOpen);
    EXPECT_FALSE(level->columnDone(3));

    // Done once; opened again and closed early, the purse stays on her lap.
    level->Hide_FloorClothes();
    EXPECT_TRUE(level->columnDone(3));
    runFor(2.0);
    p = openPurse();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->basketTarget->getOpacity(), 255) << "each opening starts afresh";
    EXPECT_FALSE(isPurseDone);
    tap(p->convertToWorldSpace(p->closeButton->getPosition()));
    EXPECT_TRUE(level->lapPurse->isVisible());
    runFor(0.75);
    EXPECT_FALSE(isPurseOpen);
}

TEST_F(PurseTest, OverAnotherSceneItSortsAndClosesWithoutReachingIt) {
    launch();
    engine::Scene* scene = engine::Scene::create();
    // A plain layer with no Phase_4 above the pop-up. The flag is set by hand below because there
    // is no level here to set it.
    engine::Layer* other = engine::Layer::create();
    scene->addChild(other);
    runScene(scene);
    isPurseOpen = true;
    Phase_4_Clothview* p = Phase_4_Clothview::create();
    ASSERT_NE(p, nullptr);
    other->addChild(p, 1000, PopupTag);
    runFor(0.6);
    for (int i = 1; i <= 4; ++i) put(p, true, i);
    for (int i = 1; i <= 4; ++i) put(p, false, i);
    runFor(1.5);
    EXPECT_TRUE(isPurseDone);
    // The finish finds no level to report to, logs that and still closes the pop-up and clears
    // isPurseOpen.
    EXPECT_TRUE(engine::logbook::contains("Phase_4_Clothview: no purse scene under the pop-up"));
    runFor(1.8);
    EXPECT_EQ(findClass("Phase_4_Clothview"), nullptr);
    EXPECT_FALSE(isPurseOpen);
}
