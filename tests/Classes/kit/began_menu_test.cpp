/*
 * Checks that a BeganMenu fires its item at touch-down, not at release, and how it shares touches
 * with other listeners. The fixture runs a scene with one touch-enabled layer, and the tests add
 * menus to it and send touches through the engine. Item callbacks, the layer and the Watcher
 * delegates append to one event list, so comparing that list checks both what happened and in
 * which order. Item selection and the menu's state are checked beside it.
 */
#include <engine/director/director.h>
#include <engine/input/touch.h>
#include <engine/input/touch_dispatcher.h>
#include <engine/scene/layer.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/scene.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/BeganMenu.h"
#include "support/engine/engine_fixture.h"

using namespace engine;

namespace {

// Everything that sees a touch writes here, so the order can be checked.
std::vector<std::string>* g_events = nullptr;

// Its entry shows that a touch got past the menu to the layer, and where in the order it did.
struct RecordingLayer : Layer {
    void ccTouchesBegan(const std::vector<Touch*>&) override { g_events->push_back("layer began"); }
};

// A targeted delegate at a chosen priority that never claims a touch.
struct Watcher : TargetedTouchDelegate {
    // Returning false from ccTouchBegan leaves the touch unclaimed, so a Watcher records its turn
    // without taking the touch from those after it.
    explicit Watcher(std::string n) : name(std::move(n)) {}
    bool ccTouchBegan(Touch*) override {
        g_events->push_back(name);
        return false;
    }
    std::string name;
};

// GoogleTest builds a new fixture for each test, so events starts empty and no menu is left over
// from the test before.
class BeganMenuTest : public mvtest::EngineTest {
protected:
    // The base class is set up first, and g_events is pointed at this test's list before the layer
    // can receive a touch.
    void SetUp() override {
        EngineTest::SetUp();
        g_events = &events;
        scene = Scene::create();
        layer = create<RecordingLayer>();
        layer->setTouchEnabled(true);
        scene->addChild(layer);
        runScene(scene);
    }
    // Cleared after the base teardown, so anything recorded during it would still find a live
    // list.
    void TearDown() override {
        EngineTest::TearDown();
        g_events = nullptr;
    }
    MenuItem* item(const std::string& name, Point p) {
        MenuItem* i = MenuItem::create([this, name](Ref*) { events.push_back(name + " fired"); });
        i->setContentSize({100, 60});
        i->setPosition(p);
        return i;
    }
    // Putting the menu at the origin lets the tests touch an item at the same numbers they gave as
    // its position. Without a parent the menu goes into the fixture's layer.
    BeganMenu* addMenu(BeganMenu* m, Node* parent = nullptr) {
        m->setPosition(0, 0);
        (parent ? parent : static_cast<Node*>(layer))->addChild(m);
        step();
        return m;
    }
    // Addition binds tighter than ==, so each entry is compared with the whole text, such as "a
    // fired", and a match adds 1.
    int fired(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e == name + " fired";
        return n;
    }

    std::vector<std::string> events;
    Scene* scene = nullptr;
    RecordingLayer* layer = nullptr;
};

// The exact list checks the order: the item's callback comes before the layer's. The count after
// release shows that lifting the finger does not fire again.
TEST_F(BeganMenuTest, FiresOnceAtTouchDownBeforeTheLayerSeesTheSameTouch) {
    MenuItem* a = item("a", {200, 300});
    BeganMenu* m = addMenu(BeganMenu::create(a, nullptr));
    touchDown({200, 300});
    EXPECT_EQ(events, (std::vector<std::string>{"a fired", "layer began"}));
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(m->getState(), Menu::State::TrackingTouch);
    touchUp({200, 300});
    EXPECT_EQ(fired("a"), 1);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(m->getState(), Menu::State::Waiting);
    EXPECT_FALSE(logContains("invalid state"));
}

// The watchers are added in reverse, so the expected order must come from their priorities.
// "priority 1" and the layer still appearing after "a fired" shows that the menu swallowed
// nothing.
TEST_F(BeganMenuTest, RegistersAtPriorityZeroWithoutSwallowing) {
    Watcher before("priority -1"), after("priority 1");
    TouchDispatcher& td = Director::getInstance()->getTouchDispatcher();
    td.addTargetedDelegate(&after, 1, false);
    td.addTargetedDelegate(&before, -1, false);
    addMenu(BeganMenu::create(item("a", {200, 300}), nullptr));
    touchDown({200, 300});
    EXPECT_EQ(events, (std::vector<std::string>{"priority -1", "a fired", "priority 1", "layer began"}));
    touchUp({200, 300});
    // The watchers are locals, so they must leave the dispatcher before the test returns.
    td.removeDelegate(&before);
    td.removeDelegate(&after);
}

// The items are 100 wide and 300 apart, so they cannot overlap. Ending on b with its count still 0
// shows that neither the slide nor the release fires.
TEST_F(BeganMenuTest, SlidingHighlightsAnotherItemWithoutFiringIt) {
    MenuItem* a = item("a", {200, 300});
    MenuItem* b = item("b", {500, 300});
    addMenu(BeganMenu::create(a, b, nullptr));
    touchDown({200, 300});
    touchMove({500, 300});
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(a->isSelected());
    touchMove({350, 600});  // between items: nothing selected
    EXPECT_FALSE(b->isSelected());
    touchMove({500, 300});
    touchUp({500, 300});
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(fired("a"), 1);
    EXPECT_EQ(fired("b"), 0);
}

// The last argument is the finger's id. Finger 1 goes down and up on b while finger 0 holds a;
// after both lift, finger 2 fires b, so the menu is not left tracking.
TEST_F(BeganMenuTest, ASecondFingerIsIgnoredWhileTheFirstIsTracked) {
    Director::getInstance()->getTouchDispatcher().setMultipleTouchEnabled(true);
    MenuItem* a = item("a", {200, 300});
    MenuItem* b = item("b", {500, 300});
    addMenu(BeganMenu::create(a, b, nullptr));
    touchDown({200, 300}, 0);
    touchDown({500, 300}, 1);
    EXPECT_EQ(fired("b"), 0);
    EXPECT_TRUE(a->isSelected());
    touchUp({500, 300}, 1);
    touchUp({200, 300}, 0);
    // Free again: the next touch fires.
    touchDown({500, 300}, 2);
    EXPECT_EQ(fired("b"), 1);
    touchUp({500, 300}, 2);
}

TEST_F(BeganMenuTest, TouchesThatShouldNotBeTaken) {
    struct Case {
        const char* name;
        // Runs once the menu is in the scene, so each case tests a change made to a live menu.
        void (*setup)(BeganMenu*, MenuItem*, Layer* holder);
        Point at;
    };
    const Case cases[] = {
        {"menu hidden", [](BeganMenu* m, MenuItem*, Layer*) { m->setVisible(false); }, {200, 300}},
        {"menu disabled", [](BeganMenu* m, MenuItem*, Layer*) { m->setEnabled(false); }, {200, 300}},
        {"holding layer hidden", [](BeganMenu*, MenuItem*, Layer* h) { h->setVisible(false); }, {200, 300}},
        {"item disabled", [](BeganMenu*, MenuItem* i, Layer*) { i->setEnabled(false); }, {200, 300}},
        {"item hidden", [](BeganMenu*, MenuItem* i, Layer*) { i->setVisible(false); }, {200, 300}},
        {"no item there", [](BeganMenu*, MenuItem*, Layer*) {}, {600, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list spans the whole loop, so it is emptied for each case; removing the holder below
        // likewise keeps one case's menu out of the next.
        events.clear();
        Layer* holder = Layer::create();
        layer->addChild(holder);
        MenuItem* a = item("a", {200, 300});
        BeganMenu* m = addMenu(BeganMenu::create(a, nullptr), holder);
        c.setup(m, a, holder);
        touchDown(c.at);
        EXPECT_EQ(fired("a"), 0);
        EXPECT_EQ(m->getState(), Menu::State::Waiting);
        // The layer still gets the touch.
        EXPECT_EQ(events, (std::vector<std::string>{"layer began"}));
        touchUp(c.at);
        holder->removeFromParent();
        step();
    }
}

// The handlers are called directly while the menu is waiting, which a touch sent through the
// dispatcher would not do here. Each call logs its own message once.
TEST_F(BeganMenuTest, EventsOutsideATrackedTouchAreLoggedAndHandled) {
    MenuItem* a = item("a", {200, 300});
    BeganMenu* m = addMenu(BeganMenu::create(a, nullptr));
    Touch t(9, {200, 300}, {200, 724});
    m->ccTouchMoved(&t);
    EXPECT_EQ(logCount("[Menu ccTouchMoved] -- invalid state"), 1u);
    EXPECT_TRUE(a->isSelected());  // a move still selects what it is over
    m->ccTouchEnded(&t);
    EXPECT_EQ(logCount("[Menu ccTouchEnded] -- invalid state"), 1u);
    EXPECT_FALSE(a->isSelected());
    m->ccTouchCancelled(&t);
    EXPECT_EQ(logCount("[Menu ccTouchCancelled] -- invalid state"), 1u);
    EXPECT_EQ(m->getState(), Menu::State::Waiting);
    EXPECT_EQ(fired("a"), 0);

    // A cancelled tracked touch unselects without logging.
    touchDown({200, 300});
    Director::getInstance()->dispatchTouches(
        TouchPhase::Cancelled, {TouchPoint{0, {200, 300}, Director::getInstance()->convertToUI({200, 300})}});
    step();
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(m->getState(), Menu::State::Waiting);
    // Still the three from the direct calls, so the cancelled touch added none.
    EXPECT_EQ(logCount("invalid state"), 3u);
}

TEST_F(BeganMenuTest, CreateTakesItemsUpToTheFirstNull) {
    MenuItem* a = item("a", {100, 100});
    MenuItem* b = item("b", {300, 100});
    MenuItem* c = item("c", {500, 100});
    // The null before c ends the item list, so the menu does not take c; this reference keeps it
    // alive.
    RefPtr<MenuItem> keepC(c);
    BeganMenu* m = BeganMenu::create(a, b, nullptr, c);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getChildrenCount(), 2u);
    EXPECT_TRUE(m->isEnabled());
    EXPECT_EQ(a->getPosition(), Point(100, 100));  // items keep their places
    BeganMenu* empty = BeganMenu::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_EQ(BeganMenu::create(nullptr)->getChildrenCount(), 0u);
}

// The lambda captures m by reference because the item must exist before its menu; m is set before
// the touch. The later move and release arrive with the menu already gone and must not reach it as
// invalid events.
TEST_F(BeganMenuTest, AnItemMayRemoveItsMenuWhenItFires) {
    BeganMenu* m = nullptr;
    MenuItem* a = MenuItem::create([&](Ref*) { m->removeFromParent(); });
    a->setContentSize({100, 60});
    a->setPosition(200, 300);
    m = addMenu(BeganMenu::create(a, nullptr));
    touchDown({200, 300});
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(events, (std::vector<std::string>{"layer began"}));
    touchMove({220, 300});
    touchUp({220, 300});
    EXPECT_FALSE(logContains("invalid state"));
}

}  // namespace
