#pragma once
// Widgets: nodes that take taps. A Widget with touch enabled claims a touch
// that begins inside it, shows itself pressed while the finger stays inside,
// and reports a click when the finger lifts inside. Layout is a widget that
// groups others (a panel), optionally with a background colour and clipping.
//
// A touch reaches a widget only inside its content box and inside every
// clipping ancestor (a button scrolled out of a scroll view cannot be hit).
// A widget inside a scroll view hands its touch to the scroll view too: when
// the finger drags far enough the scroll view takes the touch over, and the
// widget's press is cancelled without a click.

#include <functional>

#include "engine/Node.h"

namespace engine {

class Touch;
class TouchListener;

class Widget : public Node {
public:
    DrawKind getDrawKind() const override { return DrawKind::WIDGET; }
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using ClickCallback = std::function<void(Ref* sender)>;
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    // Taps
    // Registers (or drops) the widget's touch listener. Off by default;
    // buttons and check boxes turn it on.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchListener != nullptr; }
    // A disabled widget ignores taps and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // Grey look without changing behaviour.
    void setBright(bool bright) { _bright = bright; }
    bool isBright() const { return _bright; }
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool highlighted);
    // On by default: a claimed touch goes no further back.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    // On by default: the touch is also offered to an enclosing scroll view.
    void setPropagateTouchEvents(bool propagate) { _propagate = propagate; }
    bool isPropagateTouchEvents() const { return _propagate; }

    // Replaces the click handler (an empty one removes it).
    void addClickEventListener(ClickCallback callback) { _onClick = std::move(callback); }
    void addTouchEventListener(TouchCallback callback) { _onTouch = std::move(callback); }

    // True when the world point is inside the content box and every clipping
    // ancestor.
    virtual bool hitTest(Vec2 worldPoint) const;

    // Size
    // A widget adapts its size to its picture unless told not to; then
    // setContentSize() holds.
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }

    // Clipping (used by Layout and ScrollView): children outside the box are
    // not drawn and cannot be touched.
    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const { return _clipping; }

    // Internal: a child widget's touch offered to this one; true takes the
    // touch over (the child's press is then cancelled).
    virtual bool interceptTouch(TouchEventType type, Widget* sender, Touch* touch);

protected:
    // Picture-based widgets call this when their picture changes.
    void adaptSize(Size pictureSize);
    virtual void onPressStateChanged() {}
    // After a click, before the handler (a check box toggles here).
    virtual void onClicked() {}
    // Every phase of a touch this widget claimed itself (a scroll view drags).
    virtual void onOwnTouch(TouchEventType /*type*/, Touch* /*touch*/) {}

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    void offerToParent(TouchEventType type, Touch* touch);
    void report(TouchEventType type);

    TouchListener* _touchListener = nullptr;  // retained by the dispatcher as well
    ClickCallback _onClick;
    TouchCallback _onTouch;
    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _swallowTouches = true;
    bool _propagate = true;
    bool _ignoreSize = false;
    bool _clipping = false;
    bool _touchTaken = false;  // a scroll view took the current touch over
};

// A panel: groups widgets; may fill its box with a colour and clip.
class Layout : public Widget {
public:
    DrawKind getDrawKind() const override { return DrawKind::LAYOUT; }
    enum class BackGroundColorType { NONE, SOLID };
    static Layout* create();
    // Panels lay out from their lower-left corner.
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type) { _bgType = type; }
    BackGroundColorType getBackGroundColorType() const { return _bgType; }
    void setBackGroundColor(Color3B color) { _bgColor = color; }
    Color3B getBackGroundColor() const { return _bgColor; }
    void setBackGroundColorOpacity(uint8_t opacity) { _bgOpacity = opacity; }
    uint8_t getBackGroundColorOpacity() const { return _bgOpacity; }

private:
    BackGroundColorType _bgType = BackGroundColorType::NONE;
    Color3B _bgColor;
    uint8_t _bgOpacity = 255;
};

}  // namespace engine
