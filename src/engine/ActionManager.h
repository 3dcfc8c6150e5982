#pragma once
// Runs every node's actions once a frame. Owned by the Director.
//
// A target with actions is retained until its last action ends or is
// removed, and every running action is retained while it runs. Actions of a
// target that is not active (not in the running scene, or paused by itself
// or an ancestor) do not advance. Targets are stepped in the order they first got an action, the
// actions of one target in the order they were run; removing or adding
// actions (or targets) during the walk is safe.

#include <cstddef>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Action;
class Node;

struct ActionElement {
    Node* target = nullptr;
    std::vector<Action*> actions;  // null slots are removed after the walk
    size_t liveCount = 0;
};

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target. Null, or an action already running,
    // is refused with a logged line.
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfTargets() const;
    // Targets whose actions advance now (active ones).
    size_t getNumberOfActiveTargets() const;
    // Active targets with at least one action that still animates: what
    // moves on screen. Timelines that have played to their end and frozen
    // actions do not count, so a waiting screen reports 0.
    size_t getNumberOfAnimatingTargets() const;
    bool isRunning(const Action* action) const;

    void update(float dt);

private:
    ActionElement* elementFor(Node* target);
    void removeAt(ActionElement* element, size_t index);
    void compact();

    std::vector<ActionElement*> _elements;
    std::vector<ActionElement*> _spare;  // reused so steady frames allocate nothing
    bool _walking = false;
    bool _dirty = false;
};

}  // namespace engine
