#pragma once
// Actions that happen at once: at their first step when run directly, or in
// the same frame as the step before them inside a sequence.

#include <functional>

#include "engine/actions/action.h"
#include "engine/base/geometry.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    Show* clone() const override { return create(); }
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    bool init() { return true; }
    void update(float t) override;
    ToggleVisibility* clone() const override { return create(); }
};

// Sets the position.
class Place : public ActionInstant {
public:
    static Place* create(Point position);
    bool init(Point position);
    void update(float t) override;
    Place* clone() const override { return create(position_); }

private:
    Point position_;
};

// Calls a function. The function may remove the node, stop actions, run new
// ones or change the scene.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn);
    void update(float t) override;
    CallFunc* clone() const override { return create(fn_); }

private:
    std::function<void()> fn_;
};

// Calls a function with the node that runs the action.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    bool init(std::function<void(Node*)> fn);
    void update(float t) override;
    CallFuncN* clone() const override { return create(fn_); }

private:
    std::function<void(Node*)> fn_;
};

// Removes the node from its parent (with cleanup unless told otherwise).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(float t) override;
    RemoveSelf* clone() const override { return create(cleanup_); }

private:
    bool cleanup_ = true;
};

// Mirrors a sprite's picture (other nodes are left alone).
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flip);
    bool init(bool flip);
    void update(float t) override;
    FlipX* clone() const override { return create(flip_); }
    FlipX* reverse() const override { return create(!flip_); }

private:
    bool flip_ = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flip);
    bool init(bool flip);
    void update(float t) override;
    FlipY* clone() const override { return create(flip_); }
    FlipY* reverse() const override { return create(!flip_); }

private:
    bool flip_ = false;
};

}  // namespace engine
