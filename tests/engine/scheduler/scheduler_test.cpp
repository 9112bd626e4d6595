#include <gtest/gtest.h>

#include "engine/director/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "support/engine/engine_fixture.h"

using namespace engine;
using mvtest::EngineTest;

namespace {
struct Counter : Node {
    int updates = 0;
    void update(float) override { ++updates; }
};

class SchedulerTest : public EngineTest {
protected:
    Node* node = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        Scene* s = Scene::create();
        node = Node::create();
        s->addChild(node);
        runScene(s);
    }
};
}  // namespace

TEST_F(SchedulerTest, RepeatingTimerFirstFiresOneIntervalLater) {
    std::vector<double> at;
    node->schedule("t", [&](float) { at.push_back(now()); }, 0.5f);
    double start = now();
    runFor(1.5);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0] - start, 0.5, 1e-3);
    EXPECT_NEAR(at[2] - start, 1.5, 1e-3);
}

TEST_F(SchedulerTest, PendingOneShotKeepsItsFirstDelay) {
    int calls = 0;
    double firedAt = 0;
    double start = now();
    node->scheduleOnce("burst", [&](float) { ++calls; firedAt = now(); }, 1.0f);
    runFor(0.5);
    node->scheduleOnce("burst", [&](float) { calls += 100; }, 1.0f);
    runFor(1.5);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(firedAt - start, 1.0, 1e-3);
}

TEST_F(SchedulerTest, OneShotMayRescheduleItselfFromItsOwnCall) {
    int calls = 0;
    std::function<void(float)> fn = [&](float) {
        if (++calls < 3) node->scheduleOnce("again", fn, 0.1f);
    };
    node->scheduleOnce("again", fn, 0.1f);
    runFor(1.0);
    EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, UpdateScheduledTwiceRunsOnceAFrame) {
    Counter* c = create<Counter>();
    node->addChild(c);
    c->scheduleUpdate();
    c->scheduleUpdate();
    step(5);
    EXPECT_EQ(c->updates, 5);
    c->unscheduleAllSelectors();
    step(2);
    EXPECT_EQ(c->updates, 5);
}

TEST_F(SchedulerTest, UnschedulingTimersLeavesTheUpdateRunning) {
    Counter* c = create<Counter>();
    node->addChild(c);
    c->scheduleUpdate();
    int fired = 0;
    c->schedule("tick", [&](float) { ++fired; }, 0.1f);
    c->scheduleOnce("once", [&](float) { ++fired; }, 0.2f);
    c->unscheduleAllTimers();
    runFor(0.5);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(c->isScheduled("tick"));
    EXPECT_EQ(c->updates, 30);
}

TEST_F(SchedulerTest, CallbackMayRemoveItsOwnNodeAndOthers) {
    Node* other = Node::create();
    node->getParent()->addChild(other);
    int otherCalls = 0;
    other->schedule("o", [&](float) { ++otherCalls; });
    WeakPtr<Node> self(node);
    node->scheduleOnce("bye", [&](float) {
        node->removeFromParent();
        other->removeFromParent();
    }, 0);
    step(3);
    EXPECT_FALSE(self);
    EXPECT_LE(otherCalls, 1);
}

TEST_F(SchedulerTest, TimersOfANodeNotYetRunningWaitForItToEnter) {
    Node* late = Node::create();
    int calls = 0;
    late->schedule("t", [&](float) { ++calls; });
    late->retain();
    step(3);
    EXPECT_EQ(calls, 0);
    node->addChild(late);
    step(2);
    EXPECT_EQ(calls, 2);
    late->release();
}

TEST_F(SchedulerTest, RepeatCountLimitsCalls) {
    int calls = 0;
    node->schedule("r", [&](float) { ++calls; }, 0.1f, 2);
    runFor(1.0);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(node->isScheduled("r"));
}
