#pragma once
// Actions: timed changes run on a node by the action manager.
//
// Timing rules (the game's timings depend on them):
// - An action run at game time t is first stepped by the next action pass of
//   the director, with that frame's dt; elapsed time starts at 0 and grows by
//   every dt from the first step on. A 1.0 s action run at t therefore lands
//   exactly at t + 1.0 on a 1/60 s clock (finishing within a tiny epsilon).
// - An instant action takes effect at its first step.
// - When an action finishes, its stop() runs once, then it is detached.
// - Removing an action (stopAction, stopAllActions, node cleanup) detaches it
//   without calling stop(): a timed sound keeps playing. An action kept past
//   its node reads back a null target.
// - Inside a sequence, a step's stop() runs before the next step starts; time
//   left over when a step ends carries into the next step, so zero-duration
//   steps complete in the same frame as the step before them. A step that
//   ends on a frame boundary starts the next one in that frame at its start
//   value (leftovers under the epsilon count as none).
// - A callback that removes the running action (stopAllActions, removing
//   the node with cleanup) ends it there: later steps of that tree don't run.
// - Composite actions drive their children with step(dt); an ease drives its
//   inner action with update(t).

#include "engine/base/ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual Action* clone() const = 0;
    // A new action that undoes this one; null where there is no sensible reverse.
    virtual Action* reverse() const { return nullptr; }

    // Read by the manager and by composites after every step: a plain field
    // that each kind of action keeps up to date as it starts and steps.
    bool isDone() const { return done_; }
    virtual void startWithTarget(Node* target);
    // Runs once when the action finishes by itself (or its sequence moves on).
    virtual void stop();
    // dt in seconds since the last step.
    virtual void step(float dt);
    // t from 0 to 1 (eases may overshoot).
    virtual void update(float t);

    // Null once the node is gone, however the action ended.
    Node* getTarget() const { return target_.get(); }
    Node* getOriginalTarget() const { return originalTarget_.get(); }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The action's own C++ class name without namespace (eases name their curve).
    virtual const char* className() const;

protected:
    Action() = default;
    // True while the action manager is stepping an action that has just been
    // removed (a callback stopped it or removed its node): composite actions
    // check it after each child and stop driving the rest of the tree.
    static bool stepInterrupted() { return currentRemoved_ && *currentRemoved_; }

    // The action does not own its node: the node owns its actions.
    WeakPtr<Node> target_;
    WeakPtr<Node> originalTarget_;
    int tag_ = kInvalidTag;
    bool done_ = false;

private:
    friend class ActionManager;
    // The removed flag of the action being stepped (set by the manager).
    static inline bool* currentRemoved_ = nullptr;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }
    // After the step that finished the action: the part of that step's dt
    // that lies beyond the end (a following sequence step gets it).
    virtual float getOverflow() const { return 0; }

protected:
    float duration_ = 0;
};

// Base of all timed actions: subclasses override startWithTarget, update,
// stop, clone and reverse. A duration of 0 completes at the first step.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    float getElapsed() const { return static_cast<float>(elapsed_); }
    void startWithTarget(Node* target) override;
    void step(float dt) override {
        advance(dt);
        done_ = doneByTime();
        update(progress());
    }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }
    // Time of this step that lies beyond the end (carried into a following step).
    float getOverflow() const override;

    // Elapsed time within this much of the duration counts as the end, so
    // float frame times sum to an exact landing.
    static constexpr double kTimeEpsilon = 1e-5;

protected:
    // Adds a step's dt to the elapsed time (negative or NaN counts as 0);
    // returns the dt used.
    float advance(float dt) {
        if (!(dt > 0)) dt = 0;
        elapsed_ += dt;
        stepped_ = true;
        return dt;
    }
    // The elapsed time has reached the duration (composites end otherwise).
    bool doneByTime() const { return stepped_ && elapsed_ >= static_cast<double>(duration_) - kTimeEpsilon; }
    // Progress 0..1 from the elapsed time; exactly 1 once done.
    float progress() const {
        if (duration_ <= 0 || doneByTime()) return 1.0f;
        double p = elapsed_ / duration_;
        return p < 1.0 ? static_cast<float>(p) : 1.0f;
    }

    double elapsed_ = 0;
    bool stepped_ = false;  // a zero duration is done only after its first step
};

// Base of actions that happen at once.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getOverflow() const override { return overflow_; }
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return clone(); }

protected:
    float overflow_ = 0;  // an instant uses no time: its whole step carries on
};

}  // namespace engine
