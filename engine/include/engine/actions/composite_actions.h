#pragma once
// Actions made of actions: Sequence, Spawn, Repeat, RepeatForever.
//
// Children are driven by step(dt), so time left over when one child ends
// carries into the next, and counts stay exact however long a repeat runs.
// Under an ease (which calls update(t)) the children follow the eased time.
// Each child's stop() runs when it ends, before the next one starts.

#include <concepts>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/actions/action.h"
#include "engine/base/ref.h"

namespace engine {

// An argument of a null-terminated action list: an action, nullptr, or NULL
// (which is an integer in C++).
template <class A>
concept ActionListItem = std::convertible_to<A, FiniteTimeAction*> || std::is_integral_v<A>;

template <class A>
FiniteTimeAction* actionListItem(A a) {
    if constexpr (std::is_integral_v<A>) return nullptr;
    else return a;
}

// Runs its actions one after the other. create(a, b, ..., nullptr): the list
// ends at the first null.
class Sequence : public ActionInterval {
public:
    template <ActionListItem... A>
    static Sequence* create(A... actions) {
        return createFromList({actionListItem(actions)...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    float getOverflow() const override;
    Sequence* clone() const override;
    // Null if a step has no reverse.
    Sequence* reverse() const override;

    std::size_t getActionCount() const { return actions_.size(); }
    FiniteTimeAction* getAction(std::size_t i) const { return actions_[i].get(); }

private:
    static Sequence* createFromList(std::initializer_list<FiniteTimeAction*> list);
    void beginCurrent();
    void endCurrent();

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    FiniteTimeAction* current_ = nullptr;  // actions_[index_] while running, null past the end
    std::size_t index_ = 0;      // the running step
    bool active_ = false;        // it has started and not yet stopped
    double stepStart_ = 0;       // its start time, under an ease
    float overflow_ = 0;
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <ActionListItem... A>
    static Spawn* create(A... actions) {
        return createFromList({actionListItem(actions)...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    float getOverflow() const override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    static Spawn* createFromList(std::initializer_list<FiniteTimeAction*> list);
    void finish(std::size_t i);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<char> finished_;  // per child: stopped already
    std::size_t running_ = 0;     // children not yet finished
    float overflow_ = 0;
};

// Runs its action `times` times, restarting it each round. Rounds are
// counted in integers: a count of 4294967295 (what -1 becomes) runs on for
// as long as anyone will watch, with no drift.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    void stop() override;
    float getOverflow() const override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }
    unsigned getRoundsDone() const { return rounds_; }

    // Rounds one step may finish; guards against actions of (almost) no length.
    static constexpr unsigned kMaxRoundsPerStep = 10000;

private:
    void beginRound();
    void endRound();

    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned rounds_ = 0;
    bool active_ = false;
    float overflow_ = 0;
};

// Runs its action again and again; never done. An action of no length runs
// once a frame.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

    static constexpr unsigned kMaxRoundsPerStep = Repeat::kMaxRoundsPerStep;

private:
    RefPtr<FiniteTimeAction> inner_;
    bool active_ = false;
};

}  // namespace engine
