#pragma once
// Changes the drawing order of the node that runs it, as one step of a
// sequence: the node is re-sorted among its siblings the moment the step
// starts. It takes no time, so the sequence goes on in the same frame.
//
// It has a copy and a reverse (itself again), so it can sit inside Repeat,
// RepeatForever or a reversed sequence.

#include <engine/actions/action.h>

class ZorderChangeAction : public engine::ActionInterval {
public:
    static ZorderChangeAction* create(const int& z);
    bool init(const int& z);

    void startWithTarget(engine::Node* target) override;
    ZorderChangeAction* clone() const override;
    ZorderChangeAction* reverse() const override;

    // The z-order it sets; getFileName is the name the game's code reads it by.
    const int& getFileName() const { return zOrder_; }
    int getZOrder() const { return zOrder_; }

private:
    int zOrder_ = 0;
};
