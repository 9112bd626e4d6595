/*
 * Shows part of a sprite according to a percentage, and animates that percentage with two interval
 * actions. The setters clamp their input, shownFraction turns percentage, midpoint and change rate
 * into a box in 0 to 1 units, and draw has the sprite build a quad for just that box. The actions
 * write through setPercentage, so a value that overshoots is clamped there.
 */
#include "engine/scene/progress_timer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"
#include "engine/scene/sprite.h"

namespace engine {

namespace {
// NaN is tested first because std::clamp would let it through.
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

ProgressTimer::ProgressTimer() { anchor_ = {0.5f, 0.5f}; }

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return createWith<ProgressTimer>(sprite); }

bool ProgressTimer::init(Sprite* sprite) {
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setMidpoint(Point p) { midpoint_ = {clamp01(p.x), clamp01(p.y)}; }
void ProgressTimer::setBarChangeRate(Point r) { rate_ = {clamp01(r.x), clamp01(r.y)}; }

void ProgressTimer::setPercentage(float percent) {
    percentage_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

// Passed on because makeQuad colours the vertices from the sprite's own opacity and colour, not
// from the timer's.
void ProgressTimer::setOpacity(int opacity) {
    Node::setOpacity(opacity);
    if (sprite_) sprite_->setOpacity(opacity);
}

void ProgressTimer::setColor(const Color3B& c) {
    Node::setColor(c);
    if (sprite_) sprite_->setColor(c);
}

Rect ProgressTimer::shownFraction() const {
    // At 25 percent, a rate of 1 gives a length of 0.25, a rate of 0 keeps the full 1, and a rate
    // of 0.5 gives 0.625.
    const float alpha = percentage_ / 100.0f;
    // Along a selected axis the bar is alpha long; along the other it is whole.
    const float lenX = (1.0f - rate_.x) + alpha * rate_.x;
    const float lenY = (1.0f - rate_.y) + alpha * rate_.y;
    // Midpoint 0 with length 0.25 first spans -0.125 to 0.125, then shifts to 0 to 0.25. The
    // length survives the shift.
    auto span = [](float mid, float len, float& lo, float& hi) {
        lo = mid - len / 2;
        hi = mid + len / 2;
        // Pushed back inside the box, so an edge midpoint grows inwards.
        if (lo < 0) { hi -= lo; lo = 0; }
        if (hi > 1) { lo -= hi - 1; hi = 1; }
        lo = std::max(lo, 0.0f);
    };
    float x0, x1, y0, y1;
    span(midpoint_.x, lenX, x0, x1);
    span(midpoint_.y, lenY, y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!sprite_ || !sprite_->getTexture()) return;
    Rect f = shownFraction();
    if (f.size.width <= 0 || f.size.height <= 0) return;
    Vertex quad[4];
    sprite_->makeQuad(f.origin, {f.getMaxX(), f.getMaxY()}, quad);
    renderer.drawQuad(sprite_->getTexture(), quad, sprite_->getBlendFunc(), transform);
}

ProgressTo* ProgressTo::create(float duration, float percent) { return createWith<ProgressTo>(duration, percent); }

bool ProgressTo::init(float duration, float percent) {
    to_ = percent;
    return initWithDuration(duration);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start is read when the action begins, not when it is created, so it continues from
    // whatever is shown then. Targets of another type are ignored.
    if (auto* p = dynamic_cast<ProgressTimer*>(target)) from_ = p->getPercentage();
}

void ProgressTo::update(float t) {
    if (auto* p = dynamic_cast<ProgressTimer*>(target_.get())) p->setPercentage(from_ + (to_ - from_) * t);
}

// from_ is left out because startWithTarget sets it anew.
ProgressTo* ProgressTo::clone() const { return create(duration_, to_); }

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    return createWith<ProgressFromTo>(duration, fromPercent, toPercent);
}

bool ProgressFromTo::init(float duration, float fromPercent, float toPercent) {
    from_ = fromPercent;
    to_ = toPercent;
    return initWithDuration(duration);
}

// Both ends are fixed at creation, so the timer's percentage before the action does not matter.
void ProgressFromTo::update(float t) {
    if (auto* p = dynamic_cast<ProgressTimer*>(target_.get())) p->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::clone() const { return create(duration_, from_, to_); }
ProgressFromTo* ProgressFromTo::reverse() const { return create(duration_, to_, from_); }

}  // namespace engine
