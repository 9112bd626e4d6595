#include "shell/SplashScreen.h"

#include <engine/base/log.h>
#include <engine/scene/sprite.h>

#include "kit/demoClass.h"
#include "shell/Globals.h"

SplashScreen* SplashScreen::create() { return engine::createWith<SplashScreen>(); }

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
    if (engine::Sprite* image = engine::Sprite::create("Default.png")) {
        image->setPosition(designPoint(384, 512));
        image->setScaleX(designFactorX());
        image->setScaleY(designFactorY());
        addChild(image);
    }
    return true;
}
