#include "kit/BannerRoom.h"

#include <engine/actions/interval_actions.h>
#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/scene/scene.h>
#include <engine/store/settings.h>

#include <cctype>
#include <charconv>
#include <cmath>

#include "shell/Globals.h"

namespace BannerRoom {

namespace {

// The stored vertical scale. The launch writes 1.0; a value that could not
// show a scene (missing, zero, negative, taller than the screen, not a
// number) falls back to 1.
float storedScale() {
    const float s = engine::Settings::getInstance()->getFloatForKey("Scale_Ratio", 1.0f);
    if (isShowableScale(s)) return s;
    engine::log("Scale_Ratio %f cannot be shown; using 1", s);
    return 1.0f;
}

void store(float s) {
    auto* settings = engine::Settings::getInstance();
    settings->setFloatForKey("Scale_Ratio", s);
    settings->flush();
    engine::log("Scale : %f", settings->getFloatForKey("Scale_Ratio"));
}

engine::Point anchorFor(bool atBottom) { return atBottom ? engine::Point(0.5f, 1.0f) : engine::Point(0.5f, 0.0f); }

}  // namespace

bool bannerAtBottom() { return engine::Settings::getInstance()->getBoolForKey("Ad_Gravity_Bottom"); }

bool isShowableScale(float s) { return std::isfinite(s) && s > 0 && s <= MaxScale; }

void install() {
    auto* director = engine::Director::getInstance();
    director->setSceneConstructedHook(&anchorNewScene);
    director->setSceneChangeHook(&onSceneChange);
}

void anchorNewScene(engine::Scene* scene) {
    if (!scene) return;
    scene->setAnchorPoint(anchorFor(bannerAtBottom()));
}

void onSceneChange(engine::Scene* running, engine::Scene* incoming) {
    if (running) {
        // Also cuts short a squeeze still running on it.
        running->stopAllActions();
        running->setScaleY(1.0f);
    }
    if (incoming) {
        incoming->setScaleY(1.0f);
        incoming->setScaleY(storedScale());
    }
}

float scaleFor(float scalePixels, bool atBottom) {
    // The division in single precision, the offset in double, as the host's
    // numbers have always been computed.
    const float share = scalePixels / 100.0f;
    if (atBottom) return static_cast<float>(static_cast<double>(share) + 0.01);
    float s = static_cast<float>(static_cast<double>(-share) - 0.01);
    return s < 0 ? -s : s;
}

std::optional<int> parseReport(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    // from_chars takes a '-' but not a '+'.
    if (first < last && *first == '+') {
        ++first;
        if (first < last && (*first == '+' || *first == '-')) return std::nullopt;
    }
    if (first == last) return std::nullopt;
    int value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

void squeezeRunningScene() {
    auto* director = engine::Director::getInstance();
    const bool atBottom = bannerAtBottom();
    if (!atBottom) engine::log("Scale :e %f", ScalePixels);
    const float s = scaleFor(ScalePixels, atBottom);
    if (!isShowableScale(s)) {
        engine::log("banner scale %f ignored: not a scale a scene can take", s);
        return;
    }
    engine::Scene* scene = director->getRunningScene();
    if (!scene) {
        // Host callbacks run before the first scene is shown: it takes the scale as it comes.
        engine::log("Scale : %f", s);
        if (engine::Scene* first = director->getPendingScene()) {
            first->setAnchorPoint(anchorFor(atBottom));
            first->setScaleY(s);
        }
        store(s);
        return;
    }
    scene->setAnchorPoint(anchorFor(atBottom));
    engine::log("Scale : %f", s);
    if (s == scene->getScaleY()) return;

    scene->runAction(engine::ScaleTo::create(0.5f, 1.0f, s));
    store(s);
}

}  // namespace BannerRoom
