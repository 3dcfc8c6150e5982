#pragma once
// Math: angles, the game's random numbers and a filtered minimum.
//
// Angles are in degrees measured from "up" (+y) towards +x: 0 is up, 90 is
// right, -90 left, 180 down -- the engine's node rotation, which turns
// clockwise for positive values.
//
// All game randomness comes from one generator so that a run replays exactly
// for a fixed seed. The generator is our own copy of the C library's additive
// feedback generator (the one behind srand/rand on Debian), so a seed gives
// the same sequence on every platform and compiler.

#include <cstdint>
#include <functional>

// A plain two-dimensional float vector; converts from and to any type with
// public x and y members (the engine's vector).
struct FloatVec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr FloatVec2() = default;
    constexpr FloatVec2(float x_, float y_) : x(x_), y(y_) {}
    template <typename V, typename = decltype(V{}.x + V{}.y)>
    constexpr explicit FloatVec2(const V& v) : x(v.x), y(v.y) {}
    template <typename V>
    constexpr V as() const {
        return V(x, y);
    }

    constexpr FloatVec2 operator+(FloatVec2 o) const { return {x + o.x, y + o.y}; }
    constexpr FloatVec2 operator-(FloatVec2 o) const { return {x - o.x, y - o.y}; }
    constexpr FloatVec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const FloatVec2&) const = default;
    constexpr float dot(FloatVec2 o) const { return x * o.x + y * o.y; }
};

class Math {
public:
    static constexpr float PI = 3.1415927f;

    // Angles
    // The angle of v: atan2(v.x, v.y) in degrees, in (-180, 180].
    static float getRotation(FloatVec2 v);
    // The angle at which something at `from` faces `to`.
    static float getRotation(FloatVec2 from, FloatVec2 to);
    // The unit vector of an angle.
    static FloatVec2 getVector(float angle);

    // Random numbers
    // Seeds with the current wall-clock seconds (start-up).
    static void randomize();
    // Seeds with a fixed value (tests, the headless player's --seed).
    // Seed 0 behaves as seed 1, as in the C library.
    static void seed(uint32_t value);
    // The generator's next raw value, 0 to 2^31 - 1.
    static int32_t next();
    // A coin flip: true when the next value is even.
    static bool random();
    // lo .. hi - 1; when lo >= hi: lo, and the generator is not advanced.
    static int random(int lo, int hi);
    // 0 .. n - 1; 0 without advancing when n <= 0.
    static int random(int n);
    // One of 4096 evenly spaced values from lo to hi, both ends included.
    static float random(float lo, float hi);

    // Filtered minimum
    // The index of the smallest accepted value (strictly smaller replaces, so
    // the first of equal minima wins); -1 when count <= 0 or nothing is
    // accepted. The running minimum starts at the largest finite float, so
    // that value itself is never chosen.
    static int getMinIndex(const float* values, int count,
                           const std::function<bool(float)>& accept);
};
