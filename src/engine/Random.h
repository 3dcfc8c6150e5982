#pragma once
// The engine's random numbers: what screens and dialogs draw for their own
// looks and pacing (a mascot's next blink, a wobble, a reward's pick, a
// delay). It is a source of its own, apart from the rules' generator, so
// that however often a screen draws, the board's pieces come out the same
// for a seed.
//
// The sequence is defined here (a 32-bit permuted congruential generator and
// our own mapping to ranges), not by the C++ library, so a seed gives the
// same numbers on every platform. A fresh instance is seeded with 0.

#include <cstdint>

namespace engine {

class Random {
public:
    static Random* getInstance();
    // Drops the instance; the next getInstance() starts again from seed 0.
    static void resetInstance();

    // Starts the sequence again for this seed.
    void seed(uint64_t seed);
    // A uniform whole number from lo to hi, both included; lo > hi are
    // swapped, so randomInt(5, 5) is 5 and randomInt(3, 1) one of 1, 2, 3.
    int randomInt(int lo, int hi);
    // A uniform number in [lo, hi); lo == hi gives lo, lo > hi are swapped.
    float randomFloat(float lo, float hi);
    // [0, 1).
    float random01();
    // The raw 32 bits.
    uint32_t next();

private:
    uint64_t _state = 0;
    uint64_t _inc = 1;
};

}  // namespace engine
