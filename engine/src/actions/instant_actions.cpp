/*
 * Actions that do all their work in a single update() and ignore its time argument. create() hands
 * its arguments to createWith, init() stores them where there are any, and update() applies them
 * to target_. An action without a target changes no node. Nothing records that update() has run,
 * so a second call applies the effect again.
 */
#include "engine/actions/instant_actions.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace engine {

Show* Show::create() { return createWith<Show>(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
// The opposite is a new action, independent of this one.
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return createWith<Hide>(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return createWith<ToggleVisibility>(); }
// Unlike Show and Hide this depends on the current state, so two updates cancel out.
void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(Point position) { return createWith<Place>(position); }
bool Place::init(Point position) {
    position_ = position;
    return true;
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

CallFunc* CallFunc::create(std::function<void()> fn) { return createWith<CallFunc>(std::move(fn)); }
bool CallFunc::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return true;
}
void CallFunc::update(float) {
    if (!fn_) return;
    // The function may drop the last reference to this action.
    RefPtr<CallFunc> keep(this);
    fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) { return createWith<CallFuncN>(std::move(fn)); }
bool CallFuncN::init(std::function<void(Node*)> fn) {
    fn_ = std::move(fn);
    return true;
}
void CallFuncN::update(float) {
    if (!fn_) return;
    // Both the action and its node are held for the call, since the function may remove either
    // one. Without a target the function still runs and receives null.
    RefPtr<CallFuncN> keep(this);
    RefPtr<Node> node(target_.get());
    fn_(target_.get());
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return createWith<RemoveSelf>(cleanup); }
bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}
void RemoveSelf::update(float) {
    if (!target_) return;
    // Leaving the parent may drop the last reference to the node, so this one keeps it alive until
    // the call has returned.
    RefPtr<Node> node(target_.get());
    node->removeFromParentAndCleanup(cleanup_);
}

FlipX* FlipX::create(bool flip) { return createWith<FlipX>(flip); }
bool FlipX::init(bool flip) {
    flip_ = flip;
    return true;
}
// The cast yields null for a missing target and for a node that is not a Sprite; both are left
// alone.
void FlipX::update(float) {
    if (auto* sprite = dynamic_cast<Sprite*>(target_.get())) sprite->setFlipX(flip_);
}

FlipY* FlipY::create(bool flip) { return createWith<FlipY>(flip); }
bool FlipY::init(bool flip) {
    flip_ = flip;
    return true;
}
void FlipY::update(float) {
    if (auto* sprite = dynamic_cast<Sprite*>(target_.get())) sprite->setFlipY(flip_);
}

}  // namespace engine
