/*
 * Makes a layer the size of the window and gives its touch and back-key handlers empty default
 * bodies.
 */
#include "engine/scene/layer.h"

#include "engine/director/director.h"

namespace engine {

Layer* Layer::create() { return createWith<Layer>(); }

bool Layer::init() {
    // The position now places the layer's origin corner, while scaling and turning still pivot on
    // its centre.
    ignoreAnchor_ = true;
    anchor_ = {0.5f, 0.5f};
    contentSize_ = Director::getInstance()->getWinSize();
    return true;
}

void Layer::ccTouchesBegan(const std::vector<Touch*>&) {}
void Layer::ccTouchesMoved(const std::vector<Touch*>&) {}
void Layer::ccTouchesEnded(const std::vector<Touch*>&) {}
void Layer::ccTouchesCancelled(const std::vector<Touch*>&) {}
void Layer::keyBackClicked() {}

}  // namespace engine
