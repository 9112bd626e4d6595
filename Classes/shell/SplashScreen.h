#pragma once
// The first scene of every launch: the launch image for 0.2 s, then the
// title screen (no transition). It sends no screen name and handles no touch.

#include <engine/base/ref.h>
#include <engine/scene/scene.h>

#include "kit/GameLayer.h"

namespace engine {
class Sprite;
}

class SplashScreen : public GameLayer<SplashScreen> {
public:
    bool init() override;

    // 0.2 s after init: the title screen replaces the splash.
    void RunMyScene();

    engine::WeakPtr<engine::Sprite> launchImage;
};
