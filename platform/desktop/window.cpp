#include "window.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_syswm.h>
#if MV_HAVE_X11
#include <X11/Xlib.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/render/renderer.h"
#include "engine/store/settings.h"
#include "game_session.h"
#include "run_options.h"
#include "sdl_audio.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace desktop {
namespace {

constexpr int kDesignWidth = 768;
constexpr int kDesignHeight = 1024;
constexpr double kStep = 1.0 / 60.0;
// After a stall (a dragged window, a breakpoint) the game skips ahead
// instead of running a burst of frames.
constexpr double kMostBehind = 4 * kStep;

// SDL's D-Bus connection and the system's GL driver keep allocations for the
// life of the process and never free them; the leak checker of a sanitized
// build is told to look away while they are made (and checks before SDL
// unloads the driver, see the end of runWindow).
class SystemAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    SystemAllocations() { __lsan_disable(); }
    ~SystemAllocations() { __lsan_enable(); }
#else
    SystemAllocations() {}
    ~SystemAllocations() {}
#endif
    SystemAllocations(const SystemAllocations&) = delete;
    SystemAllocations& operator=(const SystemAllocations&) = delete;
};

bool haveDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // SDL_VIDEODRIVER means the user picked a video driver on purpose.
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

void explainNoDisplay(const char* why) {
    std::fprintf(stderr,
                 "morrowvale: no display (%s), so no window can open.\n"
                 "Run it headless instead, for example:\n"
                 "  morrowvale --headless --seconds 10 --shots shots\n"
                 "  morrowvale --headless --script play.txt\n"
                 "or in a virtual display: xvfb-run -s \"-screen 0 1024x1280x24\" morrowvale\n",
                 why);
}

// The design size, shrunk to fit the screen when it does not.
void initialWindowSize(int& w, int& h) {
    w = kDesignWidth;
    h = kDesignHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    const double fit = std::min({1.0, 0.95 * usable.w / kDesignWidth, 0.95 * usable.h / kDesignHeight});
    w = std::max(1, static_cast<int>(kDesignWidth * fit));
    h = std::max(1, static_cast<int>(kDesignHeight * fit));
}

// The mouse as one or two fingers, in window coordinates (origin top left).
class MouseFingers {
public:
    explicit MouseFingers(SDL_Window* window) : window_(window) {}

    void press(int x, int y, bool secondFinger) {
        if (down_) return;
        down_ = true;
        two_ = secondFinger;
        send(engine::TouchPhase::Began, x, y);
    }
    void move(int x, int y) {
        if (down_) send(engine::TouchPhase::Moved, x, y);
    }
    void release(int x, int y) {
        if (!down_) return;
        send(engine::TouchPhase::Ended, x, y);
        down_ = false;
    }
    // Focus went elsewhere with the button down: the fingers are cancelled.
    void cancel() {
        if (!down_) return;
        send(engine::TouchPhase::Cancelled, lastX_, lastY_);
        down_ = false;
    }

private:
    void send(engine::TouchPhase phase, int x, int y) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        x = std::clamp(x, 0, w);
        y = std::clamp(y, 0, h);
        lastX_ = x;
        lastY_ = y;
        auto* director = engine::Director::getInstance();
        auto finger = [&](int id, float vx, float vy) {
            engine::Point view{vx, vy};
            return engine::TouchPoint{id, director->convertToGL(view), view};
        };
        std::vector<engine::TouchPoint> points{finger(0, float(x), float(y))};
        if (two_) points.push_back(finger(1, float(w - x), float(h - y)));
        director->dispatchTouches(phase, points);
    }

    SDL_Window* window_;
    bool down_ = false;
    bool two_ = false;
    int lastX_ = 0, lastY_ = 0;
};

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~SdlWindow() { close(); }
    void close() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        context = nullptr;
        window = nullptr;
        SDL_Quit();
    }
};

void fitToWindow(SDL_Window* window, engine::Renderer& renderer) {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    // Touches arrive in window units, drawing happens in pixels (they differ
    // on high-density screens).
    engine::Director::getInstance()->setFrameSize({float(w), float(h)});
    renderer.setFramebufferSize(pw, ph);
}

// The display went away (the X server ended, the last screen was
// unplugged, the window can no longer be drawn): there is nobody to draw
// for, so the settings are written and the program ends at once.
[[noreturn]] void displayLost(const char* why) {
    // Written now even if the loss is noticed in the middle of a frame.
    engine::Settings::getInstance()->flush();
    engine::Settings::writePending();
    std::fprintf(stderr, "morrowvale: the display went away (%s); settings saved, exiting\n", why);
    std::fflush(stderr);
    // No teardown: every call into the window system would fail or wait.
    ::_exit(1);
}

#if MV_HAVE_X11
// Xlib's own handler ends the process without a word of ours, and only
// once some call happens to notice.
int onXConnectionLost(Display*) { displayLost("the X connection was lost"); }
#endif

#if MV_HAVE_X11
Display* g_display = nullptr;
#endif

void watchDisplay(SDL_Window* window) {
#if MV_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        g_display = info.info.x11.display;
        XSetIOErrorHandler(onXConnectionLost);
    }
#else
    (void)window;
#endif
}

// Once a frame. The GL driver draws through the same connection and
// carries on quietly once it has broken, and nothing else may ask Xlib
// anything for a long time: a request of our own makes Xlib look.
void checkDisplay() {
#if MV_HAVE_X11
    if (!g_display) return;
    XNoOp(g_display);
    XFlush(g_display);
#endif
}

// A resizable window of the design size with a GLES2 context made current.
bool openWindow(SdlWindow& sdl) {
    SystemAllocations quiet;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    int w = 0, h = 0;
    initialWindowSize(w, h);
    sdl.window = SDL_CreateWindow("Morrowvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl.window) {
        std::fprintf(stderr, "morrowvale: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    sdl.context = SDL_GL_CreateContext(sdl.window);
    if (!sdl.context || SDL_GL_MakeCurrent(sdl.window, sdl.context) != 0) {
        std::fprintf(stderr, "morrowvale: no OpenGL ES 2.0 context: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    return true;
}

}  // namespace

int runWindow(const RunOptions& options) {
    if (!haveDisplay()) {
        explainNoDisplay("DISPLAY and WAYLAND_DISPLAY are not set");
        return 1;
    }
    keepFreedMemory();
    // The renderer calls GLES2 through libGLESv2, which wants an EGL context.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    int initialised;
    {
        SystemAllocations quiet;
        initialised = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (initialised != 0) {
        explainNoDisplay(SDL_GetError());
        return 1;
    }
    SdlWindow sdl;
    if (!openWindow(sdl)) return 1;

    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(sdl.window, &pw, &ph);
    std::unique_ptr<engine::Renderer> renderer = engine::Renderer::createForCurrentContext(pw, ph);
    if (!renderer) {
        std::fprintf(stderr, "morrowvale: the renderer could not start on this context\n");
        return 1;
    }

    {
        // A phone game is different every time: without --seed the seed is fresh.
        const uint64_t seed = (uint64_t(std::random_device{}()) << 32) ^ SDL_GetPerformanceCounter();
        std::unique_ptr<SdlAudio> audio;
        {
            SystemAllocations quiet;
            audio = SdlAudio::open();
        }
        GameSession session(sessionConfig(options, seed), std::move(audio));
        fitToWindow(sdl.window, *renderer);
        watchDisplay(sdl.window);
        session.start();
        bool started = false;

        auto* director = engine::Director::getInstance();
        MouseFingers mouse(sdl.window);
        const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        double behind = kStep;  // the first frame runs at once
        bool running = true;
        while (running) {
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) {
                switch (ev.type) {
                    case SDL_QUIT:
                        running = false;
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                        if (ev.button.button == SDL_BUTTON_LEFT)
                            mouse.press(ev.button.x, ev.button.y, (SDL_GetModState() & KMOD_CTRL) != 0);
                        break;
                    case SDL_MOUSEMOTION:
                        mouse.move(ev.motion.x, ev.motion.y);
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (ev.button.button == SDL_BUTTON_LEFT) mouse.release(ev.button.x, ev.button.y);
                        break;
                    case SDL_KEYDOWN:
                        if (!ev.key.repeat &&
                            (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_BACKSPACE ||
                             ev.key.keysym.sym == SDLK_AC_BACK))
                            director->dispatchBackKey();
                        break;
                    case SDL_DISPLAYEVENT:
                        if (ev.display.event == SDL_DISPLAYEVENT_DISCONNECTED && SDL_GetNumVideoDisplays() < 1)
                            displayLost("no screen is left");
                        break;
                    case SDL_WINDOWEVENT:
                        switch (ev.window.event) {
                            case SDL_WINDOWEVENT_FOCUS_LOST:
                                mouse.cancel();
                                session.enterBackground();
                                break;
                            case SDL_WINDOWEVENT_FOCUS_GAINED:
                                session.enterForeground();
                                break;
                            case SDL_WINDOWEVENT_SIZE_CHANGED:
                                fitToWindow(sdl.window, *renderer);
                                break;
                            default:
                                break;
                        }
                        break;
                    default:
                        break;
                }
            }
            if (!running) break;

            const Uint64 now = SDL_GetPerformanceCounter();
            behind += double(now - last) / double(ticksPerSecond);
            last = now;
            if (behind > kMostBehind) behind = kStep;
            bool drew = false;
            while (behind >= kStep) {
                director->step(static_cast<float>(kStep));
                behind -= kStep;
                drew = drew || !director->isPaused();
                // --start: the launch's first frame has run.
                if (!started) {
                    started = true;
                    session.goToStart();
                }
            }
            checkDisplay();
            if (drew) {
                // SDL sets an error only when the swap failed.
                SDL_ClearError();
                SDL_GL_SwapWindow(sdl.window);
                if (const char* error = SDL_GetError(); error && *error) {
                    std::string why = std::string("the window cannot be drawn: ") + error;
                    displayLost(why.c_str());
                }
            } else
                SDL_Delay(static_cast<Uint32>(std::max(1.0, (kStep - behind) * 1000.0)));
        }
    }
    engine::Settings::getInstance()->flush();
    engine::Settings::writePending();
    renderer.reset();
#if defined(__SANITIZE_ADDRESS__)
    // The game is gone: check for its leaks now, before SDL unloads the GL
    // driver, whose own allocations would then read as leaks.
    __lsan_do_leak_check();
#endif
    sdl.close();
    return 0;
}

}  // namespace desktop
