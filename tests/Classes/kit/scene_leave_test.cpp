// SceneLeave: a scene leaves once, stops everything under it, and builds the
// next scene only when the director takes it.

#include <engine/actions/actions.h>
#include <engine/director/director.h>
#include <engine/scene/layer.h>
#include <engine/scene/scene.h>

#include "kit/RoundFadeTransition.h"
#include "kit/SceneLeave.h"
#include "layers_fixture.h"

namespace {
// Counts its per-frame updates, which shows whether scheduleUpdate() survives while actions and
// named timers are stopped.
struct Breathing : engine::Node {
    int updates = 0;
    void update(float) override { ++updates; }
};
}  // namespace

class SceneLeaveTest : public KitLayersTest {};

TEST_F(SceneLeaveTest, ASceneLeavesOnceAndTheNextSceneHasNoLeavingMark) {
    engine::Node* child = engine::Node::create();
    level->addChild(child);
    EXPECT_FALSE(SceneLeave::isLeaving(child));
    // The mark is set through a child but belongs to the whole scene, so a later start() or
    // leave() from `level` is refused.
    EXPECT_TRUE(SceneLeave::start(child));
    EXPECT_TRUE(SceneLeave::isLeaving(level)) << "the whole scene is leaving";
    EXPECT_FALSE(SceneLeave::start(level));
    EXPECT_FALSE(SceneLeave::leave(level, [] { return engine::Scene::create(); }));

    int built = 0;
    // replace() goes ahead on a scene that is already marked; it is the second half of a leave
    // whose start() succeeded.
    SceneLeave::replace(level, [&] {
        ++built;
        auto* next = engine::Scene::create();
        next->addChild(engine::Layer::create());
        return next;
    });
    step();
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(SceneLeave::isLeaving(runningScene()->getChildren().front()));
}

TEST_F(SceneLeaveTest, StopsActionsAndTimersOfTheWholeSubtreeButNotTheBreathing) {
    engine::Node* parent = engine::Node::create();
    level->addChild(parent);
    auto* grandchild = engine::create<Breathing>();
    parent->addChild(grandchild);
    grandchild->scheduleUpdate();
    bool fired = false;
    // The action and the timer below share one flag, so either of them surviving the stop would
    // set it at 0.2 s.
    grandchild->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                                   engine::CallFunc::create([&] { fired = true; }), nullptr));
    grandchild->scheduleOnce("later", [&](float) { fired = true; }, 0.2f);
    SceneLeave::stopSubtree(level);
    runFor(0.5);
    EXPECT_FALSE(fired);
    EXPECT_EQ(grandchild->getNumberOfRunningActions(), 0u);
    // 0.5 s at 60 frames a second gives 30 updates, so not one frame was lost.
    EXPECT_EQ(grandchild->updates, 30);
}

TEST_F(SceneLeaveTest, ALeaveTheDirectorCannotTakeYetIsAskedAgainAndBuiltOnce) {
    // A transition is winding up: the change is not taken, nothing is built.
    auto* incoming = engine::Scene::create();
    engine::Layer* page = engine::Layer::create();
    incoming->addChild(page);
    engine::Director::getInstance()->replaceScene(RoundFadeTransition::create(1.0f, incoming));
    step();
    int built = 0;
    // `page` sits in the incoming scene, which is not yet the running one. The builder must wait
    // for the 1.0 s transition: not called at about 0.9 s, called once by 1.2 s.
    ASSERT_TRUE(SceneLeave::leave(page, [&] {
        ++built;
        return engine::Scene::create();
    }));
    runFor(0.9);
    EXPECT_EQ(built, 0);
    runFor(0.3);
    EXPECT_EQ(built, 1) << "taken once the transition handed over";
    // More time for a repeated request to build a second scene by mistake.
    runFor(0.5);
    EXPECT_EQ(built, 1);
    // The incoming scene held `page` and the built one holds nothing, so an empty child list tells
    // them apart.
    EXPECT_TRUE(runningScene()->getChildren().empty()) << "the built scene runs";
}
