#include "app/Math.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <ctime>

namespace {

// State of the additive feedback generator: 31 words, a front and a rear
// index three apart. Each draw adds the rear word into the front word and
// returns the sum without its lowest bit.
constexpr int kWords = 31;
constexpr int kSeparation = 3;
constexpr int kDiscard = 310;  // the first draws are weak; the C library drops them

struct Generator {
    uint32_t words[kWords] = {};
    int front = kSeparation;
    int rear = 0;

    void seed(uint32_t value) {
        if (value == 0) value = 1;
        words[0] = value;
        // Lehmer steps (16807 x mod 2^31 - 1) done with Schrage's method so
        // nothing overflows; a negative intermediate is folded back.
        int32_t word = static_cast<int32_t>(value);
        for (int i = 1; i < kWords; ++i) {
            const int32_t hi = word / 127773;
            const int32_t lo = word % 127773;
            word = 16807 * lo - 2836 * hi;
            if (word < 0) word += 2147483647;
            words[i] = static_cast<uint32_t>(word);
        }
        front = kSeparation;
        rear = 0;
        for (int i = 0; i < kDiscard; ++i)
            next();
    }

    int32_t next() {
        words[front] += words[rear];
        const int32_t result = static_cast<int32_t>(words[front] >> 1);
        if (++front >= kWords) front = 0;
        if (++rear >= kWords) rear = 0;
        return result;
    }
};

Generator& generator() {
    static Generator g = [] {
        Generator fresh;
        fresh.seed(1);  // like the C library before any seeding
        return fresh;
    }();
    return g;
}

}  // namespace

float Math::getRotation(FloatVec2 v) {
    return static_cast<float>(std::atan2(v.x, v.y) * 180.0f / PI);
}

float Math::getRotation(FloatVec2 from, FloatVec2 to) {
    return getRotation(to - from);
}

FloatVec2 Math::getVector(float angle) {
    const float theta = (90.0f - angle) * PI / 180.0f;
    return {std::cos(theta), std::sin(theta)};
}

void Math::randomize() {
    seed(static_cast<uint32_t>(std::time(nullptr)));
}

void Math::seed(uint32_t value) {
    generator().seed(value);
}

int32_t Math::next() {
    return generator().next();
}

bool Math::random() {
    return next() % 2 == 0;
}

int Math::random(int lo, int hi) {
    if (lo >= hi) return lo;
    // The span is computed wide: random(INT_MIN, INT_MAX) must not overflow.
    const int64_t span = static_cast<int64_t>(hi) - lo;
    return static_cast<int>(lo + next() % span);
}

int Math::random(int n) {
    return random(0, n);
}

float Math::random(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(next() % 4096) / 4095.0f;
}

int Math::getMinIndex(const float* values, int count, const std::function<bool(float)>& accept) {
    assert(accept);
    if (count <= 0 || values == nullptr || !accept) return -1;
    int best = -1;
    float bestValue = FLT_MAX;
    for (int i = 0; i < count; ++i) {
        if (accept(values[i]) && values[i] < bestValue) {
            best = i;
            bestValue = values[i];
        }
    }
    return best;
}
