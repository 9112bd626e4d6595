#pragma once
// The game harness for the shell's tests, with short ways to the settings
// store and the director.

#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/store/settings.h>

#include "support/game/game_fixture.h"

class ShellTest : public mvtest::GameTest {
protected:
    static engine::Settings& settings() { return *engine::Settings::getInstance(); }
    static engine::Director& director() { return *engine::Director::getInstance(); }
    // The first node of class T in the running scene, or null.
    template <class T>
    T* layer() const {
        return findByClass<T>(runningScene());
    }
};
