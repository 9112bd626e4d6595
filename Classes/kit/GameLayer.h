#pragma once
// The factories of every scene and pop-up layer of the game, written once:
//
//   class Phase1 : public GameLayer<Phase1> { bool init() override; ... };
//   class Common_Ending_Story : public GameLayer<Common_Ending_Story, StoryPage> { ... };
//
// gives Phase1::create(): a new Phase1, init() run, autoreleased (null when
// init fails), and Phase1::scene(): a new scene holding one (an empty scene
// when init fails, so the caller always has something to run). A class
// whose create() takes arguments writes its own. A layer built on another
// game layer names that one as Base (GameLayer<Phase_3, LevelFrame>):
// otherwise it would inherit a create() that builds its base.

#include <engine/base/ref.h>
#include <engine/scene/layer.h>
#include <engine/scene/scene.h>

#include <utility>

template <class T, class Base = engine::Layer>
class GameLayer : public Base {
public:
    static T* create() { return engine::createWith<T>(); }

    static engine::Scene* scene() {
        engine::Scene* scene = engine::Scene::create();
        if (T* layer = create()) scene->addChild(layer);
        return scene;
    }

protected:
    GameLayer() = default;
    // For a Base whose constructor takes the class's values.
    template <class... Args>
    explicit GameLayer(Args&&... args) : Base(std::forward<Args>(args)...) {}
};
