/*
 * Implements the scene tree: child ownership, transforms, enter and exit callbacks, timers,
 * actions and drawing order. A parent holds one reference to a child and keeps its list sorted by
 * z, which visit() relies on to draw low children behind the node. Entering sets a node running
 * and resumes its timers and actions; exiting pauses them, and cleanup removes them. World
 * transforms are cached against an epoch counter that is raised when a parent link changes.
 * Callbacks may alter the tree, so the walks that call them work on copies or search again.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/base/log.h"
#include "engine/base/type_name.h"
#include "engine/director/director.h"
#include "engine/scheduler/scheduler.h"

namespace engine {
namespace {
// Rises with each insert under any parent, so a node placed later carries a higher number.
unsigned long g_arrival = 0;

ActionManager& actions() { return Director::getInstance()->getActionManager(); }
Scheduler& scheduler() { return Director::getInstance()->getScheduler(); }
}  // namespace

Node::Node() = default;

Node* Node::create() { return createWith<Node>(); }

// typeid on the object itself gives the derived class, not Node.
const char* Node::className() const { return typeName(typeid(*this)); }

Node::~Node() {
    // Nodes can outlive the director at shutdown, and actions() and scheduler() both go through
    // it.
    if (Director::exists()) {
        actions().removeAllActionsFromTarget(this);
        scheduler().unscheduleAll(this);
    }
    for (Node* c : children_) {
        // A child held elsewhere survives this node, so its parent pointer is cleared before the
        // reference is given up.
        c->parent_ = nullptr;
        ++transformEpoch_;
        c->release();
    }
}

void Node::setOpacity(int opacity) { opacity_ = std::clamp(opacity, 0, 255); }

void Node::setZOrder(int z) {
    // The parent has to move the node within its list; writing the z value alone would break the
    // sort order.
    if (parent_) parent_->reorderChild(this, z);
    else zOrder_ = z;
}

// The short forms keep the child's current z and tag. A null child is passed along so that the
// full version reports it.
void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }
void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        logError("addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        logError("addChild: node already has a parent; ignored");
        return;
    }
    // A cycle would make drawing and the enter and exit walks recurse without end.
    if (child == this || child->hasDescendant(this)) {
        logError("addChild: a node cannot be its own descendant; ignored");
        return;
    }
    child->retain();
    child->tag_ = tag;
    insertChild(child, z);
    child->parent_ = this;
    ++transformEpoch_;
    // A node joining a running parent enters at once, and as there is no transition to wait for,
    // the finish callback follows directly.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    child->zOrder_ = z;
    child->arrival_ = ++g_arrival;
    // upper_bound finds the place after all equal z values, so later additions are drawn over
    // earlier ones. Adding z 0 to children with z -1, 0, 0, 5 inserts at index 3.
    auto pos = std::upper_bound(children_.begin(), children_.end(), z,
                                [](int zz, const Node* n) { return zz < n->zOrder_; });
    children_.insert(pos, child);
}

// Looks at direct children only; with duplicate tags the first in drawing order is returned.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

// The index must be valid. Exit callbacks and cleanup run while the child is still linked, so they
// can reach the parent. Without cleanup the timers and actions stay paused and resume when the
// node is added again.
void Node::detachChild(std::size_t index, bool cleanup) {
    Node* child = children_[index];
    // Keep it alive through its exit callbacks even if they drop references.
    RefPtr<Node> keep(child);
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit callbacks may have changed the children: find it again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a callback already removed the child, its reference was released then, and a second
    // release would be one too many.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        ++transformEpoch_;
        child->release();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
    else log("removeChildByTag(tag = %d): child not found!", tag);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Moves the child without exit or enter callbacks and without touching its reference. Even with an
// unchanged z it goes behind its equals in the list, and so is drawn over them.
void Node::reorderChild(Node* child, int z) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    insertChild(child, z);
}

bool Node::hasChild(const Node* maybeChild) const {
    return std::find(children_.begin(), children_.end(), maybeChild) != children_.end();
}

// A node counts as its own descendant, which addChild uses to reject cycles.
bool Node::hasDescendant(const Node* maybe) const {
    if (maybe == this) return true;
    for (const Node* c : children_)
        if (c->hasDescendant(maybe)) return true;
    return false;
}

void Node::updateTransform() const {
    transformDirty_ = false;
    // Most nodes are not turned: the sine and cosine of 0 are exact.
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        float rad = rotation_ * std::numbers::pi_v<float> / 180.0f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    AffineTransform& t = localTransform_;
    // Positive rotation turns clockwise with y pointing up: at 90 degrees and scale 1, the point
    // (1, 0) goes to (0, -1).
    t.a = scaleX_ * cs;
    t.b = -scaleX_ * sn;
    t.c = scaleY_ * sn;
    t.d = scaleY_ * cs;
    Point ap = getAnchorPointInPoints();
    // When the anchor is ignored, adding it here cancels the shift below for an unscaled, unturned
    // node, so the position marks its corner.
    Point pos = ignoreAnchor_ ? position_ + ap : position_;
    // Chosen so that the anchor point lands exactly on pos. With anchor (50, 25), scale 2 and pos
    // (100, 100), tx is 0 and ty is 50, and 2 * 50 + 0 and 2 * 25 + 50 both give 100.
    t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
    t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
}

void Node::updateWorldTransform() const {
    const AffineTransform& local = nodeToParentTransform();
    if (parent_) {
        const AffineTransform above = parent_->nodeToWorldTransform();
        // The local transform applies first, then everything above it; the parent's call may in
        // turn update its own cache.
        worldTransform_ = local.then(above);
    } else {
        worldTransform_ = local;
    }
    worldEpoch_ = transformEpoch_;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Point Node::convertToNodeSpace(Point world) const {
    AffineTransform t = nodeToWorldTransform();
    // A scale of zero here or in an ancestor leaves no inverse, so a point that lies in no
    // rectangle is returned instead of dividing by zero.
    if (!t.invertible()) return unreachablePoint();
    return t.inverse().apply(world);
}

Point Node::convertToWorldSpace(Point local) const { return nodeToWorldTransform().apply(local); }

// In the parent's coordinates; a turned node gets the upright box that encloses it.
Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

void Node::onEnter() {
    // Set before the children are visited, so a child added by a callback enters through addChild
    // at once. The running check below then keeps it from entering twice.
    running_ = true;
    resumeSchedulerAndActions();
    // Copy: a child's onEnter may add or remove siblings.
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    // Children leave before their parent is paused, the reverse of onEnter. Those a callback has
    // removed or already stopped are skipped.
    for (auto& c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
    pauseSchedulerAndActions();
    running_ = false;
}

// Drops the actions and timers of the whole subtree, whether or not it is running.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids) c->cleanup();
}

Action* Node::runAction(Action* action) {
    if (!action) {
        logError("runAction: null action ignored");
        return nullptr;
    }
    // On a node that is not running the action is added paused, and onEnter starts it.
    actions().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, const_cast<Node*>(this)); }
std::size_t Node::getNumberOfRunningActions() const { return actions().getNumberOfRunningActionsInTarget(this); }

void Node::scheduleUpdate() { scheduler().scheduleUpdate(this, !running_); }
void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::schedule(const std::string& key, Callback fn, float interval, unsigned repeat, float delay) {
    // Timers follow the same rule as actions: they are added paused until the node is running.
    scheduler().schedule(key, this, std::move(fn), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(const std::string& key, Callback fn, float delay) {
    scheduler().scheduleOnce(key, this, std::move(fn), delay, !running_);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }
void Node::unscheduleAllSelectors() { scheduler().unscheduleAll(this); }
void Node::unscheduleAllTimers() { scheduler().unscheduleTimers(this); }

void Node::pauseSchedulerAndActions() {
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

void Node::draw(Renderer&, const AffineTransform&) {}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // Hiding a node skips its whole subtree.
    if (!visible_) return;
    AffineTransform t = nodeToParentTransform().then(parentTransform);
    std::size_t i = 0;
    // Children with negative z are drawn first, then the node, then the rest over it. With z
    // values -1, 0 and 3, the node is drawn between -1 and 0.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer, t);
    draw(renderer, t);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, t);
}

}  // namespace engine
