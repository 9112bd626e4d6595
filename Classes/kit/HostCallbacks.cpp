#include "kit/HostCallbacks.h"

#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/host/callbacks.h>
#include <engine/host/host.h>
#include <engine/store/settings.h>

#include "kit/BannerRoom.h"
#include "kit/demoClass.h"
#include "shell/Globals.h"

namespace HostCallbacks {

void install() {
    engine::host::setCallbackHandler([](const engine::host::HostCallback& cb) {
        switch (cb.kind) {
            case engine::host::CallbackKind::BannerScale:
                ScaleMyView(cb.text);
                break;
            case engine::host::CallbackKind::AdAvailable:
                isAdColonyAdAvailable();
                break;
            case engine::host::CallbackKind::VideoShown:
                AdColonyVideoShown();
                break;
            case engine::host::CallbackKind::ShareDone:
                saveShareCallback();
                break;
        }
    });
}

void ScaleMyView(const std::string& text) {
    // Only a whole decimal number is a report: anything else would squeeze
    // the scene by whatever digits happened to lead the text.
    const std::optional<int> n = BannerRoom::parseReport(text);
    if (!n) {
        engine::log("banner report ignored, not a whole number: %s", text.c_str());
        return;
    }
    // A banner never makes the view taller than the screen, nor squeezes it away.
    const float pixels = static_cast<float>(*n) + 1.0f;
    const float s = BannerRoom::scaleFor(pixels, BannerRoom::bannerAtBottom());
    if (!BannerRoom::isShowableScale(s)) {
        engine::log("banner scale %f ignored: not in (0, %.2f] (report %d)", s, BannerRoom::MaxScale, *n);
        return;
    }
    // Before the first frame too: the first scene takes what was reported.
    ScalePixels = pixels;
    demoClass::ScaleMyView_Global();
    engine::log("%d View Scale", *n);
}

void isAdColonyAdAvailable() {
    engine::host::current().showMessageBox("AdColony ad Available", "AdColony ad Available");
    auto* settings = engine::Settings::getInstance();
    settings->setBoolForKey("isAdColonyAdAvailable", true);
    settings->flush();
}

void AdColonyVideoShown() {
    engine::host::current().showMessageBox("AdColony Video Compelte", "AdColony Video Compelte");
    auto* settings = engine::Settings::getInstance();
    settings->setBoolForKey("isAdColonyAdAvailable", false);
    settings->flush();
}

void saveShareCallback() { engine::log("Sharing Done"); }

}  // namespace HostCallbacks
