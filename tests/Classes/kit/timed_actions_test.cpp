/*
 * Runs two kinds of action on nodes in a live scene: one plays a sound for a set time, the other
 * changes a node's z order in an instant. Audio goes to a recorder, so tests compare the time and
 * id of each play and stop call with the frame in which neighbouring steps of a sequence run. A
 * sound is stopped by its own id when its step ends normally, but is left playing when the action
 * is removed early. Cloning, reversing and repeating are checked for both kinds.
 */
#include <engine/actions/actions.h>
#include <engine/scene/layer.h>
#include <engine/scene/scene.h>
#include <engine/scene/sprite.h>
#include <gtest/gtest.h>

#include "kit/SoundAction.h"
#include "kit/ZorderChangeAction.h"
#include "support/engine/engine_fixture.h"

using namespace engine;

namespace {

class TimedActionTest : public mvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        runScene(scene);
    }
    // The node hangs under a layer of the running scene, so actions run on it advance with each
    // frame.
    Node* child(int z = 0) {
        Node* n = Node::create();
        layer->addChild(n, z);
        return n;
    }
    // Reads the recorder afresh on each call, so the result covers stops made since the last look.
    std::vector<RecordingAudio::Call> stops() const { return audio().callsOf("stopEffect"); }

    Scene* scene = nullptr;
    Layer* layer = nullptr;
};

TEST_F(TimedActionTest, SoundStartsWithTheStepAndIsCutOffWhenTheStepEnds) {
    Node* n = child();
    SoundAction* sound = SoundAction::create("LONG VOICE LINE.mp3", 0.5f);
    // The sequence lets go of the action once it is finished. This reference keeps its id readable
    // for the checks that follow.
    RefPtr<SoundAction> keep(sound);
    double nextStepAt = -1;
    EXPECT_EQ(sound->getID(), 0u);  // nothing played yet
    // The callback marks the frame in which the step after the sound runs, to be compared with the
    // time of the stop call.
    n->runAction(Sequence::create(DelayTime::create(0.25f), sound,
                                  CallFunc::create([&] { nextStepAt = now(); }), nullptr));
    runFor(0.2);
    EXPECT_EQ(audio().countOf("playEffect"), 0u);
    EXPECT_EQ(sound->getID(), 0u);

    runFor(0.1);
    // About 0.3 s have passed, enough for the 0.25 s delay to end but not for the sound's 0.5 s.
    auto plays = audio().callsOf("playEffect", "LONG VOICE LINE.mp3");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_NEAR(plays[0].t, 0.25 + 1.0 / 60, 1e-6);  // the frame in which the delay ends
    EXPECT_EQ(sound->getID(), plays[0].id);
    EXPECT_TRUE(audio().isEffectPlaying(sound->getID()));

    runFor(0.5);
    ASSERT_EQ(stops().size(), 1u);
    EXPECT_EQ(stops()[0].id, plays[0].id);
    EXPECT_FALSE(audio().isEffectPlaying(plays[0].id));
    // The cut-off and the next step land in the same frame.
    EXPECT_DOUBLE_EQ(stops()[0].t, nextStepAt);
    EXPECT_NEAR(nextStepAt, 0.75 + 1.0 / 60, 1e-6);
}

TEST_F(TimedActionTest, OverlappingPlaysOfOneFileEachStopOnlyTheirOwn) {
    // Both actions play the same file, so a stop made by file name could not tell them apart. The
    // second starts 0.25 s after the first, which leaves a stretch where both sound at once.
    SoundAction* first = SoundAction::create("Tool entry.mp3", 0.5f);
    SoundAction* second = SoundAction::create("Tool entry.mp3", 0.5f);
    RefPtr<SoundAction> k1(first), k2(second);
    child()->runAction(first);
    runFor(0.25);
    child()->runAction(second);
    step();
    ASSERT_NE(first->getID(), 0u);
    ASSERT_NE(second->getID(), 0u);
    ASSERT_NE(first->getID(), second->getID());

    // The first action's 0.5 s are over and the second is only halfway. Exactly one stop is
    // expected, carrying the first id.
    runFor(0.25);
    ASSERT_EQ(stops().size(), 1u);
    EXPECT_EQ(stops()[0].id, first->getID());
    EXPECT_TRUE(audio().isEffectPlaying(second->getID()));

    runFor(0.25);
    ASSERT_EQ(stops().size(), 2u);
    EXPECT_EQ(stops()[1].id, second->getID());
}

TEST_F(TimedActionTest, RemovingTheActionLetsTheSoundPlayOn) {
    // The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* name;
        void (*interrupt)(Node*);
    };
    const Case cases[] = {
        {"stopAllActions", [](Node* n) { n->stopAllActions(); }},
        {"removeFromParent", [](Node* n) { n->removeFromParent(); }},
        {"parent removed", [](Node* n) { n->getParent()->removeFromParent(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by the three cases, so it is emptied to make the counts belong to
        // the current one.
        audio().clearCalls();
        Node* holder = Node::create();
        layer->addChild(holder);
        Node* n = Node::create();
        holder->addChild(n);
        SoundAction* sound = SoundAction::create("Panel Exit.mp3", 0.3f);
        // Two of the cases can destroy the node along with its actions, and the sound action must
        // outlive that.
        RefPtr<SoundAction> keep(sound);
        n->runAction(Sequence::create(sound, DelayTime::create(1.0f), nullptr));
        runFor(0.1);
        const unsigned id = sound->getID();
        ASSERT_NE(id, 0u);
        c.interrupt(n);
        // Waits well past the 0.3 s length, so a stop that was merely late would have been
        // recorded by now.
        runFor(1.0);
        EXPECT_EQ(audio().countOf("stopEffect"), 0u);
        EXPECT_TRUE(audio().isEffectPlaying(id));
        layer->removeAllChildren();
        step();
    }
}

TEST_F(TimedActionTest, ZeroDurationPlaysAndStopsInOneFrameAndEachRoundPlaysAnew) {
    Node* n = child();
    // A zero length still makes a full play and stop, both in the frame where the delay ends.
    // Repeating the sequence reuses the action, and each round must get a new id.
    n->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.1f), SoundAction::create("tick.mp3", 0), nullptr), 3));
    runFor(0.1);
    auto plays = audio().callsOf("playEffect", "tick.mp3");
    ASSERT_EQ(plays.size(), 1u);
    ASSERT_EQ(stops().size(), 1u);
    EXPECT_EQ(stops()[0].id, plays[0].id);
    EXPECT_DOUBLE_EQ(stops()[0].t, plays[0].t);
    runFor(0.5);
    plays = audio().callsOf("playEffect", "tick.mp3");
    ASSERT_EQ(plays.size(), 3u);
    ASSERT_EQ(stops().size(), 3u);
    // Stops are matched to plays by position: each round stops the sound it started, at the very
    // time it started it.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stops()[i].id, plays[i].id);
        EXPECT_DOUBLE_EQ(stops()[i].t, plays[i].t);
    }
}

TEST_F(TimedActionTest, CloneAndReverseAreTheSameSoundAndLength) {
    RefPtr<SoundAction> a(SoundAction::create("particle 1.mp3", 1.25f));
    // A sound cannot run backwards, so reverse() gives the same file and length as clone().
    // Neither copy has played, so the id is 0.
    for (SoundAction* copy : {a->clone(), a->reverse()}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getFileName(), "particle 1.mp3");
        EXPECT_FLOAT_EQ(copy->getDuration(), 1.25f);
        EXPECT_EQ(copy->getID(), 0u);
    }
    // A reversed sequence still plays its sound.
    child()->runAction(Sequence::create(DelayTime::create(0.1f), a.get(), nullptr)->reverse());
    // Reversed, the sound comes before the delay, so a single frame is enough to hear it.
    step();
    EXPECT_EQ(audio().countOf("playEffect", "particle 1.mp3"), 1u);
}

TEST_F(TimedActionTest, ZorderChangeTakesEffectInTheFrameTheMoveBeforeItEnds) {
    Node* a = child(0);
    Node* b = child(1);
    a->runAction(
        Sequence::create(MoveBy::create(0.5f, Point(100, 0)), ZorderChangeAction::create(5), nullptr));
    // Half a second is 30 frames. After 29 the move is unfinished and the z unchanged; the next
    // frame ends the move and changes the z.
    step(29);
    EXPECT_EQ(a->getZOrder(), 0);
    EXPECT_EQ(layer->getChildren().front(), a);
    step();
    EXPECT_FLOAT_EQ(a->getPositionX(), 100);
    EXPECT_EQ(a->getZOrder(), 5);
    EXPECT_EQ(layer->getChildren().back(), a);  // re-sorted above b
    EXPECT_EQ(b->getZOrder(), 1);
}

TEST_F(TimedActionTest, ZorderChangeRepeatsAndReverses) {
    Node* a = child(0);
    // A sibling at z 2 lies between the two values used below, so the node passes from one side of
    // it to the other at each change.
    child(2);
    std::vector<int> seen;
    a->runAction(Repeat::create(Sequence::create(ZorderChangeAction::create(3),
                                                 CallFunc::create([&] { seen.push_back(a->getZOrder()); }),
                                                 DelayTime::create(0.1f), ZorderChangeAction::create(-1),
                                                 CallFunc::create([&] { seen.push_back(a->getZOrder()); }),
                                                 DelayTime::create(0.1f), nullptr),
                                2));
    // Two rounds hold four delays of 0.1 s, so 0.5 s covers them all.
    runFor(0.5);
    EXPECT_EQ(seen, (std::vector<int>{3, -1, 3, -1}));
    EXPECT_EQ(layer->getChildren().front(), a);  // negative z draws first

    RefPtr<ZorderChangeAction> z(ZorderChangeAction::create(7));
    for (ZorderChangeAction* copy : {z->clone(), z->reverse()}) {
        ASSERT_NE(copy, nullptr);
        // For this action, getFileName returns the z value it will set.
        EXPECT_EQ(copy->getFileName(), 7);
        EXPECT_FLOAT_EQ(copy->getDuration(), 0);
    }
    // Run alone on a node without a parent: the z is simply kept.
    RefPtr<Node> loose(Node::create());
    // Started directly, without the scene's action handling, to reach the case where there is no
    // parent whose children need sorting.
    z->startWithTarget(loose.get());
    EXPECT_EQ(loose->getZOrder(), 7);
}

}  // namespace
