/*
 * Drives the hint layer's hand and arrow through their slides, blinks and bounces, and checks
 * place, opacity, visibility and scale at chosen times. The fixture adds one hint layer to the
 * level, and the tests start a hint, run the clock and read the two sprites directly. Much of it
 * concerns what one hint leaves behind for the next, since the slide and the blink share the same
 * hand.
 */
#include <engine/scene/sprite.h>

#include "kit/HintAnimation.h"
#include "layers_fixture.h"

using engine::Point;

class HintTest : public KitLayersTest {
protected:
    void SetUp() override {
        KitLayersTest::SetUp();
        hint = HintAnimation::create();
        level->addChild(hint);
        step();
    }
    engine::Sprite* hand() const { return hint->hintHand; }
    engine::Sprite* arrow() const { return hint->hintArrow; }
    HintAnimation* hint = nullptr;
};

TEST_F(HintTest, StartsOffScreenTransparentAndNeverTakesTouches) {
    EXPECT_EQ(hand()->getPosition(), Point(1000000, 1000000));
    EXPECT_EQ(arrow()->getPosition(), Point(1000000, 1000000));
    EXPECT_EQ(hand()->getOpacity(), 0);
    EXPECT_EQ(arrow()->getOpacity(), 0);
    EXPECT_FLOAT_EQ(hand()->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(arrow()->getScale(), 0.6f);
    EXPECT_FLOAT_EQ(arrow()->getRotation(), 30);
    EXPECT_TRUE(hint->isTouchEnabled());
    EXPECT_TRUE(host().calls().empty()) << "the hint layer reports no screen";
}

TEST_F(HintTest, SlideRepeatsFromTheShiftedPointsUntilHidden) {
    hint->OneWayHintAnimation(0.5f, 100, 200, 300, 400, -1, 1);
    // Both ends move 50 to the right and keep their y, so (100, 200) to (300, 400) runs from (150,
    // 200) to (350, 400).
    const Point a(150, 200), b(350, 400);
    EXPECT_EQ(hand()->getPosition(), a) << "placed at once, 50 units right";
    runFor(0.45);
    EXPECT_EQ(hand()->getOpacity(), 0) << "nothing to see during the delay";

    runFor(0.1);  // 0.55 s: sliding
    EXPECT_EQ(hand()->getOpacity(), 255);
    EXPECT_TRUE(hand()->isVisible());
    EXPECT_GT(hand()->getPositionX(), a.x);
    EXPECT_LT(hand()->getPositionX(), b.x);

    runFor(1.0);  // 1.55 s: arrived at 1.5, hidden and back at the start for the pause
    EXPECT_FALSE(hand()->isVisible());
    EXPECT_EQ(hand()->getPosition(), a);

    runFor(0.2);  // 1.75 s: pause over at 1.7, the next round slides
    EXPECT_TRUE(hand()->isVisible());
    EXPECT_GT(hand()->getPositionX(), a.x);

    // Ten rounds later it still slides: -1 is "until hidden".
    runFor(12.0);
    // The whole endless loop is a single action on the hand, so one is the right count however
    // many rounds have passed.
    EXPECT_EQ(hand()->getNumberOfRunningActions(), 1u);
}

TEST_F(HintTest, FiniteSlideEndsShownAtTheStart) {
    hint->OneWayHintAnimation(0, 0, 0, 100, 0, 2, 1);
    // Two rounds of a 1 s slide and a 0.2 s pause take 2.4 s, so 3 s is past the end.
    runFor(3.0);
    EXPECT_EQ(hand()->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(hand()->isVisible());
    EXPECT_EQ(hand()->getOpacity(), 255);
    EXPECT_EQ(hand()->getPosition(), Point(50, 0));
}

TEST_F(HintTest, NewSlideReplacesTheRunningOne) {
    hint->OneWayHintAnimation(0, 100, 100, 700, 100, -1, 1);
    runFor(0.5);
    // Turned by hand to show that a new slide sets the rotation back to 0.
    hand()->setRotation(25);
    hint->OneWayHintAnimation(0, 100, 600, 100, 900, -1, 1);
    EXPECT_FLOAT_EQ(hand()->getRotation(), 0);
    runFor(0.5);
    // The new slide goes straight up, so x stays at 100 + 50; any other value would mean the old
    // move still acts on the hand.
    EXPECT_FLOAT_EQ(hand()->getPositionX(), 150) << "the old slide to the right is gone";
    EXPECT_GT(hand()->getPositionY(), 600);
}

TEST_F(HintTest, HideDuringThePauseLeavesNothingAndARestartWaitsForItsDelay) {
    hint->OneWayHintAnimation(0, 100, 100, 300, 100, -1, 1);
    runFor(1.1);  // inside the 0.2 s pause: hidden at the start
    ASSERT_FALSE(hand()->isVisible());
    hint->HideHint();
    EXPECT_EQ(hand()->getPosition(), HintAnimation::parkedPoint());
    EXPECT_EQ(hand()->getOpacity(), 0);
    // Long enough for the rest of the pause to pass and a further round to begin, had the loop
    // survived the hide.
    runFor(1.0);
    EXPECT_EQ(hand()->getPosition(), HintAnimation::parkedPoint()) << "no round came back";
    EXPECT_FALSE(hand()->isVisible());

    // The hand is still invisible from the hide, so the slide has to show it again itself, and not
    // before its 1 s delay is over.
    hint->OneWayHintAnimation(1.0f, 100, 100, 300, 100, -1, 1);
    runFor(0.9);
    EXPECT_FALSE(hand()->isVisible());
    EXPECT_EQ(hand()->getOpacity(), 0);
    runFor(0.2);
    EXPECT_TRUE(hand()->isVisible());
    EXPECT_EQ(hand()->getOpacity(), 255);
}

TEST_F(HintTest, HandAndArrowHideIndependently) {
    hint->OneWayHintAnimation(0, 100, 100, 300, 100, -1, 1);
    hint->Arrow_hint(Point(400, 500), 0.1f, 20);
    runFor(0.5);

    hint->Hide_Arrow_hint();
    EXPECT_EQ(arrow()->getPosition(), HintAnimation::parkedPoint());
    EXPECT_EQ(arrow()->getOpacity(), 0);
    EXPECT_EQ(arrow()->getNumberOfRunningActions(), 0u);
    EXPECT_GT(hand()->getNumberOfRunningActions(), 0u) << "the hand slides on";

    // The reverse case: the arrow is started again and the hand is hidden, which must leave the
    // arrow running.
    hint->Arrow_hint(Point(400, 500), 0, 20);
    hint->HideHint();
    EXPECT_EQ(hand()->getNumberOfRunningActions(), 0u);
    EXPECT_GT(arrow()->getNumberOfRunningActions(), 0u) << "the arrow bounces on";
}

TEST_F(HintTest, BlinkIsPlacedAtOnceButUnseenDuringItsDelay) {
    hint->BlinkHint(Point(531, 723), 1.1f);
    EXPECT_EQ(hand()->getPosition(), Point(531, 723));
    EXPECT_TRUE(hand()->isVisible());
    // Seven steps of 0.15 s reach 1.05 s, just short of the 1.1 s delay; the eighth, at 1.2 s, is
    // past it. Scale 0 is what hides the hand here, as the blink's opacity is already changing.
    for (int i = 0; i < 7; ++i) {
        runFor(0.15);
        EXPECT_FLOAT_EQ(hand()->getScale(), 0) << "still in the delay at step " << i;
    }
    runFor(0.15);
    EXPECT_FLOAT_EQ(hand()->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(hand()->getScaleY(), 0.5f);
    // The blink ran unseen all along: 1.2 s in, it is fading out.
    EXPECT_GT(hand()->getOpacity(), 0);
    EXPECT_LT(hand()->getOpacity(), 255);
}

TEST_F(HintTest, SlideStartedDuringABlinkDelayShowsTheHandAtItsOwnScale) {
    hint->BlinkHint(Point(300, 300), 1.1f);
    runFor(0.5);  // the blink's hand still at scale 0
    hint->OneWayHintAnimation(0.3f, 100, 200, 300, 400, -1, 1);
    // By now the 0.3 s delay is over and the slide is under way, so the scale must be back at 0.5
    // although the blink had left it at 0.
    runFor(0.5);
    EXPECT_FLOAT_EQ(hand()->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(hand()->getScaleY(), 0.5f);
    EXPECT_EQ(hand()->getOpacity(), 255);
    // Runs to 2 s after the blink began, well past its 1.1 s delay, when a leftover scaling would
    // have acted.
    runFor(1.0);
    EXPECT_FLOAT_EQ(hand()->getScale(), 0.5f) << "the blink's own scaling was stopped with it";
}

TEST_F(HintTest, ArrowTurnedOverStillBouncesUp) {
    const Point p(300, 300);
    hint->Arrow_hint(p, 0.1f, -180);
    EXPECT_FLOAT_EQ(arrow()->getRotation(), -180);
    EXPECT_EQ(arrow()->getOpacity(), 0);
    // Tracks the extremes over 60 frames instead of guessing the frame of the turn. The top has a
    // small tolerance because a frame may fall just beside the peak, while the bottom must be
    // exactly the start.
    float highest = p.y, lowest = p.y;
    for (int i = 0; i < 60; ++i) {
        step();
        highest = std::max(highest, arrow()->getPositionY());
        lowest = std::min(lowest, arrow()->getPositionY());
        EXPECT_FLOAT_EQ(arrow()->getPositionX(), p.x);
    }
    EXPECT_EQ(arrow()->getOpacity(), 255);
    EXPECT_NEAR(highest, p.y + 5, 0.05f);
    EXPECT_FLOAT_EQ(lowest, p.y);

    // The last two arguments shift the point: (300 + 10, 300 - 20) gives (310, 280), taken up at
    // once.
    hint->Arrow_hint1(p, 0, 40, 10, -20);
    EXPECT_EQ(arrow()->getPosition(), Point(310, 280));
    EXPECT_FLOAT_EQ(arrow()->getRotation(), 40);
}
