/*
 * Runs the director frame by frame and checks the order of the passes inside a frame and the rules
 * for replacing, pushing, pausing and handing over scenes. A scene change is requested first and
 * shown by a later frame, so tests ask, step and then look at the running scene. Scenes, hooks and
 * probes write what happens to them into lists, and the tests compare those lists with the
 * expected order.
 */
#include "engine/director/director.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/actions/actions.h"
#include "engine/host/callbacks.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/render/renderer.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_scene.h"
#include "engine/store/settings.h"
#include "support/engine/engine_fixture.h"
#include "support/gl.h"

using namespace engine;
using mvtest::EngineTest;

namespace {

class DirectorTest : public EngineTest {
protected:
    // Outlives the scenes, which write to it until teardown.
    std::vector<std::string> order;
};

// Writes its entering and leaving to a list it doesn't own. With a null list it stays silent. The
// base call comes first, so the line is written once the scene has really entered or left.
struct NamedScene : Scene {
    std::string name;
    std::vector<std::string>* log = nullptr;
    void onEnter() override {
        Scene::onEnter();
        if (log) log->push_back("enter " + name);
    }
    void onExit() override {
        Scene::onExit();
        if (log) log->push_back("exit " + name);
    }
};

NamedScene* named(const std::string& n, std::vector<std::string>* log = nullptr) {
    auto* s = create<NamedScene>();
    s->name = n;
    s->log = log;
    return s;
}

// A transition with no effect of its own: it waits for its duration and then hands over. The timer
// is set on entry, so the time runs from when the transition is shown and not from when it was
// made.
struct FixedTransition : TransitionScene {
    bool init(float d, Scene* s) { return initWithDuration(d, s); }
    void onEnter() override {
        TransitionScene::onEnter();
        scheduleOnce("end", [this](float) { finish(); }, duration_);
    }
};

}  // namespace

// One frame with something waiting in every pass writes down each pass as
// it runs. Everything sits in a scene that only the frame's own scene change
// brings in, so a pass moved before that change finds nothing running, and
// any two passes swapped show up as a different list. A timer flushes the
// settings: their file appears after everything else.
class FrameOrderTest : public DirectorTest {
protected:
    struct Passes {
        std::vector<std::string> seen;
        bool written = false;
        // Looks for the settings file before adding the pass, so a file written between two passes
        // is listed between them.
        void note(const std::string& pass) {
            checkSettings();
            seen.push_back(pass);
        }
        void checkSettings() {
            // Once the file has been seen, later calls return here, so the write is listed a
            // single time.
            if (written || !std::filesystem::exists(Settings::getInstance()->filePath())) return;
            written = true;
            seen.push_back("settings written");
        }
    };
    // One node that reports three passes: entering stands for the scene change, then come its
    // first update and its first draw. The flags keep later calls out of the list.
    struct Probe : Node {
        Passes* passes = nullptr;
        bool updated = false;
        bool drawn = false;
        void onEnter() override {
            Node::onEnter();
            passes->note("scene change");
        }
        void update(float) override {
            if (!updated) passes->note("updates");
            updated = true;
        }
        void draw(Renderer&, const AffineTransform&) override {
            if (!drawn) passes->note("draw");
            drawn = true;
        }
    };
    // Freed by the autorelease pass of the frame it was made in.
    struct Leftover : Ref {
        Passes* passes = nullptr;
        ~Leftover() override { passes->note("autorelease"); }
    };

    // Sets up one frame's worth of work, runs it and lists its passes.
    std::vector<std::string> runOneFrame() {
        // A scene must already be running, so that the next one arrives as a replacement within
        // the measured frame.
        runScene(Scene::create());
        Scene* next = Scene::create();
        auto* p = create<Probe>();
        p->passes = &passes;
        next->addChild(p);
        p->scheduleUpdate();
        // With a delay of 0 the timer fires in the frame that brings the scene in. It asks for the
        // flush before the autorelease pass, so a write made on the spot would be listed ahead of
        // "autorelease".
        p->scheduleOnce(
            "timer",
            [this](float) {
                passes.note("timers");
                Settings::getInstance()->setBoolForKey("frame", true);
                Settings::getInstance()->flush();
            },
            0);
        p->runAction(CallFunc::create([this] { passes.note("actions"); }));
        host::setCallbackHandler([this](const host::HostCallback&) {
            passes.note("host callbacks");
            // Made while the frame is running and handed to the pool at once, so its destructor
            // marks when the pool is drained.
            auto* left = new Leftover();
            left->passes = &passes;
            left->autorelease();
        });
        // The work is queued in another order than the expected list: the task comes after the
        // timer and the action, though it must run before both. The list therefore shows the order
        // of the frame and not that of the setup.
        Director::getInstance()->runOnEngineThread([this] { passes.note("tasks"); });
        host::postCallback(host::CallbackKind::ShareDone);
        Director::getInstance()->replaceScene(next);
        EXPECT_TRUE(passes.seen.empty());  // nothing before the frame
        step();
        // The write comes after the last pass that adds a note, so it takes one more look to list
        // it.
        passes.checkSettings();
        return passes.seen;
    }

    // The probe and the leftover hold plain pointers to this, so it is a member and not a local of
    // runOneFrame.
    Passes passes;
};

TEST_F(FrameOrderTest, TasksHostCallbacksSceneChangeActionsUpdatesTimersAutoreleaseSettings) {
    // No renderer was made in this test, so the list has no "draw".
    EXPECT_EQ(runOneFrame(),
              (std::vector<std::string>{"tasks", "host callbacks", "scene change", "actions", "updates",
                                        "timers", "autorelease", "settings written"}));
}

TEST_F(FrameOrderTest, DrawingComesAfterTheAutoreleasePoolAndBeforeTheSettings) {
    // Has to exist before the frame runs, as the draw pass depends on it. Where no context can be
    // made the test is skipped.
    auto renderer = Renderer::createHeadless(4, 4);
    if (!renderer) MV_SKIP_WITHOUT_GL();
    EXPECT_EQ(runOneFrame(),
              (std::vector<std::string>{"tasks", "host callbacks", "scene change", "actions", "updates",
                                        "timers", "autorelease", "draw", "settings written"}));
    Director::reset();  // the scenes go while the context is there
}

TEST_F(DirectorTest, SecondReplaceInTheSameFrameIsIgnored) {
    expectErrorLog("already pending");
    runScene(Scene::create());
    Scene* a = Scene::create();
    Scene* b = Scene::create();
    Director::getInstance()->replaceScene(a);
    Director::getInstance()->replaceScene(b);
    step();
    // The first request wins; the second is dropped with a log line and does not take its place.
    EXPECT_EQ(runningScene(), a);
    EXPECT_EQ(logCount("already pending"), 1u);
}

TEST_F(DirectorTest, AScenePendingOrATransitionRunningTakesNoChange) {
    Director* d = Director::getInstance();
    EXPECT_EQ(d->getPendingScene(), nullptr);
    Scene* first = Scene::create();
    d->runWithScene(first);
    EXPECT_EQ(d->getPendingScene(), first) << "shown at the next frame";
    // Refused while a scene waits to be shown. After the step nothing is pending and changes are
    // taken again.
    EXPECT_FALSE(d->acceptsSceneChange());
    step();
    EXPECT_EQ(d->getPendingScene(), nullptr);
    EXPECT_TRUE(d->acceptsSceneChange());
    d->replaceScene(create<FixedTransition>(0.5f, Scene::create()));
    step();
    // Nothing is pending at this point; the running transition alone is the reason for the
    // refusal.
    EXPECT_FALSE(d->acceptsSceneChange()) << "during the transition";
    // A little longer than the 0.5 s of the transition, so its end falls inside the run.
    runFor(0.6);
    EXPECT_TRUE(d->acceptsSceneChange());
}

TEST_F(DirectorTest, TransitionBlocksTouchesAndReplacesUntilItEnds) {
    expectErrorLog("during a transition");
    runScene(named("old", &order));
    Scene* incoming = named("new", &order);
    auto* t = create<FixedTransition>(0.5f, incoming);
    Director::getInstance()->replaceScene(t);
    step();
    // Until the hand-over, the transition itself is the running scene.
    EXPECT_EQ(runningScene(), t);
    EXPECT_FALSE(Director::getInstance()->getTouchDispatcher().isDispatchEvents());
    Director::getInstance()->replaceScene(Scene::create());
    // Checked without a step: the refusal comes at the request and not at the next frame.
    EXPECT_TRUE(logContains("during a transition"));
    runFor(0.6);
    EXPECT_EQ(runningScene(), incoming);
    EXPECT_TRUE(Director::getInstance()->getTouchDispatcher().isDispatchEvents());
    // The incoming scene entered once; the old one left once.
    EXPECT_EQ(std::count(order.begin(), order.end(), "enter new"), 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), "exit old"), 1);
}

TEST_F(DirectorTest, PushAndPopKeepTheSceneBeneathAlive) {
    Scene* base = named("base", &order);
    runScene(base);
    int ticks = 0;
    base->schedule("t", [&](float) { ++ticks; });
    Director::getInstance()->pushScene(named("top", &order));
    step(3);
    EXPECT_EQ(ticks, 0);  // paused while covered
    Director::getInstance()->popScene();
    step(2);
    EXPECT_EQ(runningScene(), base);
    // A lower bound, so the test doesn't depend on whether the first frame after the pop already
    // ticks.
    EXPECT_GE(ticks, 1);
    // The scene beneath leaves before the pushed one enters, and it enters a second time after the
    // pop. Code in onEnter must therefore stand being run again.
    EXPECT_EQ(order, (std::vector<std::string>{"enter base", "exit base", "enter top", "exit top", "enter base"}));
}

TEST_F(DirectorTest, HostCallbacksFromAnotherThreadRunOnTheEngineThread) {
    std::thread::id seen;
    host::setCallbackHandler([&](const host::HostCallback&) { seen = std::this_thread::get_id(); });
    // The join makes sure the post is complete before the checks, and that no other thread is
    // running when seen is read.
    std::thread([] { host::postCallback(host::CallbackKind::BannerScale, "96"); }).join();
    // A default id stands for no thread, so this shows that posting alone didn't run the handler.
    // It waits for the step.
    EXPECT_EQ(seen, std::thread::id());
    step();
    EXPECT_EQ(seen, std::this_thread::get_id());
    // The handler refers to a local of this test, so it is taken out before that local goes.
    host::setCallbackHandler(nullptr);
}

TEST_F(DirectorTest, PauseStopsGameTime) {
    runScene(Scene::create());
    double t = now();
    Director::getInstance()->pause();
    step(10);
    // Exactly equal: ten frames while paused add no time at all.
    EXPECT_EQ(now(), t);
    Director::getInstance()->resume();
    step(1);
    EXPECT_GT(now(), t);
}

TEST_F(DirectorTest, HooksSeeConstructionAndChanges) {
    std::vector<Scene*> built;
    std::vector<std::pair<Scene*, Scene*>> changes;
    // Both hooks are set before the first scene is made, so that scene is reported too.
    Director::getInstance()->setSceneConstructedHook([&](Scene* s) { built.push_back(s); });
    Director::getInstance()->setSceneChangeHook([&](Scene* a, Scene* b) { changes.emplace_back(a, b); });
    Scene* a = Scene::create();
    runScene(a);
    Scene* b = Scene::create();
    Director::getInstance()->replaceScene(b);
    EXPECT_EQ(built, (std::vector<Scene*>{a, b}));
    // There is no step after the replacement, so the change hook has already run at the request.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], std::make_pair(static_cast<Scene*>(a), b));
}

TEST_F(DirectorTest, ViewAndDesignCoordinatesConvert) {
    Director* d = Director::getInstance();
    // Half of the 768 by 1024 design size, so lengths double. The y axis also turns over: the top
    // left of the view gives (0, 1024) and its bottom right (768, 0).
    d->setFrameSize({384, 512});
    Point gl = d->convertToGL({0, 0});
    EXPECT_EQ(gl, Point(0, 1024));
    gl = d->convertToGL({384, 512});
    EXPECT_EQ(gl, Point(768, 0));
    EXPECT_EQ(d->convertToUI({768, 0}), Point(384, 512));
}

TEST_F(DirectorTest, TransitionHandOverCallsTheChangeHookAndRestoresPlacement) {
    runScene(Scene::create());
    Scene* incoming = Scene::create();
    auto* t = create<FixedTransition>(0.2f, incoming);
    std::vector<std::pair<Scene*, Scene*>> changes;
    Director::getInstance()->setSceneChangeHook([&](Scene* a, Scene* b) { changes.emplace_back(a, b); });
    Director::getInstance()->replaceScene(t);
    step();
    // Spoils the scale and visibility during the transition, so the checks at the end show that
    // the hand-over puts them back.
    incoming->setScale(3);
    incoming->setVisible(false);
    runFor(0.3);
    EXPECT_EQ(runningScene(), incoming);
    // The first change is from the old scene to the transition, the second from the transition to
    // the incoming scene.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], std::make_pair(static_cast<Scene*>(t), incoming));
    EXPECT_EQ(incoming->getScale(), 1);
    EXPECT_TRUE(incoming->isVisible());
}

TEST_F(DirectorTest, TransitionToTheRunningSceneIsRefused) {
    expectErrorLog("the incoming scene is already running");
    Scene* s = Scene::create();
    runScene(s);
    // The refusal comes back through init as false, and create then gives null, so callers must
    // check the result.
    EXPECT_EQ(create<FixedTransition>(0.2f, s), nullptr);
    EXPECT_TRUE(logContains("already running"));
}
