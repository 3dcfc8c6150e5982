/*
 * Works out which lessons a level calls for. mechanicsOf collects flags, one per hint, from the
 * cells, refill switches, targets and start boosters, then turns them into a list of table
 * indices. makeableSpecials looks only at the shape of the board, to see which special pieces
 * there is room to make. dueHints joins the two: it drops the hints the player has seen and, when
 * no special piece is left among the rest, adds one the board can make. The order of the Hint enum
 * is the order of gHints and of the returned lists.
 */
#include "scene/FirstTimeHint.h"

#include <array>

#include "level/Level.h"
#include "meta/GameData.h"

namespace firsttimehint {

namespace {

// Indices into gHints; the table below lists them in this order.
enum Hint : int {
    H_SWAP,
    // This entry up to H_COLORBOMB must stay together, because dueHints tests the special pieces
    // as one range of indices.
    H_STRIPED,
    H_CROSS,
    H_DIAGONAL,
    H_COLORBOMB,
    H_BIGCAKE,
    H_BIGBREAD,
    H_TIMEBOMB,
    H_GIFT,
    H_QUESTION,
    H_ICECREAM,
    H_CHOCOLATE,
    H_CAKE,
    H_PAPER,
    H_MILK,
    H_IRONSTAR,
    H_MILKBOTTLE,
    H_INGREDIENT,
    H_PORTAL,
    H_CONVEYER,
    H_PLUS_MOVES,
    H_START_FIVE,
    H_START_CROSS,
    H_TARGET_COLOR,
    H_TARGET_SPECIAL,
    H_TARGET_COMBO,
    // Not a hint: it sizes Found and is checked against the length of gHints.
    H_COUNT
};

using Found = std::array<bool, H_COUNT>;

// The mechanics one piece type stands for.
void addPiece(int type, Found& found) {
    switch (type) {
        case CANDY_VERTICAL:
        case CANDY_HORIZONTAL:
            found[H_STRIPED] = true;
            break;
        case CANDY_DIAGONAL:
            found[H_DIAGONAL] = true;
            break;
        case CANDY_CROSS:
            found[H_CROSS] = true;
            break;
        case CANDY_TIMEBOMB:
            found[H_TIMEBOMB] = true;
            break;
        case CANDY_QUESTION:
            found[H_QUESTION] = true;
            break;
        case CANDY_GIFT:
            found[H_GIFT] = true;
            break;
        case CANDY_CHOCO:
            found[H_CHOCOLATE] = true;
            break;
        case CANDY_CHOCO_TIMEBOMB:
            // A coated bomb teaches both: the coat breaks first, then the
            // countdown matters.
            found[H_CHOCOLATE] = true;
            found[H_TIMEBOMB] = true;
            break;
        case CANDY_FIVE:
            found[H_COLORBOMB] = true;
            break;
        case CANDY_ICECREAM:
            found[H_ICECREAM] = true;
            break;
        case CANDY_MILKBOTTLE:
            found[H_MILKBOTTLE] = true;
            break;
        case CANDY_IRONSTAR:
            found[H_IRONSTAR] = true;
            break;
        case CANDY_DROP_1:
        case CANDY_DROP_2:
            found[H_INGREDIENT] = true;
            break;
        // Either part of a big piece sets the same flag, so meeting several of its cells changes
        // nothing.
        case CANDY_BIGCAKE_MASTER:
        case CANDY_BIGCAKE_SLAVE:
            found[H_BIGCAKE] = true;
            break;
        case CANDY_BIGBREAD_MASTER:
        case CANDY_BIGBREAD_SLAVE:
            found[H_BIGBREAD] = true;
            break;
        default:
            // The cake types are tested as a range and must stay consecutive. Any other type
            // reaching this point, such as a plain candy, brings no hint.
            if (type >= CANDY_CAKE_1 && type <= CANDY_CAKE_5) found[H_CAKE] = true;
            break;
    }
}

// The specials a swapped pair target asks for: (first, second) as piece
// types, a stripe standing for both stripes.
void addPair(int code, Found& found) {
    // Rows follow the order of the target codes, and the caller makes sure the code is in range.
    // TARGET_CROSS_CROSS + 3 picks the fourth row, cross with five, and sets H_CROSS, H_COLORBOMB
    // and H_TARGET_COMBO. A new pair target needs its row at the matching place.
    static const int pairs[][2] = {
        {CANDY_CROSS, CANDY_CROSS},        // TARGET_CROSS_CROSS
        {CANDY_CROSS, CANDY_DIAGONAL},     // TARGET_CROSS_DIAG
        {CANDY_CROSS, CANDY_VERTICAL},     // TARGET_CROSS_LINE
        {CANDY_CROSS, CANDY_FIVE},         // TARGET_CROSS_FIVE
        {CANDY_VERTICAL, CANDY_VERTICAL},  // TARGET_LINE_LINE
        {CANDY_VERTICAL, CANDY_DIAGONAL},  // TARGET_LINE_DIAG
        {CANDY_VERTICAL, CANDY_FIVE},      // TARGET_LINE_FIVE
        {CANDY_DIAGONAL, CANDY_DIAGONAL},  // TARGET_DIAG_DIAG
        {CANDY_DIAGONAL, CANDY_FIVE},      // TARGET_DIAG_FIVE
        {CANDY_FIVE, CANDY_FIVE},          // TARGET_FIVE_FIVE
    };
    const int* pair = pairs[code - TARGET_CROSS_CROSS];
    addPiece(pair[0], found);
    addPiece(pair[1], found);
    found[H_TARGET_COMBO] = true;
}

// The way out of the switch matters: return ends with the flags already set, while break goes on
// to set H_TARGET_SPECIAL as well. Only the four targets for a single special piece use break; a
// pair target gets H_TARGET_COMBO from addPair instead.
void addTarget(int code, Found& found) {
    if (code >= TARGET_COLOR_1 && code <= TARGET_COLOR_6) {
        found[H_TARGET_COLOR] = true;
        return;
    }
    switch (code) {
        case TARGET_PAPER:
            found[H_PAPER] = true;
            return;
        case TARGET_MILK:
            found[H_MILK] = true;
            return;
        case TARGET_DROP_1:
        case TARGET_DROP_2:
            found[H_INGREDIENT] = true;
            return;
        case TARGET_ICECREAM:
            found[H_ICECREAM] = true;
            return;
        case TARGET_CAKE:
            found[H_CAKE] = true;
            return;
        case TARGET_BIGCAKE:
            found[H_BIGCAKE] = true;
            return;
        case TARGET_BIGBREAD:
            found[H_BIGBREAD] = true;
            return;
        case TARGET_IRONSTAR:
            found[H_IRONSTAR] = true;
            return;
        case TARGET_LINE:
            // One stripe is enough here, since both stripe types set H_STRIPED.
            addPiece(CANDY_VERTICAL, found);
            break;
        case TARGET_DIAG:
            addPiece(CANDY_DIAGONAL, found);
            break;
        case TARGET_CROSS:
            addPiece(CANDY_CROSS, found);
            break;
        case TARGET_FIVE:
            addPiece(CANDY_FIVE, found);
            break;
        default:
            if (code >= TARGET_CROSS_CROSS && code <= TARGET_CODE_MAX) addPair(code, found);
            return;
    }
    found[H_TARGET_SPECIAL] = true;
}

// The checks are independent, so one cell can bring several mechanics, for example a start piece
// lying on paper next to a portal end.
void addCell(const CellInfo& cell, Found& found) {
    const StartPiece start = cell.startKind();
    if (!start.empty) addPiece(start.kind.type, found);
    if (cell.layer == 1 || cell.layer == 2) found[H_PAPER] = true;
    if (cell.layer == 3) found[H_MILK] = true;
    if (cell.dropExit) found[H_INGREDIENT] = true;
    // The construction has cleared the ids of a portal end without partner.
    if (cell.holeEnterId > 0 || cell.holeOutId > 0) found[H_PORTAL] = true;
    if (cell.conveyer != CONVEYER_NONE) found[H_CONVEYER] = true;
}

// The longest unbroken run of playable cells along a row or a column.
int longestRun(const Level& level) {
    int best = 0;
    // The first pass walks the rows, the second the columns with the indices swapped. A void or
    // null cell sets the run back to 0: a row of nine with a void in the middle gives 4, not 8.
    for (int pass = 0; pass < 2; ++pass) {
        const int lines = pass == 0 ? level.getRows() : level.getCols();
        const int length = pass == 0 ? level.getCols() : level.getRows();
        for (int i = 0; i < lines; ++i) {
            int run = 0;
            for (int j = 0; j < length; ++j) {
                const CellInfo* cell =
                    pass == 0 ? level.getCellInfo(i, j) : level.getCellInfo(j, i);
                run = cell && !cell->isVoid ? run + 1 : 0;
                if (run > best) best = run;
            }
        }
    }
    return best;
}

// Three playable cells across and three down meeting at their ends: room
// for an L (and, with the middle, a T).
bool hasCorner(const Level& level) {
    auto playable = [&level](int r, int c) {
        const CellInfo* cell = level.getCellInfo(r, c);
        return level.isInside(IntVec2(r, c)) && cell && !cell->isVoid;
    };
    // Each step tests the 3 by 3 square whose top left cell is (r, c): its first two rows and
    // first two columns, which is every cell but the bottom right one. With fewer than three rows
    // or columns no square fits and the answer is false.
    for (int r = 0; r + 2 < level.getRows(); ++r) {
        for (int c = 0; c + 2 < level.getCols(); ++c) {
            bool full = true;
            for (int k = 0; k < 3 && full; ++k)
                full = playable(r, c + k) && playable(r + k, c) && playable(r + 1, c + k) &&
                       playable(r + k, c + 1);
            if (full) return true;
        }
    }
    return false;
}

}  // namespace

// Entries must stand in the order of the Hint enum. The assertion below compares only the number
// of entries, so two swapped ones would still compile and show the wrong text.
const FirstTimeHintInfo gHints[] = {
    {"swap", "HintSwap", true},
    {"striped", "HintStriped", false},
    {"cross", "HintCross", false},
    {"diagonal", "HintDiagonal", false},
    {"colorbomb", "HintColorBomb", false},
    {"bigcake", "HintBigCake", false},
    {"bigbread", "HintBigBread", false},
    {"timebomb", "HintTimeBomb", false},
    {"gift", "HintGift", false},
    {"question", "HintQuestion", false},
    {"icecream", "HintIcecream", false},
    {"chocolate", "HintChocolate", false},
    {"cake", "HintCake", false},
    {"paper", "HintPaper", false},
    {"milk", "HintMilk", false},
    {"ironstar", "HintIronstar", false},
    {"milkbottle", "HintMilkbottle", false},
    {"ingredient", "HintIngredient", false},
    {"portal", "HintPortal", false},
    {"conveyer", "HintConveyer", false},
    {"plus_moves", "HintPlusMoves", false},
    {"start_five", "HintStartFive", false},
    {"start_cross", "HintStartCross", false},
    {"target_color", "HintTargetColor", false},
    {"target_special", "HintTargetSpecial", false},
    {"target_combo", "HintTargetCombo", false},
};
const int gHintCount = static_cast<int>(sizeof gHints / sizeof gHints[0]);
static_assert(sizeof gHints / sizeof gHints[0] == H_COUNT, "one entry per hint");

// The pointer leads into the static table, so it stays valid for the whole run and is not to be
// freed.
const FirstTimeHintInfo* find(const std::string& name) {
    for (const FirstTimeHintInfo& hint : gHints)
        if (name == hint.name) return &hint;
    return nullptr;
}

std::vector<int> mechanicsOf(const Level& level) {
    // Flags rather than a list, so that a mechanic found in many cells and again in a target is
    // reported once, and reading them by index gives table order.
    Found found{};
    found[H_SWAP] = true;
    for (int r = 0; r < level.getRows(); ++r) {
        for (int c = 0; c < level.getCols(); ++c) {
            const CellInfo* cell = level.getCellInfo(r, c);
            if (cell && !cell->isVoid) addCell(*cell, found);
        }
    }
    if (level.generatesIronStar()) found[H_IRONSTAR] = true;
    if (level.generatesMilkBottle()) found[H_MILKBOTTLE] = true;
    for (int i = 0; i < level.getTargetCount(); ++i)
        addTarget(level.getTargetDef(i).code, found);
    // The position in this array is the index into startItems, so both must keep the same order.
    static const Hint startHints[3] = {H_PLUS_MOVES, H_START_FIVE, H_START_CROSS};
    for (int i = 0; i < 3; ++i)
        if (level.startItems[i]) found[startHints[i]] = true;

    std::vector<int> out;
    for (int i = 0; i < H_COUNT; ++i)
        if (found[i]) out.push_back(i);
    return out;
}

std::vector<int> makeableSpecials(const Level& level) {
    std::vector<int> out;
    if (level.getColorCount() < 1) return out;
    const int run = longestRun(level);
    const bool corner = hasCorner(level);
    // The pushes follow table order, which dueHints relies on to pick the first unseen one. A
    // longest run of 4 without a corner gives only the striped hint; a full 5 by 5 board gives all
    // four.
    if (run >= 4) out.push_back(H_STRIPED);
    if (corner) out.push_back(H_CROSS);
    if (corner) out.push_back(H_DIAGONAL);
    if (run >= 5) out.push_back(H_COLORBOMB);
    return out;
}

std::vector<int> dueHints(const Level& level, GameData& data) {
    std::vector<int> out;
    bool specialDue = false;
    for (int i : mechanicsOf(level)) {
        if (data.isHintSeen(gHints[i].name)) continue;
        out.push_back(i);
        // Only unseen specials get this far, so a special the level places but the player already
        // knows does not hold back the lesson below.
        specialDue = specialDue || (i >= H_STRIPED && i <= H_COLORBOMB);
    }
    // Lessons of pieces the player makes come one per level, so that the
    // first levels teach them even where no level places or asks for one.
    if (!specialDue) {
        // Nothing can be listed twice: an unseen special from the level itself would have set
        // specialDue. With swap and paper due and striped unseen, the result is swap, striped,
        // paper; once the swap has been seen it is striped, paper.
        for (int i : makeableSpecials(level)) {
            if (data.isHintSeen(gHints[i].name)) continue;
            // Table order: after the swap, before the rest.
            out.insert(out.begin() + (out.empty() || out.front() != H_SWAP ? 0 : 1), i);
            break;
        }
    }
    return out;
}

}  // namespace firsttimehint
