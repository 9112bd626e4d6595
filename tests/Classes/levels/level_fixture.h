#pragma once
// Level scenes in the game harness: a launched game, placeholder art, and
// helpers to open a level scene, find its nodes and time what it does.

#include <engine/scene/sprite.h>

#include <functional>
#include <string>

#include "support/game/game_fixture.h"

// Half a frame either way, plus one frame of scheduling slack.
inline constexpr double kSlack = 1.5 / 60;

class LevelTest : public mvtest::GameTest {
protected:
    // Launches the game and runs the scene `make` builds; the level layer of class T, or null.
    template <class T>
    T* open(const std::function<engine::Scene*()>& make) {
        launch();
        runScene(make());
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

    // Where a node's anchor lies on the screen, in design units.
    static engine::Point onScreen(const engine::Node* node) {
        return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                                 : node->getPosition();
    }
    // The middle of a node's box on the screen.
    static engine::Point middleOf(const engine::Node* node) {
        const engine::Rect box = node->boundingBox();
        const engine::Point mid(box.getMidX(), box.getMidY());
        return node->getParent() ? node->getParent()->convertToWorldSpace(mid) : mid;
    }

    std::string screen() const {
        engine::Scene* s = runningScene();
        if (!s) return "";
        const std::string own = s->className();
        if (own != "Scene" || s->getChildren().empty()) return own;
        return s->getChildren().front()->className();
    }

    std::size_t plays(const std::string& file) const { return audio().countOf("playEffect", file); }
    // Plays of the praise lines "Appreciation_PHASE5_%d.mp3".
    std::size_t praises() const {
        std::size_t n = 0;
        for (const auto& c : audio().callsOf("playEffect"))
            if (c.file.rfind("Appreciation_PHASE5_", 0) == 0) ++n;
        return n;
    }
};
