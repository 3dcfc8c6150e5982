#pragma once
// Actions: changes of a node over time, run by the ActionManager.
//
// Sections: the bases (Action, FiniteTimeAction, ActionInterval,
// ActionInstant) · how time is told to an action.
//
// Time: an interval action is started on a target, then stepped with each
// frame's dt; it turns elapsed time into a normalised t from 0 to 1 and calls
// update(t). The last step always calls update(1) exactly, so every action
// ends exactly on its target value. A step that ends within a microsecond of
// the duration counts as the end, so 60 steps of 1/60 s end a 1 s action.
// Composite actions (Sequence, Spawn, Repeat, easings) tell their inner
// actions update(t) directly.
//
// Subclasses implement clone() (a fresh, unstarted copy) and, where it makes
// sense, reverse() (the action that undoes it); an action without a reverse
// logs and returns null. Both results are autoreleased.

#include <cstdint>

#include "engine/ActionPool.h"
#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    // Every action, the game's own included, lives in a block of the action
    // pool (see ActionPool.h).
    ENGINE_POOLED_ALLOCATION

    virtual Action* clone() const = 0;
    virtual Action* reverse() const;

    // Starts on a target (plain pointer: the ActionManager holds the reference).
    virtual void startWithTarget(Node* target);
    // Called once when the action ends or is stopped; clears the target.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // True while stepping the action still changes its target. Most actions
    // animate until they are done; one that stays on its node after it has
    // played (a timeline at its last frame) or that is frozen says no, so
    // the loop can stop drawing while it waits.
    virtual bool isAnimating() const { return !isDone(); }
    // Advances by dt seconds. The caller holds a reference to the action
    // across the call (the ActionManager does), so a call-back inside that
    // stops it does not destroy it under the step.
    virtual void step(float dt) = 0;
    // Sets the state at normalised time t (0 start, 1 end). Easings may pass
    // values slightly outside [0, 1].
    virtual void update(float /*t*/) {}

    Node* getTarget() const { return _target; }
    // The node the action was run on; composites set the same target on their
    // inner actions.
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;

private:
    friend class ActionManager;
    bool _managed = false;  // running under the ActionManager
};

// An action with a known duration in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    float _duration = 0.0f;
};

// Base of every action that takes time.
class ActionInterval : public FiniteTimeAction {
public:
    // A negative duration counts as 0.
    bool initWithDuration(float duration);
    float getElapsed() const { return static_cast<float>(_elapsed); }

    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

protected:
    // The bookkeeping of step(): counts dt into the elapsed time and gives
    // the normalised time reached (exactly 1 on the last step); false, and
    // nothing counted, once done.
    bool advance(float dt, float& t) {
        if (_done) return false;
        _elapsed += static_cast<double>(dt > 0.0f ? dt : 0.0f);
        if (_duration <= 0.0f || _elapsed + kEndSlack >= _duration) {
            _done = true;
            t = 1.0f;
            return true;
        }
        t = static_cast<float>(_elapsed / _duration);
        return true;
    }

private:
    // A step ending this close to the duration counts as the end, so that
    // the float sum of n steps of 1/n s ends an action of 1 s on the n-th.
    static constexpr double kEndSlack = 1e-6;
    double _elapsed = 0.0;
    bool _done = false;
};

// Base of actions that happen at once: update(1) on the first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return _done; }
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;

private:
    bool _done = false;
};

}  // namespace engine
