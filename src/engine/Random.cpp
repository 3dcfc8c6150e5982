#include "engine/Random.h"

#include <cmath>
#include <utility>

namespace engine {

namespace {
Random* gRandom = nullptr;
constexpr uint64_t kMultiplier = 6364136223846793005ull;
}  // namespace

Random* Random::getInstance() {
    if (!gRandom) {
        gRandom = new Random();
        gRandom->seed(0);
    }
    return gRandom;
}

void Random::resetInstance() {
    delete gRandom;
    gRandom = nullptr;
}

void Random::seed(uint64_t seed) {
    // The stream is fixed; the seed only picks the starting point.
    _inc = (0xda3e39cb94b95bdbull << 1u) | 1u;
    _state = 0;
    next();
    _state += seed;
    next();
}

uint32_t Random::next() {
    uint64_t old = _state;
    _state = old * kMultiplier + _inc;
    auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

int Random::randomInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Rejection keeps every value equally likely: only whole copies of the
    // span inside 2^32 are used.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = next();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(r % span));
}

float Random::random01() {
    // 24 bits: every value is exact in a float and below 1.
    return static_cast<float>(next() >> 8u) * (1.0f / 16777216.0f);
}

float Random::randomFloat(float lo, float hi) {
    if (lo > hi) std::swap(lo, hi);
    float v = lo + (hi - lo) * random01();
    // Rounding of the product may reach hi for wide ranges.
    return v < hi ? v : std::nextafter(hi, lo);
}

}  // namespace engine
