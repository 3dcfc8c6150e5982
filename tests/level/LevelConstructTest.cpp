// Deriving sources, pass-through, portals, belts and borders from small
// fixture boards. The pictures use fixture::picture's legend:
// '#' wall, ':' pass-through void, 'S' source, 'E'/'O' portal ends,
// 'X' drop exit, '.' other playable cells.

#include <gtest/gtest.h>

#include "LevelFixture.h"

namespace {

using fixture::Rows;

std::unique_ptr<Level> board(int rows, int cols, Rows cells, Rows conveyer = {},
                             LevelProblems* problems = nullptr) {
    fixture::Sketch sketch;
    sketch.rows = rows;
    sketch.cols = cols;
    sketch.cells = std::move(cells);
    sketch.conveyer = std::move(conveyer);
    return fixture::build(sketch, problems);
}

TEST(LevelConstruct, SourceDecisions) {
    struct Case {
        const char* name;
        int rows, cols;
        Rows cells;
        Rows expected;
    } cases[] = {
        {"top row only", 3, 2, {}, {"SS", "..", ".."}},
        // The void top cell lets pieces through, so the cell below it spawns
        // them, and the void cell becomes a wall.
        {"pass-through top cell", 2, 2, {"1 .", ". ."}, {"#S", "S."}},
        {"pass-through gap mid-column", 3, 1, {".", "1", "."}, {"S", ":", "."}},
        // Below a wall, a cell that can be reached by sliding is no source.
        {"wall with playable diagonals", 2, 3, {". 2 .", ". . ."}, {"S#S", "..."}},
        {"wall with void diagonals", 2, 3, {"2 2 2", ". . ."}, {"###", "SSS"}},
        {"wall, one side open", 2, 3, {"2 2 .", ". . ."}, {"##S", "S.."}},
        {"wall at the board's edge", 2, 2, {"2 .", ". ."}, {"#S", ".."}},
        {"forced source walls off the void above", 3, 1, {".", "1", "3"}, {"S", "#", "S"}},
        {"forced source mid-board", 3, 2, {". .", ". 3", ". ."}, {"SS", ".S", ".."}},
        // A drop exit is never a source, even in the top row, and nothing
        // falls out of its bottom.
        {"drop exit on top", 1, 2, {"4 ."}, {"XS"}},
        {"void below a drop exit", 3, 1, {"4", "1", "."}, {"X", "#", "S"}},
        {"void below a drop exit, playable beside",
         3,
         2,
         {"4 .", "1 .", ". ."},
         {"XS", "#.", ".."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto level = board(c.rows, c.cols, c.cells);
        ASSERT_TRUE(level);
        EXPECT_EQ(fixture::picture(*level), c.expected);
    }
}

TEST(LevelConstruct, PortalsLinkBothEndsAndWallOffTheirVoids) {
    // Column 0: an entrance, a pass-through gap, then the exit.
    const auto level = board(3, 2, {"1000 .", "1 .", "10 ."});
    ASSERT_TRUE(level);
    EXPECT_EQ(fixture::picture(*level), Rows({"ES", "#.", "O."}));
    const CellInfo* enter = level->getCellInfo(0, 0);
    const CellInfo* out = level->getCellInfo(2, 0);
    EXPECT_EQ(enter->holeLink, out);
    EXPECT_EQ(out->holeLink, enter);
    EXPECT_FALSE(out->isSource);  // fed by the portal, never by a source
    EXPECT_EQ(level->findHoleEnter(1), enter);
    EXPECT_EQ(level->findHoleOut(1), out);
    EXPECT_EQ(level->findHoleOut(2), nullptr);
}

TEST(LevelConstruct, PortalEndsClearDropExitAndForcedSource) {
    // (0,0): entrance 1 that is also a drop exit; (2,0): exit 1 that is
    // also a forced source. The portal wins both times.
    const auto level = board(3, 1, {"1004", "2", "13"});
    ASSERT_TRUE(level);
    EXPECT_FALSE(level->getCellInfo(0, 0)->dropExit);
    EXPECT_FALSE(level->getCellInfo(2, 0)->forcedSource);
    EXPECT_FALSE(level->getCellInfo(2, 0)->isSource);
}

TEST(LevelConstruct, CellThatIsEntranceAndExitLinksToItsEntrancePartner) {
    // (0,0) enters portal 1 and is the exit of portal 2; (0,1) is exit 1,
    // (0,2) entrance 2.
    const auto level = board(1, 3, {"1020 10 2000"});
    ASSERT_TRUE(level);
    EXPECT_EQ(level->getCellInfo(0, 0)->holeLink, level->getCellInfo(0, 2));
    EXPECT_EQ(level->getCellInfo(0, 1)->holeLink, level->getCellInfo(0, 0));
    EXPECT_EQ(level->getCellInfo(0, 2)->holeLink, level->getCellInfo(0, 0));
}

TEST(LevelConstruct, PortalWithoutPartnerBecomesOrdinaryCell) {
    LevelProblems problems;
    const auto level = board(3, 1, {"2000", ".", "30"}, {}, &problems);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->getCellInfo(0, 0)->holeEnterId, 0);
    EXPECT_EQ(level->getCellInfo(2, 0)->holeOutId, 0);
    EXPECT_EQ(level->getCellInfo(0, 0)->holeLink, nullptr);
    EXPECT_EQ(fixture::picture(*level), Rows({"S", ".", "."}));
    // Repaired silently for the game, but the checker tells the designer.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_TRUE(problems[0].warning);
    EXPECT_EQ(problems[0].row, 0);
    EXPECT_EQ(problems[1].row, 2);
}

TEST(LevelConstruct, PortalsAreSearchedOnlyInsideTheBoard) {
    // The exit sits in column 2 of a two-column board: no partner.
    const auto level = board(1, 2, {"1000 . 10"});
    ASSERT_TRUE(level);
    EXPECT_EQ(level->getCellInfo(0, 0)->holeEnterId, 0);
}

List<IntVec2> path(std::initializer_list<IntVec2> cells) {
    return List<IntVec2>(cells);
}

TEST(LevelConstruct, BeltsCloseIntoLoops) {
    struct Case {
        const char* name;
        int rows, cols;
        Rows conveyer;
        List<List<IntVec2>> loops;
    } cases[] = {
        // An open belt closes from its end back to its first cell.
        {"straight row", 1, 3, {"1 1 1"}, {path({{0, 0}, {0, 1}, {0, 2}})}},
        // Loops start at the first belt cell in reading order.
        {"straight column upwards", 3, 1, {"4", "4", "4"}, {path({{0, 0}, {2, 0}, {1, 0}})}},
        {"clockwise wheel", 2, 2, {"12 9", "11 10"}, {path({{0, 0}, {0, 1}, {1, 1}, {1, 0}})}},
        {"counter-clockwise wheel", 2, 2, {"8 5", "7 6"}, {path({{0, 0}, {1, 0}, {1, 1}, {0, 1}})}},
        {"two belts", 2, 3, {"1 1 .", "2 2 ."}, {path({{0, 0}, {0, 1}}), path({{1, 0}, {1, 1}})}},
        {"belt off the board's edge", 1, 2, {"1 1 1"}, {path({{0, 0}, {0, 1}})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto level = board(c.rows, c.cols, {}, c.conveyer);
        ASSERT_TRUE(level);
        const List<List<IntVec2>> loops = level->getConveyerList();
        ASSERT_EQ(loops.count(), c.loops.count());
        for (int i = 0; i < loops.count(); ++i)
            EXPECT_TRUE(loops[i] == c.loops[i]) << "loop " << i;
        // Every belt cell's next is the following cell of its loop.
        for (const List<IntVec2>& loop : loops) {
            for (int i = 0; i < loop.count(); ++i) {
                const IntVec2 next = loop[(i + 1) % loop.count()];
                EXPECT_EQ(level->getCellInfo(loop[i])->conveyerNext, next);
            }
        }
    }
}

TEST(LevelConstruct, BeltsThatLeadNowhereAreRemoved) {
    LevelProblems problems;
    // (0,0) alone; (1,0) points into a void cell and (1,2) comes from it.
    const auto level = board(2, 3, {". . .", ". 2 ."}, {"3 . .", "1 . 1"}, &problems);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->getConveyerList().count(), 0);
    for (IntVec2 p : {IntVec2(0, 0), IntVec2(1, 0), IntVec2(1, 2)}) {
        EXPECT_EQ(level->getCellInfo(p)->conveyer, CONVEYER_NONE) << p.row << "," << p.col;
        EXPECT_EQ(level->getCellInfo(p)->conveyerNext, IntVec2::MINUS_ONE);
    }
    EXPECT_EQ(problems.size(), 3u);
}

TEST(LevelConstruct, LoopListIsACopy) {
    const auto level = board(1, 3, {}, {"1 1 1"});
    ASSERT_TRUE(level);
    List<List<IntVec2>> mine = level->getConveyerList();
    mine[0].clear();
    mine.clear();
    EXPECT_EQ(level->getConveyerList().count(), 1);
    EXPECT_EQ(level->getConveyerList()[0].count(), 3);
}

TEST(LevelConstruct, BordersOfPlayableAndVoidCells) {
    // . # .
    // . . .
    const auto level = board(2, 3, {". 2 .", ". . ."});
    ASSERT_TRUE(level);
    const int expected[2][3] = {
        {DIR_UP | DIR_LEFT | DIR_RIGHT, DIR_LEFT | DIR_DOWN | DIR_RIGHT,
         DIR_UP | DIR_LEFT | DIR_RIGHT},
        {DIR_LEFT | DIR_DOWN, DIR_UP | DIR_DOWN, DIR_DOWN | DIR_RIGHT},
    };
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(level->getCellInfo(r, c)->borders, expected[r][c]) << r << "," << c;
        }
    }
}

TEST(LevelConstruct, CellsOutsideTheBoardAreNotDerived) {
    const auto level = board(2, 2, {". . 3 ."}, {". . 1 1"});
    ASSERT_TRUE(level);
    const CellInfo* outside = level->getCellInfo(0, 2);
    EXPECT_FALSE(outside->isSource);
    EXPECT_EQ(outside->borders, 0);
    EXPECT_EQ(outside->conveyerNext, IntVec2::MINUS_ONE);
    EXPECT_EQ(level->getConveyerList().count(), 0);
    EXPECT_EQ(level->getCellInfo(9, 0), nullptr);
    EXPECT_EQ(level->getCellInfo(0, -1), nullptr);
}

TEST(LevelConstruct, NextAndPreviousCellOfABelt) {
    const auto level = board(2, 2, {". 2"}, {"1 1"});
    ASSERT_TRUE(level);
    EXPECT_EQ(Level::getNextCellPos({3, 3}, CONVEYER_TOP_TO_RIGHT), IntVec2(3, 4));
    EXPECT_EQ(Level::getPrevCellPos({3, 3}, CONVEYER_TOP_TO_RIGHT), IntVec2(2, 3));
    EXPECT_EQ(Level::getNextCellPos({3, 3}, CONVEYER_NONE), IntVec2::MINUS_ONE);
    // A void cell has no belt whatever its code.
    EXPECT_EQ(Level::getNextCellPos(*level->getCellInfo(0, 1)), IntVec2::MINUS_ONE);
}

}  // namespace
