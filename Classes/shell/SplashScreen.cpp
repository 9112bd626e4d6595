#include "shell/SplashScreen.h"

#include "kit/demoClass.h"

#include <engine/base/log.h>

SplashScreen* SplashScreen::create() {
    return engine::createWith<SplashScreen>();
}

engine::Scene* SplashScreen::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (SplashScreen* layer = create()) scene->addChild(layer);
    return scene;
}

bool SplashScreen::init() {
    if (!Layer::init()) return false;
    engine::log("in splashscreen");
    demoClass::VEYPromotion_HideMoreButton();
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);
    return true;
}
