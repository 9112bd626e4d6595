/*
 * Plays random events drawn from a seed against the headless game and checks its state after each
 * one. For every event the running scene is searched for touchable boxes, an event is drawn partly
 * aimed at them, logged, performed through the runner and followed by the checks. A seed repeats a
 * run only while the game offers the same targets, because the targets steer how many numbers are
 * drawn. Around all this a death report keeps seed and event number in atomics, where a signal
 * handler can read them if the process dies.
 */
#include "monkey.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scene.h"
#include "headless_runner.h"
#include "run_options.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>

// The undefined-behaviour checker keeps its own exit path, out of reach of
// the death callback: it is told to abort, so that the signal handler below
// names the seed and event of its reports too. UBSAN_OPTIONS still wins.
extern "C" const char* __ubsan_default_options() { return "abort_on_error=1"; }

// The leak checker's walk of dynamic thread-local blocks reads garbage bounds
// once the GL driver has loaded and unloaded its modules, and dies at exit.
// Not following __tls_get_addr keeps the leak check itself. ASAN_OPTIONS
// still wins.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

namespace desktop {
namespace {

using Kind = MonkeyEvent::Kind;
using engine::host::CallbackKind;

// ---- what a dying process says -------------------------------------------

std::atomic<uint64_t> g_seed{0};
// Counts from 1; it is 0 until the first event, so a crash during setup reads "at event 0".
std::atomic<long> g_event{0};
std::atomic<long> g_total{0};
// True while an installed report is in place. It gates the printing and also tells a nested
// DeathReport that it is not the owner.
std::atomic<bool> g_active{false};
// Lets one line through per run, as a single death can arrive twice: a sanitizer report may be
// followed by SIGABRT.
std::atomic<bool> g_reported{false};

// g_previous holds the earlier handler of each signal at the same index, so both arrays are walked
// together.
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
// The handler's own stack of 65536 bytes. After a stack overflow the normal stack has no room left
// to run it on.
alignas(16) char g_altStack[1 << 16];

// Async-signal-safe decimal.
char* putNumber(char* p, uint64_t n) {
    // The largest uint64_t has 20 digits, so 24 is enough. Digits come out last first: 40 is
    // stored as '0', '4' and copied backwards. The do loop makes zero print as "0".
    char digits[24];
    int k = 0;
    do {
        digits[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (k > 0) *p++ = digits[--k];
    return p;
}

// Returns the new end so that calls can be chained. It writes no terminator and checks no length;
// the caller's buffer has to be large enough.
char* putText(char* p, const char* s) {
    while (*s) *p++ = *s++;
    return p;
}

// Writes, for example, "monkey: crashed (signal 11) at event 40 of 500, seed 7". It may run inside
// a signal handler, so it allocates nothing and avoids stdio and locks.
void reportDeath(const char* how, int signal) {
    if (!g_active.load() || g_reported.exchange(true)) return;
    // With all four numbers at 20 digits the longest text is 136 characters.
    char line[256];
    char* p = putText(line, "monkey: ");
    p = putText(p, how);
    if (signal > 0) {
        p = putText(p, " (signal ");
        p = putNumber(p, static_cast<uint64_t>(signal));
        p = putText(p, ")");
    }
    p = putText(p, " at event ");
    p = putNumber(p, static_cast<uint64_t>(g_event.load()));
    p = putText(p, " of ");
    p = putNumber(p, static_cast<uint64_t>(g_total.load()));
    p = putText(p, ", seed ");
    p = putNumber(p, g_seed.load());
    p = putText(p, "\n");
    ssize_t ignored = ::write(STDERR_FILENO, line, static_cast<std::size_t>(p - line));
    (void)ignored;
}

void onSignal(int signal, siginfo_t* info, void*) {
    reportDeath("crashed", signal);
    // Hand the signal to whoever had it before (the sanitizer's handler, or
    // the default that ends the process). A fault comes back by itself when
    // the instruction runs again; a sent signal (abort, raise) is sent again.
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (kSignals[i] == signal) sigaction(signal, &g_previous[i], nullptr);
    // A code of 0 or less marks a signal sent by a process. The signal is blocked while its
    // handler runs, so the raised one waits until this returns and then meets the handler just
    // restored.
    if (info == nullptr || info->si_code <= 0) raise(signal);
}

#if defined(__SANITIZE_ADDRESS__)
// There is no signal to name here; the 0 leaves the "(signal ...)" part out.
void onSanitizerDeath() { reportDeath("sanitizer report", 0); }
#endif

// Installs the handlers for its lifetime. Two of them nest in a full monkey run: the outer one
// owns the handlers and covers setup and teardown, the inner one finds g_active set and only
// refreshes the values.
class DeathReport {
public:
    // A report already in place (the program's, around the whole run) stays;
    // this one only names the seed and count.
    DeathReport(uint64_t seed, long total) : owner_(!g_active.load()) {
        // The values are in place before the handlers and g_active are, so a report never prints
        // those of an earlier run. Clearing g_reported lets this run report again.
        g_seed = seed;
        g_total = total;
        g_event = 0;
        g_reported = false;
        if (!owner_) return;
        // Installed only when the thread has no alternate stack, so that one set up by someone
        // else, such as a sanitizer, stays in use. The setting belongs to the calling thread
        // alone.
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
            stack_t alt{};
            alt.ss_sp = g_altStack;
            alt.ss_size = sizeof g_altStack;
            sigaltstack(&alt, nullptr);
        }
        struct sigaction sa {};
        sa.sa_sigaction = onSignal;
        // SA_ONSTACK runs the handler on the alternate stack; SA_SIGINFO passes the siginfo_t
        // whose code onSignal tests.
        sa.sa_flags = SA_ONSTACK | SA_SIGINFO;
        sigemptyset(&sa.sa_mask);
        // Saves each earlier handler while replacing it; onSignal and the destructor both put
        // these back.
        for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &sa, &g_previous[i]);
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback(onSanitizerDeath);
#endif
        g_active = true;
    }
    ~DeathReport() {
        // The inner report leaves the handlers alone, so the outer one still catches a crash while
        // the runner is torn down.
        if (!owner_) return;
        g_active = false;
        for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_set_death_callback(nullptr);
#endif
    }
    DeathReport(const DeathReport&) = delete;
    DeathReport& operator=(const DeathReport&) = delete;

private:
    bool owner_;
};

// ---- events ----------------------------------------------------------------

std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char ch : s) {
        if (ch >= 0x20 && ch < 0x7f && ch != '\'' && ch != '\\') {
            out += static_cast<char>(ch);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", ch);
            out += esc;
        }
    }
    return out;
}

std::string pt(engine::Point p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%g %g", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

float clampTo(float v, float hi) { return std::clamp(v, 0.0f, hi); }

}  // namespace

// The text is logged before the event is performed, so the log also holds the one that crashed.
// The frames field reads differently by kind: a holding time, a number of moves, or the length of
// a pause or an idle spell.
std::string MonkeyEvent::describe() const {
    const std::string f = std::to_string(frames);
    switch (kind) {
        case Kind::Tap:
            return "tap " + pt(a) + " held " + f + " frames";
        case Kind::Drag:
            return "drag " + pt(a) + " to " + pt(b) + " in " + f + " moves";
        case Kind::TwoFinger:
            return "two fingers " + pt(a) + " to " + pt(b) + " and " + pt(c) + " to " + pt(d) + " in " + f +
                   " moves";
        case Kind::Back:
            return "back";
        case Kind::PauseResume:
            return "pause, resume after " + f + " frames";
        case Kind::Host:
            if (host == CallbackKind::BannerScale) return "host banner '" + printable(text) + "'";
            return std::string("host ") + engine::host::callbackName(host);
        case Kind::Idle:
            return "idle " + f + " frames";
    }
    return "?";
}

// Both far edges, 768 and 1024, can come up. Braces fix the order of evaluation, so x is drawn
// before y with any compiler and a seed keeps its meaning.
engine::Point MonkeyEvents::point() {
    return {static_cast<float>(below(769)), static_cast<float>(below(1025))};
}

// Four sorts of text, equally likely: a whole number from 0 to 100, one with a fraction, an entry
// from the table of odd texts, and random bytes.
std::string MonkeyEvents::bannerText() {
    static const char* const kOdd[] = {"",         "abc",
                                       "-5",       "0",
                                       "100",      "1e999",
                                       "nan",      "inf",
                                       "-inf",     "99999999999999999999",
                                       " 50",      "50%",
                                       "0x1f",     "12.5.3",
                                       "%s%s%n",   "\xef\xbc\x91\xef\xbc\x92",
                                       "\xff\xfe", "1,5"};
    switch (below(4)) {
        case 0:
            return std::to_string(below(101));
        case 1:
            return std::to_string(below(101)) + "." + std::to_string(below(100));
        case 2:
            return kOdd[below(std::size(kOdd))];
        default: {
            std::string bytes(below(33), ' ');
            // Bytes run from 1 to 255, so the text, 0 to 32 bytes long, holds no zero byte that
            // would cut it short as a C string.
            for (char& ch : bytes) ch = static_cast<char>(1 + below(255));
            return bytes;
        }
    }
}

engine::Point MonkeyEvents::aimedPoint(const std::vector<engine::Rect>& targets) {
    // Six times in ten a target is aimed at, otherwise the point is anywhere. With no targets the
    // roll is not drawn at all, which shifts the numbers that follow.
    if (targets.empty() || below(100) >= 60) return point();
    const engine::Rect& r = targets[below(targets.size())];
    auto within = [&](float origin, float size) {
        // The step runs from 0 to 1000 thousandths, both edges included: origin 100, size 50 and a
        // draw of 500 give 125.
        return origin + size * static_cast<float>(below(1001)) / 1000.0f;
    };
    return {within(r.origin.x, r.size.width), within(r.origin.y, r.size.height)};
}

// One roll picks the kind. Out of 100: 40 taps, 25 drags, 5 two-finger moves, 15 back keys, 5
// pauses, 5 host callbacks and 5 idle spells. Adding or reordering draws changes what every
// existing seed does.
MonkeyEvent MonkeyEvents::next(const std::vector<engine::Rect>& targets) {
    MonkeyEvent e;
    const uint64_t roll = below(100);
    if (roll < 40) {
        e.kind = Kind::Tap;
        e.a = aimedPoint(targets);
        e.frames = static_cast<int>(below(5));
    } else if (roll < 65) {
        e.kind = Kind::Drag;
        e.a = aimedPoint(targets);
        e.b = aimedPoint(targets);
        e.frames = 1 + static_cast<int>(below(20));
    } else if (roll < 70) {
        e.kind = Kind::TwoFinger;
        e.a = point();
        e.c = point();
        // One shift of -200 to 200 each way serves both fingers, so they move in parallel and do
        // not pinch, unless the clamp stops one at an edge: 700 + 150 ends at 768.
        engine::Point delta{static_cast<float>(below(401)) - 200, static_cast<float>(below(401)) - 200};
        e.b = {clampTo(e.a.x + delta.x, 768), clampTo(e.a.y + delta.y, 1024)};
        e.d = {clampTo(e.c.x + delta.x, 768), clampTo(e.c.y + delta.y, 1024)};
        e.frames = 1 + static_cast<int>(below(15));
    } else if (roll < 85) {
        e.kind = Kind::Back;
    } else if (roll < 90) {
        e.kind = Kind::PauseResume;
        e.frames = static_cast<int>(below(21));
    } else if (roll < 95) {
        e.kind = Kind::Host;
        // Picks a kind by its number, 0 to 3. A kind with a higher number is not drawn unless this
        // limit grows.
        e.host = static_cast<CallbackKind>(below(4));
        if (e.host == CallbackKind::BannerScale) e.text = bannerText();
    } else {
        e.kind = Kind::Idle;
        e.frames = 1 + static_cast<int>(below(90));
    }
    return e;
}

namespace {

constexpr float kScreenW = 768, kScreenH = 1024;

// The node's box in design space, cut to the screen.
engine::Rect screenBox(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    const engine::AffineTransform t = node->nodeToWorldTransform();
    // Starts inside out, so that the first corner sets all four bounds. All corners are needed
    // because a rotated node's box is the rectangle around them.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (engine::Point corner : {engine::Point{0, 0}, engine::Point{s.width, 0}, engine::Point{0, s.height},
                                 engine::Point{s.width, s.height}}) {
        const engine::Point p = t.apply(corner);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    x0 = std::max(x0, 0.0f);
    y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, kScreenW);
    y1 = std::min(y1, kScreenH);
    // A node off the screen ends up inside out after the cut: x from 800 to 900 becomes 800 to
    // 768, and the result is an empty box.
    if (!(x1 > x0 && y1 > y0)) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Walks the tree with the two flags passed by value, so a layer or menu changes them for its own
// subtree and not for its siblings. The nearest layer or menu above a node decides.
void collectTargets(const engine::Node* node, bool underTouchLayer, bool inEnabledMenu,
                    std::vector<engine::Rect>& out) {
    // Leaves out the whole subtree, visible children included.
    if (!node->isVisible()) return;
    bool isLayer = false;
    // Tested before Layer, so a node that is both is treated as a menu and keeps the touch flag it
    // was given from above.
    if (const auto* menu = dynamic_cast<const engine::Menu*>(node)) {
        inEnabledMenu = menu->isEnabled();
        isLayer = true;
    } else if (const auto* layer = dynamic_cast<const engine::Layer*>(node)) {
        underTouchLayer = layer->isTouchEnabled();
        isLayer = true;
    }
    if (!isLayer && dynamic_cast<const engine::Scene*>(node) == nullptr) {
        const auto* item = dynamic_cast<const engine::MenuItem*>(node);
        // A menu item counts when both it and its menu are enabled, whatever the layer says;
        // another node counts when its layer takes touches.
        if ((item && inEnabledMenu && item->isEnabled()) || (!item && underTouchLayer)) {
            // Half the screen is 393216 square units: a 700 x 600 box (420000) is left out, a 600
            // x 600 one (360000) stays.
            const engine::Rect box = screenBox(node);
            // A backdrop is the whole screen: a random point finds it anyway.
            if (box.size.width * box.size.height > 0 &&
                box.size.width * box.size.height < 0.5f * kScreenW * kScreenH)
                out.push_back(box);
        }
    }
    for (const engine::Node* child : node->getChildren()) collectTargets(child, underTouchLayer, inEnabledMenu, out);
}

}  // namespace

// A null scene gives an empty list, and aimedPoint then falls back to random points.
std::vector<engine::Rect> touchableTargets(engine::Node* scene) {
    std::vector<engine::Rect> out;
    if (scene) collectTargets(scene, false, false, out);
    return out;
}

// Every finger put down is lifted again within the same call. checkAfterEvent relies on this when
// it demands that no touch is left.
void perform(HeadlessRunner& runner, const MonkeyEvent& e) {
    using engine::TouchPhase;
    auto along = [](engine::Point from, engine::Point to, int i, int n) {
        return from + (to - from) * (static_cast<float>(i) / static_cast<float>(n));
    };
    switch (e.kind) {
        case Kind::Tap:
            runner.touches(TouchPhase::Began, {{0, e.a}});
            runner.frames(e.frames);
            runner.touches(TouchPhase::Ended, {{0, e.a}});
            break;
        case Kind::Drag:
            runner.touches(TouchPhase::Began, {{0, e.a}});
            for (int i = 1; i <= e.frames; ++i)
                runner.touches(TouchPhase::Moved, {{0, along(e.a, e.b, i, e.frames)}});
            runner.touches(TouchPhase::Ended, {{0, e.b}});
            break;
        case Kind::TwoFinger:
            runner.touches(TouchPhase::Began, {{0, e.a}, {1, e.c}});
            for (int i = 1; i <= e.frames; ++i)
                runner.touches(TouchPhase::Moved,
                               {{0, along(e.a, e.b, i, e.frames)}, {1, along(e.c, e.d, i, e.frames)}});
            runner.touches(TouchPhase::Ended, {{0, e.b}, {1, e.d}});
            break;
        case Kind::Back:
            runner.back();
            break;
        case Kind::PauseResume:
            // pause and resume each run a frame of their own, so 5 frames between them take 7 in
            // all.
            runner.pause();
            runner.frames(e.frames);
            runner.resume();
            break;
        case Kind::Host:
            runner.hostCallback(e.host, e.text);
            break;
        case Kind::Idle:
            runner.frames(e.frames);
            break;
    }
}

// An empty string means that all is well. The time is handed on through lastTime only when the
// checks pass.
std::string checkAfterEvent(double& lastTime) {
    engine::Director* d = engine::Director::getInstance();
    // A gap between two scenes is fine while the change is still pending.
    if (!d->getRunningScene() && !d->isSceneChangePending()) return "no scene is running";
    if (std::size_t n = d->getTouchDispatcher().activeTouchCount(); n != 0)
        return std::to_string(n) + " finger(s) still tracked after every finger was lifted";
    const double t = d->getTime();
    // NaN compares false with everything, so the order test alone would let it pass. An unchanged
    // time is accepted.
    if (!std::isfinite(t) || t < lastTime)
        return "game time went from " + std::to_string(lastTime) + " to " + std::to_string(t);
    lastTime = t;
    return {};
}

int runMonkey(HeadlessRunner& runner, long total, uint64_t seed) {
    DeathReport report(seed, total);
    MonkeyEvents events(seed);
    double lastTime = engine::Director::getInstance()->getTime();
    // What ran, by the classes of the scenes' layers, so that a run shows
    // which screens it reached.
    std::vector<std::string> seen;
    auto note = [&seen] {
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
            for (const engine::Node* c : scene->getChildren())
                if (dynamic_cast<const engine::Layer*>(c) &&
                    std::find(seen.begin(), seen.end(), c->className()) == seen.end())
                    seen.push_back(c->className());
    };
    // Notes the screen the run starts on. Later calls look only after an event has finished, so a
    // scene that came and went within one is not listed.
    note();
    for (long n = 1; n <= total; ++n) {
        // Collected anew for each event, since the one before may have moved nodes or replaced the
        // scene.
        const MonkeyEvent e = events.next(touchableTargets(engine::Director::getInstance()->getRunningScene()));
        // Set before the event is logged and performed, so a crash in it is reported under its own
        // number.
        g_event = n;
        engine::log("monkey seed %llu event %ld/%ld: %s", static_cast<unsigned long long>(seed), n, total,
                    e.describe().c_str());
        perform(runner, e);
        if (std::string wrong = checkAfterEvent(lastTime); !wrong.empty()) {
            std::fprintf(stderr, "monkey: check failed at event %ld of %ld, seed %llu: %s\n", n, total,
                         static_cast<unsigned long long>(seed), wrong.c_str());
            return 1;
        }
        note();
    }
    std::string screens;
    for (const std::string& name : seen) screens += (screens.empty() ? "" : ", ") + name;
    std::fprintf(
        stderr,
        "monkey: %ld events, seed %llu: no crash, every check held (%lu frames, %.1f s of game time; seen: %s)\n",
        total, static_cast<unsigned long long>(seed), runner.framesRun(), engine::Director::getInstance()->getTime(),
        screens.c_str());
    return 0;
}

int runMonkey(const RunOptions& options) {
    // Set up, run and tear down all under the report.
    DeathReport report(options.seed.value_or(1), options.monkey.value_or(0));
    // Declared after the report and so destroyed before it, which keeps the teardown covered. The
    // runner's session also falls back to seed 1, so game and monkey share one seed.
    HeadlessRunner runner(options);
    int status = runMonkey(runner, options.monkey.value_or(0), options.seed.value_or(1));
    // Runs after a failed check too, so "end.png" can show the state that failed it.
    if (!runner.finish()) status = 1;
    return status != 0 || runner.failures() > 0 ? 1 : 0;
}

}  // namespace desktop
