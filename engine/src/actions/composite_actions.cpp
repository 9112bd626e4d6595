/*
 * Combines actions into one: in a row, side by side, a set number of times or without end. Each
 * composite drives its members in the order start, step or update, stop, and a member that
 * finishes hands its unused time on, so no frame time is lost at a joint. step() works with real
 * time, while update() places the members by a fraction of the whole duration, as an ease needs.
 * Both may run code that removes the composite, so they ask stepInterrupted() after such calls and
 * return without touching more state. Progress is recorded before a member's stop() is called, for
 * the same reason.
 */
#include "engine/actions/composite_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine {
namespace {

// Copies the actions up to the first null: {a, null, b} gives just a and logs the loss of b. Nulls
// at the end are a plain end mark and log nothing.
std::vector<FiniteTimeAction*> untilNull(std::initializer_list<FiniteTimeAction*> list, const char* who) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(list.size());
    bool ended = false;
    for (FiniteTimeAction* a : list) {
        if (!a) {
            ended = true;
            // Goes on after the null only to find out whether an action follows it.
            continue;
        }
        if (ended) {
            logError("%s: an action after a null ends the list; dropped", who);
            break;
        }
        out.push_back(a);
    }
    return out;
}

}  // namespace

// --- Sequence

Sequence* Sequence::createFromList(std::initializer_list<FiniteTimeAction*> list) {
    return create(untilNull(list, "Sequence::create"));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) { return createWith<Sequence>(actions); }

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return createFromList({first, second});
}

// Nulls are skipped, so the loops below can use each entry of actions_ unchecked. The duration is
// the sum of the members.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_.clear();
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        actions_.emplace_back(a);
        total += a->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}

void Sequence::beginCurrent() {
    // Set before the start call, so a stop() reached from inside it still stops this step.
    active_ = true;
    current_->startWithTarget(target_.get());
}

// Moves to the next step before stopping the old one. Should that stop() lead to Sequence::stop(),
// active_ is already false and the step is not stopped twice. stepStart_ grows by the nominal
// duration, which is what update() measures against.
void Sequence::endCurrent() {
    FiniteTimeAction* a = current_;
    active_ = false;
    stepStart_ += a->getDuration();
    ++index_;
    current_ = index_ < actions_.size() ? actions_[index_].get() : nullptr;
    done_ = stepped_ && !current_;
    a->stop();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    index_ = 0;
    current_ = actions_.empty() ? nullptr : actions_[0].get();
    active_ = false;
    stepStart_ = 0;
    overflow_ = 0;
    // The first step starts together with the sequence; later ones start when their turn comes.
    if (current_) beginCurrent();
}

void Sequence::step(float dt) {
    float remaining = advance(dt);
    // An empty sequence is done on its first step and passes its time on.
    done_ = !current_;
    while (FiniteTimeAction* a = current_) {
        if (!active_) {
            beginCurrent();
            if (stepInterrupted()) return;
        }
        // With steps of 0.3 and 0.5 s, a dt of 0.4 finishes the first with 0.1 left over, and the
        // loop starts the second and steps it by 0.1. An instant action gives back its whole dt,
        // so it delays nothing.
        a->step(remaining);
        if (stepInterrupted() || !a->isDone()) return;
        remaining = a->getOverflow();
        endCurrent();
        if (stepInterrupted()) return;
    }
    overflow_ = remaining;
}

void Sequence::update(float t) {
    // Under an ease: the eased time picks the step; earlier steps complete.
    double now = static_cast<double>(t) * duration_;
    while (FiniteTimeAction* a = current_) {
        if (!active_) {
            beginCurrent();
            if (stepInterrupted()) return;
        }
        double d = a->getDuration();
        // A step without length can't be divided by; it runs once, when its turn comes.
        if (d <= 0) {
            a->step(0);
            if (stepInterrupted() || !a->isDone()) return;
        } else {
            // With steps of 1 and 3 s, t = 0.5 means 2 s: the first step gets 1 and ends, the
            // second gets (2 - 1) / 3, about 0.33. If t falls back, the current step may get a
            // negative value, but finished steps are not reopened.
            double local = (now - stepStart_) / d;
            bool last = index_ + 1 == actions_.size();
            // The last step follows an overshoot past the end; its stop
            // comes with the sequence's.
            if (local < 1 || last) {
                a->update(static_cast<float>(local));
                return;
            }
            a->update(1.0f);
            if (stepInterrupted()) return;
        }
        endCurrent();
        if (stepInterrupted()) return;
    }
}

void Sequence::stop() {
    // Only the current step can be running: earlier ones were stopped by endCurrent() and later
    // ones have not started.
    if (active_ && current_) {
        active_ = false;
        current_->stop();
    }
    ActionInterval::stop();
}

// Reports 0 until the sequence is done, so an outer composite never carries on with time still in
// use.
float Sequence::getOverflow() const { return isDone() ? overflow_ : 0; }

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions_.size());
    // Members are cloned, not shared, because an action keeps its target and elapsed time in
    // itself.
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> rev;
    rev.reserve(actions_.size());
    // Turns both the order and each member. One member without a reverse makes the whole result
    // null.
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) {
            log("Sequence::reverse: a step has no reverse");
            return nullptr;
        }
        rev.push_back(r);
    }
    return create(rev);
}

// --- Spawn

Spawn* Spawn::createFromList(std::initializer_list<FiniteTimeAction*> list) {
    return create(untilNull(list, "Spawn::create"));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createWith<Spawn>(actions); }

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return createFromList({first, second});
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_.clear();
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        actions_.emplace_back(a);
        longest = std::max(longest, a->getDuration());
    }
    // Marked finished until a start, so a stop() before it does not stop members that never ran.
    finished_.assign(actions_.size(), 1);
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    overflow_ = 0;
    std::fill(finished_.begin(), finished_.end(), 0);
    // The flags and the count are set before any member starts, since finish() relies on both.
    running_ = actions_.size();
    for (auto& a : actions_) a->startWithTarget(target);
}

// Marks the member before stopping it, so a nested Spawn::stop() skips it and running_ drops once
// per member.
void Spawn::finish(std::size_t i) {
    finished_[i] = 1;
    --running_;
    done_ = stepped_ && running_ == 0;
    actions_[i]->stop();
}

void Spawn::step(float dt) {
    dt = advance(dt);
    done_ = running_ == 0;
    bool any = false;
    float least = 0;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        a->step(dt);
        if (stepInterrupted()) return;
        if (!a->isDone()) continue;
        float o = a->getOverflow();
        // Of the members that end in this step, the longest leaves the least time over. With 0.2
        // and 0.5 s and a dt of 0.6 the leftovers are 0.4 and 0.1, and 0.1 is what follows the
        // spawn.
        least = any ? std::min(least, o) : o;
        any = true;
        finish(i);
        if (stepInterrupted()) return;
    }
    // With no members at all, nothing used the time and all of dt is left.
    if (running_ == 0) overflow_ = any ? least : dt;
}

void Spawn::update(float t) {
    // Under an ease: shorter members complete early, the longest follow the
    // eased time as it is (overshoot included).
    double now = static_cast<double>(t) * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        double d = a->getDuration();
        if (d <= 0) {
            a->step(0);
            if (stepInterrupted()) return;
            if (a->isDone()) finish(i);
        } else if (d < duration_) {
            // In a 2 s spawn a 0.5 s member gets 0.8 at t = 0.2 (0.4 / 0.5). At t = 0.3 the result
            // is 1.2, which is cut to 1 and ends the member.
            double local = now / d;
            a->update(static_cast<float>(std::min(local, 1.0)));
            if (stepInterrupted()) return;
            if (local >= 1) finish(i);
        } else {
            // The longest members are not finished here, as t may still swing back; stop() ends
            // them.
            a->update(t);
        }
        if (stepInterrupted()) return;
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) finish(i);
    }
    ActionInterval::stop();
}

float Spawn::getOverflow() const { return isDone() ? overflow_ : 0; }

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions_.size());
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> rev;
    rev.reserve(actions_.size());
    // The order stays as it is, because the members start together in the reverse too.
    for (const auto& a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) {
            log("Spawn::reverse: a member has no reverse");
            return nullptr;
        }
        rev.push_back(r);
    }
    return create(rev);
}

// --- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        logError("Repeat::create: null action");
        return nullptr;
    }
    return createWith<Repeat>(action, times);
}

// The product is taken in double and narrowed once. With times 0 the duration is 0 and no round
// ever starts.
bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    inner_.reset(action);
    times_ = times;
    return initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

void Repeat::beginRound() {
    active_ = true;
    inner_->startWithTarget(target_.get());
}

// Counts the round before the inner stop(), so a Repeat::stop() called from there sees no active
// round.
void Repeat::endRound() {
    active_ = false;
    ++rounds_;
    done_ = stepped_ && rounds_ >= times_;
    inner_->stop();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    rounds_ = 0;
    active_ = false;
    overflow_ = 0;
    if (times_ > 0) beginRound();
}

void Repeat::step(float dt) {
    float remaining = advance(dt);
    done_ = rounds_ >= times_;
    // With an inner action of 0.25 s, a dt of 0.6 ends two rounds and steps the third by 0.1. The
    // guard bounds the work when rounds use up little or no time; rounds it cuts off wait for the
    // next step.
    for (unsigned guard = 0; rounds_ < times_ && guard < kMaxRoundsPerStep; ++guard) {
        if (!active_) {
            beginRound();
            if (stepInterrupted()) return;
        }
        inner_->step(remaining);
        if (stepInterrupted() || !inner_->isDone()) return;
        remaining = inner_->getOverflow();
        endRound();
        if (stepInterrupted()) return;
    }
    overflow_ = remaining;
}

void Repeat::update(float t) {
    // Under an ease: the eased time picks the round; earlier rounds complete.
    if (times_ == 0) return;
    // With 4 rounds, t = 0.6 gives 2.4: two rounds complete and the third gets 0.4. A t below 0
    // holds at the start, and one above 1 ends the last round without passing the overshoot on.
    double pos = std::max(0.0, static_cast<double>(t) * times_);
    bool zeroLength = inner_->getDuration() <= 0;
    for (unsigned guard = 0; rounds_ < times_ && guard < kMaxRoundsPerStep; ++guard) {
        if (!active_) {
            beginRound();
            if (stepInterrupted()) return;
        }
        if (rounds_ + 1.0 > pos) {
            if (!zeroLength) inner_->update(static_cast<float>(pos - rounds_));
            return;
        }
        // An action without length has no fraction to show, so it is run once for each round
        // passed.
        if (zeroLength) inner_->step(0);
        else inner_->update(1.0f);
        if (stepInterrupted()) return;
        endRound();
        if (stepInterrupted()) return;
    }
}

void Repeat::stop() {
    if (active_) {
        active_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

float Repeat::getOverflow() const { return isDone() ? overflow_ : 0; }

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

// --- RepeatForever

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        logError("RepeatForever::create: null action");
        return nullptr;
    }
    return createWith<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    inner_.reset(action);
    // An endless action adds nothing to the length of a composite that holds it.
    return initWithDuration(0);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    active_ = true;
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    float remaining = advance(dt);
    bool zeroLength = inner_->getDuration() <= 0;
    // An inner action of 0.2 s ends two rounds in a dt of 0.5 and gives 0.1 to the third; the
    // guard caps the rounds of a very long frame.
    for (unsigned guard = 0; guard < kMaxRoundsPerStep; ++guard) {
        if (!active_) {
            active_ = true;
            inner_->startWithTarget(target_.get());
            if (stepInterrupted()) return;
        }
        inner_->step(remaining);
        if (stepInterrupted() || !inner_->isDone()) return;
        remaining = inner_->getOverflow();
        active_ = false;
        inner_->stop();
        // A zero-length action gets one round per step. An instant one hands back all of dt, so
        // the loop would otherwise spin up to the guard.
        if (stepInterrupted() || zeroLength) return;
    }
}

void RepeatForever::stop() {
    if (active_) {
        active_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

}  // namespace engine
