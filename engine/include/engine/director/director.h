#pragma once
// The director: scene stack, frame loop, clocks and hooks.
//
// A frame (step(dt)) runs, in this order:
//   1. tasks queued for the engine thread, then the host callbacks
//      (engine/host/callbacks.h),
//   2. the pending scene change (run, replace, push, pop),
//   3. actions,
//   4. per-frame updates, then timers,
//   5. the autorelease pool,
//   6. drawing (only where a renderer exists),
//   7. the settings flushed during the frame, written once
//      (engine/store/settings.h).
// A scene change requested during a frame therefore takes effect at the start
// of the next one. A replace or push requested while a transition runs, or
// while another change is already pending, is ignored with a log line; the
// transition's own finish is always honoured.
//
// Design space: 768 x 1024 with exact fit (each axis stretched to the frame).

#include <functional>
#include <memory>

#include "engine/base/geometry.h"

namespace engine {

class ActionManager;
class Scene;
class Scheduler;
class TouchDispatcher;
class TransitionScene;
struct TouchPoint;
enum class TouchPhase;

class Director {
public:
    static Director* getInstance();
    static bool exists();
    // Drops every scene, action and timer and starts a fresh director (tests).
    static void reset();
    ~Director();

    // --- scenes
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const;
    // The scene a run, replace or push has asked for, until the next frame shows it.
    Scene* getPendingScene() const;
    bool isSceneChangePending() const;
    bool isInTransition() const;
    // Whether a replace or push asked for now would be taken: ask before
    // building a scene that would otherwise be made for nothing.
    bool acceptsSceneChange() const;

    // --- frames
    void step(float dt);
    // Background: frames stop advancing game time (step does nothing but run
    // queued tasks); foreground resumes.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    double getTime() const { return time_; }
    unsigned long getFrame() const { return frame_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }

    // Thread-safe: queue work to run on the engine thread at the start of the next frame.
    void runOnEngineThread(std::function<void()> task);

    // --- sizes
    Size getWinSize() const { return {768, 1024}; }
    Size getVisibleSize() const { return getWinSize(); }
    Point getVisibleOrigin() const { return {0, 0}; }
    // The window or surface in pixels (default: the design size).
    void setFrameSize(Size pixels) { frameSize_ = pixels; }
    Size getFrameSize() const { return frameSize_; }
    // Window pixels (origin top left) to design units (origin bottom left).
    Point convertToGL(Point view) const;
    Point convertToUI(Point gl) const;

    // --- input
    void dispatchTouches(TouchPhase phase, const std::vector<TouchPoint>& points);
    void dispatchBackKey();

    // --- hooks the game installs
    // Called from Scene::init for every new scene.
    void setSceneConstructedHook(std::function<void(Scene*)> hook) { sceneConstructed_ = std::move(hook); }
    // Called when a replace or push is accepted, and when a transition hands
    // over to its incoming scene: (running scene or null, incoming scene).
    void setSceneChangeHook(std::function<void(Scene*, Scene*)> hook) { sceneChange_ = std::move(hook); }
    void sceneConstructed(Scene* scene);

    Scheduler& getScheduler();
    ActionManager& getActionManager();
    TouchDispatcher& getTouchDispatcher();

private:
    // A transition that ends (TransitionScene::finish) hands over to its
    // incoming scene at the next frame; nothing else may end one.
    friend class TransitionScene;
    void finishTransition(TransitionScene* transition, Scene* incoming);

    Director();
    bool acceptChange(Scene* scene, const char* what);
    void applyPendingChange();
    void drawFrame();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool paused_ = false;
    double time_ = 0;
    unsigned long frame_ = 0;
    double interval_ = 1.0 / 60;
    Size frameSize_{768, 1024};
    std::function<void(Scene*)> sceneConstructed_;
    std::function<void(Scene*, Scene*)> sceneChange_;
};

}  // namespace engine
