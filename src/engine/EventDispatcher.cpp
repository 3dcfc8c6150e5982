#include "engine/EventDispatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {

TouchListener* TouchListener::create() {
    auto* l = new TouchListener();
    l->autorelease();
    return l;
}

KeyListener* KeyListener::create() {
    auto* l = new KeyListener();
    l->autorelease();
    return l;
}

ScrollListener* ScrollListener::create() {
    auto* l = new ScrollListener();
    l->autorelease();
    return l;
}

EventDispatcher::EventDispatcher() {
    _listeners.reserve(64);
    _ordered.reserve(64);
    _walk.reserve(64);
    _sorting.reserve(64);
}

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

// Registration

void EventDispatcher::addEventListener(EventListener* listener, Node* node) {
    if (!listener || !node) {
        logWarning("EventDispatcher::addEventListener: null %s refused",
                   listener ? "node" : "listener");
        return;
    }
    if (listener->_node) {
        logWarning("EventDispatcher::addEventListener: the listener is already bound");
        return;
    }
    listener->retain();
    listener->_node = node;
    listener->_pauseCount = 0;
    listener->_claimed = false;
    ++node->_listenerCount;
    _listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_node) return;
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    --listener->_node->_listenerCount;
    listener->_node = nullptr;
    listener->_claimed = false;
    // The slot (and the reference) go when no dispatch is walking the list.
    _dirty = true;
    if (_dispatching == 0) compact();
}

void EventDispatcher::compact() {
    if (_dispatching > 0 || !_dirty) return;
    _dirty = false;
    size_t kept = 0;
    for (size_t i = 0; i < _listeners.size(); ++i) {
        EventListener* l = _listeners[i];
        if (l->_node)
            _listeners[kept++] = l;
        else
            _ordered.push_back(l);  // scratch: released after the list is whole again
    }
    _listeners.resize(kept);
    for (EventListener* l : _ordered)
        l->release();
    _ordered.clear();
}

void EventDispatcher::forSubtree(Node* node, bool recursive,
                                 void (*apply)(EventDispatcher*, EventListener*)) {
    if (!node) return;
    // Index loop: removing only marks slots while `_dispatching` is raised.
    ++_dispatching;
    for (size_t i = 0; i < _listeners.size(); ++i) {
        EventListener* l = _listeners[i];
        if (!l->_node) continue;
        if (l->_node == node || (recursive && l->_node->isDescendantOf(node))) apply(this, l);
    }
    --_dispatching;
    compact();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    forSubtree(node, recursive,
               [](EventDispatcher* d, EventListener* l) { d->removeEventListener(l); });
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    forSubtree(node, recursive, [](EventDispatcher*, EventListener* l) {
        if (l->_pauseCount < UINT16_MAX) ++l->_pauseCount;
    });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    forSubtree(node, recursive, [](EventDispatcher*, EventListener* l) {
        if (l->_pauseCount > 0) --l->_pauseCount;
    });
}

void EventDispatcher::removeAllEventListeners() {
    ++_dispatching;
    for (size_t i = 0; i < _listeners.size(); ++i)
        removeEventListener(_listeners[i]);
    --_dispatching;
    compact();
    _touchDown = false;
}

// Ordering

bool EventDispatcher::canHear(const EventListener* listener) const {
    return listener->_node && listener->_enabled && listener->_pauseCount == 0 &&
           listener->_node->isActive();
}

// A node's place in drawing order as a key read element by element from the
// scene down: for each step the child's index among its parent's children
// (odd, 2i + 1), then the node's own slot among its children (even: twice
// the count of its children of negative z, which draw before it). Of two
// nodes, the one with the smaller key draws first. Appended to _keys;
// false, with nothing appended, when the node is not under the scene.
bool EventDispatcher::appendDrawKey(Node* node, const Node* scene) {
    const size_t first = _keys.size();
    const std::vector<Node*>& own = node->_children;
    uint32_t below = 0;
    while (below < own.size() && own[below]->_localZOrder < 0)
        ++below;
    _keys.push_back(2 * below);
    Node* n = node;
    for (; n->_parent; n = n->_parent) {
        const std::vector<Node*>& siblings = n->_parent->_children;
        const size_t index =
            static_cast<size_t>(std::find(siblings.begin(), siblings.end(), n) - siblings.begin());
        _keys.push_back(static_cast<uint32_t>(2 * index + 1));
    }
    if (n != scene) {
        _keys.resize(first);
        return false;
    }
    std::reverse(_keys.begin() + static_cast<std::ptrdiff_t>(first), _keys.end());
    return true;
}

// Front to back: the reverse of drawing order, and within one node the order
// the listeners were added. Only the listening nodes' own places are looked
// up, so a dispatch costs the listeners and their depth, not the whole tree.
void EventDispatcher::collectInOrder(EventListener::Type type) {
    _ordered.clear();
    _walk.clear();
    _keys.clear();
    _places.clear();
    _sorting.clear();
    Director* director = Director::peekInstance();
    Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!scene) return;
    for (size_t i = 0; i < _listeners.size(); ++i) {
        EventListener* l = _listeners[i];
        Node* n = l->_node;
        if (!n || l->_type != type) continue;
        // Each node's place once: its number is its entry in _walk (a number
        // left from an earlier dispatch is stale when _walk does not hold
        // the node there).
        uint32_t order = n->_dispatchOrder;
        if (order == 0 || order > _walk.size() || _walk[order - 1] != n) {
            const size_t from = _keys.size();
            _walk.push_back(n);
            order = static_cast<uint32_t>(_walk.size());
            n->_dispatchOrder = order;
            const bool shown = appendDrawKey(n, scene);
            _places.push_back(shown ? Place{from, _keys.size() - from} : Place{0, 0});
        }
        if (_places[order - 1].length == 0) continue;  // not under the running scene
        _sorting.emplace_back(static_cast<uint64_t>(order - 1) << 32 | static_cast<uint32_t>(i), l);
    }
    auto key = [this](uint64_t entry) {
        const Place& p = _places[entry >> 32];
        const uint32_t* at = _keys.data() + p.from;
        return std::make_pair(at, at + p.length);
    };
    std::sort(_sorting.begin(), _sorting.end(), [&](const auto& a, const auto& b) {
        if (a.first >> 32 == b.first >> 32) return a.first < b.first;
        const auto [a0, a1] = key(a.first);
        const auto [b0, b1] = key(b.first);
        // The node drawn last comes first.
        return std::lexicographical_compare(b0, b1, a0, a1);
    });
    for (const auto& entry : _sorting)
        _ordered.push_back(entry.second);
}

// Touches

bool EventDispatcher::dispatchTouch(TouchPhase phase, Vec2 location) {
    if (!_enabled) {
        // A touch held when input went off (a scene change) is cancelled;
        // new touches are ignored until it comes back.
        if (_touchDown) {
            _enabled = true;
            dispatchTouch(TouchPhase::CANCELLED, _touch.getLocation());
            _enabled = false;
        }
        return false;
    }
    if (phase == TouchPhase::BEGAN && _touchDown)
        dispatchTouch(TouchPhase::CANCELLED, _touch.getLocation());
    if (phase != TouchPhase::BEGAN && !_touchDown) return false;

    if (phase == TouchPhase::BEGAN) {
        _touch.begin(++_nextTouchId, location);
        _touchDown = true;
    } else {
        _touch.moveTo(location);
    }
    ++_dispatching;
    collectInOrder(EventListener::Type::TOUCH);
    bool heard = false;
    _event.reset();
    for (EventListener* base : _ordered) {
        auto* l = static_cast<TouchListener*>(base);
        if (phase == TouchPhase::BEGAN) {
            if (!canHear(l) || !l->onTouchBegan) continue;
            _event.setCurrentTarget(l->_node);
            if (!l->onTouchBegan(&_touch, &_event)) {
                if (_event.isStopped()) break;
                continue;
            }
            // The handler may have unbound its own listener.
            if (!l->_node) continue;
            l->_claimed = true;
            heard = true;
            if (l->isSwallowTouches() || _event.isStopped()) break;
            continue;
        }
        if (!l->_claimed) continue;
        if (phase != TouchPhase::MOVED) l->_claimed = false;
        if (!l->_node) continue;
        TouchPhase told = phase;
        if (!canHear(l)) {
            // Deafened while holding the touch (a popup opened, the node
            // left the screen): it hears the touch cancelled, once, so it
            // can drop what it started, and nothing more of it.
            l->_claimed = false;
            told = TouchPhase::CANCELLED;
        }
        heard = true;
        _event.setCurrentTarget(l->_node);
        auto& handler = told == TouchPhase::MOVED   ? l->onTouchMoved
                        : told == TouchPhase::ENDED ? l->onTouchEnded
                                                    : l->onTouchCancelled;
        if (handler) handler(&_touch, &_event);
        if (_event.isStopped()) break;
    }
    if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) {
        _touchDown = false;
        for (EventListener* l : _listeners)
            l->_claimed = false;
    }
    _ordered.clear();
    --_dispatching;
    compact();
    return heard;
}

// Keys

bool EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!_enabled) return false;
    ++_dispatching;
    collectInOrder(EventListener::Type::KEY);
    _event.reset();
    for (EventListener* base : _ordered) {
        auto* l = static_cast<KeyListener*>(base);
        if (!canHear(l)) continue;
        auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (!handler) continue;
        _event.setCurrentTarget(l->_node);
        handler(key, &_event);
        if (_event.isStopped()) break;
    }
    bool stopped = _event.isStopped();
    _ordered.clear();
    --_dispatching;
    compact();
    return stopped;
}

// Mouse wheel

bool EventDispatcher::dispatchScroll(Vec2 location, float amount) {
    if (!_enabled || amount == 0.0f || !std::isfinite(amount)) return false;
    ++_dispatching;
    collectInOrder(EventListener::Type::SCROLL);
    _event.reset();
    for (EventListener* base : _ordered) {
        auto* l = static_cast<ScrollListener*>(base);
        if (!canHear(l) || !l->onScroll) continue;
        _event.setCurrentTarget(l->_node);
        l->onScroll(location, amount, &_event);
        if (_event.isStopped()) break;
    }
    bool stopped = _event.isStopped();
    _ordered.clear();
    --_dispatching;
    compact();
    return stopped;
}

}  // namespace engine
