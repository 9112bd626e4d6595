// The curve table and eases running on nodes.

#include <gtest/gtest.h>

#include "action_test_support.h"

using namespace engine;

namespace {

// Checks the easing curves in two stages: first easeValue alone, as a plain function of time and
// parameter, then eases wrapped around actions on nodes. In the second stage the node runs the
// ease, which passes the eased time to the inner action, so steps inside a sequence come at
// shifted frames and positions may leave the range between start and end. Frames are 1/60 s, so an
// action of one second ends at step 60. This list feeds the test of the end values; a curve left
// out of it goes unchecked there.
constexpr EaseCurve kAllCurves[] = {
    EaseCurve::Linear,        EaseCurve::In,           EaseCurve::Out,           EaseCurve::InOut,
    EaseCurve::BackIn,        EaseCurve::BackOut,      EaseCurve::BackInOut,     EaseCurve::BounceIn,
    EaseCurve::BounceOut,     EaseCurve::BounceInOut,  EaseCurve::Elastic,       EaseCurve::ElasticIn,
    EaseCurve::ElasticOut,    EaseCurve::ElasticInOut, EaseCurve::ExponentialIn, EaseCurve::ExponentialOut,
    EaseCurve::ExponentialInOut, EaseCurve::SineIn,    EaseCurve::SineOut,       EaseCurve::SineInOut,
};

TEST(EaseCurves, StandardValues) {
    struct Case {
        EaseCurve curve;
        float param;
        float t;
        double expected;
    };
    // Some rows by hand: In with rate 2 is 0.5 squared, Out with rate 2 is the square root of
    // 0.25, and ExponentialIn is 2 to the power of 10 * (0.5 - 1), or 1/32. In ElasticOut the
    // period decides where the wave stands: at t = 0.5 a period of 0.3 gives 1 + 1/32 * 0.5, and a
    // period of 1 gives 1 + 1/32.
    const Case cases[] = {
        {EaseCurve::In, 2, 0.5f, 0.25},
        {EaseCurve::In, 3, 0.5f, 0.125},
        {EaseCurve::Out, 2, 0.25f, 0.5},
        {EaseCurve::InOut, 2, 0.25f, 0.125},
        {EaseCurve::InOut, 2, 0.75f, 0.875},
        {EaseCurve::BackIn, 0, 0.5f, -0.0876975},
        {EaseCurve::BackOut, 0, 0.5f, 1.0876975},
        {EaseCurve::BackInOut, 0, 0.25f, -0.0996818},
        {EaseCurve::BackInOut, 0, 0.75f, 1.0996818},
        {EaseCurve::BounceOut, 0, 0.2f, 0.3025},
        {EaseCurve::BounceOut, 0, 0.5f, 0.765625},
        {EaseCurve::BounceOut, 0, 0.8f, 0.94},
        {EaseCurve::BounceIn, 0, 0.5f, 0.234375},
        {EaseCurve::BounceInOut, 0, 0.25f, 0.1171875},
        {EaseCurve::BounceInOut, 0, 0.75f, 0.8828125},
        {EaseCurve::ElasticOut, 0.3f, 0.5f, 1.015625},
        {EaseCurve::ElasticOut, 1.0f, 0.5f, 1.03125},
        {EaseCurve::ElasticIn, 0.3f, 0.5f, -0.015625},
        {EaseCurve::ElasticInOut, 0.3f, 0.25f, -0.0078125},
        {EaseCurve::ExponentialIn, 0, 0.5f, 0.03125},
        {EaseCurve::ExponentialOut, 0, 0.5f, 0.96875},
        {EaseCurve::ExponentialInOut, 0, 0.25f, 0.015625},
        {EaseCurve::ExponentialInOut, 0, 0.75f, 0.984375},
        {EaseCurve::SineIn, 0, 0.5f, 0.29289322},
        {EaseCurve::SineOut, 0, 0.5f, 0.70710678},
        {EaseCurve::SineInOut, 0, 0.25f, 0.14644661},
        // The plain elastic ease has no curve.
        {EaseCurve::Elastic, 0.3f, 0.3f, 0.3},
        {EaseCurve::Elastic, 1.0f, 0.77f, 0.77},
        {EaseCurve::Linear, 0, 0.4f, 0.4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(easeValue(c.curve, c.t, c.param), c.expected, 1e-6)
            << easeClassName(c.curve) << " at " << c.t << " with " << c.param;
}

TEST(EaseCurves, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (EaseCurve c : kAllCurves) {
        float p = defaultEaseParam(c);
        // Compared exactly, since a bare formula can miss the ends: 2 to the power of 10 * (t - 1)
        // is about 0.001 at t = 0, which would nudge a node as it starts.
        EXPECT_EQ(easeValue(c, 0, p), 0.0f) << easeClassName(c);
        EXPECT_EQ(easeValue(c, 1, p), 1.0f) << easeClassName(c);
        // Degenerate rates and periods fall back instead of dividing by zero.
        EXPECT_TRUE(std::isfinite(easeValue(c, 0.3f, 0))) << easeClassName(c);
    }
}

TEST(EaseCurves, ReversesMirrorInAndOut) {
    const std::pair<EaseCurve, EaseCurve> pairs[] = {
        {EaseCurve::In, EaseCurve::Out},
        {EaseCurve::BackIn, EaseCurve::BackOut},
        {EaseCurve::BounceIn, EaseCurve::BounceOut},
        {EaseCurve::ElasticIn, EaseCurve::ElasticOut},
        {EaseCurve::ExponentialIn, EaseCurve::ExponentialOut},
        {EaseCurve::SineIn, EaseCurve::SineOut},
    };
    for (auto [in, out] : pairs) {
        EXPECT_EQ(reversedCurve(in), out);
        EXPECT_EQ(reversedCurve(out), in);
    }
    // Curves that are symmetric about their middle, and the elastic one that is a straight line,
    // are their own mirror.
    for (EaseCurve c : {EaseCurve::InOut, EaseCurve::BackInOut, EaseCurve::Elastic, EaseCurve::SineInOut})
        EXPECT_EQ(reversedCurve(c), c);
}

class Eases : public mvtest::ActionTest {};

TEST_F(Eases, PlainElasticEaseRunsLinearly) {
    node->runAction(EaseElastic::create(MoveTo::create(1, {100, 0}), 0.3f));
    for (int f = 1; f <= 60; ++f) {
        step();
        ASSERT_NEAR(node->getPositionX(), 100.0 * f / 60, 1e-3) << "frame " << f;
    }
}

TEST_F(Eases, EasedActionsLandExactlyAndOvershootOnTheWay) {
    struct Case {
        const char* name;
        std::function<ActionInterval*(ActionInterval*)> wrap;
        double lowest, highest;  // bounds that the x position passes
    };
    const Case cases[] = {
        {"elastic out, period 1", [](ActionInterval* a) { return EaseElasticOut::create(a, 1.0f); }, 0, 102},
        {"elastic in-out", [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.3f); }, -0.5, 100.5},
        {"back in", [](ActionInterval* a) { return EaseBackIn::create(a); }, -8.5, 100},
        {"back out", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0, 108.5},
        {"bounce out", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0, 100},
        {"exponential out", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 0, 100},
        {"sine in-out", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0, 100},
        {"in, rate 3", [](ActionInterval* a) { return EaseIn::create(a, 3); }, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        n->runAction(c.wrap(MoveTo::create(1, {100, 0})));
        double lo = 0, hi = 0;
        for (int f = 0; f < 60; ++f) {
            step();
            lo = std::min(lo, double(n->getPositionX()));
            hi = std::max(hi, double(n->getPositionX()));
        }
        EXPECT_EQ(n->getPositionX(), 100.0f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        // The bounds have to be reached, not kept. A move that lands meets 0 and 100 anyway, while
        // -8.5 and 108.5 demand a real swing past the ends: back in dips to about -10 near t =
        // 0.42.
        EXPECT_LE(lo, c.lowest);
        EXPECT_GE(hi, c.highest);
    }
}

TEST_F(Eases, EaseOverASequenceRunsItsStepsAtTheEasedTime) {
    std::vector<unsigned long> fired;
    // Rate 2 squares the time: step 42 gives 0.7 * 0.7 = 0.49, still inside the first move, so the
    // callback in the middle of the sequence comes at frame 43 and not at 30.
    node->runAction(EaseIn::create(Sequence::create(MoveTo::create(0.5f, {100, 0}), recordFrame(&fired),
                                                    MoveTo::create(0.5f, {100, 100}), nullptr),
                                   2));
    step(42);
    EXPECT_TRUE(fired.empty());
    EXPECT_LT(node->getPositionX(), 100.0f);
    step();  // t = 43/60: eased 0.514, past the first move
    EXPECT_EQ(fired, (std::vector<unsigned long>{43}));
    EXPECT_EQ(node->getPositionX(), 100.0f);
    step(17);
    EXPECT_EQ(node->getPosition(), Point(100, 100));
}

TEST_F(Eases, EaseOverRepeatAndSpawn) {
    Node* a = addNode();
    // Rate 1 leaves the time unchanged, so only the nesting is tested: half way, two rounds of 10
    // are done, and in the spawn the shorter move has ended while the fade goes on.
    a->runAction(EaseIn::create(Repeat::create(MoveBy::create(0.25f, {10, 0}), 4), 1));
    Node* b = addNode();
    b->runAction(
        EaseOut::create(Spawn::create(MoveTo::create(0.5f, {50, 0}), FadeOut::create(1), nullptr), 1));
    step(30);
    EXPECT_NEAR(a->getPositionX(), 20, 1e-3);
    EXPECT_EQ(b->getPositionX(), 50.0f);
    step(30);
    EXPECT_EQ(a->getPositionX(), 40.0f);
    EXPECT_EQ(b->getOpacity(), 0);
}

TEST_F(Eases, StopReachesTheInnerAction) {
    // Only the ease is handed to the node, so the probes' events show that starting and stopping
    // pass through it and the sequence to the right member.
    node->runAction(EaseSineIn::create(Sequence::create(mvtest::ProbeAction::create(&events, "a", 0.5f),
                                                        mvtest::ProbeAction::create(&events, "b", 0.5f), nullptr)));
    step(60);
    EXPECT_EQ(events, (std::vector<std::string>{"start a", "stop a", "start b", "stop b"}));
}

TEST_F(Eases, ClonesKeepTheTypeAndReversesMirror) {
    auto* elastic = EaseElasticOut::create(MoveBy::create(1, {10, 0}), 1.0f);
    auto* copy = elastic->clone();
    EXPECT_NE(dynamic_cast<EaseElasticOut*>(copy), nullptr);
    EXPECT_EQ(copy->getPeriod(), 1.0f);
    // Without a period argument 0.3 is used, so a clone that lost its 1.0 would be noticed above.
    EXPECT_EQ(EaseElasticOut::create(MoveBy::create(1, {10, 0}))->getPeriod(), 0.3f);

    ActionEase* back = EaseBackIn::create(MoveBy::create(1, {10, 0}))->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->className(), "EaseBackOut");
    EXPECT_NE(dynamic_cast<EaseBackOut*>(back), nullptr);
    // MoveTo names a place and not a distance, so it has no reverse, and with no inner action to
    // wrap the ease gives null too.
    EXPECT_EQ(EaseBackIn::create(MoveTo::create(1, {10, 0}))->reverse(), nullptr);

    // The reverse is an ease out over -30, which takes the node from the 30 of the first half back
    // to 0.
    node->runAction(Sequence::create(EaseIn::create(MoveBy::create(0.5f, {30, 0}), 2),
                                     EaseIn::create(MoveBy::create(0.5f, {30, 0}), 2)->reverse(), nullptr));
    step(60);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-4);
}

TEST_F(Eases, NullInnerGivesNoAction) {
    expectErrorLog("null inner action");
    EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
    // The general create refuses null as well, not only the typed wrappers.
    EXPECT_EQ(ActionEase::create(nullptr, EaseCurve::SineIn, 0), nullptr);
    EXPECT_TRUE(logContains("null inner"));
}

}  // namespace
