/*
 * Plays animations on numbered tracks, each holding one current entry and a chain of entries
 * waiting behind it. update() advances the current entries, hands over to waiting ones when their
 * moment comes and records what happened; apply() then poses a skeleton from the entry times,
 * higher tracks writing over lower ones. Start, End, Complete and Event notices are collected in a
 * queue and delivered by drain() after the tracks have been changed, so a listener can start or
 * clear animations. Replaced entries stay alive until that delivery is over, since the notices
 * point to them.
 */
#include "engine/skeleton/animation_state.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/skeleton/skeleton.h"

namespace engine::skeleton {
namespace {
// Loop counts are kept well inside int range whatever the times are.
int loopsIn(float time, float duration) {
    double n = std::floor(static_cast<double>(time) / duration);
    if (!(n >= 0)) return 0;
    return n > 1e9 ? 1000000000 : static_cast<int>(n);
}
}  // namespace

float TrackEntry::getAnimationTime() const {
    float d = animation_->getDuration();
    // Below zero the entry is still waiting out its delay. A looping entry at exactly its duration
    // is back at 0, while a plain one holds the end.
    if (time_ < 0) return 0;
    if (loop_ && d > 0) return std::fmod(time_, d);
    return time_ < d ? time_ : d;
}

AnimationState::AnimationState(const SkeletonData& data) : data_(data) { queue_.reserve(32); }

AnimationState::~AnimationState() = default;

bool AnimationState::validTrack(int track) const {
    if (track >= 0 && track < kMaxTracks) return true;
    log("Spine: track index %d is out of range", track);
    return false;
}

std::unique_ptr<TrackEntry>& AnimationState::slotFor(int track) {
    if (tracks_.size() <= static_cast<std::size_t>(track)) tracks_.resize(static_cast<std::size_t>(track) + 1);
    return tracks_[static_cast<std::size_t>(track)];
}

std::unique_ptr<TrackEntry> AnimationState::newEntry(int track, const Animation* animation, bool loop) {
    auto e = std::make_unique<TrackEntry>();
    e->animation_ = animation;
    if (animation) e->cursor_ = animation->newCursor();
    e->track_ = track;
    e->loop_ = loop;
    return e;
}

void AnimationState::dispose(std::unique_ptr<TrackEntry> entry) {
    // Queued entries that never started are dropped silently.
    while (entry) {
        std::unique_ptr<TrackEntry> next = std::move(entry->next_);
        disposed_.push_back(std::move(entry));
        entry = std::move(next);
    }
}

void AnimationState::setCurrent(int track, std::unique_ptr<TrackEntry> entry) {
    std::unique_ptr<TrackEntry>& slot = slotFor(track);
    if (slot) {
        // End is queued before the entry moves to disposed_, and Start after the new one is in
        // place. Nothing is delivered here: the caller has to call drain() when its own changes
        // are done.
        queue(AnimationEventType::End, slot.get());
        dispose(std::move(slot));
    }
    slot = std::move(entry);
    ++changes_;
    if (slot) queue(AnimationEventType::Start, slot.get());
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    const Animation* a = data_.findAnimation(name);
    if (!a) {
        log("Spine: Animation not found: %s", name.c_str());
        return nullptr;
    }
    return setAnimation(track, a, loop);
}

TrackEntry* AnimationState::setAnimation(int track, const Animation* animation, bool loop) {
    if (!animation || !validTrack(track)) return nullptr;
    auto entry = newEntry(track, animation, loop);
    TrackEntry* raw = entry.get();
    setCurrent(track, std::move(entry));
    drain();
    return raw;
}

TrackEntry* AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const Animation* a = data_.findAnimation(name);
    if (!a) {
        log("Spine: Animation not found: %s", name.c_str());
        return nullptr;
    }
    return addAnimation(track, a, loop, delay);
}

TrackEntry* AnimationState::addAnimation(int track, const Animation* animation, bool loop, float delay) {
    if (!animation || !validTrack(track)) return nullptr;
    if (!std::isfinite(delay)) delay = 0;
    auto entry = newEntry(track, animation, loop);
    TrackEntry* raw = entry.get();
    std::unique_ptr<TrackEntry>& slot = slotFor(track);
    // With a delay the entry starts at a negative time and counts up: 0.5 begins at -0.5, and
    // apply() skips it until it reaches 0. Start is still queued right away.
    if (!slot) {
        // Nothing playing: start now, after the delay if there is one.
        if (delay > 0) raw->time_ = raw->lastTime_ = -delay;
        raw->delay_ = delay > 0 ? delay : 0;
        setCurrent(track, std::move(entry));
        drain();
        return raw;
    }
    TrackEntry* last = slot.get();
    while (last->next_) last = last->next_.get();
    // A delay of zero or less is measured from the end of the entry before it, or from the end of
    // that entry's current loop. With a looping duration of 2 and 5 played, a delay of -0.5
    // becomes -0.5 + 2 * 3 = 5.5.
    if (delay <= 0) {
        float d = last->animation_->getDuration();
        float played = last->time_ > 0 ? last->time_ : 0;
        if (last->loop_ && d > 0) delay += d * static_cast<float>(1 + loopsIn(played, d));
        else delay += d;
    }
    raw->delay_ = delay;
    last->next_ = std::move(entry);
    ++changes_;
    return raw;
}

void AnimationState::clearTrack(int track) {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return;
    std::unique_ptr<TrackEntry>& slot = tracks_[static_cast<std::size_t>(track)];
    if (!slot) return;
    queue(AnimationEventType::End, slot.get());
    dispose(std::move(slot));
    ++changes_;
    drain();
}

void AnimationState::clearTracks() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        std::unique_ptr<TrackEntry>& slot = tracks_[i];
        if (!slot) continue;
        queue(AnimationEventType::End, slot.get());
        dispose(std::move(slot));
        ++changes_;
    }
    drain();
}

TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<std::size_t>(track)].get();
}

void AnimationState::queue(AnimationEventType type, TrackEntry* entry, const Event* event, int loops) {
    queue_.push_back({type, entry->track_, entry, event, loops});
}

void AnimationState::queueTimed(TrackEntry& e, float from, float to) {
    if (to < 0 || to <= from) return;
    if (from < 0) from = -1;  // a fresh start also passes keys at time 0
    const float d = e.animation_->getDuration();
    const EventTimeline* events = e.animation_->eventTimeline();
    auto fire = [&](float a, float b) {
        if (events) events->fire(a, b, [&](const Event& ev) { queue(AnimationEventType::Event, &e, &ev); });
    };
    if (!e.loop_ || d <= 0) {
        // Complete is sent in the one step that reaches the end: with duration 1, the step from
        // 0.9 to 1.1 sends it and the step from 1.1 to 1.3 does not.
        fire(from, to < d ? to : d);
        if (from < d && to >= d) queue(AnimationEventType::Complete, &e, nullptr, 1);
        return;
    }
    // With duration 1, a step from 0.75 to 2.25 goes from loop 0 to loop 2: it fires the events
    // after 0.75 up to 1, sends one Complete with a count of 2, then fires those from 0 to 0.25.
    int fromLoop = from < 0 ? 0 : loopsIn(from, d);
    int toLoop = loopsIn(to, d);
    float fromLocal = from < 0 ? -1 : from - static_cast<float>(fromLoop) * d;
    float toLocal = to - static_cast<float>(toLoop) * d;
    if (toLoop == fromLoop) {
        fire(fromLocal, toLocal);
        return;
    }
    // Crossed one or more loop ends: the rest of the first loop, the end,
    // then the start of the last one (whole loops in between are not replayed).
    fire(fromLocal, d);
    queue(AnimationEventType::Complete, &e, nullptr, toLoop);
    fire(-1, toLocal);
}

void AnimationState::update(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    dt *= timeScale_;
    if (dt == 0) return;
    ++changes_;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntry* e = tracks_[i].get();
        if (!e) continue;
        float step = dt * e->timeScale_;
        e->lastTime_ = e->time_;
        e->time_ += step;
        // Queued entries whose moment has come take over, carrying the time left.
        while (e->next_ && e->time_ >= e->next_->delay_) {
            float leftover = e->time_ - e->next_->delay_;
            // The old entry gets its events only up to the handover: time 1.2 with a next delay of
            // 1 leaves 0.2 for the new entry.
            queueTimed(*e, e->lastTime_, e->next_->delay_);
            // Taken off first, because setCurrent() disposes of the old entry with whatever still
            // hangs on it, which would include the new one.
            std::unique_ptr<TrackEntry> next = std::move(e->next_);
            next->lastTime_ = -1;
            next->time_ = leftover;
            setCurrent(static_cast<int>(i), std::move(next));
            e = tracks_[i].get();
            e->lastTime_ = -1;
        }
        queueTimed(*e, e->lastTime_, e->time_);
    }
    drain();
}

void AnimationState::apply(Skeleton& skeleton) const {
    for (const auto& slot : tracks_) {
        const TrackEntry* e = slot.get();
        if (!e || e->time_ < 0) continue;
        // The raw time goes in, as Animation::apply() does the wrapping. The cursor belongs to the
        // entry, so two tracks playing one animation do not disturb each other's lookups.
        e->animation_->apply(skeleton, e->time_, e->loop_, &e->cursor_);
    }
}

void AnimationState::drain() {
    if (draining_) return;  // the outer drain delivers what is added meanwhile
    draining_ = true;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        AnimationStateEvent ev = queue_[i];  // the listener may grow the queue
        // The local copy keeps the listener alive should it be replaced during the call.
        if (auto keep = listener_) (*keep)(ev);
    }
    // Entries can be freed only now, when no queued notice points to them any more.
    queue_.clear();
    disposed_.clear();
    draining_ = false;
}

}  // namespace engine::skeleton
