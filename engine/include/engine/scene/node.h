#pragma once
// Node: the base of everything in the scene graph.
//
// Geometry: position in the parent's space; the anchor point is a fraction of
// the content size about which the node scales and rotates (and which sits at
// the position, unless the node ignores the anchor for position, as layers
// and scenes do: then the position is the lower-left corner). Rotation is in
// degrees, clockwise. Scale 0 and negative scales are allowed; negative
// mirrors. Opacity is an integer 0-255 read back exactly; it does not cascade
// to children.
//
// Children are kept in draw order: z-order, then the order they were added
// (reorderChild counts as a new arrival). Negative z draws before the parent.
// A node retains its children; removing a child releases it.
//
// Lifecycle: onEnter/onEnterTransitionDidFinish run parent first, then
// children; onExitTransitionDidStart/onExit run children first, then parent.
// cleanup() stops the actions and timers of the node and its descendants.
//
// A node may remove itself from inside its own action, timer or touch
// callback: whoever calls it keeps it alive until the callback returns.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

class Action;
class Renderer;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    // Name used in dumps: the node's own C++ class name without namespace
    // (its dynamic type, so a derived class never shows under its parent's).
    virtual const char* className() const;

    // --- geometry
    virtual void setPosition(Point p) {
        position_ = p;
        transformChanged();
    }
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Point(x, position_.y)); }
    void setPositionY(float y) { setPosition(Point(position_.x, y)); }

    virtual void setAnchorPoint(Point a) {
        anchor_ = a;
        transformChanged();
    }
    const Point& getAnchorPoint() const { return anchor_; }
    Point getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    void ignoreAnchorPointForPosition(bool ignore) {
        ignoreAnchor_ = ignore;
        transformChanged();
    }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(Size s) {
        contentSize_ = s;
        transformChanged();
    }
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float s) {
        scaleX_ = scaleY_ = s;
        transformChanged();
    }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    virtual void setScaleX(float s) {
        scaleX_ = s;
        transformChanged();
    }
    virtual void setScaleY(float s) {
        scaleY_ = s;
        transformChanged();
    }
    // The x scale (the uniform scale when both are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setRotation(float degrees) {
        rotation_ = degrees;
        transformChanged();
    }
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    virtual void setOpacity(int opacity);
    int getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    int getZOrder() const { return zOrder_; }
    // Sets the z-order of a node that has no parent (else use the parent's reorderChild).
    void setZOrder(int z);

    // Free pointer for the game's bookkeeping (not owned).
    void setUserData(void* p) { userData_ = p; }
    void* getUserData() const { return userData_; }

    // --- children
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    // First child in draw order with the tag, or null.
    Node* getChildByTag(int tag) const;
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int z);
    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    // Compares pointers only: safe with a pointer that may have been freed.
    bool hasChild(const Node* maybeChild) const;
    // True if maybeDescendant is this node or lies below it (pointer compare only).
    bool hasDescendant(const Node* maybeDescendant) const;

    // --- transforms
    // Kept from one call to the next until a setter of position, anchor,
    // content size, scale or rotation changes it. The world transform is
    // kept too, until any node's geometry or parent changes: read many times
    // in a frame, it is worked out once.
    const AffineTransform& nodeToParentTransform() const {
        if (transformDirty_) updateTransform();
        return localTransform_;
    }
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    // Through every ancestor, the root's own transform included.
    AffineTransform nodeToWorldTransform() const {
        if (worldEpoch_ != transformEpoch_) updateWorldTransform();
        return worldTransform_;
    }
    AffineTransform worldToNodeTransform() const;
    // A point that no rect contains: what conversion through a collapsed (scale 0) node returns.
    static Point unreachablePoint() { return {-1.0e7f, -1.0e7f}; }
    Point convertToNodeSpace(Point world) const;
    Point convertToWorldSpace(Point local) const;
    Point convertToNodeSpaceAR(Point world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
    Point convertToWorldSpaceAR(Point local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }
    // Axis-aligned box of the content rect in the parent's space.
    virtual Rect boundingBox() const;

    // --- lifecycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- scheduling (callbacks are keyed by name, per node)
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    // Calls update(dt) every frame; scheduling it twice still calls it once a frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    // First call one interval (plus delay) after scheduling; interval 0 = every frame.
    // Scheduling an existing key again changes its interval.
    void schedule(const std::string& key, Callback fn, float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0);
    // One call after the delay. If the key is already pending on this node,
    // nothing is added and the first delay stands.
    void scheduleOnce(const std::string& key, Callback fn, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Timers and the per-frame update; actions and children are left alone.
    void unscheduleAllSelectors();
    // Timers only: the per-frame update goes on.
    void unscheduleAllTimers();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing
    // Draws this node alone; transform maps its content space to the target.
    virtual void draw(Renderer& renderer, const AffineTransform& transform);
    // Draws children with z < 0, the node, then the other children.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);

    Node();

protected:
    // Geometry: a subclass writing these directly (in its constructor or
    // init, before any transform is read) leaves the cached transform to
    // its first use; later changes go through the setters.
    Point position_;
    Point anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    bool running_ = false;
    int opacity_ = 255;
    Color3B color_;
    int tag_ = kInvalidTag;
    int zOrder_ = 0;
    unsigned long arrival_ = 0;
    void* userData_ = nullptr;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;

private:
    void updateTransform() const;
    void updateWorldTransform() const;
    void transformChanged() {
        transformDirty_ = true;
        ++transformEpoch_;
    }
    mutable AffineTransform localTransform_;
    mutable bool transformDirty_ = true;
    // The world transform as of geometry change number worldEpoch_.
    mutable AffineTransform worldTransform_;
    mutable unsigned long long worldEpoch_ = 0;
    static inline unsigned long long transformEpoch_ = 1;
    void insertChild(Node* child, int z);
    void detachChild(std::size_t index, bool cleanup);
};

// Creates a node of type T with init(args...), autoreleased; null if init fails.
template <class T, class... Args>
T* create(Args&&... args) {
    return createWith<T>(std::forward<Args>(args)...);
}

}  // namespace engine
