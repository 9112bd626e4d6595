#pragma once
// One run of the game inside this process, whatever drives it (the window or
// the headless runner): the file folders, the random seed, the desktop host,
// the audio backend, the game itself, background and foreground, and the
// teardown that leaves the engine's singletons fresh for another run.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_engine.h"

class GameApp;

namespace desktop {

struct SessionConfig {
    std::string assets = "assets";
    std::string writable;  // empty: FileUtils' default
    uint64_t seed = 1;
    std::string language;  // empty: from the environment
    std::string pictures;  // empty: "pictures/" in the writable folder
    bool emptyScene = false;
    std::string start;  // as RunOptions::start
    int startLevel = 0;
};

struct RunOptions;

// The software rasterizer allocates and frees its frame's memory every frame;
// by default the C library hands the freed top of the heap back to the
// system each time and takes it again the next frame, a page fault per
// page. Called once at start, it keeps freed memory for reuse instead (the
// highest mark is what a run holds either way).
void keepFreedMemory();

// The session the command line asks for; `defaultSeed` when it names none.
SessionConfig sessionConfig(const RunOptions& options, uint64_t defaultSeed);

class GameSession {
public:
    // Sets up the engine's services; the audio backend (null: a recorder)
    // is installed here and the recording host is installed fresh.
    GameSession(const SessionConfig& config, std::unique_ptr<engine::AudioEngine> audio);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Launches the game (or the empty scene). The first scene is current
    // after the next frame.
    void start();
    // After the first frame: replaces the launch's first scene by the one
    // the config starts in, as the game builds it on the way there. False
    // (nothing done) when the config starts at the launch.
    bool goToStart();

    // The app loses or regains the foreground. Repeated calls are harmless.
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return background_; }

    const SessionConfig& config() const { return config_; }

private:
    SessionConfig config_;
    std::unique_ptr<GameApp> app_;
    bool background_ = false;
};

}  // namespace desktop
