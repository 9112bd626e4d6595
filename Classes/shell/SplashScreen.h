#pragma once
// The first scene of every launch: the launch image for 0.2 s, then the
// title screen (no transition). It sends no screen name and handles no touch.

#include <engine/scene/layer.h>
#include <engine/scene/scene.h>

namespace engine {
class Sprite;
}

class SplashScreen : public engine::Layer {
public:
    static SplashScreen* create();
    static engine::Scene* scene();
    bool init() override;
    const char* className() const override { return "SplashScreen"; }

    // 0.2 s after init: the title screen replaces the splash.
    void RunMyScene();

    engine::Sprite* launchImage = nullptr;
};
