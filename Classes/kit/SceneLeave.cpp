/*
 * Carries out a scene change in two stages: a global mark on the root node makes a second start
 * fail, and a retry loop then waits for the director. The loop runs on a one-shot timer of the
 * node that left, so it ends if that node goes.
 */
#include "kit/SceneLeave.h"

#include <engine/base/log.h>
#include <engine/base/ref.h>
#include <engine/director/director.h>
#include <engine/scene/layer.h>
#include <engine/scene/scene.h>

#include <utility>

using namespace engine;

namespace SceneLeave {

namespace {

// One scene runs at a time, so one mark is enough; it lapses with its scene.
WeakPtr<Node> g_leaving;

// The topmost ancestor stands for the scene. A node without a parent is its own root, and null
// gives null.
Node* sceneOf(const Node* node) {
    const Node* n = node;
    while (n && n->getParent()) n = n->getParent();
    return const_cast<Node*>(n);
}

void replaceWhenTaken(const WeakPtr<Node>& from, SceneMaker make) {
    Director* director = Director::getInstance();
    if (director->acceptsSceneChange()) {
        Scene* next = make ? make() : nullptr;
        if (!next) {
            log("%s", "SceneLeave: no scene to go to");
            return;
        }
        director->replaceScene(next);
        return;
    }
    Node* node = from.get();
    if (!node) return;
    // Asked again next frame, on the node that left: it goes when its scene goes.
    node->scheduleOnce(
        "SceneLeave", [from, make = std::move(make)](float) { replaceWhenTaken(from, make); }, 0);
}

}  // namespace

bool isLeaving(const Node* node) {
    Node* scene = sceneOf(node);
    return scene && g_leaving.get() == scene;
}

bool start(Node* node) {
    if (!node || isLeaving(node)) return false;
    g_leaving = WeakPtr<Node>(sceneOf(node));
    if (auto* layer = dynamic_cast<Layer*>(node)) {
        layer->setTouchEnabled(false);
        layer->setKeypadEnabled(false);
    }
    return true;
}

void stopSubtree(Node* node) {
    if (!node) return;
    node->stopAllActions();
    node->unscheduleAllTimers();
    for (Node* child : node->getChildren()) stopSubtree(child);
}

void replace(Node* node, SceneMaker make) {
    if (!node) return;
    // Keeps the node alive while timers and actions, which may hold references to it, are dropped.
    RefPtr<Node> keep(node);
    if (!isLeaving(node)) start(node);
    // Must come before replaceWhenTaken, whose retry timer sits in this same subtree and would be
    // stopped with the rest.
    stopSubtree(sceneOf(node));
    replaceWhenTaken(WeakPtr<Node>(node), std::move(make));
}

bool leave(Node* node, SceneMaker make) {
    if (!start(node)) return false;
    replace(node, std::move(make));
    return true;
}

}  // namespace SceneLeave
