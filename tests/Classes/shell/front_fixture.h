#pragma once
// The front screens in the game harness: the fixture language table on the
// asset path, and helpers to reach a screen, find its layer and time what
// it does.

#include <engine/audio/recording_audio.h>
#include <engine/director/director.h>
#include <engine/host/recording_host.h>
#include <engine/scene/scene.h>
#include <engine/store/file_utils.h>
#include <engine/store/settings.h>

#include <functional>
#include <string>
#include <vector>

#include "support/game/game_fixture.h"

class FrontTest : public mvtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({MV_FIXTURES "/front"});
    }
    void TearDown() override {
        GameTest::TearDown();
        engine::FileUtils::getInstance()->setSearchPaths({"assets"});
    }

    static engine::Settings& settings() { return *engine::Settings::getInstance(); }

    // The class of the running scene's first layer; the running scene's own
    // class while a transition runs (or when it holds no layer).
    std::string screen() const {
        engine::Scene* s = runningScene();
        if (!s) return "";
        const std::string own = s->className();
        if (own != "Scene" || s->getChildren().empty()) return own;
        return s->getChildren().front()->className();
    }

    template <class T>
    T* layer() const {
        return findByClass<T>(runningScene());
    }

    // Steps frames until `done` holds; false if `seconds` pass first.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        const double end = now() + seconds;
        while (!done()) {
            if (now() > end) return false;
            step();
        }
        return true;
    }
    // Steps until `name` is the screen; the time it took, or -1.
    double timeUntilScreen(const std::string& name, double seconds = 30) {
        const double start = now();
        return runUntil([&] { return screen() == name; }, seconds) ? now() - start : -1;
    }

    // Where a node's anchor lies on the screen, in design units.
    static engine::Point onScreen(const engine::Node* node) {
        return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                                 : node->getPosition();
    }
    void tapNode(const engine::Node* node) { tap(onScreen(node)); }

    // Start times (from the recorder's clock) of the plays of `file`.
    std::vector<double> playTimes(const std::string& file) const {
        std::vector<double> out;
        for (const auto& c : audio().callsOf("playEffect", file)) out.push_back(c.t);
        return out;
    }

    // Launches and waits for the title screen.
    void toTitle() {
        launch();
        ASSERT_GE(timeUntilScreen("Main_Screen", 1), 0);
    }
    // Launches straight into the level map and waits for its buttons.
    void toLevelMap();
};

#include "shell/Level_Screen.h"

inline void FrontTest::toLevelMap() {
    launch();
    runScene(Level_Screen::scene());
    runFor(1.3);
}

// Half a frame either way, plus one frame of scheduling slack.
inline constexpr double kSlack = 1.5 / 60;
