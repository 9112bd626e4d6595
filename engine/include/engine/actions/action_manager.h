#pragma once
// Runs the actions of every node, once a frame, in the order they were added.
//
// The manager retains its actions. It does not keep targets alive, except
// while it steps one (a node may remove itself from inside its own action);
// a node's destructor removes its actions. Adding and removing actions
// (also of other nodes) during a step is safe: removals are deferred.
// Actions added to a node that is not running start paused and resume when
// the node enters the running scene.

#include <cstddef>
#include <memory>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    // Detach without calling stop().
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, Node* target) const;
    // Attached, unfinished actions, including those still in a delay.
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // One action pass: steps every unpaused action by dt.
    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
