/*
 * Turns the runs of one colour around a cell into a line size, a special and an ordered list of
 * cells, ranks scores, and classifies swaps of two candy types. The functions keep no state;
 * results are returned or written to arrays the caller must make large enough. A line can be
 * measured for one cell through a LineShape or for a whole board through measureAllLines, and both
 * must apply the same rule for when a run counts. For a pair, the key built from two comboCode
 * values selects a row in comboRow, and comboBonus prices that row.
 */
#include "board/BoardRules.h"

#include <algorithm>

namespace rules {

// A run of one adds nothing: left 1, right 1, up 1 gives 3, while left 2, up 2 gives 5.
int LineShape::size() const {
    const int h = horizontal();
    const int v = vertical();
    if (h < 2 && v < 2) return 0;
    return 1 + (h >= 2 ? h : 0) + (v >= 2 ? v : 0);
}

// The grid has a fixed size, so neither side may exceed MAX_LINE_SIDE. Cell (r, c) sits at (r + 1)
// * stride + c + 1: with 9 columns the stride is 11 and cell (0, 0) is at index 12.
void measureAllLines(int rows, int cols, const int* pivots, const int* lends, int* sizes) {
    // The lent colours inside a border of empty cells: a run stops at the
    // border as at any cell of another colour (a pivot colour is never 0),
    // so the walks need no bounds checks.
    constexpr int W = MAX_LINE_SIDE + 2;
    int grid[W * W];
    const int stride = cols + 2;
    std::fill(grid, grid + stride * (rows + 2), 0);
    for (int r = 0; r < rows; ++r)
        std::copy(lends + r * cols, lends + (r + 1) * cols, grid + (r + 1) * stride + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            sizes[r * cols + c] =
                lineSizeAt(grid + (r + 1) * stride + c + 1, stride, pivots[r * cols + c]);
}

ConvertTo earnedSpecial(const LineShape& s, ConvertTo current) {
    const int h = s.horizontal();
    const int v = s.vertical();
    // Runs leave out the pivot, so 3 means four in a line. The sum of 4 lets through two runs of
    // two; 2 and 1 stays a plain line.
    if (!(h > 2 || v > 2 || h + v == 4)) return current;
    // Tested first, so five in a line wins even when a second run crosses it.
    if (h > 3 || v > 3) return CONVERT_FIVE;
    // Past the tests above, a short row means the column run is exactly 3.
    if (h < 2) return CONVERT_HORIZONTAL;
    if (v < 2) return CONVERT_VERTICAL;
    // Both runs count here. Left 1, right 1, down 2 has the pivot inside the row and gives the
    // diagonal; left 2, down 2 gives the cross.
    if ((s.left > 0 && s.right > 0) || (s.up > 0 && s.down > 0)) return CONVERT_DIAGONAL;
    return CONVERT_CROSS;
}

namespace {
// Skips the pivot, which lineCells has already written, and returns the new count so that calls
// can be chained.
int appendColumn(const LineShape& s, IntVec2* out, int n) {
    for (int r = s.row - s.up; r <= s.row + s.down; ++r) {
        if (r != s.row) out[n++] = IntVec2(r, s.col);
    }
    return n;
}
int appendRow(const LineShape& s, IntVec2* out, int n) {
    for (int c = s.col - s.left; c <= s.col + s.right; ++c) {
        if (c != s.col) out[n++] = IntVec2(s.row, c);
    }
    return n;
}
}  // namespace

int lineCells(const LineShape& s, IntVec2* out) {
    const int h = s.horizontal();
    const int v = s.vertical();
    if (h < 2 && v < 2) return 0;
    int n = 0;
    out[n++] = IntVec2(s.row, s.col);
    // The longer run surely counts, so only the other needs a test. With left 1, right 1, up 2
    // around (4, 4) the order is (4, 4), (4, 3), (4, 5), (2, 4), (3, 4).
    if (h < v) {
        n = appendColumn(s, out, n);
        if (h >= 2) n = appendRow(s, out, n);
    } else {
        n = appendRow(s, out, n);
        if (v >= 2) n = appendColumn(s, out, n);
    }
    return n;
}

// Fills six entries; canSwapCandies adds the seventh itself.
void writeShape(const LineShape& s, int* out) {
    const bool h = s.horizontal() >= 2;
    const bool v = s.vertical() >= 2;
    out[0] = s.row;
    out[1] = s.col;
    out[2] = v ? s.up : 0;
    out[3] = h ? s.left : 0;
    out[4] = v ? s.down : 0;
    out[5] = h ? s.right : 0;
}

int rankBySize(const int* scores, int n, int* ranks) {
    for (int i = 0; i < n; ++i)
        ranks[i] = i;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            // Exchanges can reorder equal scores: 3, 3, 5 gives ranks 2, 1, 0.
            if (scores[ranks[j]] > scores[ranks[i]]) {
                const int t = ranks[i];
                ranks[i] = ranks[j];
                ranks[j] = t;
            }
        }
        // The best of what is left is not above 0: so is everything after it.
        if (scores[ranks[i]] <= 0) return i;
    }
    return n;
}

void rankBest(const int* scores, int n, int* ranks) {
    if (n <= 0) return;
    // Only strictly greater scores take the top, so ties go to the first.
    int best = 0;
    for (int j = 1; j < n; ++j)
        if (scores[j] > scores[best]) best = j;
    for (int i = 0; i < n; ++i)
        ranks[i] = i;
    // Exchanges entries 0 and best of the identity order; when best is 0, both writes store 0.
    ranks[0] = best;
    ranks[best] = 0;
}

// Both stripes share a code. Codes stay below 5, so each pair of codes has its own key, up to 24.
int comboCode(int type) {
    switch (type) {
        case CANDY_FIVE:
            return 4;
        case CANDY_CROSS:
            return 3;
        case CANDY_DIAGONAL:
            return 2;
        case CANDY_VERTICAL:
        case CANDY_HORIZONTAL:
            return 1;
        default:
            return 0;
    }
}

// Key / 5 is the dragged piece's code and key % 5 the partner's. So 11 is a diagonal dragged onto
// a stripe, and 7 a stripe dragged onto a diagonal, which needs the exchange.
ComboRow comboRow(int key, bool* firstIsKey) {
    bool first = true;
    ComboRow row = COMBO_NONE;
    switch (key) {
        case 6:
            row = COMBO_STRIPE_STRIPE;
            break;
        case 11:
        case 12:
        case 13:
            row = COMBO_DIAGONAL_ANY;
            break;
        case 7:
        case 17:
            row = COMBO_DIAGONAL_ANY;
            first = false;
            break;
        case 8:
            row = COMBO_STRIPE_CROSS;
            break;
        case 16:
            row = COMBO_STRIPE_CROSS;
            first = false;
            break;
        case 18:
            row = COMBO_CROSS_CROSS;
            break;
        case 20:
        case 21:
        case 22:
        case 23:
            row = COMBO_FIVE_COLOR;
            break;
        case 4:
        case 9:
        case 14:
        case 19:
            row = COMBO_FIVE_COLOR;
            first = false;
            break;
        case 24:
            row = COMBO_FIVE_FIVE;
            break;
        // Keys without a special pair, such as 1 (plain onto stripe), keep COMBO_NONE and first =
        // true.
        default:
            break;
    }
    if (firstIsKey) *firstIsKey = first;
    return row;
}

int comboBonus(ComboRow row) {
    switch (row) {
        case COMBO_STRIPE_STRIPE:
            return 200;
        case COMBO_DIAGONAL_ANY:
            return 300;
        case COMBO_STRIPE_CROSS:
            return 250;
        case COMBO_CROSS_CROSS:
            return 300;
        case COMBO_FIVE_COLOR:
            return 300;
        case COMBO_FIVE_FIVE:
            return 500;
        default:
            return 0;
    }
}

bool isComboSwap(int a, int b) {
    const bool aColored = isColoredType(a);
    const bool bColored = isColoredType(b);
    if (a == CANDY_FIVE && (b == CANDY_FIVE || bColored)) return true;
    if (aColored && b == CANDY_FIVE) return true;
    // The range test relies on these types having consecutive values.
    const bool aSpecial = a >= CANDY_VERTICAL && a <= CANDY_CROSS;
    const bool bSpecial = b >= CANDY_VERTICAL && b <= CANDY_CROSS;
    return aSpecial && bSpecial;
}

// Offsets can leave the board: from (0, 0) the first is (0, -1). The header's extern declaration
// makes this const array visible to other files.
const IntVec2 gCrossOffsets[12] = {
    {0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {-1, 1},
    {1, -1}, {1, 1}, {0, -2}, {0, 2}, {-2, 0},  {2, 0},
};

const IntVec2 gSquareOffsets[9] = {
    {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1},
};

}  // namespace rules
