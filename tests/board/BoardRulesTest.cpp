// Line shapes, the specials they earn, list order, ranking, combination keys.
// Boards are drawn as text: a digit is a piece of that colour, '.' a cell
// whose piece cannot join a run (empty, reserved, moving or colourless).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Math.h"
#include "board/BoardRules.h"

namespace {

using Grid = std::vector<std::string>;

// Measures the line through one cell of a text board. The width comes from the first row, so the
// rows of a picture must be equally long.
rules::LineShape measure(const Grid& g, int row, int col) {
    const int rows = static_cast<int>(g.size());
    const int cols = static_cast<int>(g[0].size());
    auto colorAt = [&](int r, int c) {
        const char ch = g[r][c];
        // '3' becomes colour 3. Anything outside '1' to '9' becomes 0, the colour that joins no
        // run, even with another 0.
        return ch >= '1' && ch <= '9' ? ch - '0' : 0;
    };
    return rules::measureLine(rows, cols, row, col, colorAt(row, col), colorAt);
}

struct LineCase {
    const char* name;
    Grid grid;
    IntVec2 pivot;
    int size;
    ConvertTo special;
    // Expected cells in listing order, pivot first; empty when no line counts.
    std::vector<IntVec2> order;
};

class LineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineCases, SizeSpecialAndOrder) {
    const LineCase& tc = GetParam();
    const rules::LineShape s = measure(tc.grid, tc.pivot.row, tc.pivot.col);
    EXPECT_EQ(s.size(), tc.size);
    EXPECT_EQ(rules::earnedSpecial(s), tc.special);
    IntVec2 cells[17];
    const int n = rules::lineCells(s, cells);
    // Must stop the test on a mismatch, because the loop below indexes the expected list by the
    // returned count.
    ASSERT_EQ(n, static_cast<int>(tc.order.size()));
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(cells[i], tc.order[i])
            << "entry " << i << ": got (" << cells[i].row << ", " << cells[i].col << ")";
    }
}

// The expected lists fix one order: the pivot, then the rest of the longer run from low to high
// index, then the shorter run; on a tie the row goes first. TallLColumnFirstThenRow has a column
// of 4 and a row of 3, so (1,0), (2,0), (3,0) precede (0,1), (0,2), and the size is 4 + 3 - 1 = 6
// because the pivot is shared. A run under three cells adds nothing: LongerColumnListedFirst has
// two in its row and still measures 4. Two counting runs earn a cross when the pivot ends both,
// and a diagonal when it lies inside one.
INSTANTIATE_TEST_SUITE_P(
    Matching, LineCases,
    ::testing::Values(
        LineCase{
            "ThreeInRowEarnsNothing", {"111"}, {0, 1}, 3, CONVERT_NONE, {{0, 1}, {0, 0}, {0, 2}}},
        LineCase{"FourInRowEarnsVerticalStripe",
                 {"1111"},
                 {0, 0},
                 4,
                 CONVERT_VERTICAL,
                 {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        LineCase{"FourInColumnEarnsHorizontalStripe",
                 {"1", "1", "1", "1"},
                 {2, 0},
                 4,
                 CONVERT_HORIZONTAL,
                 {{2, 0}, {0, 0}, {1, 0}, {3, 0}}},
        LineCase{"FiveInRowEarnsColourBomb",
                 {"11111"},
                 {0, 2},
                 5,
                 CONVERT_FIVE,
                 {{0, 2}, {0, 0}, {0, 1}, {0, 3}, {0, 4}}},
        LineCase{"CornerOfLEarnsCross",
                 {"111", "1..", "1.."},
                 {0, 0},
                 5,
                 CONVERT_CROSS,
                 {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}},
        LineCase{"JunctionOfTEarnsDiagonal",
                 {"111", ".1.", ".1."},
                 {0, 1},
                 5,
                 CONVERT_DIAGONAL,
                 {{0, 1}, {0, 0}, {0, 2}, {1, 1}, {2, 1}}},
        LineCase{"PlusEarnsDiagonal",
                 {".1.", "111", ".1."},
                 {1, 1},
                 5,
                 CONVERT_DIAGONAL,
                 {{1, 1}, {1, 0}, {1, 2}, {0, 1}, {2, 1}}},
        LineCase{"LWithArmOfFourStillCross",
                 {"1111", "1...", "1..."},
                 {0, 0},
                 6,
                 CONVERT_CROSS,
                 {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {2, 0}}},
        LineCase{"LongerColumnListedFirst",
                 {"11.", "1..", "1..", "1.."},
                 {0, 0},
                 4,
                 CONVERT_HORIZONTAL,
                 {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        LineCase{"TallLColumnFirstThenRow",
                 {"111", "1..", "1..", "1.."},
                 {0, 0},
                 6,
                 CONVERT_CROSS,
                 {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}}},
        LineCase{"OtherColourStopsRun", {"1121"}, {0, 0}, 0, CONVERT_NONE, {}},
        LineCase{"BlockedCellStopsRun", {"11.1"}, {0, 0}, 0, CONVERT_NONE, {}},
        LineCase{"ColourlessPivotNeverLines", {"1.11"}, {0, 1}, 0, CONVERT_NONE, {}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(Matching, ShapeArrayZeroesRunsThatDoNotCount) {
    // The row through the pivot has three cells and counts. The column has only two, so its
    // neighbour above must not appear in the array.
    const rules::LineShape s = measure({".1.", "111", "..."}, 1, 1);
    int out[6];
    rules::writeShape(s, out);
    const int expect[6] = {1, 1, 0, 1, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], expect[i]) << i;
}

TEST(Matching, LineOfThreeKeepsSpecialAlreadySet) {
    const rules::LineShape s = measure({"111"}, 0, 0);
    // The second argument is the special already set. Three in a row earns nothing by itself, so
    // that value must come back instead of CONVERT_NONE.
    EXPECT_EQ(rules::earnedSpecial(s, CONVERT_CROSS), CONVERT_CROSS);
}

// The expected ranks follow from the exchanges, not from a stable sort. With {1, 1, 2} the ranks
// start as 0, 1, 2; cell 2 beats cell 0 and trades places with it, giving 2, 1, 0, so the tied
// cells 0 and 1 end up reversed.
TEST(Matching, RankingByExchangeLargestFirst) {
    struct Case {
        std::vector<int> scores;
        std::vector<int> ranks;
    } cases[] = {
        {{0, 3, 0, 5, 3}, {3, 1, 4, 0, 2}},
        {{1, 1, 2}, {2, 1, 0}},  // exchanges do not keep ties in cell order
        {{4, 4, 4}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<int> ranks(c.scores.size());
        rules::rankBySize(c.scores.data(), static_cast<int>(c.scores.size()), ranks.data());
        EXPECT_EQ(ranks, c.ranks);
    }
}

// The exchange sort run to the end, as the ranking was first written.
std::vector<int> fullExchangeSort(const std::vector<int>& scores) {
    const int n = static_cast<int>(scores.size());
    std::vector<int> ranks(scores.size());
    // Ranks are indices into the scores, starting in cell order; the scores themselves are never
    // moved.
    for (int i = 0; i < n; ++i)
        ranks[i] = i;
    // After pass i, ranks[i] holds the largest score left. The strict comparison never exchanges
    // equal scores directly, but a larger one trading places can carry a cell past its equals.
    // This makes the function the reference for tie order in the tests below.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (scores[ranks[j]] > scores[ranks[i]]) std::swap(ranks[i], ranks[j]);
    return ranks;
}

TEST(Matching, RankingStopsAtTheFirstScoreNotAboveZero) {
    // Refused swaps score -1: the positive entries keep the full sort's
    // order, the rest stay a permutation.
    const std::vector<std::vector<int>> cases = {
        {-1, 3, 0, -1, 5, 3, 0, 4, -1}, {-1, -1, 0, 0}, {2, 2, 2, -1, 2}, {0, 0, 0, 0, 7}, {},
    };
    for (const std::vector<int>& scores : cases) {
        const std::vector<int> expected = fullExchangeSort(scores);
        std::vector<int> ranks(scores.size());
        // The return value is the number of scores above zero, which is also the length of the
        // prefix whose order is guaranteed.
        const int positive =
            rules::rankBySize(scores.data(), static_cast<int>(scores.size()), ranks.data());
        int expectedPositive = 0;
        for (int s : scores)
            expectedPositive += s > 0 ? 1 : 0;
        EXPECT_EQ(positive, expectedPositive);
        // In the first case the positive scores are 3, 5, 3 and 4, and the prefix is cells 4, 7,
        // 5, 1: the two threes come out with cell 5 before cell 1, as the exchanges leave them.
        // What follows the prefix may be in a different order.
        EXPECT_EQ(std::vector<int>(ranks.begin(), ranks.begin() + positive),
                  std::vector<int>(expected.begin(), expected.begin() + positive));
        EXPECT_TRUE(std::is_permutation(ranks.begin(), ranks.end(), expected.begin()));
    }
}

TEST(Matching, BestRankIsTheFullSortsFirst) {
    // Random tables of few distinct scores, so that ties are everywhere.
    Math::seed(5);
    for (int round = 0; round < 200; ++round) {
        // At least one score, because ranks[0] is read below.
        const int n = 1 + Math::random(40);
        std::vector<int> scores(static_cast<size_t>(n));
        for (int& s : scores)
            s = Math::random(4) - 1;
        std::vector<int> ranks(scores.size());
        // Only the first entry has a promised place; the others need only be a permutation, so no
        // index is lost or doubled.
        rules::rankBest(scores.data(), n, ranks.data());
        const std::vector<int> expected = fullExchangeSort(scores);
        ASSERT_EQ(ranks[0], expected[0]) << "round " << round;
        ASSERT_TRUE(std::is_permutation(ranks.begin(), ranks.end(), expected.begin()));
        std::vector<int> topped(ranks.size());
        rules::rankBySize(scores.data(), n, topped.data());
        // The early-stopping sort must agree on the winner even when no score is positive: for
        // {-1, 0} cell 1 still has to come first.
        ASSERT_EQ(topped[0], expected[0]) << "round " << round;
    }
}

TEST(Matching, WholeBoardMeasureAgreesWithEachCellsOwn) {
    // Random boards of few colours (long runs, crossings everywhere) where
    // a pivot may differ from the colour it lends (a moving piece), up to
    // the largest side.
    Math::seed(11);
    for (int round = 0; round < 300; ++round) {
        const int rows = 1 + Math::random(rules::MAX_LINE_SIDE);
        const int cols = 1 + Math::random(rules::MAX_LINE_SIDE);
        // Two colours per cell: the pivot colour is used when the line is measured from that cell,
        // the lent colour when a neighbour's run reaches it.
        std::vector<int> pivots(static_cast<size_t>(rows * cols));
        std::vector<int> lends(pivots.size());
        for (size_t i = 0; i < pivots.size(); ++i) {
            pivots[i] = Math::random(4);
            // About one cell in five lends nothing. Such a cell can still start a line of its own
            // but breaks the runs of its neighbours, a difference that a measure using one table
            // for both would miss.
            lends[i] = Math::random(5) == 0 ? 0 : pivots[i];
        }
        // No line has a negative size, so a cell that the whole-board pass forgets to write keeps
        // -1 and fails the comparison.
        std::vector<int> sizes(pivots.size(), -1);
        rules::measureAllLines(rows, cols, pivots.data(), lends.data(), sizes.data());
        auto lendAt = [&](int r, int c) { return lends[static_cast<size_t>(r * cols + c)]; };
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const size_t i = static_cast<size_t>(r * cols + c);
                // The single-cell measure is the reference. It takes the pivot's own colour
                // separately and reads the other cells through the lent table, so both methods see
                // the same board.
                const int expected = rules::measureLine(rows, cols, r, c, pivots[i], lendAt).size();
                ASSERT_EQ(sizes[i], expected) << "round " << round << ", " << rows << " x " << cols
                                              << " board, cell (" << r << ", " << c << ")";
            }
        }
    }
}

TEST(Combinations, KeysSelectTableRows) {
    // firstIsKey tells whether the first piece is the one that selects the row. Vertical + cross
    // gives true and cross + horizontal gives false, though both are the stripe and cross row.
    // Pairs of equal kind and pairs without a combination expect true.
    struct Case {
        int a, b;
        rules::ComboRow row;
        bool firstIsKey;
        int bonus;
    } cases[] = {
        {CANDY_VERTICAL, CANDY_HORIZONTAL, rules::COMBO_STRIPE_STRIPE, true, 200},
        {CANDY_DIAGONAL, CANDY_VERTICAL, rules::COMBO_DIAGONAL_ANY, true, 300},
        {CANDY_DIAGONAL, CANDY_DIAGONAL, rules::COMBO_DIAGONAL_ANY, true, 300},
        {CANDY_DIAGONAL, CANDY_CROSS, rules::COMBO_DIAGONAL_ANY, true, 300},
        {CANDY_HORIZONTAL, CANDY_DIAGONAL, rules::COMBO_DIAGONAL_ANY, false, 300},
        {CANDY_CROSS, CANDY_DIAGONAL, rules::COMBO_DIAGONAL_ANY, false, 300},
        {CANDY_VERTICAL, CANDY_CROSS, rules::COMBO_STRIPE_CROSS, true, 250},
        {CANDY_CROSS, CANDY_HORIZONTAL, rules::COMBO_STRIPE_CROSS, false, 250},
        {CANDY_CROSS, CANDY_CROSS, rules::COMBO_CROSS_CROSS, true, 300},
        {CANDY_FIVE, CANDY_SIMPLE, rules::COMBO_FIVE_COLOR, true, 300},
        {CANDY_FIVE, CANDY_CROSS, rules::COMBO_FIVE_COLOR, true, 300},
        {CANDY_SIMPLE, CANDY_FIVE, rules::COMBO_FIVE_COLOR, false, 300},
        {CANDY_DIAGONAL, CANDY_FIVE, rules::COMBO_FIVE_COLOR, false, 300},
        {CANDY_FIVE, CANDY_FIVE, rules::COMBO_FIVE_FIVE, true, 500},
        {CANDY_SIMPLE, CANDY_SIMPLE, rules::COMBO_NONE, true, 0},
        {CANDY_SIMPLE, CANDY_VERTICAL, rules::COMBO_NONE, true, 0},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check below fails unless comboRow
        // writes the flag, including for COMBO_NONE.
        bool first = !c.firstIsKey;
        const rules::ComboRow row = rules::comboRow(rules::comboKey(c.a, c.b), &first);
        EXPECT_EQ(row, c.row) << c.a << " + " << c.b;
        EXPECT_EQ(first, c.firstIsKey) << c.a << " + " << c.b;
        // The bonus depends on the row alone, so swapping the two pieces must not change it.
        EXPECT_EQ(rules::comboBonus(row), c.bonus) << c.a << " + " << c.b;
    }
}

// A swap accepted here needs no line of three. A colour bomb combines with a simple piece or
// chocolate but not with a drop or an ironstar, and one special beside a simple piece is not
// enough: simple + vertical must still make a line.
TEST(Combinations, WhichSwapsNeedNoLine) {
    struct Case {
        int a, b;
        bool combo;
    } cases[] = {
        {CANDY_FIVE, CANDY_SIMPLE, true},      {CANDY_SIMPLE, CANDY_FIVE, true},
        {CANDY_FIVE, CANDY_FIVE, true},        {CANDY_FIVE, CANDY_CHOCO, true},
        {CANDY_VERTICAL, CANDY_CROSS, true},   {CANDY_DIAGONAL, CANDY_HORIZONTAL, true},
        {CANDY_FIVE, CANDY_DROP_1, false},     {CANDY_FIVE, CANDY_IRONSTAR, false},
        {CANDY_SIMPLE, CANDY_VERTICAL, false}, {CANDY_TIMEBOMB, CANDY_CROSS, false},
        {CANDY_DROP_1, CANDY_IRONSTAR, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::isComboSwap(c.a, c.b), c.combo) << c.a << "," << c.b;
}

TEST(ColourBomb, VictimShuffleIsAPermutationReplayedBySeed) {
    auto shuffled = [](uint32_t seed) {
        // Each call reseeds and refills the list with 0 to 9, so the result depends on the seed
        // alone.
        Math::seed(seed);
        List<int> v;
        for (int i = 0; i < 10; ++i)
            v.append(i);
        rules::shuffleVictims(v);
        return std::vector<int>(v.begin(), v.end());
    };
    const std::vector<int> a = shuffled(7);
    EXPECT_EQ(a, shuffled(7));
    // Sorting works on a copy because the shuffled order is compared again below.
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, slot i must hold i, which shows that the shuffle neither dropped nor doubled
    // a victim.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(sorted[i], i);
    // Guards against a shuffle that ignores the generator, which would pass the checks above. Two
    // seeds could in principle give the same order, so this relies on 7 and 8 giving different
    // ones.
    EXPECT_NE(a, shuffled(8));
}

TEST(Areas, CrossPatternHitOrder) {
    // Offsets are row, then column, so {0, -1} is the cell to the left. The order runs outwards:
    // four direct neighbours, four diagonal ones, then the four cells two steps away in a straight
    // line. The centre is not listed. Reordering the table would change the hit order even though
    // the same cells are covered.
    const IntVec2 expect[12] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {-1, 1},
                                {1, -1}, {1, 1}, {0, -2}, {0, 2}, {-2, 0},  {2, 0}};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(rules::gCrossOffsets[i], expect[i]) << i;
}

}  // namespace
