/*
 * Runs per-frame node updates and keyed timers, both driven by one call to update() with the frame
 * time. An update is matched by its node, a timer by node and key, and a timer fires once its
 * accumulated time reaches its delay or interval. Callbacks may schedule and unschedule while a
 * pass runs: removal only sets a flag, and new timers wait in a side list until the pass ends.
 * Outside a pass, removals are swept out at once. Nodes are held as raw pointers, so a node must
 * be unscheduled before it is destroyed.
 */
#include "engine/scheduler/scheduler.h"

#include <algorithm>
#include <vector>

#include "engine/scene/node.h"

namespace engine {
namespace {
// Accumulated float time can fall a hair short of the due time.
constexpr double kEpsilon = 1e-5;
}  // namespace

struct Scheduler::Impl {
    struct Update {
        Node* target;
        bool paused;
        bool removed;
    };
    struct Timer {
        std::string key;
        Node* target;
        Callback fn;
        double interval;
        double delay;
        double elapsed;
        unsigned repeat;  // calls left after the next one; kRepeatForever endless
        bool once;
        bool paused;
        bool removed;
    };
    std::vector<Update> updates;
    std::vector<Timer> timers;
    std::vector<Timer> added;  // scheduled during a pass
    bool inPass = false;

    // Skips flagged timers, so a key removed earlier in the same pass counts as free and can be
    // scheduled again. The pointer is valid only until the vectors next grow or are compacted.
    Timer* find(const std::string& key, const Node* target) {
        for (auto& t : timers)
            if (!t.removed && t.target == target && t.key == key) return &t;
        for (auto& t : added)
            if (!t.removed && t.target == target && t.key == key) return &t;
        return nullptr;
    }
    void compact() {
        std::erase_if(updates, [](const Update& u) { return u.removed; });
        std::erase_if(timers, [](const Timer& t) { return t.removed; });
    }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {
    impl_->updates.reserve(256);
    impl_->timers.reserve(256);
}
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    for (auto& u : impl_->updates)
        if (u.target == target && !u.removed) return;
    impl_->updates.push_back({target, paused, false});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& u : impl_->updates)
        if (u.target == target) u.removed = true;
    if (!impl_->inPass) impl_->compact();
}

void Scheduler::schedule(const std::string& key, Node* target, Callback fn, float interval, unsigned repeat,
                         float delay, bool paused) {
    // A live timer with this key keeps its callback, repeat count, delay, paused state and elapsed
    // time; only the interval changes.
    if (Impl::Timer* t = impl_->find(key, target)) {
        t->interval = interval;
        return;
    }
    Impl::Timer t{key, target, std::move(fn), interval, delay, 0.0, repeat, false, paused, false};
    (impl_->inPass ? impl_->added : impl_->timers).push_back(std::move(t));
}

void Scheduler::scheduleOnce(const std::string& key, Node* target, Callback fn, float delay, bool paused) {
    if (impl_->find(key, target)) return;  // the pending call keeps its first delay
    // With a delay of 0, the interval of 0 makes it due at the first pass that finds it unpaused.
    Impl::Timer t{key, target, std::move(fn), 0.0, delay, 0.0, 0, true, paused, false};
    (impl_->inPass ? impl_->added : impl_->timers).push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    if (Impl::Timer* t = impl_->find(key, target)) t->removed = true;
    if (!impl_->inPass) impl_->compact();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return impl_->find(key, target) != nullptr;
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto& u : impl_->updates)
        if (u.target == target) u.removed = true;
    for (auto& t : impl_->timers)
        if (t.target == target) t.removed = true;
    for (auto& t : impl_->added)
        if (t.target == target) t.removed = true;
    if (!impl_->inPass) impl_->compact();
}

void Scheduler::unscheduleTimers(Node* target) {
    for (auto& t : impl_->timers)
        if (t.target == target) t.removed = true;
    for (auto& t : impl_->added)
        if (t.target == target) t.removed = true;
    if (!impl_->inPass) impl_->compact();
}

void Scheduler::unscheduleAllEverywhere() {
    for (auto& u : impl_->updates) u.removed = true;
    for (auto& t : impl_->timers) t.removed = true;
    for (auto& t : impl_->added) t.removed = true;
    if (!impl_->inPass) {
        impl_->compact();
        impl_->added.clear();
    }
}

void Scheduler::pauseTarget(Node* target) {
    for (auto& u : impl_->updates)
        if (u.target == target) u.paused = true;
    for (auto& t : impl_->timers)
        if (t.target == target) t.paused = true;
    for (auto& t : impl_->added)
        if (t.target == target) t.paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    for (auto& u : impl_->updates)
        if (u.target == target) u.paused = false;
    for (auto& t : impl_->timers)
        if (t.target == target) t.paused = false;
    for (auto& t : impl_->added)
        if (t.target == target) t.paused = false;
}

void Scheduler::update(float dt) {
    Impl& m = *impl_;
    m.inPass = true;
    // Per-frame updates: index loop, the vector may grow during the pass.
    const std::size_t nUpdates = m.updates.size();
    // The count is taken before the loop, so updates added by a node's update() first run in the
    // next pass.
    for (std::size_t i = 0; i < nUpdates; ++i) {
        if (m.updates[i].removed || m.updates[i].paused) continue;
        // A node may drop its last other reference inside its own update(); this one keeps it
        // alive until the call returns.
        RefPtr<Node> keep(m.updates[i].target);
        keep->update(dt);
    }
    const std::size_t nTimers = m.timers.size();
    for (std::size_t i = 0; i < nTimers; ++i) {
        Impl::Timer* t = &m.timers[i];
        if (t->removed || t->paused) continue;
        t->elapsed += dt;
        // The delay stands in for the interval before the first call: delay 2 with interval 0.5
        // fires at 2, then 2.5, then 3.
        double due = t->delay > 0 ? t->delay : t->interval;
        if (t->elapsed + kEpsilon < due) continue;
        float passed = static_cast<float>(t->elapsed);
        if (t->delay > 0) {
            t->delay = 0;
            t->elapsed = 0;
        } else {
            // Overshoot carries over so the rate does not drift: at interval 0.5, an elapsed 0.6
            // leaves 0.1. After a long frame, 1.2 would leave 0.7, more than an interval, and is
            // reset to 0, so missed calls are not made up in a burst.
            t->elapsed = std::max(0.0, t->elapsed - t->interval);
            if (t->elapsed > t->interval) t->elapsed = 0;
        }
        // repeat counts the calls after this one, so a value of 2 gives three calls in all.
        bool last = t->once || t->repeat == 0;
        if (last) t->removed = true;  // a callback that schedules the key again gets a new timer
        else if (t->repeat != kRepeatForever) --t->repeat;
        RefPtr<Node> keep(t->target);
        // Nothing erases timers during the pass, so the stored callback stays put.
        t->fn(passed);
    }
    m.inPass = false;
    // Flagged timers go first, then those scheduled during the pass join; their time starts with
    // the next pass.
    m.compact();
    for (auto& t : m.added)
        if (!t.removed) m.timers.push_back(std::move(t));
    m.added.clear();
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (const auto& t : impl_->timers)
        if (!t.removed) ++n;
    for (const auto& t : impl_->added)
        if (!t.removed) ++n;
    return n;
}

}  // namespace engine
