#pragma once
// Timed changes of one node property. Each reads its starting value from the
// node when it starts and sets the property absolutely every step, so when
// several run on one node the one started later wins within a frame. Every
// action lands exactly on its end value at t = 1.

#include "engine/actions/action.h"
#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Point delta);
    bool init(float duration, Point delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Point delta_;
    Point start_;
    Point end_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, Point position);
    bool init(float duration, Point position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    // A move to a place has no sensible reverse.
    MoveTo* reverse() const override { return nullptr; }

private:
    Point destination_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }

protected:
    float endX_ = 1, endY_ = 1;
    float startX_ = 1, startY_ = 1;
};

// Multiplies the scale at the start by the factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    // Null when a factor is 0 (nothing scales back from 0).
    ScaleBy* reverse() const override;

private:
    float factorX_ = 1, factorY_ = 1;
};

// Turns the shortest way to the angle (degrees, clockwise). The starting
// rotation is first brought into (-360, 360), as a full turn looks the same.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    bool init(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }

private:
    float angle_ = 0;
    float start_ = 0, end_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    bool init(float duration, float deltaAngle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

private:
    float delta_ = 0;
    float start_ = 0, end_ = 0;
};

// Hops `jumps` times (parabolas of the given height, negative hops down)
// while moving by delta. A delta of (0, 0) jumps in place.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, Point delta, float height, int jumps);
    bool init(float duration, Point delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    Point delta_;
    float height_ = 0;
    int jumps_ = 0;
    Point start_;
    Point end_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, Point position, float height, int jumps);
    bool init(float duration, Point position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }

private:
    Point destination_;
};

// Opacity from `from` to `to`; the integer value moves towards `to` and
// reaches it only at the end (254 to 255 reads 254 until t = 1).
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, int opacity);
    bool init(float duration, int opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;
    FadeTo* reverse() const override { return nullptr; }

protected:
    int from_ = 255;
    int to_ = 255;
};

// Opacity 0 to 255, whatever the node's opacity was.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration);
    void startWithTarget(Node* target) override;
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// Opacity 255 to 0, whatever the node's opacity was.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration);
    void startWithTarget(Node* target) override;
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

// Colour from the current tint to the given one (each channel reaches its
// end value only at the end).
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    bool init(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;
    TintTo* reverse() const override { return nullptr; }

private:
    Color3B to_;
    Color3B from_;
};

// Adds the deltas to the current tint (clamped to 0..255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int dr, int dg, int db);
    bool init(float duration, int dr, int dg, int db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;
    TintBy* reverse() const override;

private:
    int dr_ = 0, dg_ = 0, db_ = 0;
    Color3B from_;
};

// Blinks `times` times over the duration (each blink: hidden for the first
// half, shown for the second); at its own end the visibility it found is
// restored. Removed early, it leaves the node as it is.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, unsigned times);
    bool init(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* clone() const override;
    Blink* reverse() const override { return clone(); }

private:
    unsigned times_ = 0;
    bool originalVisible_ = true;
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    DelayTime* clone() const override { return create(duration_); }
    DelayTime* reverse() const override { return create(duration_); }
};

}  // namespace engine
