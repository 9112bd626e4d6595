#pragma once
// Scene: the root of what the director runs. Placed by its lower-left corner,
// 768 x 1024 design units, anchor at its centre until the game's hook moves it.

#include "engine/scene/node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    // Calls the director's scene-construction hook.
    bool init() override;
};

}  // namespace engine
