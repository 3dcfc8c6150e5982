#pragma once
// The shared vocabulary of the game: grid positions, piece kinds and every
// enumeration whose numeric code is stored in level files, saved data or
// resource tables. The numbers are binding; never renumber an enumerator.
//
// Index of this header:
//   Grid positions     IntVec2
//   Piece kinds        CandyKind, packing into one 32-bit integer
//   Enumerations       CandyType, CandyColor, ConvertTo, ExplosionReason,
//                      ExplosionAnimType, BoosterType, Direction,
//                      ConveyerType, BoardAnimationType, level target codes
//   Pure operations    neighbours, swipe direction, conveyer steps,
//                      conversions
//   Resource tables    szCandySpriteNames, gTargetSpriteNames, gItemCosts,
//                      gInGameItems, gLevelStartItems and the effect names

#include <cstdint>

// ---------------------------------------------------------------------------
// Grid positions

// A cell position: row 0 is the top row, col 0 the left column.
struct IntVec2 {
    int32_t row = 0;
    int32_t col = 0;

    constexpr IntVec2() = default;
    constexpr IntVec2(int32_t r, int32_t c) : row(r), col(c) {}
    constexpr bool operator==(const IntVec2&) const = default;

    static const IntVec2 ZERO;
    static const IntVec2 ONE;
    // "No position": the end of a conveyer path, an unset link, a neighbour
    // off the board.
    static const IntVec2 MINUS_ONE;
};
inline constexpr IntVec2 IntVec2::ZERO{0, 0};
inline constexpr IntVec2 IntVec2::ONE{1, 1};
inline constexpr IntVec2 IntVec2::MINUS_ONE{-1, -1};

// ---------------------------------------------------------------------------
// Piece kinds

// The kind of one piece, four bytes, passed by value.
struct CandyKind {
    int8_t type = 0;    // a CandyType code
    uint8_t color = 0;  // a CandyColor code; 0 = colourless or not chosen yet
    int16_t extra = 0;  // time bombs: moves left; big loaf: 0 lying, else standing

    constexpr CandyKind() = default;
    constexpr CandyKind(int t, int c, int e = 0)
        : type(static_cast<int8_t>(t)),
          color(static_cast<uint8_t>(c)),
          extra(static_cast<int16_t>(e)) {}
    constexpr bool operator==(const CandyKind&) const = default;

    // type in bits 0-7, color in bits 8-15, extra in bits 16-31.
    constexpr uint32_t pack() const {
        return static_cast<uint32_t>(static_cast<uint8_t>(type)) |
               (static_cast<uint32_t>(color) << 8) |
               (static_cast<uint32_t>(static_cast<uint16_t>(extra)) << 16);
    }
    // Inverse of pack(); type and extra come back sign-extended.
    static constexpr CandyKind unpack(uint32_t v) {
        CandyKind k;
        k.type = static_cast<int8_t>(static_cast<uint8_t>(v & 0xFFu));
        k.color = static_cast<uint8_t>((v >> 8) & 0xFFu);
        k.extra = static_cast<int16_t>(static_cast<uint16_t>(v >> 16));
        return k;
    }
};
static_assert(sizeof(CandyKind) == 4, "a kind travels as one 32-bit value");

// ---------------------------------------------------------------------------
// Enumerations (codes are stored in files: keep the numbers)

enum CandyType : int8_t {
    CANDY_NONE = 0,
    CANDY_SIMPLE = 1,
    CANDY_VERTICAL = 2,
    CANDY_HORIZONTAL = 3,
    CANDY_DIAGONAL = 4,
    CANDY_CROSS = 5,
    CANDY_TIMEBOMB = 6,
    CANDY_QUESTION = 7,
    CANDY_GIFT = 8,
    CANDY_CHOCO = 9,
    CANDY_CHOCO_TIMEBOMB = 10,
    CANDY_FIVE = 11,
    CANDY_CAKE_1 = 12,
    CANDY_CAKE_2 = 13,
    CANDY_CAKE_3 = 14,
    CANDY_CAKE_4 = 15,
    CANDY_CAKE_5 = 16,
    CANDY_ICECREAM = 17,
    CANDY_MILKBOTTLE = 18,
    CANDY_IRONSTAR = 19,
    CANDY_DROP_1 = 20,
    CANDY_DROP_2 = 21,
    CANDY_BIGCAKE_MASTER = 22,
    CANDY_BIGCAKE_SLAVE = 23,
    CANDY_BIGBREAD_MASTER = 24,
    CANDY_BIGBREAD_SLAVE = 25,
    CANDY_PAPER_1 = 26,
    CANDY_PAPER_2 = 27,
    CANDY_MILK = 28,
};
inline constexpr int CANDY_TYPE_COUNT = 29;  // codes above 28 do not exist

enum CandyColor : uint8_t {
    COLOR_NONE = 0,
    COLOR_1 = 1,
    COLOR_2 = 2,
    COLOR_3 = 3,
    COLOR_4 = 4,
    COLOR_5 = 5,
    COLOR_6 = 6,
};
inline constexpr int COLOR_COUNT = 6;

enum ConvertTo : int {
    CONVERT_NONE = 0,
    CONVERT_VERTICAL = 1,
    CONVERT_HORIZONTAL = 2,
    CONVERT_CROSS = 3,
    CONVERT_DIAGONAL = 4,
    CONVERT_FIVE = 5,
    CONVERT_ICECREAM = 6,
    CONVERT_TIMEBOMB = 7,  // a chocolate-coated time bomb losing its coat
    CONVERT_SIMPLE = 8,    // a chocolate-coated candy losing its coat
};

enum ExplosionReason : int {
    REASON_MATCH = 0,     // only this reason makes the cell hit its neighbours
    REASON_EFFECT = 1,    // a special piece's effect or a bonus-time blast
    REASON_NEIGHBOR = 2,  // an adjacent cell was hit by a match
    REASON_BOOSTER = 3,   // restarts the cascade counter
};

enum ExplosionAnimType : int {
    EXPLODE_ANIM_BY_KIND = 0,
    EXPLODE_ANIM_NORMAL = 1,
    EXPLODE_ANIM_FIVE = 2,
    EXPLODE_ANIM_HORIZONTAL = 3,
    EXPLODE_ANIM_VERTICAL = 4,
    EXPLODE_ANIM_CROSS = 5,
    EXPLODE_ANIM_DIAGONAL = 6,
    EXPLODE_ANIM_HVMIXED = 7,
    EXPLODE_ANIM_BIGHORIZONTAL = 8,
    EXPLODE_ANIM_BIGVERTICAL = 9,
    EXPLODE_ANIM_BIGCROSS = 10,
    EXPLODE_ANIM_BIGDIAGONAL = 11,
    EXPLODE_ANIM_NONE = 12,  // and every value above 11: no effect
};

enum BoosterType : int {
    BOOSTER_LIFE_1 = 0,
    BOOSTER_LIFE_5 = 1,
    BOOSTER_SPOON = 2,
    BOOSTER_SPARE_3 = 3,  // has a price only
    BOOSTER_GLOVE = 4,
    BOOSTER_SHUFFLE = 5,
    BOOSTER_PAINTER = 6,
    BOOSTER_PLUS_MOVES = 7,
    BOOSTER_START_FIVE = 8,
    BOOSTER_START_CROSS = 9,
};
inline constexpr int BOOSTER_COUNT = 10;

// One step on the grid, as bits; also the bit values of cell borders
// (1 top, 2 left, 4 bottom, 8 right).
enum Direction : int {
    DIR_NONE = 0,
    DIR_UP = 1,     // row - 1
    DIR_LEFT = 2,   // col - 1
    DIR_DOWN = 4,   // row + 1
    DIR_RIGHT = 8,  // col + 1
};

// Named "from side _TO_ leaving side".
enum ConveyerType : int {
    CONVEYER_NONE = 0,
    CONVEYER_LEFT_TO_RIGHT = 1,
    CONVEYER_RIGHT_TO_LEFT = 2,
    CONVEYER_TOP_TO_BOTTOM = 3,
    CONVEYER_BOTTOM_TO_TOP = 4,
    CONVEYER_BOTTOM_TO_LEFT = 5,
    CONVEYER_LEFT_TO_TOP = 6,
    CONVEYER_TOP_TO_RIGHT = 7,
    CONVEYER_RIGHT_TO_BOTTOM = 8,
    CONVEYER_LEFT_TO_BOTTOM = 9,
    CONVEYER_TOP_TO_LEFT = 10,
    CONVEYER_RIGHT_TO_TOP = 11,
    CONVEYER_BOTTOM_TO_RIGHT = 12,
};
inline constexpr int CONVEYER_MAX = 12;

enum BoardAnimationType : int {
    BOARD_ANIM_FIVEFIVE = 1,  // code 0 plays the same timeline
    BOARD_ANIM_FIVESIMPLE = 2,
    BOARD_ANIM_BIGLINEAR = 3,
    BOARD_ANIM_BIGCROSS = 4,
    BOARD_ANIM_LINEARS = 5,  // larger codes play nothing
};

// Level target codes: 1-19 are tested against one collected piece kind,
// 20-29 against the two kinds of specials swapped together (either order).
enum LevelTargetCode : int {
    TARGET_NONE = 0,
    TARGET_COLOR_1 = 1,
    TARGET_COLOR_2 = 2,
    TARGET_COLOR_3 = 3,
    TARGET_COLOR_4 = 4,
    TARGET_COLOR_5 = 5,
    TARGET_COLOR_6 = 6,
    TARGET_PAPER = 7,
    TARGET_MILK = 8,
    TARGET_DROP_1 = 9,
    TARGET_DROP_2 = 10,
    TARGET_ICECREAM = 11,
    TARGET_CAKE = 12,
    TARGET_BIGCAKE = 13,
    TARGET_BIGBREAD = 14,
    TARGET_IRONSTAR = 15,
    TARGET_LINE = 16,
    TARGET_DIAG = 17,
    TARGET_CROSS = 18,
    TARGET_FIVE = 19,
    TARGET_CROSS_CROSS = 20,
    TARGET_CROSS_DIAG = 21,
    TARGET_CROSS_LINE = 22,
    TARGET_CROSS_FIVE = 23,
    TARGET_LINE_LINE = 24,
    TARGET_LINE_DIAG = 25,
    TARGET_LINE_FIVE = 26,
    TARGET_DIAG_DIAG = 27,
    TARGET_DIAG_FIVE = 28,
    TARGET_FIVE_FIVE = 29,
};
inline constexpr int TARGET_CODE_MAX = 29;

// ---------------------------------------------------------------------------
// Pure operations

// Codes 1-10: a piece made with colour 0 takes a colour from the level.
constexpr bool isColoredType(int type) {
    return type >= CANDY_SIMPLE && type <= CANDY_CHOCO_TIMEBOMB;
}
// Codes 26-28 lie on a cell under the standing piece, never in the grid.
constexpr bool isLayerType(int type) {
    return type >= CANDY_PAPER_1 && type <= CANDY_MILK;
}
constexpr bool isStripeType(int type) {
    return type == CANDY_VERTICAL || type == CANDY_HORIZONTAL;
}

// The position one step away; DIR_NONE (or any other value) gives MINUS_ONE.
// No bounds check: the board decides what is on the board.
IntVec2 stepPos(IntVec2 pos, Direction dir);

// The direction of a swipe vector (screen axes, y up). The magnitudes are
// compared after truncation to integers, the signs on the untruncated values:
// (3.9, -3.2) gives DIR_DOWN, (0.4, 0.6) gives DIR_UP, (0, 0) DIR_NONE.
Direction swipeDirection(float dx, float dy);

// The side a belt piece leaves towards / enters from; DIR_NONE for
// CONVEYER_NONE and unknown codes.
Direction conveyerExit(int conveyer);
Direction conveyerEntry(int conveyer);
// The cell a piece on a belt moves to / comes from; MINUS_ONE for no belt.
IntVec2 conveyerNextPos(IntVec2 pos, int conveyer);
IntVec2 conveyerPrevPos(IntVec2 pos, int conveyer);

// What a conversion turns `from` into: CONVERT_FIVE and CONVERT_ICECREAM give
// colourless pieces, the others keep the colour; CONVERT_TIMEBOMB carries
// `timer` in extra. CONVERT_NONE and unknown codes give `from` unchanged.
CandyKind convertedKind(CandyKind from, ConvertTo to, int timer);

// ---------------------------------------------------------------------------
// Resource tables

// Image of each CandyType, indexed by code; "%d" stands for the colour. The
// big pieces have an empty name.
extern const char* const szCandySpriteNames[CANDY_TYPE_COUNT];
// HUD image of each target code under "images/board/"; entry 0 is empty.
extern const char* const gTargetSpriteNames[TARGET_CODE_MAX + 1];
// Coins per item, indexed by BoosterType.
extern const int gItemCosts[BOOSTER_COUNT];
// The in-game booster bar, left to right: spoon, shuffle, painter, glove.
extern const BoosterType gInGameItems[4];
// The level-start offers: three more moves, colour bomb, two crosses.
extern const BoosterType gLevelStartItems[3];

// Conversion effect scene; coloured results use the old piece's colour
// (1-6). Empty for CONVERT_NONE and unknown codes.
const char* convertEffectFile(ConvertTo to, int oldColor);
// Explosion effect scene for an animation kind; EXPLODE_ANIM_BY_KIND looks at
// the piece type. Empty when nothing is shown.
const char* explosionEffectFile(int anim, int pieceType);
// Timeline name in the board effect scene; empty when nothing plays.
const char* boardAnimationName(int anim);

// Belt image and its clockwise rotation in degrees; mirrored is set for the
// right-to-left belt, which is the left-to-right image flipped. Null image
// for no belt.
struct ConveyerImage {
    const char* image;
    float rotation;
    bool mirrored;
};
ConveyerImage conveyerImage(int conveyer);
