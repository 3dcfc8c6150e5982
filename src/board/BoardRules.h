#pragma once
// BoardRules: the board's pure rules, free of pieces and engine, so that
// the board and the tests share one definition: line measuring and the
// special each shape earns, the order of a line's pieces, the ranking of
// cells by line size, the combination keys, the fixed area patterns and
// the colour bomb's victim shuffle.

#include <cstdint>

#include "level/List.h"
#include "level/Vocabulary.h"

namespace rules {

// ---------------------------------------------------------------------------
// Lines

// The four runs of one colour away from a pivot cell (the pivot not counted).
struct LineShape {
    int row = 0;
    int col = 0;
    int up = 0;
    int left = 0;
    int down = 0;
    int right = 0;

    int horizontal() const { return left + right; }
    int vertical() const { return up + down; }
    // A line of three or more through the pivot.
    bool isLine() const { return horizontal() >= 2 || vertical() >= 2; }
    // 1 + each run of at least two; 0 without a line.
    int size() const;
};

// Measures the runs through (row, col) on a rows x cols board. colorAt(r, c)
// gives the colour a piece there lends to a run: 0 for no piece, a reserved
// or moving piece, or a colourless one. Each run stops at the edge or at
// the first cell whose colour differs from pivotColor.
template <typename ColorAt>
LineShape measureLine(int rows, int cols, int row, int col, int pivotColor, ColorAt&& colorAt) {
    LineShape s;
    s.row = row;
    s.col = col;
    if (pivotColor == 0) return s;
    for (int c = col - 1; c >= 0 && colorAt(row, c) == pivotColor; --c)
        ++s.left;
    for (int c = col + 1; c < cols && colorAt(row, c) == pivotColor; ++c)
        ++s.right;
    for (int r = row - 1; r >= 0 && colorAt(r, col) == pivotColor; --r)
        ++s.up;
    for (int r = row + 1; r < rows && colorAt(r, col) == pivotColor; ++r)
        ++s.down;
    return s;
}

// measureLine(...).size() for every cell of a rows x cols board (at most
// MAX_LINE_SIDE on a side) at once. Arrays are row-major: pivots[i] is the
// pivot colour of cell i (0: no line through it), lends[i] the colour it
// lends to a run (see measureLine); sizes[i] receives the size.
constexpr int MAX_LINE_SIDE = 16;
void measureAllLines(int rows, int cols, const int* pivots, const int* lends, int* sizes);

// measureLine(...).size() on a grid of lent colours with a border of 0
// around it: at points to the pivot's cell, stride is a row of the grid
// (border included). The border stops every run (a pivot colour is never
// 0), so no bounds are checked. 0 when pivotColor is 0.
inline int lineSizeAt(const int* at, int stride, int pivotColor) {
    if (pivotColor == 0) return 0;
    int h = 0;
    while (at[-(h + 1)] == pivotColor)
        ++h;
    for (int k = 1; at[k] == pivotColor; ++k)
        ++h;
    int v = 0;
    while (at[-(v + 1) * stride] == pivotColor)
        ++v;
    for (int k = 1; at[k * stride] == pivotColor; ++k)
        ++v;
    if (h < 2 && v < 2) return 0;
    return 1 + (h >= 2 ? h : 0) + (v >= 2 ? v : 0);
}

// The special a shape earns; `current` when it earns none (a plain line of
// three). Five in a line a colour bomb, four in a column a horizontal
// stripe, four in a row a vertical stripe, a T or + (pivot inside a run) a
// diagonal candy, an L (pivot at the end of both runs) a cross candy.
ConvertTo earnedSpecial(const LineShape& shape, ConvertTo current = CONVERT_NONE);

// The cells of the line in list order: the pivot first; then, when the
// vertical run is the longer, the column top to bottom followed by the row
// left to right (when it counts), otherwise the row first. Returns the count
// (at most 17).
int lineCells(const LineShape& shape, IntVec2* out);

// Writes {row, col, U, L, D, R}, a run that does not count written as 0.
void writeShape(const LineShape& shape, int* out);

// ---------------------------------------------------------------------------
// Ranking

// ranks = 0 .. n-1, then for each position i every later position j whose
// score is strictly greater than the score at i is exchanged with it. The
// passes stop at the first position that ends up with a score of 0 or less:
// every caller reads only the entries above 0, which come first and in
// exactly the full sort's order. The rest stay a permutation of the other
// positions (with scores never below 0, exactly the full sort's too).
// Returns the count of entries above 0.
int rankBySize(const int* scores, int n, int* ranks);

// The first pass of rankBySize alone, for callers that read only the top
// entry: ranks[0] is the first position holding the highest score (as
// rankBySize puts it), the rest a permutation of the other positions in no
// promised order. Nothing is written when n is 0 or less.
void rankBest(const int* scores, int n, int* ranks);

// ---------------------------------------------------------------------------
// Combinations

// 4 colour bomb, 3 cross, 2 diagonal, 1 striped, 0 anything else.
int comboCode(int type);
// 5 x code(dragged) + code(partner).
inline int comboKey(int draggedType, int partnerType) {
    return 5 * comboCode(draggedType) + comboCode(partnerType);
}

enum ComboRow {
    COMBO_NONE = 0,
    COMBO_STRIPE_STRIPE,
    COMBO_DIAGONAL_ANY,  // diagonal with a stripe, a diagonal or a cross
    COMBO_STRIPE_CROSS,
    COMBO_CROSS_CROSS,
    COMBO_FIVE_COLOR,
    COMBO_FIVE_FIVE,
};
// The row of the combination table for a key; `firstIsKey` tells whether
// the piece the row is centred on (diagonal, stripe, colour bomb) is the
// dragged one (false: the pieces are exchanged for the row).
ComboRow comboRow(int key, bool* firstIsKey);
// The row's bonus points: 200, 300, 250, 300, 300, 500; 0 for none.
int comboBonus(ComboRow row);

// Whether a swap of these two types is a combination swap (accepted
// without a line): colour bomb with a colour bomb or a coloured type,
// or two specials of types 2 to 5.
bool isComboSwap(int typeA, int typeB);

// ---------------------------------------------------------------------------
// Areas

// The 12 cells within Manhattan distance 2 of the centre (centre excluded),
// in hit order: left, right, up, down, the corners up-left, up-right,
// down-left, down-right, then two left, two right, two up, two down.
// As (row offset, col offset).
extern const IntVec2 gCrossOffsets[12];
// The 3 x 3 square, row-major, centre included.
extern const IntVec2 gSquareOffsets[9];

// ---------------------------------------------------------------------------
// Colour bomb

// victims - 1 exchanges of two uniformly drawn entries (Math::random).
template <typename T>
void shuffleVictims(List<T>& victims);

}  // namespace rules

#include "app/Math.h"

template <typename T>
void rules::shuffleVictims(List<T>& victims) {
    const int n = victims.count();
    for (int k = 0; k + 1 < n; ++k) {
        const int i = Math::random(n);
        const int j = Math::random(n);
        T tmp = victims[i];
        victims[i] = victims[j];
        victims[j] = tmp;
    }
}
