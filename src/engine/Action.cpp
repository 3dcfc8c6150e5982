/*
 * Supplies the shared behaviour of the action bases: starting resets progress, step turns time
 * into update calls, and reverse logs and returns null unless overridden.
 */
#include "engine/Action.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

// Action

Action* Action::reverse() const {
    logWarning("Action::reverse: this action has no reverse");
    return nullptr;
}

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
}

void Action::stop() {
    // _originalTarget is left as it was; only _target is cleared.
    _target = nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    logWarning("FiniteTimeAction::reverse: this action has no reverse");
    return nullptr;
}

// ActionInterval

bool ActionInterval::initWithDuration(float duration) {
    _duration = std::max(0.0f, duration);
    _elapsed = 0.0;
    _done = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0.0;
    _done = false;
}

bool ActionInterval::isDone() const {
    return _done;
}

void ActionInterval::step(float dt) {
    float t;
    // t is set only when advance returns true. With a duration of 2 s, a first step of 0.5 s calls
    // update(0.25).
    if (advance(dt, t)) update(t);
}

ActionInterval* ActionInterval::reverse() const {
    logWarning("ActionInterval::reverse: this action has no reverse");
    return nullptr;
}

// ActionInstant

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float /*dt*/) {
    if (_done) return;
    // Marked done before update, so a step made from inside it returns at once instead of running
    // the action twice.
    _done = true;
    update(1.0f);
}

ActionInstant* ActionInstant::reverse() const {
    logWarning("ActionInstant::reverse: this action has no reverse");
    return nullptr;
}

}  // namespace engine
