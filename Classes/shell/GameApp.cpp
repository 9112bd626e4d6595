#include "shell/GameApp.h"

#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/store/settings.h>

#include <string>

#include "kit/BannerRoom.h"
#include "kit/DeviceLanguage.h"
#include "kit/GoogleAnalytics.h"
#include "kit/HostCallbacks.h"
#include "kit/SkeletonCache.h"
#include "kit/demoClass.h"
#include "shell/Globals.h"
#include "shell/SplashScreen.h"

namespace {
GameApp* g_app = nullptr;
}

GameApp::GameApp() {
    if (g_app) engine::log("a second GameApp replaces the first");
    g_app = this;
}

GameApp::~GameApp() {
    if (g_app == this) g_app = nullptr;
}

GameApp* GameApp::getInstance() { return g_app; }

void resetSkeletonCacheBookkeeping() {
    auto* settings = engine::Settings::getInstance();
    constexpr int first = 1000;
    int number = first;
    // The bound keeps a damaged "SpineResetData" from running the loop for
    // ever: no launch caches more than the table holds.
    for (; number <= settings->getIntegerForKey("SpineResetData"); ++number) {
        if (number - first >= SkeletonCacheCapacity) {
            engine::log("skeleton cache reset stopped after %d entries; SpineResetData reads %d",
                        SkeletonCacheCapacity, settings->getIntegerForKey("SpineResetData"));
            break;
        }
        const std::string name = settings->getStringForKey(std::to_string(number));
        engine::log("%s", name.c_str());
        settings->setBoolForKey("SpineDataFlag_" + name, false);
        settings->flush();
    }
    settings->setIntegerForKey("SpineIndex", 1);
    settings->flush();
    settings->setBoolForKey("IsAppOpenFirsTime_Spine", false);
    settings->flush();
    settings->setIntegerForKey("SpineResetData", first);
    settings->flush();
}

bool GameApp::launch() {
    auto* director = engine::Director::getInstance();
    // The engine-side wiring comes first: the banner hooks must see the
    // first scene, and host callbacks may arrive from the first frame on.
    BannerRoom::install();
    HostCallbacks::install();
    // Every skeleton, from the first scene on, takes its data from the cache.
    SkeletonCache::install();

    GoogleAnalytics::setTrackerWithTrackingId(TrackingId);

    // The design space: 768 x 1024, stretched to the surface on each axis
    // (the director always shows exactly that).
    My_ScreenSize = engine::Size(768, 1024);

    fillPalette();
    resetSkeletonCacheBookkeeping();
    settleLanguageAtLaunch();

    auto* settings = engine::Settings::getInstance();
    settings->setFloatForKey("Scale_Ratio", 1.0f);
    settings->flush();
    settings->setBoolForKey("Ad_Gravity_Bottom", true);
    settings->flush();

    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(SplashScreen::scene());

    demoClass::Initialize_AdmobBanner();
    demoClass::LoadVEYPromotion();
    return true;
}

void GameApp::enterBackground() {
    engine::Director::getInstance()->pause();
    engine::Audio::instance().pauseBackgroundMusic();
    engine::Audio::instance().pauseAllEffects();
}

void GameApp::enterForeground() {
    engine::Director::getInstance()->resume();
    engine::Audio::instance().resumeBackgroundMusic();
    engine::Audio::instance().resumeAllEffects();
}

int GameApp::getCurrentLanguageID() const { return ::getCurrentLanguageID(); }
