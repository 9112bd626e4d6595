/*
 * Owns the scene stack and drives each frame. Scene changes are only noted when requested, and
 * step() applies them at a fixed point before actions and scheduled work run. One change can be
 * pending at a time, and new requests are refused during a transition; finishTransition() is the
 * way out of one. The stack and the pending slot each hold a reference to their scenes. Work from
 * other threads enters through runOnEngineThread().
 */
#include "engine/director/director.h"

#include <mutex>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/host/callbacks.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_scene.h"
#include "engine/scheduler/scheduler.h"
#include "engine/store/settings.h"

namespace engine {
namespace {
Director* g_director = nullptr;
}

enum class ChangeKind { None, Replace, Push, Pop, Finish };

// next is set for each pending kind except Pop, which needs no incoming scene.
struct Director::Impl {
    Scheduler scheduler;
    ActionManager actions;
    TouchDispatcher touches;
    std::vector<Scene*> stack;  // retained; back() is the running scene
    ChangeKind pending = ChangeKind::None;
    Scene* next = nullptr;  // retained while pending
    std::mutex taskMutex;
    std::vector<std::function<void()>> tasks;
    std::vector<std::function<void()>> running;
};

Director::Director() : impl_(std::make_unique<Impl>()) {}

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

bool Director::exists() { return g_director != nullptr; }

// Ends all scenes from the top down, then empties the pool, actions, scheduler and touches.
// g_director stays set through this, so callbacks that ask for the director get this one instead
// of creating another.
void Director::reset() {
    if (!g_director) return;
    Director* d = g_director;
    Impl& m = *d->impl_;
    if (m.next) {
        m.next->release();
        m.next = nullptr;
    }
    while (!m.stack.empty()) {
        Scene* s = m.stack.back();
        m.stack.pop_back();
        // Scenes lower in the stack have normally exited when another was pushed, so they only
        // need the cleanup.
        if (s->isRunning()) {
            s->onExitTransitionDidStart();
            s->onExit();
        }
        s->cleanup();
        s->release();
    }
    AutoreleasePool::instance().drain();
    m.actions.removeAllActions();
    m.scheduler.unscheduleAllEverywhere();
    m.touches.reset();
    g_director = nullptr;
    delete d;
}

Director::~Director() = default;

Scheduler& Director::getScheduler() { return impl_->scheduler; }
ActionManager& Director::getActionManager() { return impl_->actions; }
TouchDispatcher& Director::getTouchDispatcher() { return impl_->touches; }

Scene* Director::getRunningScene() const { return impl_->stack.empty() ? nullptr : impl_->stack.back(); }
bool Director::isSceneChangePending() const { return impl_->pending != ChangeKind::None; }
Scene* Director::getPendingScene() const { return impl_->next; }
bool Director::acceptsSceneChange() const { return !isSceneChangePending() && !isInTransition(); }

bool Director::isInTransition() const {
    auto* t = dynamic_cast<TransitionScene*>(getRunningScene());
    return t != nullptr;
}

void Director::sceneConstructed(Scene* scene) {
    if (sceneConstructed_) sceneConstructed_(scene);
}

// The common gate for scene requests. A refusal is logged and leaves the pending change untouched,
// so the first request wins.
bool Director::acceptChange(Scene* scene, const char* what) {
    if (!scene) {
        logError("Director: %s with no scene ignored", what);
        return false;
    }
    if (impl_->pending != ChangeKind::None) {
        logError("Director: %s ignored, a scene change is already pending", what);
        return false;
    }
    if (isInTransition()) {
        logError("Director: %s ignored during a transition", what);
        return false;
    }
    return true;
}

void Director::runWithScene(Scene* scene) {
    if (getRunningScene()) {
        replaceScene(scene);
        return;
    }
    if (!acceptChange(scene, "runWithScene")) return;
    // The hook runs before anything is stored, and gets null for the outgoing scene as there is
    // none.
    if (sceneChange_) sceneChange_(nullptr, scene);
    scene->retain();
    impl_->next = scene;
    impl_->pending = ChangeKind::Push;
}

void Director::replaceScene(Scene* scene) {
    if (!acceptChange(scene, "replaceScene")) return;
    if (sceneChange_) sceneChange_(getRunningScene(), scene);
    scene->retain();
    impl_->next = scene;
    // An empty stack has no slot to replace, so the change becomes a push.
    impl_->pending = impl_->stack.empty() ? ChangeKind::Push : ChangeKind::Replace;
}

void Director::pushScene(Scene* scene) {
    if (!acceptChange(scene, "pushScene")) return;
    if (sceneChange_) sceneChange_(getRunningScene(), scene);
    scene->retain();
    impl_->next = scene;
    impl_->pending = ChangeKind::Push;
}

void Director::popScene() {
    if (impl_->pending != ChangeKind::None) {
        logError("Director: popScene ignored, a scene change is already pending");
        return;
    }
    // The last scene cannot be popped, which lets the pop rely on finding a scene beneath.
    if (impl_->stack.size() < 2) {
        logError("Director: popScene with no scene beneath ignored");
        return;
    }
    impl_->pending = ChangeKind::Pop;
}

// Bypasses acceptChange(), which would refuse during a transition. A call from a transition that
// no longer runs is ignored, and a scene already waiting is released in favour of the incoming
// one.
void Director::finishTransition(TransitionScene* transition, Scene* incoming) {
    if (getRunningScene() != transition || !incoming) return;
    // The incoming scene replaces the transition: the game's change hook sees it too.
    if (sceneChange_) sceneChange_(transition, incoming);
    if (impl_->next) impl_->next->release();
    incoming->retain();
    impl_->next = incoming;
    impl_->pending = ChangeKind::Finish;
}

void Director::applyPendingChange() {
    Impl& m = *impl_;
    ChangeKind kind = m.pending;
    if (kind == ChangeKind::None) return;
    // Cleared before any scene callback runs, so a callback may request the next change, which
    // then waits for a later step.
    m.pending = ChangeKind::None;
    Scene* next = m.next;
    m.next = nullptr;
    Scene* running = getRunningScene();
    // Touches in progress belong to the outgoing scene and must not carry on into the new one.
    m.touches.reset();

    if (kind == ChangeKind::Pop) {
        // The popped scene is off the stack during its exit calls, so getRunningScene() already
        // names the one beneath. Its release comes last, as it may destroy the scene.
        m.stack.pop_back();
        running->onExitTransitionDidStart();
        running->onExit();
        running->cleanup();
        running->release();
        Scene* back = m.stack.back();
        back->onEnter();
        back->onEnterTransitionDidFinish();
        return;
    }

    bool runningIsTransition = dynamic_cast<TransitionScene*>(running) != nullptr;
    bool nextIsTransition = dynamic_cast<TransitionScene*>(next) != nullptr;
    // A transition coming in gets the running scene without exit calls from here. In a push the
    // outgoing scene exits but is not cleaned up, since it stays on the stack and can come back.
    if (running && !nextIsTransition) {
        running->onExitTransitionDidStart();
        running->onExit();
        if (kind != ChangeKind::Push) running->cleanup();
    }
    if (kind == ChangeKind::Push) {
        m.stack.push_back(next);  // keeps the reference taken at request time
    } else {
        // A transition keeps its outgoing scene itself; the stack slot moves on.
        m.stack.back() = next;
        // Gives up the reference of the slot just overwritten; next brings its own from the
        // request.
        running->release();
    }
    // After a finished transition the incoming scene gets no enter calls from here.
    if (!(runningIsTransition && kind == ChangeKind::Finish)) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

// May be called from other threads; the lock covers only the queue. The task runs at the beginning
// of a later step().
void Director::runOnEngineThread(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(impl_->taskMutex);
    impl_->tasks.push_back(std::move(task));
}

// Runs one frame: queued tasks, host callbacks, scene change, actions, scheduler, pool, drawing.
// Tasks and callbacks run even while paused, so a queued task can resume the director in the same
// step. Time and frame count stand still in a pause.
void Director::step(float dt) {
    Impl& m = *impl_;
    // Settings flushed during the frame are written once, at its end.
    struct FrameOfSettings {
        FrameOfSettings() { Settings::beginFrame(); }
        ~FrameOfSettings() { Settings::endFrame(); }
    } settingsFrame;
    {
        std::lock_guard<std::mutex> lock(m.taskMutex);
        // Swapping under the lock lets tasks run without it. A task may therefore queue another
        // without deadlock, and that one runs in the next step.
        m.running.swap(m.tasks);
    }
    for (auto& task : m.running) task();
    m.running.clear();
    host::drainCallbacks();
    if (paused_) return;
    time_ += dt;
    ++frame_;
    applyPendingChange();
    m.actions.update(dt);
    m.scheduler.update(dt);
    // Comes after the updates, so objects autoreleased during them last until here.
    AutoreleasePool::instance().drain();
    drawFrame();
}

void Director::pause() {
    paused_ = true;
    // Going to the background: the app may be killed there.
    Settings::writePending();
}
void Director::resume() { paused_ = false; }

// Scales from frame to window size and flips y to count from the bottom. With a 480x320 window in
// a 960x640 frame, (100, 40) becomes (50, 300). A frame side of 0 gives a scale of 1 instead of a
// division by zero.
Point Director::convertToGL(Point view) const {
    Size w = getWinSize();
    float sx = frameSize_.width > 0 ? w.width / frameSize_.width : 1;
    float sy = frameSize_.height > 0 ? w.height / frameSize_.height : 1;
    return {view.x * sx, w.height - view.y * sy};
}

// The inverse of convertToGL(): in the same setup (50, 300) gives (100, 40) again.
Point Director::convertToUI(Point gl) const {
    Size w = getWinSize();
    float sx = w.width > 0 ? frameSize_.width / w.width : 1;
    float sy = w.height > 0 ? frameSize_.height / w.height : 1;
    return {gl.x * sx, (w.height - gl.y) * sy};
}

void Director::dispatchTouches(TouchPhase phase, const std::vector<TouchPoint>& points) {
    // Input during a pause is dropped, not kept for later.
    if (paused_) return;
    impl_->touches.dispatch(getRunningScene(), phase, points);
}

void Director::dispatchBackKey() {
    if (paused_) return;
    impl_->touches.dispatchBackKey(getRunningScene());
}

}  // namespace engine
