/*
 * Drives an AnimationState through set, add, update and clear calls and checks which entry is
 * current, how far it has played and which events came out. The fixture loads one shared test
 * skeleton and installs a listener that turns each event into a short string in seen, so a test
 * can compare a whole event history with one list. A test that has to react from inside an event
 * assigns hook, which the same listener calls. The expected numbers rest on walk lasting 1 second
 * with its step event at 0.5.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_json.h"
#include "support/skeleton/skeleton_fixture.h"

using namespace engine::skeleton;

namespace {

class StateTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests use sk and state without
    // checking them for null.
    void SetUp() override {
        engine::logbook::setEcho(false);
        engine::logbook::clear();
        atlas = Atlas::parse(skeleton_fixture::kAtlas);
        data = SkeletonJson::read(skeleton_fixture::skeletonJson(), atlas.get(), 1, "fixture.json");
        ASSERT_TRUE(data);
        sk = std::make_unique<Skeleton>(*data);
        state = std::make_unique<AnimationState>(*data);
        // The listener looks at hook at the time of each event, so a test may assign it after
        // SetUp and need not replace the listener.
        state->setListener([this](const AnimationStateEvent& e) {
            std::string s;
            switch (e.type) {
                case AnimationEventType::Start: s = "start "; break;
                case AnimationEventType::End: s = "end "; break;
                case AnimationEventType::Complete: s = "complete " + std::to_string(e.loopCount) + " "; break;
                case AnimationEventType::Event: s = "event " + e.event->data->name + " "; break;
            }
            // Recorded before the hook runs: events that the hook causes are appended behind the
            // one that caused them, which keeps seen in the order of dispatch.
            seen.push_back(s + e.entry->getAnimationName() + "@" + std::to_string(e.trackIndex));
            if (hook) hook(e);
        });
    }
    // An empty track gives "-", so tests can compare names without handling a null entry.
    std::string current(int track = 0) {
        TrackEntry* e = state->getCurrent(track);
        return e ? e->getAnimationName() : "-";
    }

    // Members are destroyed in reverse order, so the skeleton and the state go before the data
    // they were built from.
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<Skeleton> sk;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> seen;
    std::function<void(const AnimationStateEvent&)> hook;
};

using Seen = std::vector<std::string>;

}  // namespace

TEST_F(StateTest, QueuedEntriesStartAtTheEndOfTheOneBefore) {
    state->setAnimation(0, "walk", false);
    state->addAnimation(0, "idle", true, 0);
    // Two steps of 0.6 make 1.2: the first passes the event at 0.5, the second passes the end at
    // 1.0 and leaves 0.2 for idle.
    state->update(0.6f);
    EXPECT_EQ(current(), "walk");
    state->update(0.6f);
    EXPECT_EQ(current(), "idle");
    EXPECT_NEAR(state->getCurrent(0)->getTime(), 0.2f, 1e-5);  // the time left over carries on
    EXPECT_EQ(seen, (Seen{"start walk@0", "event step walk@0", "complete 1 walk@0", "end walk@0", "start idle@0"}));
}

TEST_F(StateTest, DelayRules) {
    // A positive delay counts from the start of the entry before.
    state->setAnimation(0, "walk", false);
    state->addAnimation(0, "idle", false, 0.3f);
    // The steps stop just short of the 0.3 delay and then just past it, at 0.29 and 0.31, so the
    // switch is pinned to the delay and not to the end of walk.
    state->update(0.29f);
    EXPECT_EQ(current(), "walk");
    state->update(0.02f);
    EXPECT_EQ(current(), "idle");

    // Behind a looping entry, 0 waits for the end of the loop being played.
    state->setAnimation(1, "walk", true);
    // At 1.5 the second loop is half played and ends at 2.0. The checks fall at 1.99 and 2.01.
    state->update(1.5f);
    state->addAnimation(1, "idle", false, 0);
    state->update(0.49f);
    EXPECT_EQ(current(1), "walk");
    state->update(0.02f);
    EXPECT_EQ(current(1), "idle");

    // A negative delay starts that much before the end.
    state->setAnimation(2, "walk", false);
    state->addAnimation(2, "idle", false, -0.25f);
    // Walk ends at 1.0, so idle is due at 1.0 - 0.25 = 0.75.
    state->update(0.76f);
    EXPECT_EQ(current(2), "idle");

    // On an empty track the entry is current at once but waits its delay.
    state->addAnimation(3, "walk", false, 0.5f);
    EXPECT_EQ(current(3), "walk");
    state->update(0.25f);
    state->apply(*sk);
    EXPECT_FLOAT_EQ(sk->findBone("body")->rotation, 0);
    // 0.75 has now passed in total; less the delay of 0.5, walk stands at 0.25, a quarter of its
    // turn to 90 degrees.
    state->update(0.5f);
    state->apply(*sk);
    EXPECT_NEAR(sk->findBone("body")->rotation, 22.5f, 1e-3);
}

TEST_F(StateTest, SetReplacesTheQueueAndTracksLayer) {
    state->setAnimation(0, "walk", true);
    state->addAnimation(0, "idle", true, 0);
    state->setAnimation(0, "wave", false);
    ASSERT_TRUE(state->getCurrent(0));
    EXPECT_EQ(state->getCurrent(0)->getNext(), nullptr);
    // The queued idle was dropped before it ever started, so it leaves neither a start nor an end.
    EXPECT_EQ(seen, (Seen{"start walk@0", "end walk@0", "start wave@0"}));

    // Track 1 is applied after track 0 and wins on what both key.
    state->setAnimation(0, "walk", false);
    state->setAnimation(1, "idle", false);
    state->update(0.5f);
    state->apply(*sk);
    EXPECT_NEAR(sk->findBone("body")->rotation, 45, 1e-3);  // only walk keys it
    EXPECT_NEAR(sk->findBone("arm")->rotation, 40, 1e-3);   // idle's last key

    seen.clear();
    state->clearTrack(1);
    EXPECT_EQ(current(1), "-");
    state->clearTracks();
    EXPECT_EQ(current(0), "-");
    // Clearing a track ends its current entry and reports it, so listeners see an end for an entry
    // cut off this way too.
    EXPECT_EQ(seen, (Seen{"end idle@1", "end walk@0"}));
}

TEST_F(StateTest, LoopingCompletesEachLoopAndHugeStepsDoNotReplayEveryLoop) {
    state->setAnimation(0, "walk", true);
    state->update(0.4f);
    state->update(0.4f);  // passes the event at 0.5
    state->update(0.4f);  // passes the loop end
    EXPECT_EQ(seen, (Seen{"start walk@0", "event step walk@0", "complete 1 walk@0"}));
    seen.clear();
    // One step crosses a hundred loop ends, yet the event and the completion are each reported
    // once. The completion carries the total loop count, 101, so a listener can still tell how
    // many loops have passed.
    state->update(100.0f);  // 1.2 -> 101.2
    EXPECT_EQ(seen, (Seen{"event step walk@0", "complete 101 walk@0"}));
    EXPECT_NEAR(state->getCurrent(0)->getAnimationTime(), 0.2f, 1e-3);
}

TEST_F(StateTest, UnknownNamesAndTracksChangeNothing) {
    state->setAnimation(0, "walk", true);
    // Drops the start of walk, so that the empty list at the end proves the refused calls sent no
    // events.
    seen.clear();
    EXPECT_EQ(state->setAnimation(0, "nope", true), nullptr);
    EXPECT_EQ(state->addAnimation(0, "nope2", true, 0), nullptr);
    EXPECT_TRUE(engine::logbook::contains("Spine: Animation not found: nope"));
    EXPECT_TRUE(engine::logbook::contains("Spine: Animation not found: nope2"));
    EXPECT_EQ(current(), "walk");
    EXPECT_EQ(state->getCurrent(0)->getNext(), nullptr);
    EXPECT_EQ(state->setAnimation(-1, "walk", true), nullptr);
    // Valid tracks run from 0 to kMaxTracks - 1; the bound itself is already refused.
    EXPECT_EQ(state->setAnimation(AnimationState::kMaxTracks, "walk", true), nullptr);
    EXPECT_EQ(state->getCurrent(999), nullptr);
    state->clearTrack(999);
    EXPECT_TRUE(seen.empty());
}

TEST_F(StateTest, TimeScales) {
    state->setAnimation(0, "walk", false);
    state->setTimeScale(2);
    state->update(0.25f);
    EXPECT_FLOAT_EQ(state->getCurrent(0)->getTime(), 0.5f);
    state->getCurrent(0)->setTimeScale(0.5f);
    // The scales of state and entry multiply: 0.25 * 2 * 0.5 adds 0.25 to the 0.5 already played.
    state->update(0.25f);
    EXPECT_FLOAT_EQ(state->getCurrent(0)->getTime(), 0.75f);
    state->setTimeScale(0);
    // A state scale of 0 stops the entry whatever its own scale is.
    state->update(1);
    EXPECT_FLOAT_EQ(state->getCurrent(0)->getTime(), 0.75f);
}

TEST_F(StateTest, ListenersMaySetAddAndClearDuringDispatch) {
    // The walk ends: its complete listener switches to wave and queues idle;
    // the start of idle clears everything. Entries handed to the listeners
    // stay readable throughout.
    hook = [this](const AnimationStateEvent& e) {
        if (e.type == AnimationEventType::Complete && e.entry->getAnimationName() == "walk") {
            state->setAnimation(0, "wave", false);
            state->addAnimation(0, "idle", false, 0.1f);
        }
        if (e.type == AnimationEventType::Start && e.entry->getAnimationName() == "idle") state->clearTracks();
        // Reads the entry while its end is being reported, which needs it to be alive even though
        // its track has moved on.
        if (e.type == AnimationEventType::End) (void)e.entry->getTime();
    };
    state->setAnimation(0, "walk", false);
    // Reaches the end of walk exactly. The hook runs inside this update, so wave is current and
    // idle queued by the time it returns.
    state->update(1.0f);
    EXPECT_EQ(current(), "wave");
    // Passes the 0.1 delay of idle. Its start event clears the tracks from within the dispatch, so
    // idle ends in the same update and the track is left empty.
    state->update(0.2f);
    EXPECT_EQ(current(), "-");
    EXPECT_EQ(seen, (Seen{"start walk@0", "event step walk@0", "complete 1 walk@0", "end walk@0", "start wave@0",
                          "end wave@0", "start idle@0", "end idle@0"}));
}
