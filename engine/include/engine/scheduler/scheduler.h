#pragma once
// Per-frame updates and timers, keyed by (node, name).
//
// Each frame the director calls update(dt): first every per-frame update (in
// the order they were scheduled), then every timer. Rules:
// - A repeating timer first fires one interval (plus its delay) after it was
//   scheduled; interval 0 fires every frame. It fires at most once a frame.
// - A one-shot that is already pending for the same key on the same node adds
//   no second call and keeps its first delay.
// - A callback may reschedule itself, unschedule anything, or remove its node:
//   the node is kept alive until its callback returns; a timer added during
//   the pass first runs in the next frame.
// - Targets that are not running are paused; entering the running scene
//   resumes them.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);

    // repeat counts the calls after the first (kRepeatForever: endless).
    void schedule(const std::string& key, Node* target, Callback fn, float interval, unsigned repeat,
                  float delay, bool paused);
    void scheduleOnce(const std::string& key, Node* target, Callback fn, float delay, bool paused);
    void unschedule(const std::string& key, Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    // Every timer and the update of one node.
    void unscheduleAll(Node* target);
    // Every timer of one node; its per-frame update goes on.
    void unscheduleTimers(Node* target);
    void unscheduleAllEverywhere();

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);
    std::size_t timerCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
