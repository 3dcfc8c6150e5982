/*
 * Decides whether a collected piece, or a pair of specials swapped together, counts towards a
 * target, and keeps the number still needed. The two isAcceptable overloads only compare kinds
 * with the code; accept and add call them first and change count only on a match. A code served by
 * one overload is false in the other, so callers can offer both events to any target.
 */
#include "level/LevelTarget.h"

#include <algorithm>

bool LevelTarget::isAcceptable(const CandyKind& kind) const {
    const int t = kind.type;
    // These codes equal the colour numbers, so the type plays no part: a special of colour 3 also
    // counts for code 3.
    if (code >= TARGET_COLOR_1 && code <= TARGET_COLOR_6) return kind.color == code;
    switch (code) {
        case TARGET_PAPER:
            return t == CANDY_PAPER_1 || t == CANDY_PAPER_2;
        case TARGET_MILK:
            return t == CANDY_MILK;
        case TARGET_DROP_1:
            return t == CANDY_DROP_1;
        case TARGET_DROP_2:
            return t == CANDY_DROP_2;
        case TARGET_ICECREAM:
            return t == CANDY_ICECREAM;
        case TARGET_CAKE:
            return t >= CANDY_CAKE_1 && t <= CANDY_CAKE_5;
        case TARGET_BIGCAKE:
            return t == CANDY_BIGCAKE_MASTER;
        case TARGET_BIGBREAD:
            return t == CANDY_BIGBREAD_MASTER;
        case TARGET_IRONSTAR:
            return t == CANDY_IRONSTAR;
        case TARGET_LINE:
            return isStripeType(t);
        case TARGET_DIAG:
            return t == CANDY_DIAGONAL;
        case TARGET_CROSS:
            return t == CANDY_CROSS;
        case TARGET_FIVE:
            return t == CANDY_FIVE;
        default:
            return false;
    }
}

namespace {

// One side of a combination: a stripe stands for both striped types.
enum Side { CROSS, DIAG, LINE, FIVE, OTHER };

// Reduces a type to what the pair codes tell apart. No pair code asks for OTHER, so a plain piece
// on either side makes the match fail.
Side sideOf(int type) {
    if (type == CANDY_CROSS) return CROSS;
    if (type == CANDY_DIAGONAL) return DIAG;
    if (isStripeType(type)) return LINE;
    if (type == CANDY_FIVE) return FIVE;
    return OTHER;
}

// Tests both orders. For equal sides, as in LINE and LINE, both pieces must be of that side; two
// stripes of different direction qualify.
bool pairIs(Side a, Side b, Side x, Side y) {
    return (a == x && b == y) || (a == y && b == x);
}

}  // namespace

bool LevelTarget::isAcceptable(const CandyKind& first, const CandyKind& second) const {
    const Side a = sideOf(first.type);
    const Side b = sideOf(second.type);
    switch (code) {
        case TARGET_CROSS_CROSS:
            return pairIs(a, b, CROSS, CROSS);
        case TARGET_CROSS_DIAG:
            return pairIs(a, b, CROSS, DIAG);
        case TARGET_CROSS_LINE:
            return pairIs(a, b, CROSS, LINE);
        case TARGET_CROSS_FIVE:
            return pairIs(a, b, CROSS, FIVE);
        case TARGET_LINE_LINE:
            return pairIs(a, b, LINE, LINE);
        case TARGET_LINE_DIAG:
            return pairIs(a, b, LINE, DIAG);
        case TARGET_LINE_FIVE:
            return pairIs(a, b, LINE, FIVE);
        case TARGET_DIAG_DIAG:
            return pairIs(a, b, DIAG, DIAG);
        case TARGET_DIAG_FIVE:
            return pairIs(a, b, DIAG, FIVE);
        case TARGET_FIVE_FIVE:
            return pairIs(a, b, FIVE, FIVE);
        default:
            return false;
    }
}

bool LevelTarget::accept(const CandyKind& kind) {
    // A finished target refuses further pieces: with count 1 the first match returns true and
    // leaves 0, the next returns false.
    if (!isAcceptable(kind) || count < 1) return false;
    --count;
    return true;
}

bool LevelTarget::accept(const CandyKind& first, const CandyKind& second) {
    if (!isAcceptable(first, second) || count < 1) return false;
    --count;
    return true;
}

bool LevelTarget::add(const CandyKind& kind, int n) {
    if (!isAcceptable(kind)) return false;
    // Unlike accept, this also works at count 0, so a finished target can open again. A negative n
    // stops at zero: 2 with n = -5 gives 0.
    count = std::max(0, count + n);
    return true;
}
