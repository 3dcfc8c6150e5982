#include "engine/ActionManager.h"

#include <algorithm>
#include <utility>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

ActionManager::ActionManager() {
    _elements.reserve(64);
    _spare.reserve(64);
}

ActionManager::~ActionManager() {
    removeAllActions();
    for (ActionElement* e : _spare)
        delete e;
    for (KeptElement& kept : _kept)
        delete kept.element;
}

// Adding and finding

ActionElement* ActionManager::elementFor(Node* target) {
    if (target->_actionElement) return target->_actionElement;
    ActionElement* element = keptElementFor(target);
    if (element) {
        // Kept for this node: its room stays its own.
    } else if (!_spare.empty()) {
        element = _spare.back();
        _spare.pop_back();
    } else {
        element = new ActionElement;
        element->actions.reserve(4);
    }
    element->target = target;
    element->liveCount = 0;
    target->retain();
    target->_actionElement = element;
    _elements.push_back(element);
    _peakElements = std::max(_peakElements, _elements.size());
    return element;
}

ActionElement* ActionManager::keptElementFor(const Node* target) const {
    for (const KeptElement& kept : _kept) {
        if (!kept.element->target && kept.owner.get() == target) return kept.element;
    }
    return nullptr;
}

void ActionManager::reserveActions(Node* target, size_t count) {
    if (!target) return;
    KeptElement* slot = nullptr;
    for (KeptElement& kept : _kept) {
        if (kept.owner.get() == target) {
            slot = &kept;
            break;
        }
    }
    // A list kept for a node that has gone is free for the next one (a node
    // with actions is alive: its list holds it).
    for (size_t i = 0; !slot && i < _kept.size(); ++i) {
        if (!_kept[i].owner.alive() && !_kept[i].element->target) slot = &_kept[i];
    }
    if (!slot) {
        auto* element = new ActionElement;
        element->kept = true;
        _kept.push_back(KeptElement{WeakRef<Node>(), element});
        slot = &_kept.back();
    }
    slot->owner.reset(target);
    slot->element->actions.reserve(count);
}

void ActionManager::reserveToPeak() {
    if (_peakElements == 0) return;
    const size_t target = _peakElements + std::max(_peakElements / 2, RESERVE_MARGIN);
    _elements.reserve(target);
    _spare.reserve(target);
    while (_elements.size() + _spare.size() < target) {
        auto* element = new ActionElement;
        element->actions.reserve(4);
        _spare.push_back(element);
    }
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) {
        logWarning("ActionManager::addAction: null %s refused", action ? "target" : "action");
        return;
    }
    if (action->_managed) {
        logWarning("ActionManager::addAction: the action is already running; run a clone instead");
        return;
    }
    ActionElement* element = elementFor(target);
    action->retain();
    action->_managed = true;
    element->actions.push_back(action);
    ++element->liveCount;
    action->startWithTarget(target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (!target || !target->_actionElement) return nullptr;
    for (Action* a : target->_actionElement->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return target && target->_actionElement ? target->_actionElement->liveCount : 0;
}

size_t ActionManager::getNumberOfTargets() const {
    size_t n = 0;
    for (const ActionElement* e : _elements)
        if (e->liveCount > 0) ++n;
    return n;
}

size_t ActionManager::getNumberOfActiveTargets() const {
    size_t n = 0;
    for (const ActionElement* e : _elements)
        if (e->liveCount > 0 && e->target->isActive()) ++n;
    return n;
}

size_t ActionManager::getNumberOfAnimatingTargets() const {
    size_t n = 0;
    for (const ActionElement* e : _elements) {
        if (e->liveCount == 0 || !e->target->isActive()) continue;
        for (const Action* action : e->actions) {
            if (action && action->isAnimating()) {
                ++n;
                break;
            }
        }
    }
    return n;
}

bool ActionManager::isRunning(const Action* action) const {
    return action && action->_managed;
}

// Removing

void ActionManager::removeAt(ActionElement* element, size_t index) {
    Action* action = element->actions[index];
    if (!action) return;
    element->actions[index] = nullptr;
    --element->liveCount;
    action->_managed = false;
    action->stop();
    action->release();
    _dirty = true;
    if (!_walking) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->_managed) return;
    // A running action's original target is the node it runs on.
    Node* target = action->getOriginalTarget();
    ActionElement* e = target ? target->_actionElement : nullptr;
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] == action) {
            removeAt(e, i);
            return;
        }
}

// Bulk removals hold compaction off until they are done: compacting after
// each removal would shift the slots (and the targets) still to be visited.
void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target || !target->_actionElement) return;
    ActionElement* element = target->_actionElement;
    bool walking = std::exchange(_walking, true);
    for (size_t i = 0; i < element->actions.size(); ++i)
        removeAt(element, i);
    _walking = walking;
    compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (!target || !target->_actionElement) return;
    ActionElement* element = target->_actionElement;
    for (size_t i = 0; i < element->actions.size(); ++i)
        if (element->actions[i] && element->actions[i]->getTag() == tag) {
            removeAt(element, i);
            return;
        }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (!target || !target->_actionElement) return;
    ActionElement* element = target->_actionElement;
    bool walking = std::exchange(_walking, true);
    for (size_t i = 0; i < element->actions.size(); ++i)
        if (element->actions[i] && element->actions[i]->getTag() == tag) removeAt(element, i);
    _walking = walking;
    compact();
}

void ActionManager::removeAllActions() {
    bool walking = std::exchange(_walking, true);
    for (size_t e = 0; e < _elements.size(); ++e) {
        ActionElement* element = _elements[e];
        for (size_t i = 0; i < element->actions.size(); ++i)
            removeAt(element, i);
    }
    _walking = walking;
    compact();
}

// Drops empty slots and hands finished targets back. The manager's
// reference to a target goes to the deferred-release pool rather than being
// released here, so a node whose last action ends inside one of its own calls
// (a remove-self, a stopAllActions) is not destroyed under that call.
void ActionManager::compact() {
    if (_walking || !_dirty) return;
    _dirty = false;
    size_t kept = 0;
    for (size_t e = 0; e < _elements.size(); ++e) {
        ActionElement* element = _elements[e];
        auto& list = element->actions;
        // Every slot holds a live action unless one was removed from it.
        if (list.size() != element->liveCount)
            list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        if (element->liveCount == 0) {
            Node* target = element->target;
            target->_actionElement = nullptr;
            element->target = nullptr;
            if (!element->kept) _spare.push_back(element);
            target->autorelease();
        } else {
            _elements[kept++] = element;
        }
    }
    _elements.resize(kept);
}

// The frame step

void ActionManager::update(float dt) {
    _walking = true;
    // Targets and actions added during the walk wait for the next frame.
    size_t elementCount = _elements.size();
    for (size_t e = 0; e < elementCount; ++e) {
        ActionElement* element = _elements[e];
        if (element->liveCount == 0 || !element->target->isActive()) continue;
        size_t actionCount = element->actions.size();
        for (size_t i = 0; i < actionCount; ++i) {
            Action* action = element->actions[i];
            if (!action) continue;
            // The step may stop the action (a call-back stopping its own
            // node); keep it alive until the manager is done with it.
            action->retain();
            action->step(dt);
            if (element->actions[i] == action && action->isDone()) removeAt(element, i);
            action->release();
            if (!element->target->isActive()) break;
        }
    }
    _walking = false;
    compact();
}

}  // namespace engine
