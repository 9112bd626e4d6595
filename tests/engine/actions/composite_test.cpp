// Sequence, Spawn, Repeat and RepeatForever.

#include <gtest/gtest.h>

#include "action_test_support.h"

using namespace engine;
using mvtest::ProbeAction;

namespace {

// Checks how composed actions share out time: members of a sequence one after another, members of
// a spawn side by side, and repeats that start their inner action again. The tests build a tree,
// run it on a node, step a known number of frames of 1/60 s and read the node's state, a call
// counter or the frames noted by recordFrame. recordFrame takes its base when the tree is built,
// so a tree is run right away, before the next step.
class Composite : public mvtest::ActionTest {};

TEST_F(Composite, DurationsAddUpOrTakeTheLongest) {
    struct Case {
        const char* name;
        FiniteTimeAction* action;
        float duration;
    };
    // Instants such as Place and Hide add nothing: the sequence is 0.5 + 0 + 0.25, while the spawn
    // takes the 1.5 of its longest member.
    const Case cases[] = {
        {"sequence", Sequence::create(DelayTime::create(0.5f), Place::create({}), DelayTime::create(0.25f), nullptr),
         0.75f},
        {"empty sequence", Sequence::create(nullptr), 0},
        {"spawn", Spawn::create(DelayTime::create(0.5f), DelayTime::create(1.5f), Hide::create(), nullptr), 1.5f},
        {"repeat", Repeat::create(DelayTime::create(0.25f), 6), 1.5f},
        {"repeat 0", Repeat::create(DelayTime::create(0.25f), 0), 0},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.action->getDuration(), c.duration) << c.name;
}

TEST_F(Composite, SequenceListEndsAtTheFirstNull) {
    expectErrorLog("an action after a null ends the list");
    int calls = 0;
    auto count = [&] { return CallFunc::create([&] { ++calls; }); };
    // The null in the middle has the action type, so it arrives as a member and not as the closing
    // null; the action after it is dropped and two remain.
    Sequence* s = Sequence::create(count(), count(), static_cast<FiniteTimeAction*>(nullptr), count(), nullptr);
    EXPECT_EQ(s->getActionCount(), 2u);
    EXPECT_TRUE(logContains("ends the list"));
    node->runAction(s);
    node->runAction(Sequence::create(std::vector<FiniteTimeAction*>{count(), count(), count()}));
    node->runAction(Sequence::createWithTwoActions(count(), count()));
    node->runAction(Spawn::create(count(), count(), NULL));
    step();
    // Two from the cut list, three from the vector, two from the pair and two from the spawn, all
    // in one frame because instants take no time.
    EXPECT_EQ(calls, 9);
}

TEST_F(Composite, EmptyCompositesCompleteAtOnce) {
    node->runAction(Sequence::create(nullptr));
    node->runAction(Spawn::create(nullptr));
    node->runAction(Repeat::create(Place::create({9, 9}), 0));
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Point(0, 0)) << "a repeat of 0 rounds never starts its action";
}

TEST_F(Composite, SpawnLastsAsLongAsItsLongestMember) {
    std::vector<unsigned long> fired;
    node->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.5f, {50, 0}), FadeTo::create(1.0f, 0), ScaleTo::create(0.25f, 2), nullptr),
        recordFrame(&fired), nullptr));
    // At frame 30 the move has just ended and the scaling ended at frame 15, but the fade is half
    // done, so the sequence may not go on yet.
    step(30);
    EXPECT_EQ(node->getPositionX(), 50.0f);
    EXPECT_EQ(node->getScale(), 2.0f);
    EXPECT_GT(node->getOpacity(), 0);
    step(30);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(fired, (std::vector<unsigned long>{60}));
}

TEST_F(Composite, RepeatRestartsItsActionAndLandsOnTheLastRound) {
    std::vector<unsigned long> fired;
    node->runAction(Sequence::create(Repeat::create(MoveBy::create(0.25f, {10, 0}), 4), recordFrame(&fired), nullptr));
    step(15);
    // A round is 15 frames. MoveBy starts again from where the round before it ended, so four
    // rounds add up to 40.
    EXPECT_EQ(node->getPositionX(), 10.0f);
    step(45);
    EXPECT_EQ(node->getPositionX(), 40.0f);
    EXPECT_EQ(fired, (std::vector<unsigned long>{60}));
}

TEST_F(Composite, RepeatOfInstantsRunsEveryRoundAtOnce) {
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 5));
    step();
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The hint hand's slide: a huge count is endless, each round restarts from
// the same place, and nothing drifts however many rounds have passed.
TEST_F(Composite, RepeatWithTheLargestCountRunsOnWithoutDrift) {
    const Point a(100, 200), b(400, 700);
    node->setPosition(a);
    Repeat* slide = Repeat::create(
        Sequence::create(MoveTo::create(1, b), Hide::create(), Place::create(a), DelayTime::create(0.2f),
                         Show::create(), nullptr),
        static_cast<unsigned>(-1));
    RefPtr<Repeat> keep(slide);
    node->runAction(Sequence::create(DelayTime::create(0.5f), FadeIn::create(0), slide, nullptr));
    // The slide starts at 0.5 s, as a fade of length 0 takes no time, and a round is 1 + 0.2 s.
    // After 4.1 s three rounds are done and the node is back at the start.
    runFor(0.5 + 1.2 * 3);
    EXPECT_EQ(slide->getRoundsDone(), 3u);
    EXPECT_EQ(node->getPosition(), a);
    EXPECT_TRUE(node->isVisible());
    step(59);
    EXPECT_NEAR(node->getPositionX(), 395, 0.01);
    // The move ends, and hide and place follow in the same frame.
    step();
    EXPECT_EQ(node->getPosition(), a);
    EXPECT_FALSE(node->isVisible());
    runFor(0.2);
    EXPECT_TRUE(node->isVisible());

    // Many more rounds through a manager of its own, a round per step.
    Node* other = addNode();
    ActionManager manager;
    Repeat* fast = Repeat::create(MoveBy::create(1, {1, 1}), 4294967295u);
    manager.addAction(fast, other, false);
    // Each update is as long as a round, so the counter must grow by exactly one each time. The
    // position below can be compared exactly because a float holds 200000.5 without rounding.
    for (int i = 0; i < 200000; ++i) manager.update(1.0f);
    EXPECT_EQ(fast->getRoundsDone(), 200000u);
    EXPECT_FALSE(fast->isDone());
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(other), 1u);
    manager.update(0.5f);
    EXPECT_EQ(other->getPosition(), Point(200000.5f, 200000.5f));
}

TEST_F(Composite, RepeatForeverKeepsTimeAcrossRounds) {
    std::vector<unsigned long> fired;
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.3f), recordFrame(&fired), nullptr)));
    runFor(3.0);
    // 0.3 s is 18 frames. A round that lost or gained a frame would push all later entries off the
    // multiples of 18.
    EXPECT_EQ(fired, (std::vector<unsigned long>{18, 36, 54, 72, 90, 108, 126, 144, 162, 180}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(Composite, RepeatForeverOfAnInstantRunsOnceAFrame) {
    int calls = 0;
    // An instant has no length to use up the frame's time, so it gets one round a frame instead of
    // looping without end.
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    step(10);
    EXPECT_EQ(calls, 10);
}

TEST_F(Composite, RepeatForeverJumpStaysInPlace) {
    node->setPosition(50, 60);
    node->runAction(RepeatForever::create(JumpBy::create(0.5f, {0, 0}, 5, 1)));
    double highest = 0;
    for (int f = 0; f < 300; ++f) {
        step();
        EXPECT_EQ(node->getPositionX(), 50.0f);
        EXPECT_GE(node->getPositionY(), 60.0f);
        highest = std::max(highest, double(node->getPositionY()));
    }
    EXPECT_NEAR(highest, 65.0, 0.01);
    EXPECT_EQ(node->getPositionY(), 60.0f) << "300 frames are ten whole jumps";
}

// The blinking hand: fade in, wait, fade out, wait, forever.
TEST_F(Composite, RepeatForeverOfAFadeCycle) {
    node->setOpacity(0);
    node->runAction(RepeatForever::create(Sequence::create(FadeIn::create(0.5f), DelayTime::create(0.5f),
                                                           FadeOut::create(0.3f), DelayTime::create(0.2f), nullptr)));
    runFor(0.5);
    EXPECT_EQ(node->getOpacity(), 255);
    runFor(0.8);
    EXPECT_EQ(node->getOpacity(), 0);
    // 1.3 s have passed. The 0.2 s end the first cycle of 1.5 s and ten more follow, so the
    // twelfth is about to fade in from 0.
    runFor(0.2 + 1.5 * 10);
    EXPECT_EQ(node->getOpacity(), 0);
    runFor(0.5);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(Composite, ComposedTreesRunTheirStepsInOrder) {
    node->runAction(Sequence::create(
        Spawn::create(ProbeAction::create(&events, "a", 0.1f),
                      Sequence::create(ProbeAction::create(&events, "b", 0.05f), ProbeAction::create(&events, "c", 0.1f),
                                       nullptr),
                      nullptr),
        Repeat::create(ProbeAction::create(&events, "d", 0), 2), nullptr));
    // The probe b ends at frame 3, a at 6 and c at 9, so a stops between the start and the stop of
    // c. The repeat of d has to wait for the whole spawn.
    step(20);
    EXPECT_EQ(events, (std::vector<std::string>{"start a", "start b", "stop b", "start c", "stop a", "stop c",
                                                "start d", "stop d", "start d", "stop d"}));
}

}  // namespace
