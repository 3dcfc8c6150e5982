#pragma once
// ScrollView: a clipped window onto a larger inner container that the
// player drags. Put the scrolled content into getInnerContainer().
//
// The content offset is the inner container's position in the view: (0, 0)
// shows the container's lower-left corner at the view's lower-left corner,
// and a vertical list scrolls up through offsets from 0 down to
// view height - container height (negative). Percentages run from 0 at that
// top end to 100 at the bottom (offset 0).
//
// A drag starts once the finger has moved 8 units; a drag that starts on a
// button inside the view takes the touch over from the button (no click).
// After the finger lifts, inertia carries the content on and slows it down;
// with bouncing on, content dragged past an end springs back, otherwise it
// stops at the end. The mouse wheel over the view throws the content the
// same way: each notch adds speed that coasts about WHEEL_STEP units, so
// quick notches add up and the content glides rather than jumps. Every change of the offset is
// reported to the delegate and the event listener. Motion runs in the view's update, so it pauses
// with the view.

#include <functional>

#include "engine/Widget.h"

namespace engine {

class ScrollView;

// Receives every scroll. The delegate is not retained: it must outlive the
// view or be cleared (the usual delegate is the layer holding the view).
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
};

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        AUTOSCROLL_ENDED,
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;
    static constexpr float DRAG_THRESHOLD = 8.0f;
    // Design units one wheel notch carries the content.
    static constexpr float WHEEL_STEP = 160.0f;

    static ScrollView* create();
    bool init() override;
    void onEnter() override;

    // Set-up
    void setViewSize(Size size) { setContentSize(size); }
    Size getViewSize() const { return getContentSize(); }
    void setDirection(Direction d) { _direction = d; }
    Direction getDirection() const { return _direction; }
    Layout* getInnerContainer() const { return _inner; }
    // Never smaller than the view; the offset is pulled back into range.
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const;
    void setBounceEnabled(bool enabled) { _bounce = enabled; }
    bool isBounceEnabled() const { return _bounce; }
    void setInertiaScrollEnabled(bool enabled) { _inertia = enabled; }
    bool isInertiaScrollEnabled() const { return _inertia; }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    void addEventListener(EventCallback callback) { _onEvent = std::move(callback); }

    // Position
    // Moves the container at once, without clamping (callers that want the
    // content in range use the jumps). Reports a scroll when it changed.
    void setContentOffset(Vec2 offset);
    Vec2 getContentOffset() const;
    // The lowest offsets allowed (the top/right end); the highest is (0, 0).
    Vec2 getMinOffset() const;
    // Jumps: clamped, immediate, any motion stops.
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToTop() { jumpToPercentVertical(0.0f); }
    void jumpToBottom() { jumpToPercentVertical(100.0f); }
    // Glides there in `seconds` (attenuated: slowing towards the end).
    void scrollToPercentVertical(float percent, float seconds, bool attenuated = true);
    void stopAutoScroll() { _autoScrolling = false; }
    // Throws the content by wheel notches (positive: towards the top end,
    // or the right end of a horizontal view). Ignored while a finger holds
    // the content, without a direction, and for non-finite amounts.
    void scrollByWheel(float notches);
    bool isAutoScrolling() const { return _autoScrolling; }
    bool isDragging() const { return _dragging; }
    // Dragging, gliding, carried by inertia or springing back.
    bool isScrolling() const { return _dragging || _autoScrolling || _moving; }

    void update(float dt) override;
    bool interceptTouch(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    void onOwnTouch(TouchEventType type, Touch* touch) override;

private:
    void touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded();
    void sampleVelocity(float dt);
    void moveBy(Vec2 delta, bool rubberBand);
    Vec2 clampOffset(Vec2 offset) const;
    Vec2 restrict(Vec2 v) const;
    void reportScroll(Vec2 before);
    void emit(EventType type);

    Layout* _inner = nullptr;  // a child
    ScrollViewDelegate* _delegate = nullptr;
    EventCallback _onEvent;
    Direction _direction = Direction::VERTICAL;
    bool _bounce = false;
    bool _inertia = true;
    // Touch
    bool _touching = false;
    bool _dragging = false;
    Vec2 _touchStart;
    Vec2 _velocity;
    double _clock = 0.0;
    double _lastMoveTime = 0.0;
    Vec2 _frameDelta;  // moves of the current frame, not yet in the speed
    float _lastDt = 1.0f / 60.0f;
    int _lastTouchId = -1;
    Vec2 _lastTouchLocation;
    // Motion after the touch
    bool _moving = false;
    bool _autoScrolling = false;
    Vec2 _autoFrom, _autoTo;
    float _autoTime = 0.0f, _autoDuration = 0.0f;
    bool _autoAttenuated = true;
};

}  // namespace engine
