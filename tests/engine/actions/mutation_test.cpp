// Callbacks that change the world while actions are being stepped.

#include <gtest/gtest.h>

#include "action_test_support.h"

using namespace engine;
using mvtest::ProbeAction;

namespace {

// Steps actions whose callbacks change what is being stepped: they free nodes, stop or add
// actions, replace the scene or drop the last reference to another node. A WeakPtr tells whether a
// node was freed, as it turns null with it, and the events of ProbeAction tell what was started
// and stopped. An action starts when runAction is called and is first stepped in the next frame.
// One removed from outside gets no stop, so a start without its stop in the expected lists is
// intended. Some tests use an ActionManager of their own to choose the length of an update.
class ActionMutation : public mvtest::ActionTest {};

TEST_F(ActionMutation, ActionRemovesItsOwnNode) {
    bool after = false;
    WeakPtr<Node> weak(node);
    node->runAction(Sequence::create(DelayTime::create(0.1f), ProbeAction::create(&events, "p", 0), RemoveSelf::create(),
                                     CallFunc::create([&] { after = true; }), nullptr));
    // Starts at once and so comes first in the events, while p waits for frame 6. It goes with the
    // node and gets no stop.
    node->runAction(ProbeAction::create(&events, "beside", 1));
    step(6);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_FALSE(after) << "the cleanup stopped the rest of the sequence";
    EXPECT_EQ(events, (std::vector<std::string>{"start beside", "start p", "stop p"}));
    // Runs on past the 1 s of the second action, to show that stepping goes on normally after the
    // node was freed.
    step(60);
}

TEST_F(ActionMutation, CallbackRemovesItsNodeFromInsideACallFuncN) {
    WeakPtr<Node> weak(node);
    int calls = 0;
    // A round is 3 frames, so within the 10 frames stepped a loop that outlived its node would
    // call back three times.
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.05f), CallFuncN::create([&](Node* n) {
                                                               ++calls;
                                                               n->removeFromParent();
                                                               // Still alive until the callback returns.
                                                               n->setPosition(1, 1);
                                                           }),
                                                           nullptr)));
    step(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(ActionMutation, CallbackStopsTheActionsOfItsOwnNode) {
    // The probe a ends at frame 6 and the callback runs in that same frame. By then r has been
    // running since frame 3; it is dropped without a stop, and b never starts.
    node->runAction(Sequence::create(ProbeAction::create(&events, "a", 0.1f),
                                     CallFunc::create([this] { node->stopAllActions(); }),
                                     ProbeAction::create(&events, "b", 0.1f), nullptr));
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.05f), ProbeAction::create(&events, "r", 0.2f),
                                                    nullptr),
                                   3));
    step(30);
    EXPECT_EQ(events, (std::vector<std::string>{"start a", "start r", "stop a"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionMutation, CallbackStopsActionsOfNodesSteppedBeforeAndAfterIt) {
    Node* before = node;
    Node* killer = addNode();
    Node* after = addNode();
    before->runAction(MoveBy::create(1, {60, 0}));
    killer->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                           before->stopAllActions();
                                           after->stopAllActions();
                                       }),
                                       nullptr));
    after->runAction(MoveBy::create(1, {60, 0}));
    // Nodes are stepped in the order in which they got their actions, and each moves 1 a frame. In
    // frame 30 the first has already moved when the callback runs and the last has not: 30 against
    // 29.
    step(30);
    EXPECT_NEAR(before->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(after->getPositionX(), 29, 1e-3) << "stopped before its turn in that frame";
    step(30);
    EXPECT_NEAR(before->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(after->getPositionX(), 29, 1e-3);
}

TEST_F(ActionMutation, CallbackFreesANodeWhoseActionsComeLaterInTheFrame) {
    Node* victim = addNode();
    WeakPtr<Node> weak(victim);
    node->runAction(CallFunc::create([&] { victim->removeFromParent(); }));
    // Both actions belong to a node that is gone when its turn comes in this same frame, so v
    // shows its start and nothing else.
    victim->runAction(RepeatForever::create(MoveBy::create(1, {1, 0})));
    victim->runAction(ProbeAction::create(&events, "v", 1));
    step();
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"start v"}));
    step(5);
}

TEST_F(ActionMutation, CallbackRunsNewActionsThatStartNextFrame) {
    std::vector<unsigned long> fired;
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                         // Lasts a single frame. The recordFrame called below it
                                         // counts from frame 30, so its entry is 1, while the one
                                         // after the callback was built at the beginning and reads
                                         // 30.
                                         node->runAction(MoveBy::create(1.0f / 60, {10, 0}));
                                         node->runAction(recordFrame(&fired));
                                     }),
                                     recordFrame(&fired), nullptr));
    step(30);
    EXPECT_EQ(fired, (std::vector<unsigned long>{30}));
    EXPECT_EQ(node->getPositionX(), 0.0f);
    step();
    EXPECT_EQ(fired, (std::vector<unsigned long>{30, 1}));
    EXPECT_EQ(node->getPositionX(), 10.0f);
}

TEST_F(ActionMutation, CallbackReplacesTheScene) {
    Scene* next = Scene::create();
    WeakPtr<Node> weak(node);
    bool after = false;
    // The change is only asked for here. The old scene goes later with its node and the waiting
    // sequence, so the last callback never fires.
    node->runAction(Sequence::create(CallFunc::create([&] { Director::getInstance()->replaceScene(next); }),
                                     DelayTime::create(0.5f), CallFunc::create([&] { after = true; }), nullptr));
    step();
    EXPECT_NE(runningScene(), next) << "the change waits for the next frame";
    step(60);
    EXPECT_EQ(runningScene(), next);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_FALSE(after);
}

TEST_F(ActionMutation, ReleasingAnActionThatOwnsAnotherNodeWithActions) {
    // Only the callback keeps `held` alive; freeing the callback frees it and
    // its destructor removes its own actions while the first removal is
    // still being tidied up.
    RefPtr<Node> heldRef(Node::create());
    Node* held = heldRef.get();
    WeakPtr<Node> weak(held);
    held->runAction(MoveBy::create(1, {1, 1}));
    held->runAction(RepeatForever::create(DelayTime::create(1)));
    // The captured copy becomes the only owner once heldRef is reset. This callback ends in its
    // first frame, and freeing it frees the node together with the two actions that node runs.
    node->runAction(CallFunc::create([keep = heldRef] { (void)keep; }));
    node->runAction(DelayTime::create(1));
    heldRef.reset();
    step();  // the first callback ran and was released
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    RefPtr<Node> second(Node::create());
    WeakPtr<Node> weak2(second.get());
    second->runAction(RepeatForever::create(DelayTime::create(1)));
    // The same chain, set off by stopAllActions and not by an action that finishes.
    node->runAction(RepeatForever::create(CallFunc::create([keep = second] { (void)keep; })));
    second.reset();
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    step();  // the frame's autorelease pool held the new actions until now
    EXPECT_EQ(weak2.get(), nullptr);
}

TEST_F(ActionMutation, ManagerOfItsOwnReleasesEverythingWhenDestroyed) {
    WeakPtr<Node> weak;
    {
        ActionManager manager;
        // Declared after the manager, so it lets go first; destroying the manager then releases
        // the looping callback and the reference to this node captured in it.
        RefPtr<Node> held(Node::create());
        weak = WeakPtr<Node>(held.get());
        manager.addAction(CallFunc::create([keep = held] { (void)keep; }), node, false);
        manager.addAction(MoveBy::create(1, {1, 0}), held.get(), false);
        manager.update(0.5f);
        // The instant is over after one update. The move needs two of 0.5 s to cover its full 1.
        EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(node), 0u);
        manager.addAction(RepeatForever::create(CallFunc::create([keep = held] { (void)keep; })), node, false);
        manager.update(0.5f);
        EXPECT_EQ(held->getPositionX(), 1.0f);
    }
    step();  // and the autorelease pool its references
    EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(ActionMutation, PausedTargetsAreSkippedAndResume) {
    ActionManager manager;
    Node* other = addNode();
    // The last argument adds the target paused. Paused time is lost and not caught up: of the
    // three updates of 0.5 s only the middle one moves the node, by 5 of its 10.
    manager.addAction(MoveBy::create(1, {10, 0}), other, true);
    manager.update(0.5f);
    EXPECT_EQ(other->getPositionX(), 0.0f);
    manager.resumeTarget(other);
    manager.update(0.5f);
    EXPECT_EQ(other->getPositionX(), 5.0f);
    manager.pauseTarget(other);
    manager.update(0.5f);
    EXPECT_EQ(other->getPositionX(), 5.0f);
    manager.removeAllActions();
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(other), 0u);
}


// An action kept past its node: removed without stop() (stopAction,
// stopAllActions, the node's cleanup), or finished, it must not hand out the
// freed node.
TEST_F(ActionMutation, AKeptActionForgetsItsFreedTarget) {
    struct Case {
        const char* how;
        void (*remove)(Node* n, Action* a);
    };
    const Case cases[] = {
        {"stopAction", [](Node* n, Action* a) { n->stopAction(a); }},
        {"stopAllActions", [](Node* n, Action*) { n->stopAllActions(); }},
        {"removed with cleanup", [](Node* n, Action*) { n->removeFromParent(); }},
        {"finished", [](Node*, Action*) {}},
    };
    for (const Case& c : cases) {
        Node* n = addNode();
        WeakPtr<Node> weak(n);
        RefPtr<Action> kept(MoveBy::create(0.05f, {10, 0}));
        n->runAction(kept.get());
        step();
        ASSERT_EQ(kept->getTarget(), n) << c.how;
        c.remove(n, kept.get());
        step(5);  // a finished one ends here
        // Three of the rows leave the node in the scene, so it is removed here; the kept action
        // must outlive its node before the targets are read.
        if (Node* alive = weak.get()) alive->removeFromParent();
        step();  // the node is gone
        // What a game does with a kept action: asks where its node is.
        for (Node* target : {kept->getTarget(), kept->getOriginalTarget()}) {
            EXPECT_EQ(target, nullptr) << c.how;
            if (target) {
                EXPECT_EQ(target->getParent(), nullptr) << c.how;
            }
        }
    }
}

}  // namespace
