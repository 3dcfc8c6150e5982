// The drop simulation on boards drawn as text.
//
// Legend: '.' empty playable cell, 'o' a piece that may fall, 'x' a piece
// that does not move, '#' void wall, ':' void that pieces fall through,
// 'S' an empty source cell, 's' a source cell holding a piece.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "board/DropSimulation.h"

namespace {

struct Portal {
    IntVec2 exit;
    IntVec2 entrance;
};

struct FakeSources : DropSimulation::Host {
    bool dry = false;
    std::map<int, int> made;  // row * 9 + col -> pieces made
    int reservedCount(int row, int col) override { return made[row * 9 + col]; }
    bool reserve(int row, int col, int) override {
        if (dry) return false;
        ++made[row * 9 + col];
        return true;
    }
};

void load(DropSimulation& sim, const std::vector<std::string>& rows,
          const std::vector<Portal>& portals = {}) {
    const int nRows = static_cast<int>(rows.size());
    const int nCols = static_cast<int>(rows[0].size());
    sim.begin(nRows, nCols);
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < nCols; ++c) {
            const char ch = rows[r][c];
            int v = DropSimulation::EMPTY;
            if (ch == 'o' || ch == 's') v = DropSimulation::PIECE;
            if (ch == 'x' || ch == '#') v = DropSimulation::BLOCKED;
            if (ch == ':') v = DropSimulation::PASS;
            int holeOut = 0;
            IntVec2 link = IntVec2::MINUS_ONE;
            for (const Portal& p : portals) {
                if (p.exit == IntVec2(r, c)) {
                    holeOut = 1;
                    link = p.entrance;
                }
            }
            sim.setCell(r, c, v, ch == 'S' || ch == 's', holeOut, link);
        }
    }
}

// Steps in recorded order: W spawn wait, F fall, L slide down-left,
// R slide down-right, P portal (exit cell index).
std::string describe(const CandyPath& path) {
    static const char kNames[] = "WFLRP";
    std::string s;
    for (int i = 0; i < path.length(); ++i) {
        const uint32_t step = path.stepAt(i);
        if (!s.empty()) s += ' ';
        const int kind = CandyPath::stepKind(step);
        s += kind <= 4 ? kNames[kind] : '?';
        s += std::to_string(CandyPath::stepCount(step));
    }
    return s;
}

struct Expect {
    IntVec2 cell;
    int token;  // -1: stays empty
    const char* path;
};

struct DropCase {
    const char* name;
    std::vector<std::string> board;
    std::vector<Portal> portals;
    bool drySources;
    std::vector<Expect> expect;
};

class DropCases : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropCases, FillsCellsAlongExpectedRoutes) {
    const DropCase& tc = GetParam();
    DropSimulation sim;
    FakeSources sources;
    sources.dry = tc.drySources;
    load(sim, tc.board, tc.portals);
    sim.run(sources);
    for (const Expect& e : tc.expect) {
        const int token = sim.occupantAt(e.cell.row, e.cell.col);
        EXPECT_EQ(token, e.token) << "cell (" << e.cell.row << ", " << e.cell.col << ")";
        if (token < 0) continue;
        const std::string actual = sim.hasPath(token) ? describe(sim.pathOf(token)) : "";
        EXPECT_EQ(actual, e.path) << "cell (" << e.cell.row << ", " << e.cell.col << ")";
    }
}

constexpr int NEW = DropSimulation::NEW_TOKEN_BASE;

INSTANTIATE_TEST_SUITE_P(
    Gravity, DropCases,
    ::testing::Values(
        DropCase{"SourceFillsColumnOfThree",
                 {"S", ".", "."},
                 {},
                 false,
                 {{{2, 0}, NEW, "F3 W0"}, {{1, 0}, NEW + 1, "F2 W1"}, {{0, 0}, NEW + 2, "F1 W2"}}},
        DropCase{"TwoCellFallMerges",
                 {"o", ".", "."},
                 {},
                 false,
                 {{{2, 0}, 0, "F2"}, {{0, 0}, -1, ""}, {{1, 0}, -1, ""}}},
        DropCase{"FallsThroughPassVoid", {"o", ":", "."}, {}, false, {{{2, 0}, 0, "F2"}}},
        DropCase{"WallAboveSlidesFromUpperLeft",
                 {"o#o", "x.x"},
                 {},
                 false,
                 {{{1, 1}, 0, "R1"}, {{0, 2}, 2, ""}}},
        DropCase{"WallAboveSlidesFromUpperRight", {"x#o", "x.x"}, {}, false, {{{1, 1}, 2, "L1"}}},
        DropCase{"StraightPreferredToSlide", {"ooo", "x.x"}, {}, false, {{{1, 1}, 1, "F1"}}},
        DropCase{"PortalExitTakesPieceFromEntrance",
                 {"#o", ".x"},
                 {{{1, 0}, {0, 1}}},
                 false,
                 {{{1, 0}, 1, "F1 P9 F1"}}},
        DropCase{"PortalFallMergesBelowExit",
                 {"#o", ".x", ".x"},
                 {{{1, 0}, {0, 1}}},
                 false,
                 {{{2, 0}, 1, "F2 P9 F1"}}},
        DropCase{"PieceThatCannotFallHasNoRoute",
                 {"o", "o"},
                 {},
                 false,
                 {{{0, 0}, 0, ""}, {{1, 0}, 9, ""}}},
        DropCase{
            "DrySourceLeavesCellEmpty", {"S", "."}, {}, true, {{{0, 0}, -1, ""}, {{1, 0}, -1, ""}}},
        DropCase{"OlderRouteIsPlayedFirst",
                 {"o#", ".#", "x."},
                 {},
                 false,
                 {{{2, 1}, 0, "R1 F1"}, {{1, 0}, -1, ""}}},
        // An entrance lower than its exit is emptied after its row was
        // visited: it refills in the next pass, and the piece that was
        // already falling from the source carries its first route along.
        DropCase{"EntranceBelowExitRefillsNextPass",
                 {".S", "xo", "xo"},
                 {{{0, 0}, {2, 1}}},
                 false,
                 {{{0, 0}, 19, "F1 P0 F1"},
                  {{2, 1}, 10, "F1"},
                  {{1, 1}, NEW, "F2 W0"},
                  {{0, 1}, NEW + 1, "F1 W1"}}},
        DropCase{"PortalsFeedingEachOtherDoNotHang",
                 {".", "."},
                 {{{0, 0}, {1, 0}}},
                 false,
                 {{{0, 0}, -1, ""}, {{1, 0}, -1, ""}}}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST(Gravity, DiagonalFillCountsEveryFilledCell) {
    DropSimulation sim;
    FakeSources sources;
    load(sim, {"o#o", "x.x"});
    EXPECT_EQ(sim.simulateVerticalDrop(sources), 0);
    EXPECT_EQ(sim.simulateDiagonalDrop(sources), 1);
    EXPECT_EQ(sim.simulateDiagonalDrop(sources), 0);
}

TEST(Gravity, SourceCountsItsPiecesAcrossColumnsSeparately) {
    DropSimulation sim;
    FakeSources sources;
    load(sim, {"SS", ".."});
    sim.run(sources);
    EXPECT_EQ(sim.newCount(), 4);
    EXPECT_EQ(sources.made[0], 2);
    EXPECT_EQ(sources.made[1], 2);
}

TEST(Gravity, WideEmptyBoardWithoutSourcesEndsQuickly) {
    // Every cell empty and nothing to fill it: the diagonal search must give
    // up without walking every branch again for each cell.
    DropSimulation sim;
    FakeSources sources;
    load(sim, std::vector<std::string>(9, "........."));
    sim.run(sources);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            EXPECT_EQ(sim.occupantAt(r, c), -1);
}

}  // namespace
