#pragma once
// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.

#include "engine/Geometry.h"

namespace engine {

struct Affine {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr Affine identity() { return {}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies only the linear part (for directions and sizes).
    constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // (this * o)(p) = this(o(p)): o applies first.
    constexpr Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    constexpr float determinant() const { return a * d - b * c; }

    // The inverse; a singular transform (a node scaled to 0) gives the
    // identity, so conversions into a collapsed node stay finite.
    Affine inverse() const {
        float det = determinant();
        if (det == 0.0f) return identity();
        float inv = 1.0f / det;
        return {
            d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }

    // The bounding box of a rectangle after the transform.
    Rect applyRect(const Rect& r) const;
};

}  // namespace engine
