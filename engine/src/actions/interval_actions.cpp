/*
 * Actions that change a node property over a duration. startWithTarget() captures the node's
 * current state and works out the end value, so it has to run before update(). update(t) then
 * computes the property afresh from start and end instead of adding to the last value, so skipped
 * or uneven frames cause no drift. Classes that go to an absolute value and classes that go by a
 * relative one often share a base, and the derived one corrects the end after the base has
 * started. clone() and reverse() build new actions from the configured values and carry over no
 * captured start.
 */
#include "engine/actions/interval_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// Exactly b at t = 1, whatever float rounding a + (b - a) would give.
float lerp(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
Point lerp(Point a, Point b, float t) { return t == 1.0f ? b : a + (b - a) * t; }

// Integer channel (opacity, colour) on its way from `from` to `to`: truncated
// towards `from`, so `to` is reached only at the end. Eases may overshoot.
int channel(int from, int to, float t) {
    // The clamp keeps an overshooting ease inside a byte: 0 to 255 at t = 1.2 gives 306, cut to
    // 255. Halfway from 0 to 255 is 127.5 and gives 127, while halfway from 255 to 0 gives 128,
    // each on the side of its start.
    double v = from + (to - from) * static_cast<double>(t);
    v = std::clamp(v, 0.0, 255.0);
    return to >= from ? static_cast<int>(std::floor(v)) : static_cast<int>(std::ceil(v));
}

}  // namespace

// --- MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, Point delta) { return createWith<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, Point delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

// The start is read anew on each start, so running the action again moves the node by another
// delta. Without a target the start is the origin.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getPosition() : Point();
    end_ = start_ + delta_;
}

void MoveBy::update(float t) {
    if (Node* target = target_.get()) target->setPosition(lerp(start_, end_, t));
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
// Runs back by the same distance from wherever the target is at that time, not to a remembered
// position.
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

MoveTo* MoveTo::create(float duration, Point position) { return createWith<MoveTo>(duration, position); }

bool MoveTo::init(float duration, Point position) {
    destination_ = position;
    return initWithDuration(duration);
}

// The base call captures start_ and sets an end from the old delta_; only then can both be
// replaced. From (10, 0) to a destination of (110, 0), delta_ becomes (100, 0), the value
// MoveBy::reverse() negates.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    end_ = destination_;
    delta_ = end_ - start_;
}

MoveTo* MoveTo::clone() const { return create(duration_, destination_); }

// --- ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float duration, float scale) { return createWith<ScaleTo>(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return createWith<ScaleTo>(duration, sx, sy); }

bool ScaleTo::init(float duration, float sx, float sy) {
    endX_ = sx;
    endY_ = sy;
    return initWithDuration(duration);
}

// The end scale is already known from init(), so only the start is read here.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float duration, float f) { return createWith<ScaleBy>(duration, f, f); }
ScaleBy* ScaleBy::create(float duration, float fx, float fy) { return createWith<ScaleBy>(duration, fx, fy); }

// The factors stand in as end values until startWithTarget() knows the scale they multiply.
bool ScaleBy::init(float duration, float fx, float fy) {
    factorX_ = fx;
    factorY_ = fy;
    return ScaleTo::init(duration, fx, fy);
}

// Needs the start scale the base has just captured: a node at 2 with a factor of 1.5 ends at 3.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

ScaleBy* ScaleBy::clone() const { return create(duration_, factorX_, factorY_); }

// The inverse factor undoes the scale, 4 becoming 0.25. A zero on either axis gives null instead
// of an action, which callers have to handle.
ScaleBy* ScaleBy::reverse() const {
    if (factorX_ == 0 || factorY_ == 0) {
        log("ScaleBy::reverse: a scale by 0 has no reverse");
        return nullptr;
    }
    return create(duration_, 1.0f / factorX_, 1.0f / factorY_);
}

// --- RotateTo / RotateBy

RotateTo* RotateTo::create(float duration, float angle) { return createWith<RotateTo>(duration, angle); }

bool RotateTo::init(float duration, float angle) {
    angle_ = angle;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Drops full turns but keeps the sign: 370 becomes 10 and -370 becomes -10.
    start_ = std::fmod(target->getRotation(), 360.0f);
    // The end is the destination angle itself when it lies within half a turn
    // of the start, so it reads back exactly; otherwise the same direction
    // one or more full turns away.
    double end = angle_;
    // The signed shortest turn. From 350 to 10 the difference is -340 and d is 20, so the end
    // becomes 370 and the node turns 20 degrees forward. From 10 to 90 both are 80 and the end
    // stays 90.
    double d = std::remainder(end - start_, 360.0);  // in [-180, 180]
    if (std::fabs(end - start_ - d) > 0) end = start_ + d;
    end_ = static_cast<float>(end);
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(lerp(start_, end_, t));
}

RotateTo* RotateTo::clone() const { return create(duration_, angle_); }

RotateBy* RotateBy::create(float duration, float delta) { return createWith<RotateBy>(duration, delta); }

bool RotateBy::init(float duration, float delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

// Takes the delta as given, without looking for a shorter way: 720 makes two full turns, and the
// rotation is not reduced to one turn.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getRotation() : 0;
    end_ = start_ + delta_;
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(lerp(start_, end_, t));
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

// --- JumpBy / JumpTo

JumpBy* JumpBy::create(float duration, Point delta, float height, int jumps) {
    return createWith<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, Point delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    // A negative count becomes 0, which leaves a straight move, as the hop height is then 0
    // throughout.
    jumps_ = std::max(jumps, 0);
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getPosition() : Point();
    end_ = start_ + delta_;
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Sets the stored end itself, so neither the interpolation nor the hop can leave a rounding
    // error in the final position.
    if (t == 1.0f) {
        target_->setPosition(end_);
        return;
    }
    // Each hop is a parabola 0 -> height -> 0 over its share of the time.
    double frac = std::fmod(static_cast<double>(t) * jumps_, 1.0);
    // An ease may pass a negative t, and fmod keeps the sign. With one jump, t = -0.1 gives -0.1,
    // moved to 0.9 so that the hop stays above the line.
    if (frac < 0) frac += 1.0;
    // The factor 4 makes the peak equal height_, as 0.5 * 0.5 is a quarter. With two jumps, t =
    // 0.25 gives frac 0.5, the top of the first hop, and t = 0.5 gives 0, its landing.
    double hop = height_ * 4.0 * frac * (1.0 - frac);
    Point p = start_ + (end_ - start_) * t;
    p.y += static_cast<float>(hop);
    target_->setPosition(p);
}

JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
JumpBy* JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

JumpTo* JumpTo::create(float duration, Point position, float height, int jumps) {
    return createWith<JumpTo>(duration, position, height, jumps);
}

// The distance is unknown until the action starts, so the base gets an empty delta for now.
bool JumpTo::init(float duration, Point position, float height, int jumps) {
    destination_ = position;
    return JumpBy::init(duration, Point(), height, jumps);
}

// The base has to run first because delta_ is measured from the start_ it captures.
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    end_ = destination_;
    delta_ = end_ - start_;
}

JumpTo* JumpTo::clone() const { return create(duration_, destination_, height_, jumps_); }

// --- Fades

FadeTo* FadeTo::create(float duration, int opacity) { return createWith<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, int opacity) {
    // Out-of-range values are cut here, 300 becoming 255, so clone() passes on the limited value.
    to_ = std::clamp(opacity, 0, 255);
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(channel(from_, to_, t));
}

FadeTo* FadeTo::clone() const { return create(duration_, to_); }

FadeIn* FadeIn::create(float duration) { return createWith<FadeIn>(duration); }
bool FadeIn::init(float duration) { return FadeTo::init(duration, 255); }

// Overrides the opacity the base has just read, so the fade begins at 0 whatever the node had
// before.
void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    from_ = 0;
}

FadeIn* FadeIn::clone() const { return create(duration_); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) { return createWith<FadeOut>(duration); }
bool FadeOut::init(float duration) { return FadeTo::init(duration, 0); }

// Begins at full opacity for the same reason: a node at 100 is first raised towards 255 and then
// fades out.
void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    from_ = 255;
}

FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// --- Tints

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return createWith<TintTo>(duration, r, g, b);
}

bool TintTo::init(float duration, uint8_t r, uint8_t g, uint8_t b) {
    to_ = Color3B{r, g, b};
    return initWithDuration(duration);
}

// Without a target from_ keeps its earlier value, which does no harm since update() then returns
// early.
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    // channel() stays within 0 to 255, so the casts cannot wrap. The three channels are truncated
    // separately.
    target_->setColor(Color3B{static_cast<uint8_t>(channel(from_.r, to_.r, t)),
                              static_cast<uint8_t>(channel(from_.g, to_.g, t)),
                              static_cast<uint8_t>(channel(from_.b, to_.b, t))});
}

TintTo* TintTo::clone() const { return create(duration_, to_.r, to_.g, to_.b); }

TintBy* TintBy::create(float duration, int dr, int dg, int db) { return createWith<TintBy>(duration, dr, dg, db); }

bool TintBy::init(float duration, int dr, int dg, int db) {
    dr_ = dr;
    dg_ = dg;
    db_ = db;
    return initWithDuration(duration);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) from_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    auto ch = [t](uint8_t from, int delta) {
        // The end is limited before interpolating, so the change still fills the whole duration:
        // 200 with a delta of 100 goes to 255, covering 55 steps. A reversed action subtracts the
        // full 100 and from there reaches 155.
        return static_cast<uint8_t>(channel(from, std::clamp(from + delta, 0, 255), t));
    };
    target_->setColor(Color3B{ch(from_.r, dr_), ch(from_.g, dg_), ch(from_.b, db_)});
}

TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }
TintBy* TintBy::reverse() const { return create(duration_, -dr_, -dg_, -db_); }

// --- Blink

Blink* Blink::create(float duration, unsigned times) { return createWith<Blink>(duration, times); }

bool Blink::init(float duration, unsigned times) {
    times_ = times;
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) originalVisible_ = target->isVisible();
}

// Each blink is a hidden half followed by a visible half. With two blinks a slice is 0.5, so the
// node is hidden up to and including t = 0.25 and visible after it until 0.5. Zero blinks must
// return early, before the division.
void Blink::update(float t) {
    if (!target_ || times_ == 0) return;
    double slice = 1.0 / times_;
    double m = std::fmod(static_cast<double>(t), slice);
    target_->setVisible(m > slice / 2);
}

// At t = 1 the remainder can be 0, which leaves the node hidden, so the visibility from the start
// is put back here. This happens before the base stop(), while target_ is still at hand.
void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

Blink* Blink::clone() const { return create(duration_, times_); }

// Adds no update of its own here; it only takes up time.
DelayTime* DelayTime::create(float duration) { return createWith<DelayTime>(duration); }

}  // namespace engine
