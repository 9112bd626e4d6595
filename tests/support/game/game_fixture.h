#pragma once
// The game harness: the real GameApp launched headless on the engine fixture
// (recording audio and host, seeded random source, fresh writable folder),
// with the game's globals back at their process-start values.

#include <memory>
#include <string>
#include <vector>

#include "shell/GameApp.h"
#include "shell/Globals.h"
#include "support/engine/engine_fixture.h"

namespace mvtest {

class GameTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the application, launches it and steps the first frame.
    void launch();
    GameApp* app() const { return app_.get(); }

    // Class name of the running scene and of its direct children.
    std::string sceneClass() const;
    std::vector<std::string> layerClasses() const;
    // The screen shown: the class of the running scene's first layer; the
    // running scene's own class while a transition runs (or when it holds
    // no layer).
    std::string screen() const;
    // Steps until `name` is the screen; the game time it took, or -1.
    double timeUntilScreen(const std::string& name, double seconds = 30);

    // The first node of that class name in the running scene, or null.
    engine::Node* findClass(const std::string& name) const;
    // Screen names sent to analytics, in order.
    std::vector<std::string> analytics() const;

    std::unique_ptr<GameApp> app_;
};

}  // namespace mvtest
