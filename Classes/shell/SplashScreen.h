#pragma once
// The first scene of every launch.

#include <engine/scene/layer.h>
#include <engine/scene/scene.h>

class SplashScreen : public engine::Layer {
public:
    static SplashScreen* create();
    static engine::Scene* scene();
    bool init() override;
    const char* className() const override { return "SplashScreen"; }
};
