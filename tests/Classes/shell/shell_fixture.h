#pragma once
// A fresh engine with the game's globals at their process-start values.

#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/store/settings.h>

#include <memory>

#include "shell/GameApp.h"
#include "shell/Globals.h"
#include "support/engine/engine_fixture.h"

class ShellTest : public mvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resetGlobals();
    }
    void TearDown() override {
        app_.reset();
        EngineTest::TearDown();
        resetGlobals();
    }

    // Creates the application and launches it, then steps the first frame.
    void launch() {
        app_ = std::make_unique<GameApp>();
        ASSERT_TRUE(app_->launch());
        step();
    }

    static engine::Settings& settings() { return *engine::Settings::getInstance(); }
    static engine::Director& director() { return *engine::Director::getInstance(); }

    std::unique_ptr<GameApp> app_;
};
