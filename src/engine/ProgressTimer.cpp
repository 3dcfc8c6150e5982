/*
 * Shows a share of a sprite according to a percentage, and animates that percentage with actions.
 * The sprite is retained but is not a child, so enter, exit and cleanup are passed on to it by
 * hand, and only while it has no parent of its own. The actions write through setPercentage(), and
 * the bar's cut is worked out from the percentage on demand.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    ProgressTimer* p = createAndInit<ProgressTimer>();
    p->setSprite(sprite);
    return p;
}

bool ProgressTimer::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

ProgressTimer::~ProgressTimer() {
    if (_sprite) _sprite->release();
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    // Retained before the old sprite is released, in case the old one holds the last reference to
    // the new.
    if (sprite) sprite->retain();
    if (_sprite) {
        if (isRunning() && _sprite->isRunning() && !_sprite->getParent()) _sprite->onExit();
        _sprite->release();
    }
    _sprite = sprite;
    setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
    if (_sprite && isRunning() && !_sprite->getParent() && !_sprite->isRunning())
        _sprite->onEnter();
}

// The sprite is drawn as part of this node, so it runs (and its actions
// move) exactly while this node does.
void ProgressTimer::onEnter() {
    Node::onEnter();
    if (_sprite && !_sprite->getParent() && !_sprite->isRunning()) _sprite->onEnter();
}

// Mirrors onEnter(): the sprite enters after this node and leaves before it.
void ProgressTimer::onExit() {
    if (_sprite && !_sprite->getParent() && _sprite->isRunning()) _sprite->onExit();
    Node::onExit();
}

void ProgressTimer::cleanup() {
    if (_sprite && !_sprite->getParent()) _sprite->cleanup();
    Node::cleanup();
}

void ProgressTimer::setPercentage(float percent) {
    // std::clamp would let NaN through, since its comparisons all come out false.
    if (std::isnan(percent)) percent = 0.0f;
    _percent = std::clamp(percent, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(Vec2 m) {
    _midpoint = {std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f)};
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
    _rate = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
}

Rect ProgressTimer::getBarRect() const {
    if (_type == Type::RADIAL) return {0, 0, 1, 1};
    float f = _percent / 100.0f;
    // Along an axis that grows, the extent is f of the whole, spread from the
    // midpoint in proportion to the room on each side; an axis that does not
    // grow stays whole.
    auto span = [f](float mid, float rate, float& lo, float& hi) {
        // At 25 percent with midpoint 0.5 and rate 1 the extent is 0.25, giving 0.375 to 0.625;
        // with rate 0 it stays 1, giving 0 to 1.
        float extent = 1.0f - rate + rate * f;
        lo = mid - mid * extent;
        hi = lo + extent;
    };
    float x0, x1, y0, y1;
    span(_midpoint.x, _rate.x, x0, x1);
    span(_midpoint.y, _rate.y, y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Actions

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    return createAndInit<ProgressFromTo>(duration, from, to);
}

bool ProgressFromTo::init(float duration, float from, float to) {
    initWithDuration(duration);
    _from = from;
    _to = to;
    return true;
}

void ProgressFromTo::update(float t) {
    // The end is set to _to itself, as the interpolation could miss it by a rounding error.
    if (auto* p = dynamic_cast<ProgressTimer*>(_target))
        p->setPercentage(t >= 1.0f ? _to : _from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(_duration, _from, _to);
}
ProgressFromTo* ProgressFromTo::reverse() const {
    return create(_duration, _to, _from);
}

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo();
    a->init(duration, 0.0f, percent);
    a->autorelease();
    return a;
}

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    // Read at each start, so a repeated run begins from the percentage held then; this replaces
    // the 0 passed by create().
    if (auto* p = dynamic_cast<ProgressTimer*>(target)) _from = p->getPercentage();
}

ProgressTo* ProgressTo::clone() const {
    return create(_duration, _to);
}

}  // namespace engine
