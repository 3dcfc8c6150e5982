#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Input.h"

namespace engine {

namespace {
// Share of the velocity left after one second of coasting.
constexpr float kFrictionPerSecond = 0.02f;
// Below this speed (units a second) coasting stops.
constexpr float kStopSpeed = 10.0f;
// Share of the distance past an end that springing back covers per second.
constexpr float kSpringPerSecond = 0.9999f;
}  // namespace

ScrollView* ScrollView::create() {
    return createAndInit<ScrollView>();
}

bool ScrollView::init() {
    Layout::init();
    setClippingEnabled(true);
    setTouchEnabled(true);
    _inner = Layout::create();
    addChild(_inner);
    scheduleUpdate();
    auto* wheel = ScrollListener::create();
    wheel->onScroll = [this](Vec2 at, float amount, Event* event) {
        Vec2 p = convertToNodeSpace(at);
        if (!Rect(Vec2::ZERO, getViewSize()).containsPoint(p) || _direction == Direction::NONE)
            return;
        scrollByWheel(amount);
        event->stopPropagation();
    };
    Director::getInstance()->getEventDispatcher()->addEventListener(wheel, this);
    return true;
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // A removal with cleanup dropped the schedule; a view put back moves again.
    scheduleUpdate();
}

// Set-up

void ScrollView::setInnerContainerSize(Size size) {
    Size view = getViewSize();
    _inner->setContentSize({std::max(size.width, view.width), std::max(size.height, view.height)});
    Vec2 before = getContentOffset();
    _inner->setPosition(clampOffset(before));
    reportScroll(before);
}

Size ScrollView::getInnerContainerSize() const {
    return _inner->getContentSize();
}

// Position

Vec2 ScrollView::getContentOffset() const {
    return _inner->getPosition();
}

Vec2 ScrollView::getMinOffset() const {
    Size view = getViewSize(), inner = getInnerContainerSize();
    return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

Vec2 ScrollView::clampOffset(Vec2 o) const {
    Vec2 lo = getMinOffset();
    return {std::clamp(o.x, lo.x, 0.0f), std::clamp(o.y, lo.y, 0.0f)};
}

Vec2 ScrollView::restrict(Vec2 v) const {
    switch (_direction) {
        case Direction::VERTICAL:
            return {0.0f, v.y};
        case Direction::HORIZONTAL:
            return {v.x, 0.0f};
        case Direction::BOTH:
            return v;
        case Direction::NONE:
            break;
    }
    return Vec2::ZERO;
}

void ScrollView::setContentOffset(Vec2 offset) {
    Vec2 before = getContentOffset();
    _inner->setPosition(offset);
    reportScroll(before);
}

void ScrollView::jumpToPercentVertical(float percent) {
    if (std::isnan(percent)) return;
    _autoScrolling = _moving = false;
    float lo = getMinOffset().y;
    float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    setContentOffset({getContentOffset().x, lo - lo * p});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    if (std::isnan(percent)) return;
    _autoScrolling = _moving = false;
    float lo = getMinOffset().x;
    float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // 0 shows the left end (offset 0), 100 the right end.
    setContentOffset({lo * p, getContentOffset().y});
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    if (std::isnan(percent)) return;
    float lo = getMinOffset().y;
    float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    _autoFrom = getContentOffset();
    _autoTo = {_autoFrom.x, lo - lo * p};
    _autoTime = 0.0f;
    _autoDuration = std::max(0.0f, seconds);
    _autoAttenuated = attenuated;
    _autoScrolling = true;
    _moving = false;
}

void ScrollView::scrollByWheel(float notches) {
    if (_touching || _direction == Direction::NONE || !std::isfinite(notches)) return;
    // Coasting from speed v covers v / ln(1 / friction) units.
    const float speed = notches * WHEEL_STEP * std::log(1.0f / kFrictionPerSecond);
    // A vertical list shows what is above by moving its content down; a
    // horizontal one shows the right end by moving it left.
    Vec2 push = _direction == Direction::HORIZONTAL ? Vec2(-speed, 0.0f) : Vec2(0.0f, -speed);
    // A wheel turned against the glide stops it first instead of fighting it.
    if (_velocity.x * push.x + _velocity.y * push.y < 0.0f) _velocity = Vec2::ZERO;
    _velocity += push;
    _autoScrolling = false;
    _moving = true;
}

void ScrollView::emit(EventType type) {
    if (_onEvent) {
        auto handler = _onEvent;
        handler(this, type);
    }
}

void ScrollView::reportScroll(Vec2 before) {
    Vec2 now = getContentOffset();
    if (now == before) return;
    RefPtr<ScrollView> keep(this);
    Vec2 lo = getMinOffset();
    if (now.y <= lo.y && before.y > lo.y) emit(EventType::SCROLL_TO_TOP);
    if (now.y >= 0.0f && before.y < 0.0f) emit(EventType::SCROLL_TO_BOTTOM);
    if (now.x >= 0.0f && before.x < 0.0f) emit(EventType::SCROLL_TO_LEFT);
    if (now.x <= lo.x && before.x > lo.x) emit(EventType::SCROLL_TO_RIGHT);
    emit(EventType::SCROLLING);
    emit(EventType::CONTAINER_MOVED);
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::moveBy(Vec2 delta, bool rubberBand) {
    Vec2 target = getContentOffset() + restrict(delta);
    if (!_bounce) {
        target = clampOffset(target);
    } else if (rubberBand) {
        // Past an end the content follows the finger at half speed.
        Vec2 inside = clampOffset(getContentOffset());
        Vec2 clamped = clampOffset(target);
        target = clamped + (target - clamped) * 0.5f + (getContentOffset() - inside) * 0.5f;
    }
    setContentOffset(target);
}

// Touches (its own listener, or a child widget's touch offered to it)

void ScrollView::touchBegan(Touch* touch) {
    _touching = true;
    _dragging = false;
    _moving = false;
    _autoScrolling = false;
    _touchStart = touch->getLocation();
    _lastTouchId = touch->getId();
    _lastTouchLocation = touch->getLocation();
    _velocity = Vec2::ZERO;
    _frameDelta = Vec2::ZERO;
    _lastMoveTime = _clock;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!_touching || _direction == Direction::NONE) return;
    // One move can arrive twice: from a child that let the touch through
    // and from the view's own listener. Count it once.
    if (touch->getId() == _lastTouchId && touch->getLocation() == _lastTouchLocation) return;
    _lastTouchId = touch->getId();
    _lastTouchLocation = touch->getLocation();
    if (!_dragging) {
        if (restrict(touch->getLocation() - _touchStart).length() < DRAG_THRESHOLD) return;
        _dragging = true;
    }
    Vec2 delta = restrict(touch->getDelta());
    // Speed is sampled once a frame from all the moves of that frame, so a
    // platform that sends many moves a frame does not fake a fast fling.
    _frameDelta += delta;
    _lastMoveTime = _clock;
    moveBy(delta, true);
}

void ScrollView::touchEnded() {
    if (!_touching) return;
    _touching = false;
    bool wasDragging = _dragging;
    _dragging = false;
    sampleVelocity(_lastDt);
    // A finger that stopped before lifting leaves no speed behind.
    if (_clock - _lastMoveTime > 0.1) _velocity = Vec2::ZERO;
    if (!_inertia || !wasDragging) _velocity = Vec2::ZERO;
    _moving =
        _velocity.length() > kStopSpeed || clampOffset(getContentOffset()) != getContentOffset();
}

bool ScrollView::interceptTouch(TouchEventType type, Widget* sender, Touch* touch) {
    if (sender == this) return false;
    switch (type) {
        case TouchEventType::BEGAN:
            touchBegan(touch);
            return false;
        case TouchEventType::MOVED:
            touchMoved(touch);
            return _dragging;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            touchEnded();
            return false;
    }
    return false;
}

void ScrollView::onOwnTouch(TouchEventType type, Touch* touch) {
    switch (type) {
        case TouchEventType::BEGAN:
            touchBegan(touch);
            break;
        case TouchEventType::MOVED:
            touchMoved(touch);
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            touchEnded();
            break;
    }
}

// Motion

void ScrollView::sampleVelocity(float dt) {
    if (dt > 0.0f) _velocity = _velocity * 0.5f + (_frameDelta / dt) * 0.5f;
    _frameDelta = Vec2::ZERO;
}

void ScrollView::update(float dt) {
    _clock += dt;
    if (dt > 0.0f) _lastDt = dt;
    if (_touching) {
        if (_dragging) sampleVelocity(dt);
        return;
    }
    if (_autoScrolling) {
        _autoTime += dt;
        float t = _autoDuration > 0.0f ? std::min(1.0f, _autoTime / _autoDuration) : 1.0f;
        float k = _autoAttenuated ? 1.0f - std::pow(1.0f - t, 3.0f) : t;
        Vec2 before = getContentOffset();
        _inner->setPosition(t >= 1.0f ? _autoTo : _autoFrom + (_autoTo - _autoFrom) * k);
        reportScroll(before);
        if (t >= 1.0f) {
            _autoScrolling = false;
            emit(EventType::AUTOSCROLL_ENDED);
        }
        return;
    }
    if (!_moving || _touching) return;
    Vec2 before = getContentOffset();
    Vec2 inside = clampOffset(before);
    if (before != inside) {
        // Past an end: spring back, fast at first.
        float keep = std::pow(1.0f - kSpringPerSecond, dt);
        Vec2 next = inside + (before - inside) * keep;
        if ((next - inside).length() < 0.5f) next = inside;
        _velocity = Vec2::ZERO;
        _inner->setPosition(next);
        reportScroll(before);
        if (next == inside) {
            _moving = false;
            if (inside.y == 0.0f && before.y > 0.0f) emit(EventType::BOUNCE_BOTTOM);
            if (inside.y == getMinOffset().y && before.y < inside.y) emit(EventType::BOUNCE_TOP);
        }
        return;
    }
    Vec2 next = before + _velocity * dt;
    _velocity = _velocity * std::pow(kFrictionPerSecond, dt);
    if (!_bounce) {
        Vec2 clamped = clampOffset(next);
        if (clamped != next) _velocity = Vec2::ZERO;
        next = clamped;
    }
    _inner->setPosition(next);
    reportScroll(before);
    if (_velocity.length() < kStopSpeed && clampOffset(next) == next) _moving = false;
}

}  // namespace engine
