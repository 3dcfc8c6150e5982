/*
 * Turns the four phases of a touch into press state, touch reports and clicks, and shares a
 * claimed touch with the widgets above. A listener that exists only while touch is enabled feeds
 * the phase handlers. Each handler runs the widget's own hook first; BEGAN is then reported before
 * it is offered upward, while later phases are offered first, so a takeover can silence the
 * report. Two flags link the phases: _touchTaken remembers a takeover, and _highlighted decides
 * whether a lift counts as a click.
 */
#include "engine/Widget.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Input.h"

namespace engine {

Widget* Widget::create() {
    return createAndInit<Widget>();
}

bool Widget::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

Widget::~Widget() {
    // The node's destructor unbinds the listener; only our reference is ours.
    if (_touchListener) _touchListener->release();
}

// Taps

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == isTouchEnabled()) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!enabled) {
        dispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
        return;
    }
    _touchListener = TouchListener::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(_swallowTouches);
    // The lambdas hold a bare this, so the listener is bound to this node below and goes when the
    // node does.
    _touchListener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    _touchListener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    _touchListener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    _touchListener->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
    dispatcher->addEventListener(_touchListener, this);
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    // Clearing the press also stops a pending click: if a touch handler disables the widget during
    // ENDED, report() then finds _highlighted false.
    if (!enabled) setHighlighted(false);
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    onPressStateChanged();
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::hitTest(Vec2 worldPoint) const {
    auto inside = [worldPoint](const Node* n) {
        Vec2 p = n->convertToNodeSpace(worldPoint);
        return Rect(Vec2::ZERO, n->getContentSize()).containsPoint(p);
    };
    if (!inside(this)) return false;
    // Each box is tested in its own node's space, and the walk goes up to the root, so one
    // clipping panel several levels up is enough to refuse the point.
    for (const Node* p = getParent(); p; p = p->getParent()) {
        auto* w = dynamic_cast<const Widget*>(p);
        if (w && w->isClippingEnabled() && !inside(w)) return false;
    }
    return true;
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    _ignoreSize = ignore;
}

void Widget::adaptSize(Size pictureSize) {
    if (!_ignoreSize) setContentSize(pictureSize);
}

// The nearest widget above node: plain nodes that group a scroll view's
// items (a row read from a scene file) pass touches on to it.
static Widget* widgetAbove(const Node* node) {
    for (Node* up = node->getParent(); up != nullptr; up = up->getParent())
        if (auto* widget = dynamic_cast<Widget*>(up)) return widget;
    return nullptr;
}

bool Widget::interceptTouch(TouchEventType type, Widget* sender, Touch* touch) {
    // A plain widget takes nothing itself but relays the offer upward with the original sender,
    // until an override answers or a widget with _propagate off ends the chain.
    if (Widget* parent = widgetAbove(this))
        if (_propagate) return parent->interceptTouch(type, sender, touch);
    return false;
}

// The touch

void Widget::report(TouchEventType type) {
    // The handler may drop the last other reference (a popup closing).
    RefPtr<Widget> keep(this);
    if (_onTouch) {
        // Calls a copy, because the handler may replace _onTouch and so destroy the function that
        // is still running.
        auto handler = _onTouch;
        handler(this, type);
    }
    // Tested after the touch handler, which may have cleared the press. The press is dropped
    // before the click, so the click handlers see the widget released.
    if (type == TouchEventType::ENDED && !_touchTaken && _highlighted) {
        setHighlighted(false);
        onClicked();
        if (_onClick) {
            auto handler = _onClick;
            handler(this);
        }
    }
}

void Widget::offerToParent(TouchEventType type, Touch* touch) {
    if (!_propagate) return;
    Widget* parent = widgetAbove(this);
    // The parent is asked before _touchTaken is tested, so it keeps receiving the phases of a
    // touch it already took, while the cancel is reported only once.
    if (parent && parent->interceptTouch(type, this, touch) && !_touchTaken) {
        _touchTaken = true;
        setHighlighted(false);
        report(TouchEventType::CANCELED);
    }
}

bool Widget::onTouchBegan(Touch* touch) {
    if (!_enabled || !isVisibleInTree() || !hitTest(touch->getLocation())) return false;
    // Handlers may detach this widget; it must outlive the rest of the step.
    RefPtr<Widget> keep(this);
    _touchTaken = false;
    setHighlighted(true);
    onOwnTouch(TouchEventType::BEGAN, touch);
    report(TouchEventType::BEGAN);
    offerToParent(TouchEventType::BEGAN, touch);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    RefPtr<Widget> keep(this);
    onOwnTouch(TouchEventType::MOVED, touch);
    offerToParent(TouchEventType::MOVED, touch);
    if (_touchTaken) return;
    // Sliding out drops the press and sliding back restores it, so a lift outside gives no click.
    setHighlighted(_enabled && hitTest(touch->getLocation()));
    report(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    RefPtr<Widget> keep(this);
    onOwnTouch(TouchEventType::ENDED, touch);
    offerToParent(TouchEventType::ENDED, touch);
    if (_touchTaken) {
        _touchTaken = false;
        return;
    }
    // Must come before the press is cleared, since report() needs _highlighted to recognise a
    // click.
    report(TouchEventType::ENDED);
    setHighlighted(false);
}

void Widget::onTouchCancelled(Touch* touch) {
    RefPtr<Widget> keep(this);
    onOwnTouch(TouchEventType::CANCELED, touch);
    offerToParent(TouchEventType::CANCELED, touch);
    // A widget whose touch was taken has already reported CANCELED in offerToParent(), so it must
    // not do so again.
    bool taken = _touchTaken;
    _touchTaken = false;
    setHighlighted(false);
    if (!taken) report(TouchEventType::CANCELED);
}

// Layout

Layout* Layout::create() {
    return createAndInit<Layout>();
}

bool Layout::init() {
    Widget::init();
    setAnchorPoint(Vec2::ZERO);
    return true;
}

}  // namespace engine
