/*
 * Checks the rules of the scene tree: the order of children, who keeps a node alive, how positions
 * convert between a node and the world, and what happens when nodes enter and leave a running
 * scene. Many tests build a small tree and query it directly. Those about entering, leaving and
 * timers first run a scene, since they depend on the nodes being live. Lifetime is observed
 * through weak pointers, and the order of calls through a node that writes to a shared list.
 */
#include <gtest/gtest.h>

#include "engine/director/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "support/engine/engine_fixture.h"

using namespace engine;
using mvtest::EngineTest;

namespace {

// Writes its name to a list owned by the test, which must outlive the node's time in the scene.
// onEnter() writes before calling the base and onExit() writes after it. The base call passes the
// event on to the children, so the list shows parents entering first and leaving last.
struct Tracer : Node {
    std::vector<std::string>* out = nullptr;
    std::string name;
    static Tracer* make(std::vector<std::string>* out, std::string name) {
        auto* t = engine::create<Tracer>();
        t->out = out;
        t->name = std::move(name);
        return t;
    }
    void onEnter() override {
        out->push_back("enter " + name);
        Node::onEnter();
    }
    void onExit() override {
        Node::onExit();
        out->push_back("exit " + name);
    }
};

class NodeTest : public EngineTest {};

}  // namespace

TEST_F(NodeTest, ChildrenInZThenArrivalOrderAndReorderCountsAsArrival) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1, 10);
    parent->addChild(b, -1, 11);
    parent->addChild(c, 1, 12);
    ASSERT_EQ(parent->getChildren(), (std::vector<Node*>{b, a, c}));
    // The z value stays 1, but a now counts as the latest arrival and moves behind c.
    parent->reorderChild(a, 1);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, c, a}));
    // First in child order wins for equal tags.
    c->setTag(10);
    // Both a and c carry tag 10 now, and c comes first in the order b, c, a. Removal by tag takes
    // the same first match.
    EXPECT_EQ(parent->getChildByTag(10), c);
    parent->removeChildByTag(10);
    EXPECT_FALSE(parent->hasChild(c));
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    parent->removeChildByTag(99);
    EXPECT_TRUE(logContains("child not found"));
}

TEST_F(NodeTest, AutoreleasedNodeSurvivesOnlyWithAParent) {
    WeakPtr<Node> kept, dropped;
    Node* parent = Node::create();
    // The parent is autoreleased too, so the test holds it through the step and lets go at the
    // end.
    parent->retain();
    {
        Node* k = Node::create();
        parent->addChild(k);
        kept = WeakPtr<Node>(k);
        dropped = WeakPtr<Node>(Node::create());
    }
    // The step drains the autorelease pool. The child k lives on through its parent's reference,
    // while the node without a parent loses its last one.
    step();
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
    parent->removeAllChildren();
    // The parent held the last reference, so the child is freed at once, without another step.
    EXPECT_FALSE(kept);
    parent->release();
}

TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
    struct Case {
        Point anchor;
        float sx, sy, rot;
        Rect expected;
    };
    // The node is 20 by 40 at (100, 200). A centred anchor puts the corner at 100 - 10 = 90 and
    // 200 - 20 = 180. Turning by 90 degrees swaps the sides to 40 by 20, so the corner becomes 100
    // - 20 = 80 and 200 - 10 = 190. Scale 0 shrinks the box to the anchor point itself.
    const Case cases[] = {
        {{0.5f, 0.5f}, 1, 1, 0, Rect(90, 180, 20, 40)},
        {{0, 0}, 1, 1, 0, Rect(100, 200, 20, 40)},
        {{0.5f, 0.5f}, 2, 0.5f, 0, Rect(80, 190, 40, 20)},
        {{0.5f, 0.5f}, -1, 1, 0, Rect(90, 180, 20, 40)},  // mirrored, same box
        {{0.5f, 0.5f}, 1, 1, 90, Rect(80, 190, 40, 20)},
        {{0.5f, 0.5f}, 0, 0, 0, Rect(100, 200, 0, 0)},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setContentSize({20, 40});
        n->setAnchorPoint(c.anchor);
        n->setPosition(100, 200);
        n->setScaleX(c.sx);
        n->setScaleY(c.sy);
        n->setRotation(c.rot);
        Rect r = n->boundingBox();
        EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-3) << c.sx << " " << c.rot;
        EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-3);
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-3);
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-3);
    }
}

TEST_F(NodeTest, RotationIsClockwiseAndConversionRoundTrips) {
    Node* parent = Node::create();
    parent->setPosition(50, 50);
    Node* n = Node::create();
    n->setRotation(90);
    parent->addChild(n);
    Point w = n->convertToWorldSpace({10, 0});
    EXPECT_NEAR(w.x, 50, 1e-4);
    EXPECT_NEAR(w.y, 40, 1e-4);  // +x turns to -y: clockwise
    Point back = n->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 10, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

TEST_F(NodeTest, ConversionThroughCollapsedNodeHitsNothing) {
    Node* parent = Node::create();
    parent->setScale(0);
    Node* child = Node::create();
    child->setContentSize({1000, 1000});
    parent->addChild(child);
    // A scale of 0 cannot be inverted, so there is no true local point. The answer must still fall
    // outside the box, or a collapsed node could be touched.
    Point p = child->convertToNodeSpace({0, 0});
    EXPECT_FALSE(Rect(0, 0, 1000, 1000).containsPoint(p));
}

TEST_F(NodeTest, SceneVerticalSqueezeIsPartOfWorldTransform) {
    Scene* s = Scene::create();
    s->setAnchorPoint({0.5f, 1.0f});
    s->setScaleY(0.5f);
    Node* n = Node::create();
    s->addChild(n);
    // The scene is squeezed to half height about its top edge at 1024. The top stays where it is,
    // while world y 512 is where the local bottom, y 0, has moved to.
    Point local = n->convertToNodeSpace({0, 1024});
    EXPECT_NEAR(local.y, 1024, 1e-3);
    local = n->convertToNodeSpace({0, 512});
    EXPECT_NEAR(local.y, 0, 1e-3);
}

TEST_F(NodeTest, EnterParentFirstExitChildrenFirst) {
    std::vector<std::string> order;
    Scene* s = Scene::create();
    Tracer* p = Tracer::make(&order, "parent");
    p->addChild(Tracer::make(&order, "child"));
    s->addChild(p);
    runScene(s);
    EXPECT_EQ(order, (std::vector<std::string>{"enter parent", "enter child"}));
    order.clear();
    p->removeFromParent();
    EXPECT_EQ(order, (std::vector<std::string>{"exit child", "exit parent"}));
}

TEST_F(NodeTest, AddChildRefusesCyclesAndSecondParents) {
    expectErrorLog("own descendant");
    expectErrorLog("already has a parent");
    expectErrorLog("null child");
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    b->addChild(a);
    // A refused add must change nothing: a stays without a parent, and b below keeps its first
    // one.
    EXPECT_EQ(a->getParent(), nullptr);
    Node* c = Node::create();
    c->addChild(b);
    EXPECT_EQ(b->getParent(), a);
    a->addChild(nullptr);
    EXPECT_TRUE(logContains("null child"));
}

TEST_F(NodeTest, CleanupStopsTimersOfDescendants) {
    Scene* s = Scene::create();
    Node* p = Node::create();
    Node* c = Node::create();
    p->addChild(c);
    s->addChild(p);
    runScene(s);
    int calls = 0;
    // The timer belongs to c, but only its parent p is removed. Cleanup has to reach down the
    // tree, and the count stays at 2 through three more frames.
    c->schedule("tick", [&](float) { ++calls; });
    step(2);
    EXPECT_EQ(calls, 2);
    p->removeFromParent();
    step(3);
    EXPECT_EQ(calls, 2);
}
