/*
 * Checks how one cell record unpacks the numbers a level stores for it: a cell code, a start-piece
 * code and a conveyer code, passed to initWithValue after the position. The tables pack several
 * fields into one decimal number and use a new record for each row, so no row depends on another.
 * The last tests reuse a record on purpose, to show that bad codes fall back to neutral values and
 * that decoding again removes what was there before.
 */
#include "level/CellInfo.h"

#include <gtest/gtest.h>

namespace {

// A record that was never decoded counts as void, and its position and conveyer target are
// MINUS_ONE, which stands for no cell.
TEST(CellInfo, DefaultsBeforeDecoding) {
    const CellInfo cell;
    EXPECT_EQ(cell.pos(), IntVec2::MINUS_ONE);
    EXPECT_TRUE(cell.isVoid);
    EXPECT_TRUE(cell.fallThrough);
    EXPECT_FALSE(cell.isSource);
    EXPECT_EQ(cell.conveyerNext, IntVec2::MINUS_ONE);
    EXPECT_EQ(cell.holeLink, nullptr);
}

// The last digit selects the kind of cell, the next two the exit portal and the digits above them
// the entry portal. 1210 splits into kind 0, out 21 and enter 1; 10013 into kind 3, out 1 and
// enter 10. Void kinds 1 and 2 drop both ids, as 312 shows.
TEST(CellInfo, CellCodeDigitAndPortalIds) {
    struct Case {
        int code;
        bool isVoid, fallThrough, forcedSource, dropExit;
        int enter, out;
    } cases[] = {
        {0, false, true, false, false, 0, 0},   {1, true, true, false, false, 0, 0},
        {2, true, false, false, false, 0, 0},   {3, false, true, true, false, 0, 0},
        {4, false, true, false, true, 0, 0},    {5, false, true, false, false, 0, 0},
        {9, false, true, false, false, 0, 0},   {1000, false, true, false, false, 1, 0},
        {10, false, true, false, false, 0, 1},  {1210, false, true, false, false, 1, 21},
        {2004, false, true, false, true, 2, 0}, {10013, false, true, true, false, 10, 1},
        {1001, true, true, false, false, 0, 0},  // a void cell ignores its portal digits
        {312, true, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        CellInfo cell;
        cell.initWithValue(2, 3, c.code, 0, 0);
        SCOPED_TRACE("cell code " + std::to_string(c.code));
        EXPECT_EQ(cell.pos(), IntVec2(2, 3));
        EXPECT_EQ(cell.isVoid, c.isVoid);
        EXPECT_EQ(cell.fallThrough, c.fallThrough);
        EXPECT_EQ(cell.forcedSource, c.forcedSource);
        EXPECT_EQ(cell.dropExit, c.dropExit);
        EXPECT_EQ(cell.holeEnterId, c.enter);
        EXPECT_EQ(cell.holeOutId, c.out);
    }
}

// Every family of the start-piece code's last two digits, its layer digit
// and its bomb timer.
TEST(CellInfo, StartPieceCodeFamilies) {
    // The last two digits choose the piece, the hundreds digit the layer and the thousands the
    // timer. 15038 is piece 38, no layer and timer 15: the time bombs start at 35, so its colour
    // is 3. extra holds the timer for time bombs, and 1 for the standing big bread.
    struct Case {
        int code;
        bool empty;
        int type, color, extra, layer;
    } cases[] = {
        {0, false, CANDY_SIMPLE, 0, 0, 0},
        {3, false, CANDY_SIMPLE, 3, 0, 0},
        {7, false, CANDY_VERTICAL, 0, 0, 0},
        {13, false, CANDY_VERTICAL, 6, 0, 0},
        {16, false, CANDY_HORIZONTAL, 2, 0, 0},
        {22, false, CANDY_DIAGONAL, 1, 0, 0},
        {34, false, CANDY_CROSS, 6, 0, 0},
        {15038, false, CANDY_TIMEBOMB, 3, 15, 0},
        {35, false, CANDY_TIMEBOMB, 0, 0, 0},
        {44, false, CANDY_QUESTION, 2, 0, 0},
        {49, false, CANDY_GIFT, 0, 0, 0},
        {61, false, CANDY_CHOCO, 5, 0, 0},
        {20069, false, CANDY_CHOCO_TIMEBOMB, 6, 20, 0},
        {70, false, CANDY_FIVE, 0, 0, 0},
        {71, false, CANDY_CAKE_1, 0, 0, 0},
        {75, false, CANDY_CAKE_5, 0, 0, 0},
        {76, false, CANDY_ICECREAM, 0, 0, 0},
        {77, false, CANDY_MILKBOTTLE, 0, 0, 0},
        {78, false, CANDY_IRONSTAR, 0, 0, 0},
        {79, false, CANDY_DROP_1, 0, 0, 0},
        {80, false, CANDY_DROP_2, 0, 0, 0},
        {81, false, CANDY_BIGCAKE_MASTER, 0, 0, 0},
        {82, false, CANDY_BIGCAKE_SLAVE, 0, 0, 0},
        {83, false, CANDY_BIGBREAD_MASTER, 0, 0, 0},   // lying
        {1084, false, CANDY_BIGBREAD_SLAVE, 0, 1, 0},  // standing
        {85, true, 0, 0, 0, 0},
        {98, true, 0, 0, 0, 0},
        {99, true, 0, 0, 0, 0},
        {1200, false, CANDY_SIMPLE, 0, 0, 2},  // the timer of a plain candy is ignored
        {100, false, CANDY_SIMPLE, 0, 0, 1},
        {377, false, CANDY_MILKBOTTLE, 0, 0, 3},
        {12399, true, 0, 0, 0, 3},
    };
    for (const Case& c : cases) {
        CellInfo cell;
        cell.initWithValue(0, 0, 0, c.code, 0);
        SCOPED_TRACE("start-piece code " + std::to_string(c.code));
        EXPECT_EQ(cell.startPiece, c.code % 100);
        EXPECT_EQ(cell.bombTimer, c.code / 1000);
        EXPECT_EQ(cell.layer, c.layer);
        // Layers 1 to 3 correspond to candy types 26 to 28; without a layer the type is
        // CANDY_NONE.
        EXPECT_EQ(cell.layerType(), c.layer ? 25 + c.layer : CANDY_NONE);
        const StartPiece piece = cell.startKind();
        EXPECT_EQ(piece.empty, c.empty);
        // For an empty start the table's type, colour and extra are only fillers, so the kind is
        // not compared.
        if (!c.empty) {
            EXPECT_EQ(piece.kind, CandyKind(c.type, c.color, c.extra));
        }
    }
}

// 12 is the last valid conveyer code; 13 and -1 both give no conveyer.
TEST(CellInfo, ConveyerCodeAndHarmlessOutOfRangeValues) {
    CellInfo cell;
    cell.initWithValue(0, 0, 0, 0, 12);
    EXPECT_EQ(cell.conveyer, CONVEYER_BOTTOM_TO_RIGHT);
    // The reader refuses these levels; the record itself stays harmless.
    cell.initWithValue(0, 0, -7, -5, 13);
    // Negative codes decode to an ordinary cell with start piece 0, not to a void one.
    EXPECT_FALSE(cell.isVoid);
    EXPECT_EQ(cell.startPiece, 0);
    EXPECT_EQ(cell.conveyer, CONVEYER_NONE);
    cell.initWithValue(0, 0, 0, 400, -1);
    // 400 would mean layer 4, which is above the highest layer, so it becomes none.
    EXPECT_EQ(cell.layer, 0);
    EXPECT_EQ(cell.conveyer, CONVEYER_NONE);
}

// The first decoding sets the forced source and the conveyer, and the test fills in the other
// fields by hand. The second decoding must clear them all, or a reused record would carry links
// and borders over from an earlier level.
TEST(CellInfo, DecodingResetsEarlierDerivedState) {
    CellInfo cell;
    cell.initWithValue(1, 1, 3, 0, 1);
    cell.isSource = true;
    cell.borders = 15;
    cell.conveyerNext = {1, 2};
    cell.initWithValue(4, 5, 0, 0, 0);
    EXPECT_FALSE(cell.isSource);
    EXPECT_FALSE(cell.forcedSource);
    EXPECT_EQ(cell.borders, 0);
    EXPECT_EQ(cell.conveyerNext, IntVec2::MINUS_ONE);
    EXPECT_EQ(cell.conveyer, CONVEYER_NONE);
}

}  // namespace
