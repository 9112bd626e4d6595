/*
 * Pins down the frames on which timers and updates fire. The timing rules sit in a table of small
 * scripts; TimerTable replays each one while stepping the director, and the calls recorded by
 * Timers must match the expected list in content and order. The other tests deal with callbacks
 * that reschedule or remove nodes, with per-frame updates and with nodes outside the tree. The
 * fixture supplies a node inside a running scene, because timers of a node that has not entered
 * one do not fire.
 */
#include "engine/scheduler/scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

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

// The timing rules, one case each. A case schedules at given frames (0 is
// before the first step) and lists the calls it expects as "key@frame",
// frames counted from the start at 60 a second (0.5 s is frame 30).
struct Timers {
    Node* node;
    std::vector<std::string>* calls;
    // The director's frame number when the case starts; subtracting it makes the recorded frames
    // relative.
    unsigned long base;
    std::string at(const std::string& key) const {
        return key + "@" + std::to_string(Director::getInstance()->getFrame() - base);
    }
    // The repeat count excludes the first call, and a delay takes the place of the first interval:
    // interval 0.25, repeat 2 and delay 0.5 give three calls, at frames 30, 45 and 60.
    void every(const std::string& key, float interval, unsigned repeat = Scheduler::kRepeatForever,
               float delay = 0) {
        // The callback holds this object by pointer, and through it the list of calls, so both
        // must outlive every step that can fire it.
        node->schedule(
            key, [this, key](float) { calls->push_back(at(key)); }, interval, repeat, delay);
    }
    void once(const std::string& key, float delay) {
        node->scheduleOnce(
            key, [this, key](float) { calls->push_back(at(key)); }, delay);
    }
};

struct TimerCase {
    const char* name;
    // Entries must be in rising frame order, because the runner walks them once with a single
    // iterator and would get stuck on an earlier frame.
    std::vector<std::pair<int, std::function<void(Timers&)>>> script;
    int frames;
    std::vector<std::string> calls;
};

// Rescheduling a running key keeps the time already elapsed: the timer that fired at frame 30 and
// gets 0.25 s at frame 36 next fires at 30 + 15 = 45, not at 51. A pending one-shot ignores the
// second request altogether and stays at frame 60 instead of moving to 90.
const TimerCase kTimerCases[] = {
    {"RepeatingFirstFiresOneIntervalLater",
     {{0, [](Timers& t) { t.every("t", 0.5f); }}},
     90,
     {"t@30", "t@60", "t@90"}},
    {"IntervalZeroFiresEveryFrame", {{0, [](Timers& t) { t.every("t", 0); }}}, 3, {"t@1", "t@2", "t@3"}},
    {"ReschedulingARunningKeyChangesItsInterval",
     {{0, [](Timers& t) { t.every("t", 0.5f); }}, {36, [](Timers& t) { t.every("t", 0.25f); }}},
     90,
     {"t@30", "t@45", "t@60", "t@75", "t@90"}},
    {"APendingOneShotKeepsItsFirstDelay",
     {{0, [](Timers& t) { t.once("o", 1.0f); }}, {30, [](Timers& t) { t.once("o", 1.0f); }}},
     120,
     {"o@60"}},
    {"TimersDueInOneFrameFireInTheOrderTheyWereScheduled",
     {{0,
       [](Timers& t) {
           // At frame 30 all three are due and fire as b, a, c. That a has already fired at frame
           // 15 does not change its place.
           t.once("b", 0.5f);
           t.every("a", 0.25f);
           t.once("c", 0.5f);
       }}},
     30,
     {"a@15", "b@30", "a@30", "c@30"}},
    {"ATimerFiresAtMostOnceAFrame",
     {{0, [](Timers& t) { t.every("fast", 0.001f); }}},
     4,
     {"fast@1", "fast@2", "fast@3", "fast@4"}},
    {"TheDelayComesBeforeTheFirstCallThenTheInterval",
     {{0, [](Timers& t) { t.every("d", 0.25f, Scheduler::kRepeatForever, 1.0f); }}},
     90,
     {"d@60", "d@75", "d@90"}},
    {"ADelayedTimerWithRepeatsStopsAfterThem",
     {{0, [](Timers& t) { t.every("r", 0.25f, 2, 0.5f); }}},
     120,
     {"r@30", "r@45", "r@60"}},
};

// GoogleTest calls this to print a parameter, so failures show the case name instead of raw bytes.
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class TimerTable : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTable, CallsLandOnTheirFrames) {
    const TimerCase& c = GetParam();
    std::vector<std::string> calls;
    Timers timers{node, &calls, Director::getInstance()->getFrame()};
    auto next = c.script.begin();
    for (int frame = 0; frame <= c.frames; ++frame) {
        // Scripts for frame N run after N steps and before the next, so frame 0 comes before the
        // first step.
        for (; next != c.script.end() && next->first == frame; ++next) next->second(timers);
        if (frame < c.frames) step();
    }
    EXPECT_EQ(calls, c.calls);
}

// GoogleTest accepts only letters, digits and underscores here and needs each name to be unique,
// so case names must keep to that.
INSTANTIATE_TEST_SUITE_P(Rules, TimerTable, ::testing::ValuesIn(kTimerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, OneShotMayRescheduleItselfFromItsOwnCall) {
    int calls = 0;
    // A named std::function, since the lambda refers to itself; it is captured by reference and
    // must live until runFor returns. The key has to be free again during its own call, or the new
    // request would be dropped as a pending one-shot.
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
    // Stops the per-frame update too, unlike unscheduleAllTimers in the next test.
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
    // Half a second is 30 frames, with one update in each.
    EXPECT_EQ(c->updates, 30);
}

TEST_F(SchedulerTest, CallbackMayRemoveItsOwnNodeAndOthers) {
    Node* other = Node::create();
    node->getParent()->addChild(other);
    int otherCalls = 0;
    other->schedule("o", [&](float) { ++otherCalls; });
    // Goes empty once the node is destroyed, which shows that the scheduler does not keep it alive
    // after the callback.
    WeakPtr<Node> self(node);
    node->scheduleOnce("bye", [&](float) {
        node->removeFromParent();
        // Runs after the callback's own node has left the tree, so the callable and its captures
        // must last until it returns.
        other->removeFromParent();
    }, 0);
    step(3);
    EXPECT_FALSE(self);
    // The other timer may fire once before the removal, depending on order, but not afterwards.
    EXPECT_LE(otherCalls, 1);
}

TEST_F(SchedulerTest, TimersOfANodeNotYetRunningWaitForItToEnter) {
    Node* late = Node::create();
    int calls = 0;
    late->schedule("t", [&](float) { ++calls; });
    // Nothing else owns the node while it has no parent; the release at the end balances this.
    late->retain();
    step(3);
    EXPECT_EQ(calls, 0);
    node->addChild(late);
    step(2);
    // One call for each frame in the tree; the three frames spent waiting are not made up.
    EXPECT_EQ(calls, 2);
    late->release();
}

TEST_F(SchedulerTest, RepeatCountLimitsCalls) {
    int calls = 0;
    node->schedule("r", [&](float) { ++calls; }, 0.1f, 2);
    runFor(1.0);
    // One first call plus two repeats, after which the key no longer counts as scheduled.
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(node->isScheduled("r"));
}
