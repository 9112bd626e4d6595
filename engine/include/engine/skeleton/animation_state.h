#pragma once
// Plays animations on tracks. Each track has a current entry and a queue
// behind it; higher tracks are applied after lower ones and so override the
// values they key.
//
// Timing:
//   - setAnimation(track, name, loop) replaces the current entry and drops
//     the queue. The new entry starts at time 0.
//   - addAnimation(track, name, loop, delay) queues behind the last entry of
//     the track. `delay` counts from the start of the entry before it; a delay
//     <= 0 is added to the end of that entry (the end of its current loop, for
//     a looping one), so 0 means "right after it". On an empty track the entry
//     becomes current at once and waits `delay` seconds (if > 0) before playing.
//   - update(dt) advances the tracks; a queued entry takes over as soon as its
//     predecessor reaches the delay, with the time left over carried into it.
//   - A non-looping entry that reaches its end holds its last pose and stays
//     current until replaced or cleared.
//
// Listeners are told: start (an entry became current), end (it stopped being
// current: replaced, cleared or followed by a queued one), complete (each
// loop end, or the end of a non-looping entry), event (an event key was
// passed). They are called after the state has finished changing, in the
// order the things happened, and may set, add or clear animations (even on
// the track being reported): the entry they are handed stays valid until
// the listener returns.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/animation.h"

namespace engine::skeleton {

class AnimationState;

class TrackEntry {
public:
    const Animation* getAnimation() const { return animation_; }
    const std::string& getAnimationName() const { return animation_->getName(); }
    int getTrackIndex() const { return track_; }
    bool getLoop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    // Seconds since the entry started; negative while it waits for its delay.
    float getTime() const { return time_; }
    void setTime(float t) { time_ = t; }
    float getDelay() const { return delay_; }
    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }
    // The time the pose is taken at (wrapped when looping).
    float getAnimationTime() const;
    // The entry queued behind this one, or null.
    TrackEntry* getNext() const { return next_.get(); }

private:
    friend class AnimationState;
    const Animation* animation_ = nullptr;
    int track_ = 0;
    bool loop_ = false;
    float delay_ = 0;
    float time_ = 0;
    float lastTime_ = -1;
    float timeScale_ = 1;
    mutable AnimationCursor cursor_;
    std::unique_ptr<TrackEntry> next_;
};

enum class AnimationEventType { Start, End, Complete, Event };

struct AnimationStateEvent {
    AnimationEventType type;
    int trackIndex;
    TrackEntry* entry;
    const Event* event;  // for AnimationEventType::Event
    int loopCount;       // for Complete: loops finished so far
};

class AnimationState {
public:
    // Tracks beyond this are refused (a log line), so a wild index cannot grow memory.
    static constexpr int kMaxTracks = 64;
    using Listener = std::function<void(const AnimationStateEvent&)>;

    explicit AnimationState(const SkeletonData& data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Null (with the log line "Spine: Animation not found: <name>") when the
    // skeleton has no such animation; nothing changes then.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* setAnimation(int track, const Animation* animation, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    TrackEntry* addAnimation(int track, const Animation* animation, bool loop, float delay);
    void clearTrack(int track);
    void clearTracks();
    TrackEntry* getCurrent(int track) const;
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    void update(float dt);
    void apply(Skeleton& skeleton) const;

    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }
    void setListener(Listener l) { listener_ = l ? std::make_shared<const Listener>(std::move(l)) : nullptr; }

    // Bumped by every change that alters what apply() would write.
    uint64_t changeCount() const { return changes_; }

private:
    bool validTrack(int track) const;
    std::unique_ptr<TrackEntry>& slotFor(int track);
    std::unique_ptr<TrackEntry> newEntry(int track, const Animation* animation, bool loop);
    void dispose(std::unique_ptr<TrackEntry> entry);
    void setCurrent(int track, std::unique_ptr<TrackEntry> entry);
    void queueTimed(TrackEntry& entry, float from, float to);
    void queue(AnimationEventType type, TrackEntry* entry, const Event* event = nullptr, int loops = 0);
    void drain();

    const SkeletonData& data_;
    std::vector<std::unique_ptr<TrackEntry>> tracks_;
    std::vector<AnimationStateEvent> queue_;
    std::vector<std::unique_ptr<TrackEntry>> disposed_;
    std::shared_ptr<const Listener> listener_;  // shared: it may replace itself while running
    float timeScale_ = 1;
    bool draining_ = false;
    uint64_t changes_ = 0;
};

}  // namespace engine::skeleton
