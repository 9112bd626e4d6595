/*
 * Shows the launch image with the promotion hidden, then hands over to the title screen from a
 * one-shot timer started in init.
 */
#include "kit/DesignSprite.h"
#include "shell/SplashScreen.h"

#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/scene/sprite.h>

#include "kit/SceneLeave.h"
#include "kit/demoClass.h"
#include "shell/Globals.h"
#include "shell/Main_Screen.h"

bool SplashScreen::init() {
    if (!Layer::init()) return false;
    engine::log("in splashscreen");
    demoClass::VEYPromotion_HideMoreButton();
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(true);
    launchImage = designSprite("Default.png", {384, 512});
    addChild(launchImage);
    scheduleOnce(
        "RunMyScene", [this](float) { RunMyScene(); }, 0.2f);
    return true;
}

void SplashScreen::RunMyScene() {
    // The splash itself does nothing with the key.
    setKeypadEnabled(true);
    // The lambda leaves building the title scene to SceneLeave, so init and this step never
    // construct it themselves.
    SceneLeave::leave(this, [] { return Main_Screen::scene(); });
}
