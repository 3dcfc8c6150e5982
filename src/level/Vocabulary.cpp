/*
 * Turns the numeric codes of directions, belts, conversions, targets, boosters and effects into
 * results: a neighbouring cell, a new piece kind, a price or a resource name. Belt movement is
 * layered: a belt code is checked, looked up in one table for its entry or exit side, and that
 * side is handed to the same cell step used for plain neighbours. Most lookups use the code itself
 * as an array index, so table order and enumerator values must agree. The functions keep no
 * changing state, and unknown codes fall through to a neutral result such as DIR_NONE, an empty
 * name or the unchanged piece.
 */
#include "level/Vocabulary.h"

#include <cmath>

// Works on the bare coordinates, so a step over the edge does not yield MINUS_ONE: up from (0, 3)
// gives (-1, 3). Callers need a real bounds test; comparing with MINUS_ONE only detects a missing
// direction.
IntVec2 stepPos(IntVec2 pos, Direction dir) {
    switch (dir) {
        case DIR_UP:
            return {pos.row - 1, pos.col};
        case DIR_LEFT:
            return {pos.row, pos.col - 1};
        case DIR_DOWN:
            return {pos.row + 1, pos.col};
        case DIR_RIGHT:
            return {pos.row, pos.col + 1};
        default:
            return IntVec2::MINUS_ONE;
    }
}

Direction swipeDirection(float dx, float dy) {
    // Truncation first: a nearly diagonal swipe of (3.9, -3.2) counts as
    // 3 against 3 and so goes vertical.
    const float ax = std::fabs(std::trunc(dx));
    const float ay = std::fabs(std::trunc(dy));
    // The comparison is strict, so ties go to the vertical branch, including two magnitudes that
    // both truncate to 0: (0.9, 0.1) compares 0 with 0 and gives DIR_UP, while (0.9, 0) gives
    // DIR_NONE.
    if (ay < ax) {
        if (dx > 0.0f) return DIR_RIGHT;
        if (dx < 0.0f) return DIR_LEFT;
        return DIR_NONE;
    }
    // Positive dy is up on screen yet lowers the row, since rows count downwards from the top.
    if (dy > 0.0f) return DIR_UP;
    if (dy < 0.0f) return DIR_DOWN;
    return DIR_NONE;
}

namespace {

// Both fields name a side of the belt's own cell. The entry is therefore the side a piece comes
// from, not the direction in which it travels.
struct BeltSides {
    Direction entry;
    Direction exit;
};

// Indexed directly by ConveyerType, so the rows must stay in code order. Code 5, bottom to left,
// holds entry DIR_DOWN and exit DIR_LEFT: for a belt at (4, 2) the piece comes from (5, 2) and
// goes to (4, 1).
constexpr BeltSides kBelts[CONVEYER_MAX + 1] = {
    {DIR_NONE, DIR_NONE},   // none
    {DIR_LEFT, DIR_RIGHT},  // left to right
    {DIR_RIGHT, DIR_LEFT},  // right to left
    {DIR_UP, DIR_DOWN},     // top to bottom
    {DIR_DOWN, DIR_UP},     // bottom to top
    {DIR_DOWN, DIR_LEFT},   // bottom to left
    {DIR_LEFT, DIR_UP},     // left to top
    {DIR_UP, DIR_RIGHT},    // top to right
    {DIR_RIGHT, DIR_DOWN},  // right to bottom
    {DIR_LEFT, DIR_DOWN},   // left to bottom
    {DIR_UP, DIR_LEFT},     // top to left
    {DIR_RIGHT, DIR_UP},    // right to top
    {DIR_DOWN, DIR_RIGHT},  // bottom to right
};

// Guards the table index against negative and too large codes. Code 0 is refused too, although it
// has a row; that row holds DIR_NONE twice, so the answer is the same either way.
bool knownBelt(int conveyer) {
    return conveyer > CONVEYER_NONE && conveyer <= CONVEYER_MAX;
}

}  // namespace

Direction conveyerExit(int conveyer) {
    return knownBelt(conveyer) ? kBelts[conveyer].exit : DIR_NONE;
}

Direction conveyerEntry(int conveyer) {
    return knownBelt(conveyer) ? kBelts[conveyer].entry : DIR_NONE;
}

// No belt needs no branch here: conveyerExit gives DIR_NONE, which stepPos turns into MINUS_ONE.
IntVec2 conveyerNextPos(IntVec2 pos, int conveyer) {
    return stepPos(pos, conveyerExit(conveyer));
}

// Stepping towards the entry side walks a path backwards. With left-to-right belts at (2, 3) and
// (2, 4), the next cell of the first is (2, 4) and the previous cell of the second is (2, 3).
IntVec2 conveyerPrevPos(IntVec2 pos, int conveyer) {
    return stepPos(pos, conveyerEntry(conveyer));
}

// The current type of the piece is not checked; the target code alone decides the new type. Apart
// from the time bomb, each converted piece is built without a third value, so its extra becomes 0
// and nothing stored there before survives.
CandyKind convertedKind(CandyKind from, ConvertTo to, int timer) {
    switch (to) {
        case CONVERT_VERTICAL:
            return {CANDY_VERTICAL, from.color};
        case CONVERT_HORIZONTAL:
            return {CANDY_HORIZONTAL, from.color};
        case CONVERT_CROSS:
            return {CANDY_CROSS, from.color};
        case CONVERT_DIAGONAL:
            return {CANDY_DIAGONAL, from.color};
        case CONVERT_FIVE:
            return {CANDY_FIVE, COLOR_NONE};
        case CONVERT_ICECREAM:
            return {CANDY_ICECREAM, COLOR_NONE};
        case CONVERT_TIMEBOMB:
            // The timer is narrowed to the 16-bit extra field, so it has to fit in -32768 to
            // 32767.
            return {CANDY_TIMEBOMB, from.color, timer};
        case CONVERT_SIMPLE:
            return {CANDY_SIMPLE, from.color};
        // Returns the whole piece, extra included, unlike the conversions above.
        default:
            return from;
    }
}

// ---------------------------------------------------------------------------
// Tables

const char* const szCandySpriteNames[CANDY_TYPE_COUNT] = {
    "images/candy/transparent_candy_sprite.png",
    "images/candy/simple_%d.png",
    "images/candy/vertical_%d.png",
    "images/candy/horizontal_%d.png",
    "images/candy/diagonal_%d.png",
    "images/candy/cross_%d.png",
    "images/candy/bomb_%d.png",
    "images/candy/question_%d.png",
    "images/candy/mysterybox_%d.png",
    "images/candy/choco_%d.png",
    "images/candy/choco_bomb_%d.png",
    "images/candy/five.png",
    "images/candy/cake_1.png",
    "images/candy/cake_2.png",
    "images/candy/cake_3.png",
    "images/candy/cake_4.png",
    "images/candy/cake_5.png",
    "images/candy/icecream.png",
    "images/candy/milk_bottle.png",
    "images/candy/ironstar.png",
    "images/candy/drop_1.png",
    "images/candy/drop_2.png",
    "",
    "",
    "",
    "",
    "images/candy/paper_1.png",
    "images/candy/paper_2.png",
    "images/candy/milk_spread.png",
};

// Entries follow LevelTargetCode. An entry left out would shift the later images by one code and
// leave a null pointer at the end without a compile error, because missing initializers are filled
// in silently.
const char* const gTargetSpriteNames[TARGET_CODE_MAX + 1] = {
    "",
    "images/board/target_simple_1.png",
    "images/board/target_simple_2.png",
    "images/board/target_simple_3.png",
    "images/board/target_simple_4.png",
    "images/board/target_simple_5.png",
    "images/board/target_simple_6.png",
    "images/board/target_paper.png",
    "images/board/target_milk.png",
    "images/board/target_drop1.png",
    "images/board/target_drop2.png",
    "images/board/target_icecream.png",
    "images/board/target_cake.png",
    "images/board/target_bigcake.png",
    "images/board/target_bigbread.png",
    "images/board/target_ironstar.png",
    "images/board/target_line.png",
    "images/board/target_diag.png",
    "images/board/target_cross.png",
    "images/board/target_five.png",
    "images/board/target_cross-cross.png",
    "images/board/target_cross-diag.png",
    "images/board/target_cross-line.png",
    "images/board/target_cross-five.png",
    "images/board/target_line-line.png",
    "images/board/target_line-diag.png",
    "images/board/target_line-five.png",
    "images/board/target_diag-diag.png",
    "images/board/target_diag-five.png",
    "images/board/target_five-five.png",
};

// The position is the BoosterType code: BOOSTER_GLOVE is 4 and costs 80. Inserting a price in the
// middle would reprice the items after it.
const int gItemCosts[BOOSTER_COUNT] = {20, 90, 60, 90, 80, 50, 110, 40, 50, 70};

// Indexed by bar slot, not by booster code, so a price needs two lookups: slot 1 holds
// BOOSTER_SHUFFLE, code 5, which costs gItemCosts[5] = 50.
const BoosterType gInGameItems[4] = {BOOSTER_SPOON, BOOSTER_SHUFFLE, BOOSTER_PAINTER,
                                     BOOSTER_GLOVE};

// Also indexed by slot; the three offers cost 40, 50 and 70 in this order.
const BoosterType gLevelStartItems[3] = {BOOSTER_PLUS_MOVES, BOOSTER_START_FIVE,
                                         BOOSTER_START_CROSS};

const char* convertEffectFile(ConvertTo to, int oldColor) {
    // Rows follow ConvertTo codes 1 to 4 and columns follow colours 1 to 6, which is why both
    // indexes are shifted down by one below.
    static const char* const kColored[4][COLOR_COUNT] = {
        {"effects/convto_vertical_1.csb", "effects/convto_vertical_2.csb",
         "effects/convto_vertical_3.csb", "effects/convto_vertical_4.csb",
         "effects/convto_vertical_5.csb", "effects/convto_vertical_6.csb"},
        {"effects/convto_horizontal_1.csb", "effects/convto_horizontal_2.csb",
         "effects/convto_horizontal_3.csb", "effects/convto_horizontal_4.csb",
         "effects/convto_horizontal_5.csb", "effects/convto_horizontal_6.csb"},
        {"effects/convto_cross_1.csb", "effects/convto_cross_2.csb", "effects/convto_cross_3.csb",
         "effects/convto_cross_4.csb", "effects/convto_cross_5.csb", "effects/convto_cross_6.csb"},
        {"effects/convto_diagonal_1.csb", "effects/convto_diagonal_2.csb",
         "effects/convto_diagonal_3.csb", "effects/convto_diagonal_4.csb",
         "effects/convto_diagonal_5.csb", "effects/convto_diagonal_6.csb"},
    };
    switch (to) {
        case CONVERT_VERTICAL:
        case CONVERT_HORIZONTAL:
        case CONVERT_CROSS:
        case CONVERT_DIAGONAL:
            // A colourless piece has no coloured effect to show.
            if (oldColor < 1 || oldColor > COLOR_COUNT) return "";
            // CONVERT_CROSS (3) with colour 2 reads row 2, column 1: "effects/convto_cross_2.csb".
            // This relies on the four coloured conversions having consecutive codes that start at
            // CONVERT_VERTICAL.
            return kColored[to - CONVERT_VERTICAL][oldColor - 1];
        case CONVERT_FIVE:
            return "effects/convto_five.csb";
        case CONVERT_ICECREAM:
            return "effects/convto_icecream.csb";
        // Both ways of losing a chocolate coat share one effect, and oldColor is not looked at.
        case CONVERT_TIMEBOMB:
        case CONVERT_SIMPLE:
            return "effects/explode_choco.csb";
        default:
            return "";
    }
}

const char* explosionEffectFile(int anim, int pieceType) {
    static const char* const kByAnim[EXPLODE_ANIM_BIGDIAGONAL + 1] = {
        "",
        "effects/explode_normal.csb",
        "effects/explode_fivenormal.csb",
        "effects/explode_horizontal.csb",
        "effects/explode_vertical.csb",
        "effects/explode_cross.csb",
        "effects/explode_diagonal.csb",
        "effects/explode_hvmixed.csb",
        "effects/explode_bighorizontal.csb",
        "effects/explode_bigvertical.csb",
        "effects/explode_bigcross.csb",
        "effects/explode_bigdiagonal.csb",
    };
    // Must come before the table lookup, because entry 0 of the table is empty and would show
    // nothing.
    if (anim == EXPLODE_ANIM_BY_KIND) {
        switch (pieceType) {
            case CANDY_VERTICAL:
                return "effects/explode_vertical.csb";
            case CANDY_HORIZONTAL:
                return "effects/explode_horizontal.csb";
            case CANDY_DIAGONAL:
                return "effects/explode_diagonal.csb";
            case CANDY_CROSS:
                return "effects/explode_cross.csb";
            case CANDY_PAPER_1:
                return "effects/explode_paper.csb";
            case CANDY_NONE:
                return "";
            // Types without an effect of their own, such as CANDY_SIMPLE or CANDY_FIVE, use the
            // normal explosion, and so do unknown type codes.
            default:
                return "effects/explode_normal.csb";
        }
    }
    // EXPLODE_ANIM_NONE is 12, one past the last table entry, so this range check is also what
    // makes it show nothing.
    if (anim < 0 || anim > EXPLODE_ANIM_BIGDIAGONAL) return "";
    return kByAnim[anim];
}

const char* boardAnimationName(int anim) {
    switch (anim) {
        case 0:
        case BOARD_ANIM_FIVEFIVE:
            return "fivefive";
        case BOARD_ANIM_FIVESIMPLE:
            return "fivesimple";
        case BOARD_ANIM_BIGLINEAR:
            return "biglinear";
        case BOARD_ANIM_BIGCROSS:
            return "bigcross";
        case BOARD_ANIM_LINEARS:
            return "linears";
        default:
            return "";
    }
}

// Three images cover twelve belts. Turning an image cannot change the sense of its bend, so
// corners need one counter-clockwise and one clockwise image, each used at four angles.
ConveyerImage conveyerImage(int conveyer) {
    static const char* const kStraight = "images/board/conveyer_l2r.png";
    static const char* const kCcw = "images/board/conveyer_ccw.png";
    static const char* const kCw = "images/board/conveyer_cw.png";
    switch (conveyer) {
        case CONVEYER_LEFT_TO_RIGHT:
            return {kStraight, 0.0f, false};
        case CONVEYER_RIGHT_TO_LEFT:
            return {kStraight, 0.0f, true};
        case CONVEYER_TOP_TO_BOTTOM:
            // A quarter turn clockwise makes the left-to-right belt run downwards; -90 makes it
            // run upwards.
            return {kStraight, 90.0f, false};
        case CONVEYER_BOTTOM_TO_TOP:
            return {kStraight, -90.0f, false};
        case CONVEYER_BOTTOM_TO_LEFT:
            return {kCcw, 0.0f, false};
        case CONVEYER_LEFT_TO_TOP:
            // Each further 90 degrees moves both sides one place clockwise: bottom to left becomes
            // left to top, then top to right, then right to bottom.
            return {kCcw, 90.0f, false};
        case CONVEYER_TOP_TO_RIGHT:
            return {kCcw, 180.0f, false};
        case CONVEYER_RIGHT_TO_BOTTOM:
            return {kCcw, 270.0f, false};
        case CONVEYER_LEFT_TO_BOTTOM:
            return {kCw, 0.0f, false};
        case CONVEYER_TOP_TO_LEFT:
            return {kCw, 90.0f, false};
        case CONVEYER_RIGHT_TO_TOP:
            return {kCw, 180.0f, false};
        case CONVEYER_BOTTOM_TO_RIGHT:
            return {kCw, 270.0f, false};
        default:
            return {nullptr, 0.0f, false};
    }
}
