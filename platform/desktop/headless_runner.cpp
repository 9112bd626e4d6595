/*
 * Plays the game off screen, one fixed time step after another, from a script, for a number of
 * seconds or under the monkey. Each input method hands its event to the Director or the session
 * and then runs frame(), so game time moves only through frame(). Screenshots and dumps take no
 * frame, and a failed one raises a counter that runHeadless turns into the exit status. The
 * renderer is made before the session and outlives it, because the game's textures need the GL
 * context.
 */
#include "headless_runner.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/host/callbacks.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "monkey.h"
#include "state_dump.h"

namespace desktop {
namespace {

using engine::Director;
using engine::Point;
using engine::TouchPhase;

// Makes the folder a file goes into; false if it cannot be had.
bool makeParent(const std::string& path) {
    // A bare file name has no parent and needs no folder. The answer comes from is_directory,
    // since create_directories also returns false when the folder was already there.
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    return std::filesystem::is_directory(parent, ec);
}

// Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s (0.6 of a frame) is 1, and 0.008 s
// (0.48) is none.
long framesFor(double seconds) { return std::lround(seconds * 60.0); }

// Only the exact text "true" counts; "1" or "TRUE" leaves the run an ordinary one.
bool ciRun() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

}  // namespace

HeadlessRunner::HeadlessRunner(const RunOptions& options) : shots_(options.shots) {
    // llvmpipe fills on two worker threads: on this thread alone a frame
    // that covers the screen takes 10 ms or more, which a busy machine pushes
    // over 16 ms; with a worker a core (15 here) a busy machine keeps every
    // frame waiting for its workers to be scheduled. A value the user set
    // stands.
    ::setenv("LP_NUM_THREADS", "2", 0);
    // Comes before the renderer and the game, so that their allocations already follow the new
    // heap settings.
    keepFreedMemory();
    renderer_ = engine::Renderer::createHeadless(768, 1024);
    if (!renderer_) {
        engine::log("%s", "headless: no GL context, nothing is drawn; screenshots are unavailable");
        // Said on stderr whatever the log does: a run asked for pictures gets none.
        std::fprintf(stderr,
                     "morrowvale: WARNING: no GL context (EGL): nothing is drawn and no screenshot "
                     "can be written%s\n",
                     ciRun() ? "; under CI=true every screenshot asked for fails the run" : "");
    }
    // The null audio backend makes the session install its recorder. The seed is 1 unless the
    // options name one, so that plain runs repeat.
    session_ = std::make_unique<GameSession>(sessionConfig(options, 1), nullptr);
    session_->start();
    frame();
    // goToStart replaces the launch's scene, which has to be up first; hence a frame before it and
    // another to bring the new scene in. A run with another start therefore begins with two frames
    // counted.
    if (session_->goToStart()) frame();
}

HeadlessRunner::~HeadlessRunner() {
    // The scenes and textures go while the GL context is still there.
    session_.reset();
    renderer_.reset();
}

// The count goes up before periodicShot looks at it, so "0001.png" shows the game after its 60th
// frame, counting those the constructor ran.
void HeadlessRunner::frame() {
    Director::getInstance()->step(kFrameSeconds);
    if (renderer_) renderer_->presentHeadless();
    ++frames_;
    periodicShot();
}

void HeadlessRunner::frames(long n) {
    for (long i = 0; i < n; ++i) frame();
}

void HeadlessRunner::wait(double seconds) { frames(framesFor(seconds)); }

// The result is dropped here because shot() has already counted the failure. Frame 120 gives 120 /
// 60 = 2, so "0002.png"; frame 121 writes nothing.
void HeadlessRunner::periodicShot() {
    if (shots_.empty() || frames_ % 60 != 0) return;
    char name[32];
    std::snprintf(name, sizeof name, "%04lu.png", frames_ / 60);
    shot((std::filesystem::path(shots_) / name).string());
}

// Each finger travels with both its design position and the converted UI position. The frame after
// the dispatch makes one call cost one frame, so a tap takes two.
void HeadlessRunner::touches(TouchPhase phase, const std::vector<Finger>& fingers) {
    Director* d = Director::getInstance();
    std::vector<engine::TouchPoint> points;
    points.reserve(fingers.size());
    for (const Finger& f : fingers) points.push_back({f.id, f.at, d->convertToUI(f.at)});
    d->dispatchTouches(phase, points);
    frame();
}

void HeadlessRunner::tap(Point p) {
    touches(TouchPhase::Began, {{0, p}});
    touches(TouchPhase::Ended, {{0, p}});
}

// A drag of 0.5 s makes 30 moves, 32 frames with the down and the up. The fraction i / n ends at
// 1, so the last move already reaches the end point before the finger lifts there.
void HeadlessRunner::drag(Point from, Point to, double seconds) {
    touches(TouchPhase::Began, {{0, from}});
    const long n = std::max(1L, framesFor(seconds));
    for (long i = 1; i <= n; ++i)
        touches(TouchPhase::Moved,
                {{0, from + (to - from) * (static_cast<float>(i) / static_cast<float>(n))}});
    touches(TouchPhase::Ended, {{0, to}});
}

// Both fingers share one fraction and one dispatch per frame, so they move in step. With 0 seconds
// there is still one move, straight to the end points.
void HeadlessRunner::pinch(Point a, Point b, Point a2, Point b2, double seconds) {
    touches(TouchPhase::Began, {{0, a}, {1, b}});
    const long n = std::max(1L, framesFor(seconds));
    for (long i = 1; i <= n; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(n);
        touches(TouchPhase::Moved, {{0, a + (a2 - a) * f}, {1, b + (b2 - b) * f}});
    }
    touches(TouchPhase::Ended, {{0, a2}, {1, b2}});
}

void HeadlessRunner::back() {
    Director::getInstance()->dispatchBackKey();
    frame();
}

void HeadlessRunner::pause() {
    session_->enterBackground();
    frame();
}

void HeadlessRunner::resume() {
    session_->enterForeground();
    frame();
}

void HeadlessRunner::hostCallback(engine::host::CallbackKind kind, const std::string& text) {
    engine::host::postCallback(kind, text);
    frame();
}

// With no GL context the answer depends on the machine: outside CI it is true and nothing is
// counted, so a local run still succeeds; under CI=true it is a counted failure.
bool HeadlessRunner::shot(const std::string& path) {
    engine::Renderer* r = engine::Renderer::current();
    if (!r) {
        engine::log("shot: '%s' not written: screenshots are unavailable with no GL context", path.c_str());
        std::fprintf(stderr, "morrowvale: WARNING: screenshot '%s' NOT written: no GL context\n",
                     path.c_str());
        // In CI the machine has EGL: a picture that cannot be taken is a failure there.
        if (!ciRun()) return true;
        ++failures_;
        return false;
    }
    // Draws the scene as it stands, without advancing anything.
    r->beginFrame();
    if (engine::Scene* s = Director::getInstance()->getRunningScene())
        s->visit(*r, engine::AffineTransform::identity());
    r->endFrame();
    engine::Image picture = r->readFramebuffer();
    // The tests run left to right, so an empty picture creates no folder. Any of the three failing
    // counts as one failed output.
    if (picture.empty() || !makeParent(path) || !picture.saveToFile(path, false)) {
        engine::log("shot: cannot write '%s'", path.c_str());
        ++failures_;
        return false;
    }
    return true;
}

bool HeadlessRunner::dump(const std::string& path) {
    if (!makeParent(path) || !writeStateDump(path)) {
        ++failures_;
        return false;
    }
    return true;
}

// Only Shot and Dump can return false. Down, Move and Up send a single finger with the script's
// own id, so a script can hold several fingers by mixing lines with different ids.
bool HeadlessRunner::run(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
        case Kind::Wait:
            wait(c.seconds);
            break;
        case Kind::Tap:
            tap({c.x, c.y});
            break;
        case Kind::Down:
            touches(TouchPhase::Began, {{c.id, {c.x, c.y}}});
            break;
        case Kind::Move:
            touches(TouchPhase::Moved, {{c.id, {c.x, c.y}}});
            break;
        case Kind::Up:
            touches(TouchPhase::Ended, {{c.id, {c.x, c.y}}});
            break;
        case Kind::Drag:
            drag({c.x, c.y}, {c.x2, c.y2}, c.seconds);
            break;
        case Kind::Pinch:
            pinch({c.x, c.y}, {c.x2, c.y2}, {c.x3, c.y3}, {c.x4, c.y4}, c.seconds);
            break;
        case Kind::Back:
            back();
            break;
        case Kind::Pause:
            pause();
            break;
        case Kind::Resume:
            resume();
            break;
        case Kind::Host:
            hostCallback(c.host, c.text);
            break;
        case Kind::Shot:
            return shot(c.text);
        case Kind::Dump:
            return dump(c.text);
    }
    return true;
}

bool HeadlessRunner::finish() {
    if (shots_.empty()) return true;
    return shot((std::filesystem::path(shots_) / "end.png").string());
}

// session() must not be used after this, as it dereferences the pointer emptied here. The
// destructor's second reset does nothing.
void HeadlessRunner::endSession() { session_.reset(); }

// The script is read before the game is set up, so a bad line costs nothing but status 2. When a
// monkey run is asked for too, the script is checked but not played.
int runHeadless(const RunOptions& options, bool exitWhenDone) {
    Script script;
    if (!options.script.empty()) {
        script = loadScript(options.script);
        if (!script.ok()) {
            for (const auto& e : script.errors) std::fprintf(stderr, "%s\n", e.c_str());
            std::fprintf(stderr, "morrowvale: the script has %zu bad line%s; nothing was run\n",
                         script.errors.size(), script.errors.size() == 1 ? "" : "s");
            return 2;
        }
    }
    // Returns by the ordinary way whatever exitWhenDone says, so a monkey run's full teardown
    // takes place.
    if (options.monkey) return runMonkey(options);

    HeadlessRunner runner(options);
    if (!options.script.empty()) {
        // The result of a command is not looked at: a failed screenshot does not stop the script,
        // and failures() brings it up at the end.
        for (const ScriptCommand& c : script.commands) runner.run(c);
    } else {
        // With neither script nor seconds the run waits 10 s, which is 600 frames.
        runner.wait(options.seconds.value_or(10.0));
    }
    runner.finish();
    // Has to be read before endSession, whose teardown resets the Director.
    const double time = Director::getInstance()->getTime();
    std::fprintf(stderr, "morrowvale: headless run done: %lu frames, %.2f s of game time", runner.framesRun(),
                 time);
    // The line printed above has no newline yet; each branch here finishes it.
    if (!options.shots.empty())
        std::fprintf(stderr,
                     runner.canDraw() ? "; screenshots in %s\n" : "; no screenshots in %s (no GL context)\n",
                     options.shots.c_str());
    else
        std::fprintf(stderr, "\n");
    int status = 0;
    if (runner.failures() > 0) {
        std::fprintf(stderr, "morrowvale: %d output%s could not be written\n", runner.failures(),
                     runner.failures() == 1 ? "" : "s");
        status = 1;
    }
    if (exitWhenDone) {
        // Tearing down the GL driver and running the libraries' exit
        // handlers takes about as long as the first frame; once the game
        // itself is down (settings written) the system frees the rest.
        runner.endSession();
        // _exit does not flush the C streams, so buffered output would be lost without this.
        std::fflush(nullptr);
        ::_exit(status);
    }
    return status;
}

}  // namespace desktop
