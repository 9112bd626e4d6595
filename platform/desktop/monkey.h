#pragma once
// The monkey: seeded random input for a headless run, to shake out crashes.
//
// Events, by share: taps 40 %, drags 25 %, two-finger moves 5 %, the back
// key 15 %, background and back 5 %, host callbacks 5 % (any of the four;
// banners with numbers and garbage), idle gaps 5 %. The same seed gives the
// same events. Each event is logged before it runs ("monkey seed S event
// N/M: ..."), so the last such line before a failure names it, and a rerun
// with the same seed repeats it.
//
// Taps and drags aim at the running scene's touchable nodes (read from the
// tree before each event: visible nodes with a size under a touch-enabled
// layer, and the enabled items of enabled menus) 60 % of the time, so that
// the monkey plays the screen rather than its empty margins; the rest fall
// anywhere on the screen.
//
// After each event the monkey checks that a scene is running, that no finger
// is left tracked, and that game time is sane. A crash (signal) or a
// sanitizer report prints the seed and the event number before the process
// dies.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/host/callbacks.h"

namespace engine {
class Node;
}

namespace desktop {

class HeadlessRunner;
struct RunOptions;

struct MonkeyEvent {
    enum class Kind { Tap, Drag, TwoFinger, Back, PauseResume, Host, Idle };
    Kind kind = Kind::Idle;
    engine::Point a, b;  // tap point; drag start and end; first finger's start and end
    engine::Point c, d;  // second finger's start and end
    int frames = 0;      // hold, moves, time in the background, or idle frames
    engine::host::CallbackKind host = engine::host::CallbackKind::AdAvailable;
    std::string text;  // banner text

    // One line, every parameter written out.
    std::string describe() const;
};

class MonkeyEvents {
public:
    explicit MonkeyEvents(uint64_t seed) : rng_(seed) {}
    // The next event; taps and drags aim at `targets` (design-space boxes)
    // for their share when there are any.
    MonkeyEvent next(const std::vector<engine::Rect>& targets = {});

private:
    uint64_t below(uint64_t n) { return rng_() % n; }
    engine::Point point();
    engine::Point aimedPoint(const std::vector<engine::Rect>& targets);
    std::string bannerText();

    std::mt19937_64 rng_;
};

// The boxes, in design space, of what a finger could touch in the scene.
std::vector<engine::Rect> touchableTargets(engine::Node* scene);

// Delivers the event through the runner (its frames included).
void perform(HeadlessRunner& runner, const MonkeyEvent& event);

// What is wrong after an event, or "" when all is well.
std::string checkAfterEvent(double& lastTime);

// Sends `total` events of `seed` through the runner, checking after each.
// Returns 0 when every check held, 1 (with a message naming the seed and
// the event) when one failed. While it runs, a crash or a sanitizer report
// first prints the seed and the event number.
int runMonkey(HeadlessRunner& runner, long total, uint64_t seed);

// The --monkey program: a headless run of the options' game, then the
// events. Returns the exit status.
int runMonkey(const RunOptions& options);

}  // namespace desktop
