// When actions land, when callbacks fire, how time carries between steps and
// in which order start and stop run.

#include <gtest/gtest.h>

#include "action_test_support.h"

using namespace engine;
using mvtest::ProbeAction;

namespace {

// Counts 1/60 s steps and checks in which one an action lands, a callback fires or stop() runs.
// Most tests run an action, step to just before the expected frame or right onto it, and then look
// at the node, at frame numbers from recordFrame(), or at the start and stop lines that
// ProbeAction writes. Those lines go into the fixture's events list, which table tests clear
// before each row. Later tests cover removal, competing actions, nodes outside the scene, tags and
// running one action twice.
class ActionTiming : public mvtest::ActionTest {};

// A move of d seconds run at time t lands exactly at t + d on a 1/60 s clock.
TEST_F(ActionTiming, MoveLandsInTheFrameItsDurationEnds) {
    struct Case {
        float duration;
        int frame;
    };
    // The landing frame is the duration times 60, rounded up: 0.025 s is 1.5 frames and lands in
    // frame 2. Float error must not add a frame, so 0.3 s lands in frame 18 and 5.45 s in frame
    // 327. A duration of 0 still needs one step.
    const Case cases[] = {{1.0f, 60}, {0.5f, 30}, {0.3f, 18}, {0.1f, 6},  {5.45f, 327},
                          {0.025f, 2}, {1.0f / 60, 1}, {0.0f, 1}, {2.0f, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        Node* n = addNode();
        n->runAction(MoveTo::create(c.duration, {100, 0}));
        EXPECT_EQ(n->getPositionX(), 0.0f) << "nothing moves before the first step";
        int landed = 0;
        // Runs up to five frames past the expected one, so that a late landing is reported with
        // its frame number. If the move does not land in that time, landed stays 0.
        for (int f = 1; f <= c.frame + 5 && !landed; ++f) {
            step();
            // Exact comparison works as the landing test because the last update sets the end
            // value itself, not a value close to it.
            if (n->getPositionX() == 100.0f) landed = f;
        }
        EXPECT_EQ(landed, c.frame);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << "a finished action is detached in its last frame";
    }
}

// Callbacks at the end of a sequence fire in the frame their time is
// reached; leftover time of each step carries into the next.
TEST_F(ActionTiming, CallbackFiresInTheFrameItsTimeIsReached) {
    struct Case {
        std::vector<float> delays;
        unsigned long frame;
    };
    // The frame follows from the summed delays. Two of 0.025 s make 0.05 s, which is 3 frames;
    // rounding each one up would give 2 + 2 = 4. Four of them make 6 frames instead of 8. In the
    // last row both delays fit into one step, so a single step must finish both and still fire the
    // callback.
    const Case cases[] = {
        {{1.0f}, 60},
        {{0.5f, 0.5f}, 60},
        {{0.3f, 0.2f, 0.5f}, 60},
        // 0.025 s steps end between frames: without carrying the leftover the
        // second would end a frame late.
        {{0.025f, 0.025f}, 3},
        {{0.025f, 0.025f, 0.025f, 0.025f}, 6},
        {{0.0f}, 1},
        {{1.0f / 120, 1.0f / 120}, 1},
    };
    for (const Case& c : cases) {
        std::vector<unsigned long> fired;
        std::vector<FiniteTimeAction*> steps;
        for (float d : c.delays) steps.push_back(DelayTime::create(d));
        steps.push_back(recordFrame(&fired));
        addNode()->runAction(Sequence::create(steps));
        // The three extra steps would reveal a callback that fires again after its frame.
        step(static_cast<int>(c.frame) + 3);
        // Must be an ASSERT, since fired[0] below would read outside the vector if nothing had
        // fired.
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0], c.frame) << "delays of " << c.delays.size() << " steps, first " << c.delays[0];
    }
}

TEST_F(ActionTiming, LeftoverTimeMovesTheNextStepAlready) {
    node->runAction(Sequence::create(MoveBy::create(0.025f, {10, 0}), MoveBy::create(0.1f, {0, 60}), nullptr));
    step(2);  // 0.0333 s: the first move ended 0.00833 s ago
    EXPECT_EQ(node->getPositionX(), 10.0f);
    // The second move has already run for 0.00833 s of its 0.1 s, so y is about 60 * 0.0833 = 5.
    // Without the carried time it would still be 0.
    EXPECT_NEAR(node->getPositionY(), 60 * (2.0 / 60 - 0.025) / 0.1, 1e-3);
}

TEST_F(ActionTiming, ZeroDurationStepsCompleteWithTheStepBeforeThem) {
    std::vector<unsigned long> fired;
    node->setVisible(false);
    // At 0.5 s the whole run of zero-length steps up to the last delay has to pass in one frame,
    // in order. Both callbacks around it record frame 30, and the position ends at (7, 8) because
    // MoveTo comes after Place. The last delay then counts from 0.5 s and ends in frame 60.
    node->runAction(Sequence::create(DelayTime::create(0.5f), recordFrame(&fired), Place::create({5, 6}), Show::create(),
                                     MoveTo::create(0, {7, 8}), DelayTime::create(0), recordFrame(&fired),
                                     DelayTime::create(0.5f), recordFrame(&fired), nullptr));
    step(29);
    EXPECT_TRUE(fired.empty());
    step();
    EXPECT_EQ(fired, (std::vector<unsigned long>{30, 30}));
    EXPECT_EQ(node->getPosition(), Point(7, 8));
    EXPECT_TRUE(node->isVisible());
    step(30);
    EXPECT_EQ(fired, (std::vector<unsigned long>{30, 30, 60}));
}

// Built like the game's z-order action: derived from the interval action,
// never given a duration, acting at its start.
class ReorderAtStart : public ActionInterval {
public:
    static ReorderAtStart* create(int z) { return createWith<ReorderAtStart>(z); }
    // Sets no duration, so the action depends on an interval action without one finishing as soon
    // as it has started.
    bool init(int z) {
        z_ = z;
        return true;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        // The order is changed through the parent, so a node without one is left as it is.
        if (target->getParent()) target->getParent()->reorderChild(target, z_);
    }
    ReorderAtStart* clone() const override { return create(z_); }

private:
    int z_ = 0;
};

TEST_F(ActionTiming, DerivedActionWithoutDurationEndsWithTheStepBeforeIt) {
    node->runAction(Sequence::create(MoveTo::create(0.5f, {1, 1}), ReorderAtStart::create(9), FadeTo::create(0, 7),
                                     nullptr));
    // At frame 29 the z order must still be 0, which shows that the sequence starts this step when
    // its turn comes and not when the sequence itself starts.
    step(29);
    EXPECT_EQ(node->getZOrder(), 0);
    step();
    EXPECT_EQ(node->getZOrder(), 9);
    EXPECT_EQ(node->getOpacity(), 7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, InstantRunDirectlyActsAtTheNextStep) {
    int calls = 0;
    node->runAction(Place::create({40, 50}));
    node->runAction(CallFunc::create([&] { ++calls; }));
    // runAction() only registers the action. Even an instant one leaves the node untouched until
    // the next step, yet it already counts as running.
    EXPECT_EQ(node->getPosition(), Point(0, 0));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    step();
    EXPECT_EQ(node->getPosition(), Point(40, 50));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    step(5);
    EXPECT_EQ(calls, 1);
}

// Each step's stop() runs before the next starts; a finished action is stopped once.
TEST_F(ActionTiming, StopRunsOnceAtTheEndBeforeTheNextStepStarts) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*(std::vector<std::string>*)> make;
        std::vector<std::string> expected;
    };
    // B has no length but still gets its own start and stop between those of A and C. In the spawn
    // both members start in the order given, and the short one stops at 0.1 s without waiting for
    // the long one. The ease passes start and stop on to the action it wraps, once each.
    const Case cases[] = {
        {"alone", [](auto* ev) { return ProbeAction::create(ev, "A", 0.1f); }, {"start A", "stop A"}},
        {"sequence",
         [](auto* ev) {
             return Sequence::create(ProbeAction::create(ev, "A", 0.1f), ProbeAction::create(ev, "B", 0),
                                     ProbeAction::create(ev, "C", 0.1f), nullptr);
         },
         {"start A", "stop A", "start B", "stop B", "start C", "stop C"}},
        {"spawn: each member stops at its own end",
         [](auto* ev) {
             return Spawn::create(ProbeAction::create(ev, "long", 0.2f), ProbeAction::create(ev, "short", 0.1f),
                                  nullptr);
         },
         {"start long", "start short", "stop short", "stop long"}},
        {"repeat restarts its action",
         [](auto* ev) { return Repeat::create(ProbeAction::create(ev, "A", 0.1f), 3); },
         {"start A", "stop A", "start A", "stop A", "start A", "stop A"}},
        {"ease",
         [](auto* ev) { return EaseBackOut::create(ProbeAction::create(ev, "A", 0.1f)); },
         {"start A", "stop A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        Node* n = addNode();
        n->runAction(c.make(&events));
        // 30 steps are 0.5 s, more than the longest row, the repeat with 3 * 0.1 s.
        step(30);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(ActionTiming, ProbeSeesFullProgressBeforeItsStop) {
    ProbeAction* probe = ProbeAction::create(&events, "A", 0.5f);
    // The extra reference keeps the probe alive after it has finished and been detached, so that
    // lastUpdate() can still be read.
    RefPtr<ProbeAction> keep(probe);
    node->runAction(probe);
    step(29);
    EXPECT_LT(probe->lastUpdate(), 1.0f);
    EXPECT_EQ(events.size(), 1u);
    step();
    EXPECT_EQ(probe->lastUpdate(), 1.0f);
    EXPECT_EQ(events.back(), "stop A");
}

// Removing actions detaches them without calling stop() (a timed sound plays on).
TEST_F(ActionTiming, RemovalDetachesWithoutStop) {
    struct Case {
        const char* name;
        std::function<void(Node*, Action*)> remove;
    };
    const Case cases[] = {
        {"stopAllActions", [](Node* n, Action*) { n->stopAllActions(); }},
        {"stopAction", [](Node* n, Action* a) { n->stopAction(a); }},
        {"stopActionByTag", [](Node* n, Action*) { n->stopActionByTag(7); }},
        {"removeFromParent", [](Node* n, Action*) { n->removeFromParent(); }},
        {"cleanup", [](Node* n, Action*) { n->cleanup(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Holds the node through the removeFromParent row. Without it the node could be freed
        // there, and the count below would touch freed memory.
        RefPtr<Node> keep(addNode());
        Node* n = keep.get();
        Action* a = n->runAction(
            Sequence::create(ProbeAction::create(&events, "A", 0.5f), ProbeAction::create(&events, "B", 0.5f), nullptr));
        a->setTag(7);
        // 40 steps are 0.667 s: A ended at 0.5 s and B is halfway through its turn. The removal
        // thus hits a sequence with one finished and one running member.
        step(40);
        ASSERT_EQ(events, (std::vector<std::string>{"start A", "stop A", "start B"}));
        c.remove(n, a);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        // Steps well past the point where B would have ended, to show that its stop does not
        // arrive late either.
        step(60);
        EXPECT_EQ(events, (std::vector<std::string>{"start A", "stop A", "start B"}));
    }
}

// Several actions may run on one node; within a frame the one started later wins.
TEST_F(ActionTiming, LaterStartedActionWins) {
    node->runAction(MoveTo::create(2.0f, {200, 0}));
    node->runAction(MoveTo::create(1.0f, {0, 100}));
    node->runAction(FadeTo::create(1.0f, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    // The first move writes (50, 0) in this frame, then the second overwrites it with (0, 50).
    // Positions are set and not added up, so x is exactly 0.
    step(30);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_NEAR(node->getPositionY(), 50.0f, 0.01f);
    step(30);
    EXPECT_EQ(node->getPosition(), Point(0, 100));
    EXPECT_EQ(node->getOpacity(), 0);
    // Alone now, the first move takes over from its own start.
    step(30);
    // The first move kept its own time while it was overruled: at 1.5 s of 2 s it sets x = 200 *
    // 0.75 = 150, and y goes back to its start value 0.
    EXPECT_NEAR(node->getPositionX(), 150.0f, 0.01f);
    EXPECT_EQ(node->getPositionY(), 0.0f);
}

TEST_F(ActionTiming, RunningCountIncludesActionsInADelay) {
    node->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([] {}), nullptr));
    node->runAction(DelayTime::create(0.5f));
    // A sequence counts as one action however many steps it has, and it keeps counting until its
    // last step is done.
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    step(30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    // Owned here because the node has no parent at first and again in the middle of the test.
    RefPtr<Node> outside(Node::create());
    outside->runAction(MoveTo::create(1.0f, {60, 0}));
    step(30);
    EXPECT_EQ(outside->getPositionX(), 0.0f);
    EXPECT_EQ(outside->getNumberOfRunningActions(), 1u);
    runningScene()->addChild(outside.get());
    step(30);
    EXPECT_NEAR(outside->getPositionX(), 30.0f, 0.01f);
    // Leaving the scene pauses it again; coming back resumes where it was.
    outside->removeFromParentAndCleanup(false);
    step(30);
    EXPECT_NEAR(outside->getPositionX(), 30.0f, 0.01f);
    runningScene()->addChild(outside.get());
    step(30);
    // Only the 60 steps spent inside the scene count, so the move ends exactly here although 120
    // steps have passed.
    EXPECT_EQ(outside->getPositionX(), 60.0f);
}

TEST_F(ActionTiming, TagLookupFindsTheFirstLiveAction) {
    Action* a = node->runAction(DelayTime::create(1.0f));
    Action* b = node->runAction(DelayTime::create(1.0f));
    a->setTag(3);
    b->setTag(3);
    EXPECT_EQ(node->getActionByTag(3), a);
    // Removes one action and not all that carry the tag, which is why the lookup finds b next.
    node->stopActionByTag(3);
    EXPECT_EQ(node->getActionByTag(3), b);
    EXPECT_EQ(node->getActionByTag(4), nullptr);
    EXPECT_EQ(addNode()->getActionByTag(3), nullptr);
}

TEST_F(ActionTiming, SameActionRunTwiceIsRefusedWithALogLine) {
    expectErrorLog("action is already running");
    Action* a = node->runAction(MoveBy::create(1.0f, {60, 0}));
    // One attempt on another node and one on the same node: each is refused with its own log line,
    // and the first run goes on undisturbed.
    addNode()->runAction(a);
    node->runAction(a);
    EXPECT_EQ(logCount("already running"), 2u);
    step(60);
    // 60 and not 120 shows that the action was advanced once per frame, not twice.
    EXPECT_EQ(node->getPositionX(), 60.0f);
}

}  // namespace
