#pragma once
// LevelTarget: one target slot of a level -- a target code and how many are
// still needed. Codes 1-19 test one collected piece kind, 20-29 the pair of
// kinds of two specials swapped together, in either order.

#include "level/Vocabulary.h"

class LevelTarget {
public:
    int code = TARGET_NONE;
    int count = 0;

    constexpr LevelTarget() = default;
    constexpr LevelTarget(int c, int n) : code(c), count(n) {}
    constexpr bool operator==(const LevelTarget&) const = default;

    // Matching (ignores count)
    // Codes 1-6 match the colour, 7-19 the piece types of the code; others false.
    bool isAcceptable(const CandyKind& kind) const;
    // Codes 20-29 match the unordered pair of types; others false.
    bool isAcceptable(const CandyKind& first, const CandyKind& second) const;

    // Counting
    // Acceptable and count >= 1: count - 1, true. Otherwise false, unchanged.
    bool accept(const CandyKind& kind);
    bool accept(const CandyKind& first, const CandyKind& second);
    // Acceptable: count = max(0, count + n), true. Otherwise false.
    bool add(const CandyKind& kind, int n);
};
