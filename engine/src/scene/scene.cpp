/*
 * Sets up scenes that take the window's size at initialisation and report themselves to the
 * director.
 */
#include "engine/scene/scene.h"

#include "engine/director/director.h"

namespace engine {

Scene* Scene::create() { return createWith<Scene>(); }

bool Scene::init() {
    ignoreAnchor_ = true;
    anchor_ = {0.5f, 0.5f};
    contentSize_ = Director::getInstance()->getWinSize();
    Director::getInstance()->sceneConstructed(this);
    return true;
}

}  // namespace engine
