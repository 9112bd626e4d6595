/*
 * Sends made-up touches and back-key presses through the director and checks who receives them,
 * and in which order. Recorder layers and Claimer delegates append to one shared list, so a test
 * can compare a whole sequence at once. Targeted delegates are asked first, lowest priority number
 * first, and a claimed touch that is swallowed goes no further. What remains reaches the enabled
 * layers, parents before children. Delegates live on the test's stack and are removed from the
 * dispatcher before the test ends.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/director/director.h"
#include "engine/input/touch.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "support/engine/engine_fixture.h"

using namespace engine;
using mvtest::EngineTest;

namespace {

// Writes its line before running the hook, so the record is there even when the hook removes the
// layer. The out pointer is used unchecked and must be set before an event arrives, which
// recorder() sees to.
struct Recorder : Layer {
    std::string name;
    std::vector<std::string>* out = nullptr;
    std::function<void()> onBegan;
    std::function<void()> onBack;
    void ccTouchesBegan(const std::vector<Touch*>& t) override {
        out->push_back(name + " began " + std::to_string(t.size()));
        if (onBegan) onBegan();
    }
    void ccTouchesEnded(const std::vector<Touch*>&) override { out->push_back(name + " ended"); }
    void keyBackClicked() override {
        out->push_back(name + " back");
        if (onBack) onBack();
    }
};

Recorder* recorder(const std::string& name, std::vector<std::string>* out) {
    auto* r = create<Recorder>();
    r->name = name;
    r->out = out;
    r->setTouchEnabled(true);
    r->setKeypadEnabled(true);
    return r;
}

// The answer from ccTouchBegan decides ownership: only a delegate that claimed the touch hears of
// its end. The out and claim fields have no defaults, so a test sets them before registering the
// delegate.
struct Claimer : TargetedTouchDelegate {
    std::vector<std::string>* out;
    std::string name;
    bool claim;
    bool ccTouchBegan(Touch*) override {
        out->push_back(name + " claim");
        return claim;
    }
    void ccTouchEnded(Touch*) override { out->push_back(name + " end"); }
};

// Each test starts with an empty scene already running and an empty list.
class TouchTest : public EngineTest {
protected:
    std::vector<std::string> out;
    Scene* scene = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        runScene(scene);
    }
};

}  // namespace

TEST_F(TouchTest, LayersGetTouchesInPreOrderParentBeforeChild) {
    Recorder* a = recorder("a", &out);
    Recorder* popup = recorder("popup", &out);
    Recorder* b = recorder("b", &out);
    scene->addChild(a, 0);
    // The order 10 counts only among the children of a. The popup therefore still comes before b,
    // whose order 1 is compared with a's 0.
    a->addChild(popup, 10);
    scene->addChild(b, 1);
    tap({10, 10});
    EXPECT_EQ(out, (std::vector<std::string>{"a began 1", "popup began 1", "b began 1", "a ended",
                                             "popup ended", "b ended"}));
}

TEST_F(TouchTest, ReceiversAreFixedWhenTheEventStarts) {
    Recorder* a = recorder("a", &out);
    Recorder* b = recorder("b", &out);
    scene->addChild(a);
    scene->addChild(b);
    // Runs in the middle of the event, with b still waiting its turn. Switching b off takes effect
    // at once, whereas the layer added here has to wait for the next event.
    a->onBegan = [&] {
        b->setTouchEnabled(false);  // b gets nothing more of this event
        scene->addChild(recorder("late", &out));
    };
    touchDown({1, 1});
    EXPECT_EQ(out, (std::vector<std::string>{"a began 1"}));
    a->onBegan = nullptr;
    b->setTouchEnabled(true);
    out.clear();
    // The release is an event of its own and gathers its receivers again, so b and late get an end
    // although they saw no begin.
    touchUp({1, 1});
    EXPECT_EQ(out, (std::vector<std::string>{"a ended", "b ended", "late ended"}));
}

TEST_F(TouchTest, LayerMayRemoveItselfInsideItsHandler) {
    Recorder* a = recorder("a", &out);
    Recorder* b = recorder("b", &out);
    scene->addChild(a);
    scene->addChild(b);
    // Detaches both the layer whose handler is running and the one next in line. The hook is a
    // member of a, so a has to stay alive until it returns, and b must be skipped without being
    // touched after its release.
    a->onBegan = [&] { a->removeFromParent(); b->removeFromParent(); };
    touchDown({1, 1});
    touchUp({1, 1});
    EXPECT_EQ(out, (std::vector<std::string>{"a began 1"}));
}

TEST_F(TouchTest, SwallowingDelegateHidesTouchFromLayersNonSwallowingDoesNot) {
    scene->addChild(recorder("layer", &out));
    Claimer menu{};
    menu.out = &out;
    menu.name = "menu";
    menu.claim = true;
    Claimer began{};
    began.out = &out;
    began.name = "began";
    began.claim = true;
    auto& d = Director::getInstance()->getTouchDispatcher();
    // Registered in the opposite order to their priorities: menu at -128 must still be asked
    // before began at 0. The last argument says whether a claimed touch is swallowed.
    d.addTargetedDelegate(&began, 0, false);
    d.addTargetedDelegate(&menu, -128, true);
    tap({1, 1});
    EXPECT_EQ(out, (std::vector<std::string>{"menu claim", "menu end"}));
    out.clear();
    // Once menu refuses, the touch moves on. The other delegate claims it without swallowing, so
    // the layer gets it as well, and menu hears no end.
    menu.claim = false;
    tap({1, 1});
    EXPECT_EQ(out, (std::vector<std::string>{"menu claim", "began claim", "layer began 1", "began end",
                                             "layer ended"}));
    // The dispatcher was given the addresses of locals, so both must be taken out before they are
    // destroyed.
    d.removeDelegate(&menu);
    d.removeDelegate(&began);
}

TEST_F(TouchTest, SingleFingerUnlessMultiTouchIsOn) {
    scene->addChild(recorder("l", &out));
    auto* d = Director::getInstance();
    d->dispatchTouches(TouchPhase::Began, {{0, {1, 1}, {}}, {1, {2, 2}, {}}});
    EXPECT_EQ(out.back(), "l began 1");
    // Lifts the fingers before the mode changes, so that the next begin starts with none held.
    d->dispatchTouches(TouchPhase::Ended, {{0, {1, 1}, {}}, {1, {2, 2}, {}}});
    d->getTouchDispatcher().setMultipleTouchEnabled(true);
    d->dispatchTouches(TouchPhase::Began, {{0, {1, 1}, {}}, {1, {2, 2}, {}}});
    EXPECT_EQ(out.back(), "l began 2");
}

TEST_F(TouchTest, BackKeyReachesEnabledLayersInOrderAndSeesGuardsBeforePopupClears) {
    Recorder* studio = recorder("studio", &out);
    Recorder* chooser = recorder("chooser", &out);
    scene->addChild(studio);
    studio->addChild(chooser);
    bool chooserOpen = true;
    bool studioLeft = false;
    // One press reaches both layers, parent first. The studio still sees the chooser open and
    // stays; in the reverse order a single press would close the chooser and leave the studio too.
    studio->onBack = [&] { if (!chooserOpen) studioLeft = true; };
    chooser->onBack = [&] { chooserOpen = false; chooser->removeFromParent(); };
    back();
    EXPECT_FALSE(studioLeft);
    EXPECT_FALSE(chooserOpen);
    // The chooser is already detached and the studio now ignores keys, so the second press finds
    // no receiver.
    studio->setKeypadEnabled(false);
    out.clear();
    back();
    EXPECT_TRUE(out.empty());
}

TEST_F(TouchTest, NothingIsDeliveredWhileDispatchIsOff) {
    scene->addChild(recorder("l", &out));
    Director::getInstance()->getTouchDispatcher().setDispatchEvents(false);
    tap({1, 1});
    EXPECT_TRUE(out.empty());
}

TEST_F(TouchTest, ThousandsOfFingersAtOnceAreTrackedInLinearTime) {
    // A hang guard, not a measurement: tracking by a linear look-up took
    // minutes here; by id it takes well under a second.
    struct Counter : Layer {
        std::size_t began = 0, ended = 0;
        void ccTouchesBegan(const std::vector<Touch*>& t) override { began += t.size(); }
        void ccTouchesEnded(const std::vector<Touch*>& t) override { ended += t.size(); }
    };
    struct OddClaimer : TargetedTouchDelegate {
        std::size_t moved = 0, ended = 0;
        // Claims odd ids and is registered as swallowing, so 30000 fingers split into 15000 for
        // this delegate and 15000 for the layer.
        bool ccTouchBegan(Touch* t) override { return t->getID() % 2 == 1; }
        void ccTouchMoved(Touch*) override { ++moved; }
        void ccTouchEnded(Touch*) override { ++ended; }
    };
    auto* layer = create<Counter>();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    OddClaimer menu;
    auto* d = Director::getInstance();
    d->getTouchDispatcher().addTargetedDelegate(&menu, -128, true);
    d->getTouchDispatcher().setMultipleTouchEnabled(true);

    constexpr int kFingers = 30000;
    std::vector<TouchPoint> points;
    // Positions repeat every 3072 fingers, the least common multiple of 768 and 1024, so only the
    // id tells fingers apart.
    for (int i = 0; i < kFingers; ++i) points.push_back({i, {float(i % 768), float(i % 1024)}, {}});
    const auto start = std::chrono::steady_clock::now();
    d->dispatchTouches(TouchPhase::Began, points);
    // Swallowed touches are tracked as well, so the count is the full 30000 and not the layer's
    // half.
    EXPECT_EQ(d->getTouchDispatcher().activeTouchCount(), std::size_t(kFingers));
    d->dispatchTouches(TouchPhase::Moved, points);
    d->dispatchTouches(TouchPhase::Ended, points);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(layer->began, std::size_t(kFingers / 2));
    EXPECT_EQ(layer->ended, std::size_t(kFingers / 2));
    EXPECT_EQ(menu.moved, std::size_t(kFingers / 2));
    EXPECT_EQ(menu.ended, std::size_t(kFingers / 2));
    EXPECT_EQ(d->getTouchDispatcher().activeTouchCount(), 0u);
    EXPECT_LT(seconds, 5.0);
    d->getTouchDispatcher().removeDelegate(&menu);
}
