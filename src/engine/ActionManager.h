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
    bool kept = false;  // kept for one node (reserveActions), never spare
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

    // Targets with actions at once, at most so far. reserveToPeak() (for a
    // screen that loads, never a frame: it allocates) makes spare entries
    // up to that mark and a margin (half as many again, at least RESERVE_MARGIN) and
    // gives the lists room, so that a screen as busy as the ones before
    // adds its targets without allocating.
    size_t getPeakTargets() const { return _peakElements; }
    void reserveToPeak();
    static constexpr size_t RESERVE_MARGIN = 8;
    // Room for `count` actions at once on one node, for the rest of its
    // life (a board that sends a beam to every piece): its list is kept for
    // it between its busy moments instead of going to the spares, where
    // another node would take it and this one get a small list again. Takes
    // effect from the node's next first action; null does nothing. Allocates:
    // for a screen that loads.
    void reserveActions(Node* target, size_t count);

    void update(float dt);

private:
    ActionElement* elementFor(Node* target);
    // The list kept for the node when it is free, or null.
    ActionElement* keptElementFor(const Node* target) const;
    void removeAt(ActionElement* element, size_t index);
    void compact();

    std::vector<ActionElement*> _elements;
    std::vector<ActionElement*> _spare;  // reused so steady frames allocate nothing
    size_t _peakElements = 0;
    struct KeptElement {
        WeakRef<Node> owner;
        ActionElement* element;
    };
    std::vector<KeptElement> _kept;  // a handful at most: scanned per new target
    bool _walking = false;
    bool _dirty = false;
};

}  // namespace engine
