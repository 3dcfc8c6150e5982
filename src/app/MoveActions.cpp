/*
 * Moves a node along parabolas and circular arcs, computing its position afresh from the time
 * fraction on every update, so no error builds up between frames. The parabola actions fix both
 * ends and their curve coefficients at creation, while the circle action reads its start from the
 * node when it is started. Clones and reverses are built again from the creation arguments, never
 * from progress made.
 */
#include "app/MoveActions.h"

#include <cmath>

#include "app/Math.h"
#include "engine/Node.h"

using engine::TweenType;
using engine::Vec2;

// The two rate curves keep their type under reversal; every other type is handed to the engine's
// mirroring.
TweenType reverseTweenType(TweenType type) {
    switch (type) {
        case TweenType::RATE_IN:
        case TweenType::RATE_OUT:
            return type;
        default:
            return engine::mirrorTween(type);
    }
}

// ParabolicSpline1To

ParabolicSpline1To* ParabolicSpline1To::create(float duration, Vec2 from, Vec2 to, float peakY) {
    auto* a = new ParabolicSpline1To();
    a->initWithDuration(duration, from, to, peakY);
    a->autorelease();
    return a;
}

// Fits y = a(x - h)^2 + k through both ends with k = peakY, which may lie above or below them. A
// peak strictly between the end heights admits no such turn between the ends, so the move falls
// back to a straight line.
bool ParabolicSpline1To::initWithDuration(float duration, Vec2 from, Vec2 to, float peakY) {
    ActionInterval::initWithDuration(duration);
    _from = from;
    _to = to;
    _peakY = peakY;
    _vertical = from.x == to.x;
    _straight = false;
    float y0 = from.y, y1 = to.y, k = peakY;
    if (_vertical) {
        // With equal x there is no parabola, so _a and _h hold the start and end heights here
        // instead of coefficients; update() must test _vertical before using them.
        _a = y0;
        _h = y1;
        _k = k;
        // No turning point beyond the ends: nothing to go up to.
        _straight = (k - y0) * (k - y1) < 0.0f || 2.0f * k - y0 - y1 == 0.0f;
        return true;
    }
    if (y0 == k) {
        // The arc turns at its start.
        _h = from.x;
        _k = k;
        _a = (y1 - k) / ((to.x - from.x) * (to.x - from.x));
        return true;
    }
    float r = (y1 - k) / (y0 - k);
    if (!(r >= 0.0f)) {
        _straight = true;
        return true;
    }
    // Equal curvature on both sides makes s the ratio of the horizontal distances to the turning
    // point. From (0, 0) to (30, 75) with peak 100: r = 0.25, s = 0.5, h = 20 and a = -0.25.
    float s = std::sqrt(r);
    _h = (s * from.x + to.x) / (1.0f + s);
    _k = k;
    _a = (y0 - k) / ((from.x - _h) * (from.x - _h));
    return true;
}

void ParabolicSpline1To::update(float t) {
    if (!_target) return;
    // Lands on the exact end instead of a rounded curve value; a fraction above 1 stops there too.
    if (t >= 1.0f) {
        _target->setPosition(_to);
        return;
    }
    // Must come before the vertical case, whose total can be zero when this flag is set.
    if (_straight) {
        _target->setPosition(_from + (_to - _from) * t);
        return;
    }
    if (_vertical) {
        float y0 = _a, y1 = _h, k = _k;
        // Signed length of the way to the peak and back, covered at constant speed. Heights 0 to
        // 60 with peak 100 give total 140: the turn comes at t = 0.714, and t = 0.5 is at height
        // 70.
        float total = 2.0f * k - y0 - y1;
        float rise = (k - y0) / total;
        float y = t < rise ? y0 + total * t : k - (t - rise) * total;
        _target->setPosition(_from.x, y);
        return;
    }
    float x = _from.x + (_to.x - _from.x) * t;
    _target->setPosition(x, _a * (x - _h) * (x - _h) + _k);
}

ParabolicSpline1To* ParabolicSpline1To::clone() const {
    return create(_duration, _from, _to, _peakY);
}

ParabolicSpline1To* ParabolicSpline1To::reverse() const {
    return create(_duration, _to, _from, _peakY);
}

// ParabolicSpline2To

ParabolicSpline2To* ParabolicSpline2To::create(float duration, Vec2 from, Vec2 to, Vec2 apex) {
    auto* a = new ParabolicSpline2To();
    a->initWithDuration(duration, from, to, apex);
    a->autorelease();
    return a;
}

bool ParabolicSpline2To::initWithDuration(float duration, Vec2 from, Vec2 to, Vec2 apex) {
    ActionInterval::initWithDuration(duration);
    _from = from;
    _to = to;
    _apex = apex;
    // Zero marks a half that runs straight: the fit would divide by zero with equal x, and is flat
    // with equal y.
    auto coefficient = [&apex](Vec2 p) {
        if (p.x == apex.x || p.y == apex.y) return 0.0f;
        return (p.y - apex.y) / ((p.x - apex.x) * (p.x - apex.x));
    };
    _first = coefficient(from);
    _second = coefficient(to);
    return true;
}

void ParabolicSpline2To::update(float t) {
    if (!_target) return;
    if (t >= 1.0f) {
        _target->setPosition(_to);
        return;
    }
    // Each half takes half the time, whatever its length. From (0, 0) to apex (10, 100), _first is
    // -1, so t = 0.25 gives x = 5 and y = 75.
    if (t <= 0.5f) {
        float u = 2.0f * t;
        float x = _from.x + (_apex.x - _from.x) * u;
        float y = _first != 0.0f ? _first * (x - _apex.x) * (x - _apex.x) + _apex.y
                                 : _from.y + (_apex.y - _from.y) * u;
        _target->setPosition(x, y);
        return;
    }
    float u = 2.0f * t - 1.0f;
    float x = _apex.x + (_to.x - _apex.x) * u;
    float y = _second != 0.0f ? _second * (x - _apex.x) * (x - _apex.x) + _apex.y
                              : _apex.y + (_to.y - _apex.y) * u;
    _target->setPosition(x, y);
}

ParabolicSpline2To* ParabolicSpline2To::clone() const {
    return create(_duration, _from, _to, _apex);
}

ParabolicSpline2To* ParabolicSpline2To::reverse() const {
    return create(_duration, _to, _from, _apex);
}

// CircleTo

CircleTo* CircleTo::create(float duration, Vec2 center, float sweep) {
    auto* a = new CircleTo();
    a->initWithDuration(duration, center, sweep);
    a->autorelease();
    return a;
}

bool CircleTo::initWithDuration(float duration, Vec2 center, float sweep) {
    ActionInterval::initWithDuration(duration);
    _center = center;
    _sweep = sweep;
    return true;
}

// Radius and angle come from where the node stands now, so one action run from different places
// traces different circles around the same center.
void CircleTo::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
    _radius = _center.distance(_start);
    _startAngle = Math::getRotation(FloatVec2(_center), FloatVec2(_start));
}

void CircleTo::update(float t) {
    if (!_target) return;
    // Whole turns end exactly where they began, not a rounding away.
    if (t >= 1.0f && std::fmod(_sweep, 360.0f) == 0.0f) {
        _target->setPosition(_start);
        return;
    }
    // Angles count clockwise from up, hence the 90 - angle for cos and sin. A start straight above
    // the center with a sweep of 90 ends directly to its right.
    float angle = _startAngle + _sweep * t;
    float theta = (90.0f - angle) * Math::PI / 180.0f;
    _target->setPosition(_center.x + _radius * std::cos(theta),
                         _center.y + _radius * std::sin(theta));
}

CircleTo* CircleTo::clone() const {
    return create(_duration, _center, _sweep);
}

// Retraces the arc only if it starts where the forward move ended.
CircleTo* CircleTo::reverse() const {
    return create(_duration, _center, -_sweep);
}
