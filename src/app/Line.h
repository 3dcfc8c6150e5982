#pragma once
// Line: an infinite line through two points, for distances and
// intersections. Positions along it are a parameter t: point(t) =
// start + t * (end - start), so t = 0 at start and t = 1 at end.
// Every out-parameter is optional (null) and written only on success.

#include "app/Math.h"

class Line {
public:
    FloatVec2 start;
    FloatVec2 end;

    constexpr Line() = default;
    constexpr Line(FloatVec2 s, FloatVec2 e) : start(s), end(e) {}

    // The point at parameter t.
    FloatVec2 pointAt(float t) const { return start + (end - start) * t; }

    // Distance from point to the line; t receives the foot of the
    // perpendicular. A zero-length line gives 0 and leaves t alone.
    float distanceFrom(FloatVec2 point, float* t = nullptr) const;

    // True when the two lines cross: s on this line, t on other. False when
    // either line has equal end points or they are parallel (or coincide).
    bool intersectWithLine(const Line& other, float* s, float* t) const;
    // As above; point receives the crossing.
    bool intersectWithLine(const Line& other, FloatVec2* point) const;

    // True when the line meets the circle; t1 <= t2, equal for a tangent.
    bool intersectWithCircle(FloatVec2 center, float radius, float* t1, float* t2) const;
    // As above; p1 and p2 receive the two points.
    bool intersectWithCircle(FloatVec2 center, float radius, FloatVec2* p1, FloatVec2* p2) const;
};
