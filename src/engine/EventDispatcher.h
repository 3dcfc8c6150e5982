#pragma once
// Delivers touches and keys to listeners, front to back by scene-graph order:
// the node drawn last hears first (higher z-order before lower, later
// siblings before earlier, children before their parent when the children
// draw on top). Several listeners of one node hear in the order they were
// added. Owned by the Director.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Input.h"

namespace engine {

class Node;

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Binds the listener to the node and retains it. Null arguments or a
    // listener that is already bound are refused with a logged line.
    void addEventListener(EventListener* listener, Node* node);
    // Unbinds and releases; safe inside a handler (the listener hears
    // nothing more). Not bound: nothing happens.
    void removeEventListener(EventListener* listener);
    // Every listener of the node (and, with recursive, of its subtree).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    // Pauses stack: a listener paused twice (a popup over a popup over the
    // same screen) hears again only after two resumes, so closing the top
    // popup leaves the screen under the other one deaf. A resume without a
    // pause does nothing.
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    size_t getListenerCount() const { return _listeners.size(); }

    // Turns all delivery off and on (off during scene transitions).
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // One touch at a time: a BEGAN while a touch is down cancels the old one
    // first. Moves and ends without a touch down are ignored. A claimer that
    // stops hearing while it holds the touch (paused, disabled, off screen)
    // is told the touch was cancelled and hears no more of it. Returns true
    // when some listener claimed (BEGAN) or heard (others) the touch.
    bool dispatchTouch(TouchPhase phase, Vec2 location);
    // Returns true when a handler stopped the event.
    bool dispatchKey(KeyCode key, bool pressed);
    // Front to back like keys; returns true when a handler stopped it. A
    // zero or non-finite amount reaches nobody.
    bool dispatchScroll(Vec2 location, float amount);
    bool isTouchDown() const { return _touchDown; }

private:
    void collectInOrder(EventListener::Type type);
    bool appendDrawKey(Node* node, const Node* scene);
    bool canHear(const EventListener* listener) const;
    void forSubtree(Node* node, bool recursive, void (*apply)(EventDispatcher*, EventListener*));
    void compact();

    std::vector<EventListener*> _listeners;
    std::vector<EventListener*> _ordered;  // scratch for one dispatch
    // Scratch of one dispatch: the listening nodes met, their places in
    // drawing order (spans of _keys), and the listeners with sort keys (the
    // node's entry in _walk, then the listener's registration).
    struct Place {
        size_t from;
        size_t length;
    };
    std::vector<Node*> _walk;
    std::vector<uint32_t> _keys;
    std::vector<Place> _places;
    std::vector<std::pair<uint64_t, EventListener*>> _sorting;
    Touch _touch;
    Event _event;
    int _nextTouchId = 0;
    int _dispatching = 0;
    bool _touchDown = false;
    bool _enabled = true;
    bool _dirty = false;
};

}  // namespace engine
