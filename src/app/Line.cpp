/*
 * Works in parameters along the infinite line and turns them into points only at the end. The
 * overloads that return parameters do the solving; the distance query and the point overloads call
 * them, so degenerate input is rejected in one place for each kind of crossing.
 */
#include "app/Line.h"

#include <cmath>

float Line::distanceFrom(FloatVec2 point, float* t) const {
    const FloatVec2 d = end - start;
    // The direction turned by 90 degrees and laid through the point; it meets this line where the
    // distance is shortest.
    const Line normal(point, point + FloatVec2(-d.y, d.x));
    float s = 0.0f;
    float u = 0.0f;
    if (!intersectWithLine(normal, &s, &u)) return 0.0f;
    if (t != nullptr) *t = s;
    const FloatVec2 foot = start + d * s;
    const FloatVec2 gap = point - foot;
    return std::sqrt(gap.dot(gap));
}

bool Line::intersectWithLine(const Line& other, float* s, float* t) const {
    if (start == end || other.start == other.end) return false;
    const FloatVec2 d1 = end - start;
    const FloatVec2 d2 = other.end - other.start;
    const FloatVec2 w = start - other.start;
    // Cross product of the two directions, zero when they are parallel. The comparison is exact,
    // so nearly parallel lines still pass and can give huge parameters.
    const float den = d2.y * d1.x - d2.x * d1.y;
    if (den == 0.0f) return false;
    if (s != nullptr) *s = (d2.x * w.y - d2.y * w.x) / den;
    if (t != nullptr) *t = (d1.x * w.y - d1.y * w.x) / den;
    return true;
}

bool Line::intersectWithLine(const Line& other, FloatVec2* point) const {
    float s = 0.0f;
    if (!intersectWithLine(other, &s, nullptr)) return false;
    if (point != nullptr) *point = start + (end - start) * s;
    return true;
}

bool Line::intersectWithCircle(FloatVec2 center, float radius, float* t1, float* t2) const {
    const FloatVec2 d = end - start;
    const FloatVec2 f = start - center;
    const double a = static_cast<double>(d.dot(d));
    const double b = static_cast<double>(d.dot(f));
    const double c = static_cast<double>(d.x) * f.y - static_cast<double>(d.y) * f.x;
    // From (0, 0) to (10, 0) with center (5, 3) and radius 5: a = 100, b = -50, c = -30, disc =
    // 1600, so t is 0.1 and 0.9.
    const double disc = static_cast<double>(radius) * radius * a - c * c;
    // A zero-length line has a = 0 and so disc = 0: it "touches" nowhere
    // sensible, and dividing by a would give NaN.
    if (disc < 0.0 || a == 0.0) return false;
    const double root = std::sqrt(disc);
    if (t1 != nullptr) *t1 = static_cast<float>((-b - root) / a);
    if (t2 != nullptr) *t2 = static_cast<float>((-b + root) / a);
    return true;
}

bool Line::intersectWithCircle(FloatVec2 center, float radius, FloatVec2* p1, FloatVec2* p2) const {
    float t1 = 0.0f;
    float t2 = 0.0f;
    if (!intersectWithCircle(center, radius, &t1, &t2)) return false;
    if (p1 != nullptr) *p1 = pointAt(t1);
    if (p2 != nullptr) *p2 = pointAt(t2);
    return true;
}
