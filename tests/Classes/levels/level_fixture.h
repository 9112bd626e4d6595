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

    std::size_t plays(const std::string& file) const { return audio().countOf("playEffect", file); }
    // Plays of the praise lines "Appreciation_PHASE5_%d.mp3".
    std::size_t praises() const {
        std::size_t n = 0;
        for (const auto& c : audio().callsOf("playEffect"))
            if (c.file.rfind("Appreciation_PHASE5_", 0) == 0) ++n;
        return n;
    }
};
