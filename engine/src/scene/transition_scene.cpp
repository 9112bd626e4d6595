#include "engine/scene/transition_scene.h"

#include "engine/director/director.h"
#include "engine/input/touch_dispatcher.h"

namespace engine {

bool TransitionScene::initWithDuration(float seconds, Scene* incoming) {
    if (!Scene::init() || !incoming) return false;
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

void TransitionScene::finish() {
    if (finished_) return;
    finished_ = true;
    Director::getInstance()->finishTransition(this, in_);
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    Scene::visit(renderer, parentTransform);
    out_->visit(renderer, parentTransform);
    in_->visit(renderer, parentTransform);
}

}  // namespace engine
