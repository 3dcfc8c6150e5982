#pragma once
// Input events and listeners: one touch at a time, keys, and the mouse
// wheel (or a touchpad's two-finger scroll).
//
// A listener is bound to a node (EventDispatcher::addEventListener) and
// hears events only while its node is active (in the running scene and not
// paused) and the listener itself is enabled and not paused. Locations are
// world (design) coordinates.

#include <cstdint>
#include <functional>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Node;

// clang-format off
enum class KeyCode : uint16_t {
    KEY_NONE,
    KEY_BACK,  // the phone's back key; desktops send KEY_ESCAPE
    KEY_ESCAPE,
    KEY_BACKSPACE,
    KEY_ENTER,
    KEY_SPACE,
    KEY_TAB,
    KEY_LEFT_ARROW,
    KEY_RIGHT_ARROW,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
    KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
    KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
    KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11,
    KEY_F12,
};
// clang-format on

// True for the keys that mean "go back": the back key, escape and backspace.
constexpr bool isBackKey(KeyCode key) {
    return key == KeyCode::KEY_BACK || key == KeyCode::KEY_ESCAPE || key == KeyCode::KEY_BACKSPACE;
}
// The digit of KEY_0 ... KEY_9, or -1.
constexpr int keyDigit(KeyCode key) {
    int k = static_cast<int>(key) - static_cast<int>(KeyCode::KEY_0);
    return k >= 0 && k <= 9 ? k : -1;
}

// One finger on the screen.
class Touch {
public:
    int getId() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }

    // Used by the dispatcher.
    void begin(int id, Vec2 location) {
        _id = id;
        _location = _previous = _start = location;
    }
    void moveTo(Vec2 location) {
        _previous = _location;
        _location = location;
    }

private:
    int _id = 0;
    Vec2 _location, _previous, _start;
};

// Passed with every event; a handler stops it from reaching later listeners.
class Event {
public:
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the listener being called.
    Node* getCurrentTarget() const { return _currentTarget; }

    void reset() {
        _stopped = false;
        _currentTarget = nullptr;
    }
    void setCurrentTarget(Node* node) { _currentTarget = node; }

private:
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class EventListener : public Ref {
public:
    enum class Type { TOUCH, KEY, SCROLL };

    Type getType() const { return _type; }
    Node* getNode() const { return _node; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Paused by at least one pause not yet resumed.
    bool isPaused() const { return _pauseCount > 0; }
    bool isRegistered() const { return _node != nullptr; }

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;
    Type _type;
    Node* _node = nullptr;  // plain: the node's destructor removes its listeners
    bool _enabled = true;
    uint16_t _pauseCount = 0;  // pauses stack: nested popups each pause once
    bool _claimed = false;     // holds the current touch
};

// Single-touch listener. onTouchBegan returns true to claim the touch: only
// claimers hear its moves and its end. With swallowing on, a claimed touch
// reaches no listener behind this one.
class TouchListener : public EventListener {
public:
    static TouchListener* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }

    TouchListener() : EventListener(Type::TOUCH) {}

private:
    bool _swallow = false;
};

class KeyListener : public EventListener {
public:
    static KeyListener* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
    KeyListener() : EventListener(Type::KEY) {}
};

// Mouse wheel. `amount` is in wheel notches, positive when the wheel turns
// away from the player (the content is asked to move down, showing what is
// above); a touchpad gives fractions. `location` is the pointer in world
// coordinates, so a listener can ignore scrolls outside its node.
class ScrollListener : public EventListener {
public:
    static ScrollListener* create();

    std::function<void(Vec2 location, float amount, Event*)> onScroll;
    ScrollListener() : EventListener(Type::SCROLL) {}
};

}  // namespace engine
