#pragma once
// The game with no window: drawing off screen (EGL surfaceless), the
// recording audio and host, and time that moves only when told.
//
// Every frame is Director::step(1/60 s). An input event takes the frame it
// is delivered in; `wait` takes whole frames. The run starts with one frame
// that puts the first scene up. With a shots folder a screenshot is written
// every 60 frames ("0001.png", "0002.png", ...) and at the end ("end.png").

#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/input/touch_dispatcher.h"
#include "game_session.h"
#include "run_options.h"
#include "script.h"

namespace engine {
class Renderer;
}

namespace desktop {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

struct Finger {
    int id;
    engine::Point at;  // design units
};

class HeadlessRunner {
public:
    // Makes the renderer (when EGL has no context: none, and screenshots are
    // unavailable, with a log line), the session, launches the game and runs
    // the first frame.
    explicit HeadlessRunner(const RunOptions& options);
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    bool canDraw() const { return renderer_ != nullptr; }
    GameSession& session() { return *session_; }
    unsigned long framesRun() const { return frames_; }

    // --- time
    void frame();
    void frames(long n);
    // Whole frames for `seconds` (rounded to the nearest frame).
    void wait(double seconds);

    // --- input: each delivers one event and runs its frame
    void touches(engine::TouchPhase phase, const std::vector<Finger>& fingers);
    void tap(engine::Point p);
    // Down, a move a frame for `seconds` (at least one), up.
    void drag(engine::Point from, engine::Point to, double seconds);
    // Two fingers together: a from a to a2 and b from b to b2.
    void pinch(engine::Point a, engine::Point b, engine::Point a2, engine::Point b2, double seconds);
    void back();
    void pause();
    void resume();
    void hostCallback(engine::host::CallbackKind kind, const std::string& text);

    // --- output (no frame); false, with a log line, if the file could not
    // be written
    bool shot(const std::string& path);
    bool dump(const std::string& path);

    // Runs one script line; false if its output could not be written.
    bool run(const ScriptCommand& command);
    // The final screenshot, if a shots folder was given.
    bool finish();
    // The game's own teardown (its scenes, textures, settings and host); the
    // GL context stays until the runner goes.
    void endSession();

    // Number of outputs that failed so far.
    int failures() const { return failures_; }

private:
    void periodicShot();

    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<GameSession> session_;
    std::string shots_;
    unsigned long frames_ = 0;
    int failures_ = 0;
};

// The whole headless program: script, seconds or monkey. Returns the exit
// status: 0 success, 1 a failed output, crash-free monkey failure or check,
// 2 a bad script. With `exitWhenDone`, a run that got as far as the game
// ends the process itself once the game's teardown is done (see there).
int runHeadless(const RunOptions& options, bool exitWhenDone = false);

}  // namespace desktop
