#include "engine/Action.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

namespace {
// A step ending this close to the duration counts as the end, so that the
// float sum of n steps of 1/n s ends an action of 1 s on the n-th step.
constexpr double kEndSlack = 1e-6;
}  // namespace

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
    if (_done) return;
    _elapsed += static_cast<double>(std::max(0.0f, dt));
    if (_duration <= 0.0f || _elapsed + kEndSlack >= _duration) {
        _done = true;
        update(1.0f);
        return;
    }
    update(static_cast<float>(_elapsed / _duration));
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
    _done = true;
    update(1.0f);
}

ActionInstant* ActionInstant::reverse() const {
    logWarning("ActionInstant::reverse: this action has no reverse");
    return nullptr;
}

}  // namespace engine
