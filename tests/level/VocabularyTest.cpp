/*
 * Pins down the small value types, the direction and belt arithmetic and the fixed lookup tables
 * used by levels. Positions are written row first, then column, so up lowers the first number and
 * right raises the second. The tests share no state, and several run a table whose rows give an
 * input and the exact output. Codes outside the known range are covered too: they yield the (-1,
 * -1) position or an empty name.
 */
#include "level/Vocabulary.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Vocabulary, KindPacksTypeColorExtraIntoOneWord) {
    const CandyKind bomb(CANDY_TIMEBOMB, COLOR_3, 12);
    // 6 + 3 x 256 + 12 x 65536
    EXPECT_EQ(bomb.pack(), 787206u);
    EXPECT_EQ(CandyKind::unpack(787206u), bomb);
    // type and extra are signed: a byte above 127 comes back negative.
    const CandyKind odd = CandyKind::unpack(0xFFFF02FFu);
    // 0xFFFF02FF splits into the low byte 0xFF for type, 0x02 for colour and the upper half 0xFFFF
    // for extra, so both outer fields read as -1.
    EXPECT_EQ(odd.type, -1);
    EXPECT_EQ(odd.color, 2);
    EXPECT_EQ(odd.extra, -1);
    // Packing must cut each negative field to its own width: a sign-extended type of -1 would set
    // all the higher bits and wipe out colour 2.
    EXPECT_EQ(CandyKind::unpack(odd.pack()), odd);
}

TEST(Vocabulary, PositionConstantsAndSteps) {
    EXPECT_EQ(IntVec2::MINUS_ONE, IntVec2(-1, -1));
    EXPECT_EQ(IntVec2::ONE, IntVec2(1, 1));
    const IntVec2 p(4, 6);
    EXPECT_EQ(stepPos(p, DIR_UP), IntVec2(3, 6));
    EXPECT_EQ(stepPos(p, DIR_LEFT), IntVec2(4, 5));
    EXPECT_EQ(stepPos(p, DIR_DOWN), IntVec2(5, 6));
    EXPECT_EQ(stepPos(p, DIR_RIGHT), IntVec2(4, 7));
    EXPECT_EQ(stepPos(p, DIR_NONE), IntVec2::MINUS_ONE);
}

// The larger magnitude, fraction dropped, picks the axis, and the sign of the full value picks the
// direction. For (5.0, 1.0), 5 beats 1 and dx is positive, so the answer is right; a positive dy
// means up.
TEST(Vocabulary, SwipeComparesTruncatedMagnitudes) {
    struct Case {
        float dx, dy;
        Direction expected;
    } cases[] = {
        {3.9f, -3.2f, DIR_DOWN},  // 3 against 3: vertical wins the tie
        {0.4f, 0.6f, DIR_UP},     // 0 against 0, sign of the untruncated 0.6
        {5.0f, 1.0f, DIR_RIGHT}, {-5.0f, 1.0f, DIR_LEFT},
        {0.0f, 0.0f, DIR_NONE},  {0.3f, 0.0f, DIR_NONE},  // 0 against 0 and dy is exactly 0
        {2.0f, -7.5f, DIR_DOWN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(swipeDirection(c.dx, c.dy), c.expected) << "(" << c.dx << ", " << c.dy << ")";
    }
}

// The next cell lies on the side a belt leaves by, the previous one on the side it enters by.
// Bottom-to-left at (4, 4) gives (4, 3) and (5, 4). The unknown code 13 gives (-1, -1) for both,
// like no belt at all.
TEST(Vocabulary, EveryBeltLeavesWhereItsNameSays) {
    const IntVec2 p(4, 4);
    struct Case {
        int belt;
        IntVec2 next, prev;
    } cases[] = {
        {CONVEYER_LEFT_TO_RIGHT, {4, 5}, {4, 3}},
        {CONVEYER_RIGHT_TO_LEFT, {4, 3}, {4, 5}},
        {CONVEYER_TOP_TO_BOTTOM, {5, 4}, {3, 4}},
        {CONVEYER_BOTTOM_TO_TOP, {3, 4}, {5, 4}},
        {CONVEYER_BOTTOM_TO_LEFT, {4, 3}, {5, 4}},
        {CONVEYER_LEFT_TO_TOP, {3, 4}, {4, 3}},
        {CONVEYER_TOP_TO_RIGHT, {4, 5}, {3, 4}},
        {CONVEYER_RIGHT_TO_BOTTOM, {5, 4}, {4, 5}},
        {CONVEYER_LEFT_TO_BOTTOM, {5, 4}, {4, 3}},
        {CONVEYER_TOP_TO_LEFT, {4, 3}, {3, 4}},
        {CONVEYER_RIGHT_TO_TOP, {3, 4}, {4, 5}},
        {CONVEYER_BOTTOM_TO_RIGHT, {4, 5}, {5, 4}},
        {CONVEYER_NONE, IntVec2::MINUS_ONE, IntVec2::MINUS_ONE},
        {13, IntVec2::MINUS_ONE, IntVec2::MINUS_ONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(conveyerNextPos(p, c.belt), c.next) << "belt " << c.belt;
        EXPECT_EQ(conveyerPrevPos(p, c.belt), c.prev) << "belt " << c.belt;
    }
}

// The third argument ends up as extra only for the time bomb, here 9; the other new kinds keep the
// default extra. Five and ice cream drop to colour 0, and CONVERT_NONE hands back the old candy
// unchanged.
TEST(Vocabulary, ConversionsKeepColourExceptFiveAndIcecream) {
    const CandyKind old(CANDY_CHOCO, COLOR_4);
    struct Case {
        ConvertTo to;
        CandyKind expected;
    } cases[] = {
        {CONVERT_VERTICAL, {CANDY_VERTICAL, 4}},
        {CONVERT_HORIZONTAL, {CANDY_HORIZONTAL, 4}},
        {CONVERT_CROSS, {CANDY_CROSS, 4}},
        {CONVERT_DIAGONAL, {CANDY_DIAGONAL, 4}},
        {CONVERT_FIVE, {CANDY_FIVE, 0}},
        {CONVERT_ICECREAM, {CANDY_ICECREAM, 0}},
        {CONVERT_TIMEBOMB, {CANDY_TIMEBOMB, 4, 9}},
        {CONVERT_SIMPLE, {CANDY_SIMPLE, 4}},
        {CONVERT_NONE, old},
    };
    for (const Case& c : cases) {
        const CandyKind got = convertedKind(old, c.to, 9);
        EXPECT_EQ(got, c.expected) << "convert " << c.to << ": got type " << int(got.type)
                                   << " colour " << int(got.color) << " extra " << got.extra;
    }
    EXPECT_STREQ(convertEffectFile(CONVERT_CROSS, 4), "effects/convto_cross_4.csb");
    EXPECT_STREQ(convertEffectFile(CONVERT_FIVE, 4), "effects/convto_five.csb");
    EXPECT_STREQ(convertEffectFile(CONVERT_TIMEBOMB, 2), "effects/explode_choco.csb");
    EXPECT_STREQ(convertEffectFile(CONVERT_VERTICAL, 0), "");
}

TEST(Vocabulary, TablesHoldTheirFixedValues) {
    // Indexed by booster code, so the order must match the enum; a shifted entry would give one
    // booster another's cost.
    const int costs[] = {20, 90, 60, 90, 80, 50, 110, 40, 50, 70};
    for (int i = 0; i < BOOSTER_COUNT; ++i)
        EXPECT_EQ(gItemCosts[i], costs[i]) << "item " << i;
    EXPECT_EQ(gInGameItems[0], BOOSTER_SPOON);
    EXPECT_EQ(gInGameItems[1], BOOSTER_SHUFFLE);
    EXPECT_EQ(gInGameItems[2], BOOSTER_PAINTER);
    EXPECT_EQ(gInGameItems[3], BOOSTER_GLOVE);
    EXPECT_EQ(gLevelStartItems[0], BOOSTER_PLUS_MOVES);
    EXPECT_EQ(gLevelStartItems[2], BOOSTER_START_CROSS);
    EXPECT_STREQ(szCandySpriteNames[CANDY_CHOCO_TIMEBOMB], "images/candy/choco_bomb_%d.png");
    EXPECT_STREQ(szCandySpriteNames[CANDY_BIGBREAD_SLAVE], "");
    EXPECT_STREQ(szCandySpriteNames[CANDY_MILK], "images/candy/milk_spread.png");
    EXPECT_STREQ(gTargetSpriteNames[0], "");
    EXPECT_STREQ(gTargetSpriteNames[TARGET_DROP_2], "images/board/target_drop2.png");
    EXPECT_STREQ(gTargetSpriteNames[TARGET_FIVE_FIVE], "images/board/target_five-five.png");
}

TEST(Vocabulary, EffectAndAnimationNames) {
    EXPECT_STREQ(explosionEffectFile(EXPLODE_ANIM_BY_KIND, CANDY_CROSS),
                 "effects/explode_cross.csb");
    EXPECT_STREQ(explosionEffectFile(EXPLODE_ANIM_BY_KIND, CANDY_PAPER_1),
                 "effects/explode_paper.csb");
    EXPECT_STREQ(explosionEffectFile(EXPLODE_ANIM_BY_KIND, CANDY_PAPER_2),
                 "effects/explode_normal.csb");
    EXPECT_STREQ(explosionEffectFile(EXPLODE_ANIM_BY_KIND, CANDY_NONE), "");
    EXPECT_STREQ(explosionEffectFile(EXPLODE_ANIM_HVMIXED, CANDY_SIMPLE),
                 "effects/explode_hvmixed.csb");
    EXPECT_STREQ(explosionEffectFile(EXPLODE_ANIM_NONE, CANDY_SIMPLE), "");
    EXPECT_STREQ(explosionEffectFile(40, CANDY_SIMPLE), "");
    EXPECT_STREQ(boardAnimationName(0), "fivefive");
    EXPECT_STREQ(boardAnimationName(BOARD_ANIM_FIVEFIVE), "fivefive");
    EXPECT_STREQ(boardAnimationName(BOARD_ANIM_LINEARS), "linears");
    EXPECT_STREQ(boardAnimationName(6), "");
    EXPECT_EQ(std::string(conveyerImage(CONVEYER_RIGHT_TO_BOTTOM).image),
              "images/board/conveyer_ccw.png");
    EXPECT_FLOAT_EQ(conveyerImage(CONVEYER_RIGHT_TO_BOTTOM).rotation, 270.0f);
    EXPECT_TRUE(conveyerImage(CONVEYER_RIGHT_TO_LEFT).mirrored);
    // No belt means a null image pointer, unlike the empty strings the name functions return, so a
    // caller has to test it before use.
    EXPECT_EQ(conveyerImage(CONVEYER_NONE).image, nullptr);
}

}  // namespace
