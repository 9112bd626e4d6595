#pragma once
// Touch and back-key dispatch.
//
// For each touch event, in this order:
// 1. Targeted delegates (menus), by priority (lower first), then by
//    registration order. A delegate claims a touch by returning true from
//    ccTouchBegan and then gets its moves and end; if it swallows, the claimed
//    touch is not passed further.
// 2. Set-based layer handlers: every touch-enabled layer of the running scene,
//    in scene-graph pre-order (a parent before its children, siblings in draw
//    order). None consumes a touch.
// The receivers are taken when the event starts: a layer or delegate added
// during the dispatch gets the next event; one removed or switched off during
// the dispatch gets nothing more of it. The back key goes to every
// keypad-enabled layer of the running scene, in the same order and by the
// same rules.
//
// With multi-touch off only one finger at a time is delivered.

#include <memory>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {

class Touch;
class Node;

class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate();
    virtual bool ccTouchBegan(Touch* touch) = 0;
    virtual void ccTouchMoved(Touch*) {}
    virtual void ccTouchEnded(Touch*) {}
    virtual void ccTouchCancelled(Touch*) {}
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchPoint {
    int id;
    Point location;      // design coordinates, origin bottom left
    Point viewLocation;  // window pixels, origin top left
};

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TargetedTouchDelegate* delegate);
    bool hasDelegate(const TargetedTouchDelegate* delegate) const;

    // Global switch (transitions turn dispatch off from their enter to their exit).
    void setDispatchEvents(bool on) { dispatchEvents_ = on; }
    bool isDispatchEvents() const { return dispatchEvents_; }

    void setMultipleTouchEnabled(bool on) { multiTouch_ = on; }
    bool isMultipleTouchEnabled() const { return multiTouch_; }

    // Delivers one event to the running scene given as root.
    void dispatch(Node* root, TouchPhase phase, const std::vector<TouchPoint>& points);
    void dispatchBackKey(Node* root);
    // Forgets every tracked touch (scene changes, tests).
    void reset();
    std::size_t activeTouchCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool dispatchEvents_ = true;
    bool multiTouch_ = false;
};

}  // namespace engine
