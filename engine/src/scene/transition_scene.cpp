#include "engine/scene/transition_scene.h"

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/input/touch_dispatcher.h"

namespace engine {

bool TransitionScene::initWithDuration(float seconds, Scene* incoming) {
    if (!Scene::init() || !incoming) return false;
    if (incoming == Director::getInstance()->getRunningScene() || incoming->isRunning()) {
        logError("TransitionScene: the incoming scene is already running; transition refused");
        return false;
    }
    duration_ = seconds;
    in_ = incoming;
    in_->retain();
    out_ = Director::getInstance()->getRunningScene();
    if (!out_) {
        // Nothing to leave: an empty outgoing scene keeps the drawing code simple.
        out_ = Scene::create();
    }
    out_->retain();
    return true;
}

TransitionScene::~TransitionScene() {
    if (in_) in_->release();
    if (out_) out_->release();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getTouchDispatcher().setDispatchEvents(false);
    out_->onExitTransitionDidStart();
    in_->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getTouchDispatcher().setDispatchEvents(true);
    if (out_->isRunning()) out_->onExit();
    in_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    out_->cleanup();
}

namespace {
// What the transition may have done to a scene's placement is undone at the end.
void resetPlacement(Scene* s) {
    s->setVisible(true);
    s->setPosition(0, 0);
    s->setScale(1);
    s->setRotation(0);
}
}  // namespace

void TransitionScene::finish() {
    if (finished_) return;
    finished_ = true;
    resetPlacement(in_);
    resetPlacement(out_);
    Director::getInstance()->finishTransition(this, in_);
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    // Both scenes live in the transition's space (its banner squeeze included);
    // the transition's own children draw over them.
    AffineTransform t = nodeToParentTransform().then(parentTransform);
    out_->visit(renderer, t);
    in_->visit(renderer, t);
    for (Node* c : children_) c->visit(renderer, t);
}

}  // namespace engine
