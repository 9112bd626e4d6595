#pragma once
// The front screens in the game harness, with the fixture language table
// and narrators on the asset path.

#include <engine/audio/recording_audio.h>
#include <engine/host/recording_host.h>
#include <engine/scene/scene.h>
#include <engine/store/file_utils.h>

#include <string>
#include <vector>

#include "shell_fixture.h"

class FrontTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({MV_FIXTURES "/front"});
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
