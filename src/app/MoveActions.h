#pragma once
// The game's own timed moves, on the engine's interval actions, and the
// mirror of an easing kind.
//
//   ParabolicSpline1To  an arc from one point to another whose turning point
//                       is at a given height (pieces flying out of a blast)
//   ParabolicSpline2To  two half-parabolas meeting at an apex point
//   CircleTo            a sweep round a centre, clockwise for positive degrees
//
// None of them reads the target's position except CircleTo, which takes its
// radius and starting angle from where the target is when it starts. Each
// lands exactly on its end point at t = 1.

#include "engine/Action.h"
#include "engine/Ease.h"
#include "engine/Geometry.h"

// Within each family (sine, quadratic, cubic, quartic, quintic, exponential,
// circular, elastic, back, bounce) ease-in becomes ease-out and back again;
// linear, the in-out kinds and the rate kinds come back unchanged.
engine::TweenType reverseTweenType(engine::TweenType type);

// An arc y = A (x - h)^2 + k through `from` and `to`, its turning point at
// height `peakY`, at constant horizontal speed. With from.x equal to to.x the
// move is vertical: up (or down) to peakY and on to to.y at constant speed.
// A peak between the two heights has no such arc; the move then goes in a
// straight line, so a bad height never throws a piece off to infinity.
class ParabolicSpline1To : public engine::ActionInterval {
public:
    static ParabolicSpline1To* create(float duration, engine::Vec2 from, engine::Vec2 to,
                                      float peakY);
    bool initWithDuration(float duration, engine::Vec2 from, engine::Vec2 to, float peakY);

    void update(float t) override;
    ParabolicSpline1To* clone() const override;
    // From `to` back to `from`, same duration and peak.
    ParabolicSpline1To* reverse() const override;

    bool isVertical() const { return _vertical; }
    bool isStraight() const { return _straight; }

private:
    engine::Vec2 _from, _to;
    float _peakY = 0.0f;
    bool _vertical = false;
    bool _straight = false;
    // Arc: coefficient, apex x, apex height. Vertical: start, end, apex heights.
    float _a = 0.0f, _h = 0.0f, _k = 0.0f;
};

// From `from` to `apex` on one half-parabola, then to `to` on another; a half
// whose ends share an x or a y is a straight line instead.
class ParabolicSpline2To : public engine::ActionInterval {
public:
    static ParabolicSpline2To* create(float duration, engine::Vec2 from, engine::Vec2 to,
                                      engine::Vec2 apex);
    bool initWithDuration(float duration, engine::Vec2 from, engine::Vec2 to, engine::Vec2 apex);

    void update(float t) override;
    ParabolicSpline2To* clone() const override;
    // Swaps `from` and `to`, keeps the apex.
    ParabolicSpline2To* reverse() const override;

private:
    engine::Vec2 _from, _to, _apex;
    float _first = 0.0f, _second = 0.0f;
};

// Turns the target `sweep` degrees round `center` (positive: clockwise).
class CircleTo : public engine::ActionInterval {
public:
    static CircleTo* create(float duration, engine::Vec2 center, float sweep);
    bool initWithDuration(float duration, engine::Vec2 center, float sweep);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    CircleTo* clone() const override;
    // The same circle the other way round.
    CircleTo* reverse() const override;

    float getRadius() const { return _radius; }
    float getStartAngle() const { return _startAngle; }

private:
    engine::Vec2 _center, _start;
    float _sweep = 0.0f;
    float _radius = 0.0f;
    float _startAngle = 0.0f;
};
