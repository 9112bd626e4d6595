#include "kit/RoundFadeTransition.h"

#include <engine/actions/composite_actions.h>
#include <engine/actions/instant_actions.h>
#include <engine/actions/interval_actions.h>
#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/scene/sprite.h>

#include "kit/BannerRoom.h"

namespace {

constexpr float kCoverScale = 17.0f;

// What the end of a transition leaves on a scene: in place, unscaled, unturned.
void settle(engine::Scene* scene, bool visible) {
    scene->setVisible(visible);
    scene->setPosition(0, 0);
    scene->setScale(1.0f);
    scene->setRotation(0);
}

}  // namespace

RoundFadeTransition* RoundFadeTransition::create(float duration, engine::Scene* incoming) {
    if (!incoming) {
        engine::log("%s", "RoundFadeTransition: no incoming scene");
        return nullptr;
    }
    if (incoming == engine::Director::getInstance()->getRunningScene()) {
        engine::log("%s", "RoundFadeTransition: the incoming scene is already running");
        return nullptr;
    }
    auto* t = new RoundFadeTransition();
    if (!t->initWithDuration(duration, incoming)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

void RoundFadeTransition::onEnter() {
    TransitionScene::onEnter();

    engine::Node* cover = engine::Sprite::create(roundFadeImage);
    // The timing hangs on the image's actions: without one a bare node keeps it.
    if (!cover) cover = engine::Node::create();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    cover->setPosition(win.width / 2, win.height / 2);
    cover->setScale(kCoverScale);
    in_->setVisible(false);
    addChild(cover, 2, roundFadeTag);

    const float half = duration_ * 0.5f;
    getChildByTag(roundFadeTag)
        ->runAction(engine::Sequence::create(engine::ScaleTo::create(half, 1.0f),
                                             engine::CallFunc::create([this] { swapScenes(); }),
                                             engine::ScaleTo::create(half, kCoverScale),
                                             engine::CallFunc::create([this] { end(); }), nullptr));
}

void RoundFadeTransition::swapScenes() {
    out_->setVisible(false);
    in_->setVisible(true);
}

void RoundFadeTransition::end() {
    settle(in_, true);
    settle(out_, false);
    finish();
    // finish() puts the outgoing scene back in sight; it would be drawn
    // again for the frame before the hand-over.
    out_->setVisible(false);
}

void RoundFadeTransition::onExit() {
    // The outgoing scene is seen again for its own exit.
    out_->setVisible(true);
    TransitionScene::onExit();
    // The transition is replaced by its incoming scene: the banner rule for
    // a scene change (this one back to 1, the incoming one to the stored scale).
    BannerRoom::onSceneChange(this, in_);
    removeChildByTag(roundFadeTag, false);
}

void RoundFadeTransition::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    if (!isVisible()) return;
    const engine::AffineTransform t = nodeToParentTransform().then(parentTransform);
    out_->visit(renderer, t);
    in_->visit(renderer, t);
    Node::visit(renderer, parentTransform);
}
