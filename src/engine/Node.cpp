/*
 * Keeps the scene tree consistent while user hooks run, and computes positions, colours and
 * opacity from it on demand. Children enter through addChild() and leave through detachChild(),
 * which keep the sorted list, the parent pointer, the reference count and the cached pause state
 * in step. The running and transition flags record which hooks a node has heard, and the
 * life-cycle walks steer by them. Actions and schedules are not held here: those calls go on to
 * the managers reached through the Director.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {
// Gives equal z-orders a stable order: a later arrival draws on top.
uint64_t gNextArrival = 1;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}  // namespace

// A rotation can bring any corner to any extreme, so all four are mapped. A 2 x 1 box at the
// origin turned 90 degrees clockwise has corners (0, 0), (0, -2), (1, 0) and (1, -2), which gives
// the rectangle at (0, -2), 1 wide and 2 high.
Rect Affine::applyRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                 apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Creation

Node::Node() : _orderOfArrival(gNextArrival++) {}

// A child retained elsewhere can outlive this node, so its parent pointer is cleared before the
// release.
Node::~Node() {
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    // Schedules and listeners are bound to the node's life; actions cannot
    // outlive it because the action manager retains their targets.
    if (Director* director = Director::peekInstance()) {
        director->getScheduler()->unscheduleAllForTarget(this);
        if (_listenerCount > 0) director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

Node* Node::create() {
    return createAndInit<Node>();
}

// Hierarchy

void Node::addChild(Node* child) {
    // Keeps the z-order the child was given while it had no parent.
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    addChild(child, localZOrder);
    // The add may have been refused, so the parent is checked before the tag is written. Under a
    // running parent the child's onEnter() has already run by now and saw the old tag.
    if (child && child->_parent == this) child->_tag = tag;
}

void Node::addChild(Node* child, int localZOrder, std::string_view name) {
    addChild(child, localZOrder);
    if (child && child->_parent == this) child->_name = name;
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        logWarning("Node::addChild: null child refused");
        return;
    }
    // A cycle would make every walk up the parent pointers endless. isDescendantOf() also answers
    // true for the node itself.
    if (child == this || isDescendantOf(child)) {
        logWarning("Node::addChild: a node cannot be its own descendant");
        return;
    }
    if (child->_parent) {
        logWarning("Node::addChild: child \"%s\" already has a parent", child->_name.c_str());
        return;
    }
    // The list's own reference, given back by detachChild(). Parent, place and pause state are all
    // settled before any hook runs, so onEnter() can already rely on getParent(), getScene() and
    // isActive().
    child->retain();
    child->_parent = this;
    insertChild(child, localZOrder);
    child->refreshFrozen();
    onChildrenChanged();
    if (_running) {
        child->onEnter();
        // Under a scene still inside its entry transition the child finishes
        // it with the scene, not now (it would hear the hook twice).
        if (_transitionFinished) child->onEnterTransitionDidFinish();
    }
}

// Expects a child that is not in the list, since the search needs the others in sorted order. With
// z-orders -1, 0, 0, 5 a new 0 goes in at index 3, just before the 5.
void Node::insertChild(Node* child, int z) {
    child->_localZOrder = z;
    child->_orderOfArrival = gNextArrival++;
    // Children are kept sorted; the newest goes after every equal z-order.
    auto it = std::upper_bound(_children.begin(), _children.end(), z,
                               [](int zz, const Node* n) { return zz < n->_localZOrder; });
    _children.insert(it, child);
}

void Node::setLocalZOrder(int z) {
    if (!_parent) {
        _localZOrder = z;
        return;
    }
    auto& siblings = _parent->_children;
    // Taken out first, because insertChild() would otherwise search a list that still holds this
    // node. Setting the same z-order again is not a no-op: the node moves on top of its equals.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    _parent->insertChild(this, z);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    detachChild(static_cast<size_t>(it - _children.begin()), cleanup);
}

void Node::detachChild(size_t index, bool cleanup) {
    Node* child = _children[index];
    detachChildNoRelease(index, cleanup);
    child->release();
}

// Exit hooks and cleanup run while the child still has its parent, so they can look up the tree.
// The list's reference is left for the caller to release. Without cleanup the child keeps its
// actions and schedules, for a later re-attachment.
void Node::detachChildNoRelease(size_t index, bool cleanup) {
    Node* child = _children[index];
    // Keep the child alive through its exit hooks even if they drop other
    // references to it.
    RefPtr<Node> keep(child);
    // The child's own state, not ours: inside our onExit we are already
    // marked out while a child removed by a sibling's hook is still in.
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The hooks may have changed the list; find the child again.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
    child->_parent = nullptr;
    // With no parent only the child's own pauses count, so a pause inherited from the old
    // ancestors ends here.
    child->refreshFrozen();
    onChildrenChanged();
}

// Pausing

void Node::pause() {
    // The count stops at 65535 instead of wrapping to 0, which would read as not paused.
    if (_pauseCount < UINT16_MAX) ++_pauseCount;
    refreshFrozen();
}

void Node::resume() {
    if (_pauseCount == 0) return;
    --_pauseCount;
    refreshFrozen();
}

void Node::setKeepRunning(bool keepRunning) {
    _keepRunning = keepRunning;
    refreshFrozen();
}

void Node::refreshFrozen() {
    // A node with one pause of its own under a paused parent stays frozen when the parent resumes,
    // since its own count is still 1.
    bool frozen = _pauseCount > 0 || (!_keepRunning && _parent && _parent->_frozen);
    // The walk can stop at an unchanged node, because its subtree was already brought in line with
    // this value.
    if (frozen == _frozen) return;
    _frozen = frozen;
    // No user code runs here, so the child list cannot change under the walk.
    for (Node* child : _children)
        child->refreshFrozen();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // Removes the first match in drawing order; others with the same tag stay.
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Exit hooks may add or remove children; take them one at a time from
    // the back until none is left.
    while (!_children.empty())
        detachChild(_children.size() - 1, cleanup);
}

void Node::removeFromParent(bool cleanup) {
    // The parent's release may drop the last reference, so callers must not touch this node
    // afterwards unless they hold one.
    if (_parent) _parent->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

Node* Node::findChildRecursive(std::string_view name) const {
    for (Node* child : _children) {
        if (child->_name == name) return child;
        if (Node* found = child->findChildRecursive(name)) return found;
    }
    return nullptr;
}

Node* Node::getChildByPath(std::string_view path) const {
    const Node* at = this;
    while (at && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty steps are skipped, so "/ui//bar/" finds the same node as "ui/bar". A missing step
        // makes the pointer null and ends the loop.
        if (!step.empty()) at = at->getChildByName(step);
    }
    return const_cast<Node*>(at);
}

bool Node::isDescendantOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->_parent)
        if (n == ancestor) return true;
    return false;
}

// Only the topmost node is tested, so a detached subtree whose root is not a scene gives null.
Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent)
        root = root->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::visitInDrawOrder(const std::function<void(Node*)>& visitor) {
    // Relies on the sorted list: the negative z-orders form its front part. With children at -1, 0
    // and 3 the order is -1, this node, 0, 3, each with its whole subtree. The walk makes a single
    // pass, so the visitor should leave the child lists alone.
    size_t i = 0;
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i)
        _children[i]->visitInDrawOrder(visitor);
    visitor(this);
    for (; i < _children.size(); ++i)
        _children[i]->visitInDrawOrder(visitor);
}

// Geometry

void Node::setAnchorPoint(Vec2 anchor) {
    _anchorPoint = anchor;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorForPosition = ignore;
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(
        Rect(0, 0, _contentSize.width, _contentSize.height));
}

// Transforms and conversion

Affine Node::getNodeToParentTransform() const {
    // p' = position + R S (p - anchor), plus the anchor again when the
    // position places the origin rather than the anchor.
    float radians = _rotation * kDegToRad;
    float cs = 1.0f, sn = 0.0f;
    // Skips the trigonometry for unrotated nodes and keeps their matrix exact.
    if (_rotation != 0.0f) {
        cs = std::cos(radians);
        sn = std::sin(radians);
    }
    // Clockwise: (x, y) -> (x cos + y sin, -x sin + y cos).
    Affine t;
    t.a = cs * _scaleX;
    t.b = -sn * _scaleX;
    t.c = sn * _scaleY;
    t.d = cs * _scaleY;
    // A 100 x 50 box with anchor (0.5, 0.5) at position (200, 100) and scale 2 has its anchor at
    // (50, 25), which scales to (100, 50). The translation is then (100, 50), and the box covers
    // (100, 50) to (300, 150). When the anchor is ignored for the position, the translation
    // becomes (150, 75).
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = _ignoreAnchorForPosition ? _position + anchor : _position;
    Vec2 turned = t.applyVector(anchor);
    t.tx = origin.x - turned.x;
    t.ty = origin.y - turned.y;
    return t;
}

Affine Node::getNodeToWorldTransform() const {
    // Each ancestor is multiplied on the left, so the node's own transform applies first and the
    // root's last. Nothing is cached; each call costs a walk to the root.
    Affine t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// Appearance

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->_parent)
        if (!n->_visible) return false;
    return true;
}

void Node::setOpacity(uint8_t opacity) {
    _opacity = opacity;
}

uint8_t Node::getDisplayedOpacity() const {
    // The walk ends at the first ancestor that does not cascade, even if one above it does.
    // Division truncates at each step: 128 under a parent at 128 gives 16384 / 255, so 64, while a
    // parent at 255 changes nothing.
    unsigned value = _opacity;
    for (const Node* p = _parent; p && p->_cascadeOpacity; p = p->_parent)
        value = value * p->_opacity / 255u;
    return static_cast<uint8_t>(value);
}

void Node::setColor(const Color3B& color) {
    _color = color;
}

// Works like getDisplayedOpacity() for each channel, but stops by the colour flag, so the two
// cascades can end at different ancestors.
Color3B Node::getDisplayedColor() const {
    unsigned r = _color.r, g = _color.g, b = _color.b;
    for (const Node* p = _parent; p && p->_cascadeColor; p = p->_parent) {
        r = r * p->_color.r / 255u;
        g = g * p->_color.g / 255u;
        b = b * p->_color.b / 255u;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// Life cycle

// The hooks below run user code that may attach, detach or re-order
// children while the list is walked. Each walk therefore goes by index and
// sweeps again until a pass finds no child left to visit, so a child shifted
// past the index is still reached, and none is visited twice.

void Node::onEnter() {
    // Set before the walk, so a child that a hook adds here enters at once through addChild(), and
    // the sweep then passes over it. If a hook takes this node out, the flag falls and both loops
    // stop.
    _running = true;
    for (bool again = true; again && _running;) {
        again = false;
        for (size_t i = 0; i < _children.size() && _running; ++i)
            if (!_children[i]->_running) {
                Node* child = _children[i];
                child->onEnter();
                if (child->_running) again = true;  // only progress sweeps again
            }
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set first for the same reason as in onEnter(): a child added from now on gets this hook from
    // addChild().
    _transitionFinished = true;
    for (bool again = true; again && _running;) {
        again = false;
        for (size_t i = 0; i < _children.size() && _running; ++i)
            if (!_children[i]->_transitionFinished && _children[i]->_running) {
                Node* child = _children[i];
                child->onEnterTransitionDidFinish();
                // A child whose flag stays unset, such as one that left during its hook, does not
                // ask for another sweep; otherwise the loop might never end.
                if (child->_transitionFinished) again = true;
            }
    }
}

void Node::onExitTransitionDidStart() {
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared before the children are told, so a child added by an exit hook is not entered.
    // Clearing the transition flag lets the next entry deliver its hook again.
    _running = false;
    _transitionFinished = false;
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < _children.size(); ++i)
            if (_children[i]->_running) {
                Node* child = _children[i];
                child->onExit();
                if (!child->_running) again = true;
            }
    }
}

// Does not depend on the running state, so it also works on a detached subtree.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->cleanup();
}

// Actions

Action* Node::runAction(Action* action) {
    // Starting work uses getInstance() without a check; the stop and query calls use
    // peekInstance() and take null to mean there is nothing to stop or find.
    Director::getInstance()->getActionManager()->addAction(action, this);
    // Returned whatever addAction() did with it, so the result does not tell whether the action
    // started.
    return action;
}

void Node::stopAction(Action* action) {
    if (Director* d = Director::peekInstance()) d->getActionManager()->removeAction(action);
}

void Node::stopAllActions() {
    // Without an element this node has no actions, which keeps cleanup() of large trees cheap.
    if (!_actionElement) return;
    if (Director* d = Director::peekInstance())
        d->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
    if (Director* d = Director::peekInstance()) d->getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (Director* d = Director::peekInstance())
        d->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    Director* d = Director::peekInstance();
    return d ? d->getActionManager()->getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    Director* d = Director::peekInstance();
    return d ? d->getActionManager()->getNumberOfRunningActionsInTarget(this) : 0;
}

// Schedules

void Node::scheduleUpdate(int priority) {
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority);
}

void Node::unscheduleUpdate() {
    if (Director* d = Director::peekInstance()) d->getScheduler()->unscheduleUpdate(this);
}

void Node::schedule(ScheduleCallback callback, std::string_view key, float interval, uint32_t times,
                    float delay) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, key, interval,
                                                      times, delay);
}

void Node::scheduleOnce(ScheduleCallback callback, float delay, std::string_view key) {
    // Shares the keys of schedule(), so it replaces a repeating call-back of the same name. Note
    // the argument order: here the delay comes before the key.
    schedule(std::move(callback), key, 0.0f, 1, delay);
}

void Node::unschedule(std::string_view key) {
    if (Director* d = Director::peekInstance()) d->getScheduler()->unschedule(this, key);
}

bool Node::isScheduled(std::string_view key) const {
    Director* d = Director::peekInstance();
    return d && d->getScheduler()->isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    if (Director* d = Director::peekInstance()) d->getScheduler()->unscheduleAllForTarget(this);
}

}  // namespace engine
