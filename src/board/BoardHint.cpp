// Board: ranking the possible swaps, the hint and its pulse, and the
// reshuffle of a board on which no swap makes a line.
#include <algorithm>
#include <iterator>
#include <utility>

#include "app/Math.h"
#include "board/Board.h"
#include "board/BoardRules.h"
#include "candy/CandySprite.h"
#include "engine/Actions.h"
#include "engine/Ease.h"
#include "level/Level.h"

namespace {
constexpr int SWAP_ENTRIES = 2 * Board::MAX_ROWS * Board::MAX_COLS;
// Shared by every board: one search runs at a time.
int gSwapScores[SWAP_ENTRIES];
int gSwapRanks[SWAP_ENTRIES];

constexpr float PULSE_SCALE = 1.2f;
constexpr float PULSE_HALF_TIME = 0.2f;
constexpr int PULSE_TIMES = 3;
constexpr float PULSE_LENGTH = 1.2f;
constexpr float SHUFFLE_ROW_STEP = 0.15f;
// The board's delayed end of a pulse; a new hint drops the old one's, or
// it would cut the next pulse short.
constexpr int PULSE_END_TAG = 0x48494e54;
constexpr float SHUFFLE_SCALE_TIME = 0.25f;

// The pieces a reshuffle moves: coloured, movable, not time bombs. Colour
// bombs, chocolate, blockers and big pieces keep their cells.
void collectShufflePieces(Board& board, List<CandySprite*>& out) {
    board.getAliveCandies2(
        [](CandySprite* p) {
            const int type = p->getType();
            return p->getColor() != 0 && p->isMovable() && type != CANDY_TIMEBOMB &&
                   type != CANDY_CHOCO_TIMEBOMB;
        },
        out);
}

float rowDelay(const Board& board, const CandySprite* piece) {
    const Cell* cell = piece->getCell();
    const int r = cell ? cell->row : 0;
    return static_cast<float>(board.getRows() - 1 - r) * SHUFFLE_ROW_STEP;
}
}  // namespace

// ---------------------------------------------------------------------------
// Ranking

namespace {

// What canSwapCandies reads of each cell, read once for all the swaps.
struct SwapGrid {
    static constexpr int STRIDE = Board::MAX_COLS + 2;
    int rows = 0;
    int cols = 0;
    bool usable[Board::MAX_ROWS][Board::MAX_COLS];  // a movable piece on a real cell
    int type[Board::MAX_ROWS][Board::MAX_COLS];
    int pivot[Board::MAX_ROWS][Board::MAX_COLS];  // colour as a line's pivot (0: none)
    // Colours lent to a run (0: none), inside a border of 0 (see lineSizeAt).
    int lend[(Board::MAX_ROWS + 2) * STRIDE];

    int* lendAt(int r, int c) { return lend + (r + 1) * STRIDE + c + 1; }

    // canSwapCandies(pos, dir) without lists or outputs: -1 when the pair
    // cannot be swapped, 10 for a combination, else the longer line the
    // two pieces make once they have changed places.
    int score(int r, int c, int r2, int c2) {
        if (!usable[r][c] || r2 >= rows || c2 >= cols || !usable[r2][c2]) return -1;
        const int ta = type[r][c];
        const int tb = type[r2][c2];
        if (rules::isComboSwap(ta, tb)) return 10;
        if (!isColoredType(ta) && !isColoredType(tb)) return 0;
        int* here = lendAt(r, c);
        int* there = lendAt(r2, c2);
        std::swap(*here, *there);
        const int p = rules::lineSizeAt(here, STRIDE, pivot[r2][c2]);
        const int q = rules::lineSizeAt(there, STRIDE, pivot[r][c]);
        std::swap(*here, *there);
        return p > q ? p : q;
    }
};

}  // namespace

int Board::getSwapPossibilities(int* scores, int* ranks) {
    const int n = 2 * rows * cols;
    // The board as canSwapCandies sees it, swap after swap: every swap it
    // tries is undone before the next, so one reading serves them all.
    static SwapGrid grid;
    grid.rows = rows;
    grid.cols = cols;
    std::fill(std::begin(grid.lend), std::end(grid.lend), 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const CandySprite* q = pieces[r][c];
            grid.usable[r][c] = !cells[r][c].isVoid && q && q->isMovable();
            grid.type[r][c] = q ? q->getType() : 0;
            const int colour = q && !q->isReserved() ? static_cast<int>(q->getColor()) : 0;
            grid.pivot[r][c] = colour;
            *grid.lendAt(r, c) = q && !q->isMoving() ? colour : 0;
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int k = r * cols + c;
            scores[2 * k] = grid.score(r, c, r, c + 1);
            scores[2 * k + 1] = grid.score(r, c, r + 1, c);
        }
    }
    // Every caller plays or shows the best swap only.
    rules::rankBest(scores, n, ranks);
    return n;
}

bool Board::checkAndGetHints() {
    stopAllActionsByTag(PULSE_END_TAG);
    hintsShown = false;
    hintCandies.clear();
    hintSwap = -1;
    const int n = getSwapPossibilities(gSwapScores, gSwapRanks);
    if (n <= 0 || gSwapScores[gSwapRanks[0]] <= 0) return false;
    const int best = gSwapRanks[0];
    const int k = best / 2;
    const IntVec2 pos(k / cols, k % cols);
    const Direction dir = best % 2 == 0 ? DIR_RIGHT : DIR_DOWN;
    IntVec2 next;
    if (!getNeighborPos(pos, dir, &next)) return false;
    hintSwap = best;
    int out[7] = {0, 0, 0, 0, 0, 0, 0};
    canSwapCandies(pos, dir, nullptr, false, false, out);
    CandySprite* here = getCandy(pos.row, pos.col);
    CandySprite* there = getCandy(next.row, next.col);
    if (out[6] == 2) {
        hintCandies.append(CandyHandle(here));
        hintCandies.append(CandyHandle(there));
        return true;
    }
    // The piece that moves into the line first; the line's centre itself is
    // left out, its present piece moves away.
    const bool atCell = out[6] == 0;
    const IntVec2 centre = atCell ? pos : next;
    hintCandies.append(CandyHandle(atCell ? there : here));
    const int up = out[2], leftArm = out[3], down = out[4], rightArm = out[5];
    for (int c = centre.col - leftArm; c < centre.col; ++c)
        hintCandies.append(CandyHandle(getCandy(centre.row, c)));
    for (int c = centre.col + 1; c <= centre.col + rightArm; ++c)
        hintCandies.append(CandyHandle(getCandy(centre.row, c)));
    for (int r = centre.row - up; r < centre.row; ++r)
        hintCandies.append(CandyHandle(getCandy(r, centre.col)));
    for (int r = centre.row + 1; r <= centre.row + down; ++r)
        hintCandies.append(CandyHandle(getCandy(r, centre.col)));
    return true;
}

// ---------------------------------------------------------------------------
// The pulse

void Board::showHints() {
    if (hintsShown || hintCandies.empty()) return;
    hintsShown = true;
    const float s = pieceScale;
    for (const CandyHandle& h : hintCandies) {
        CandySprite* piece = h.getAlive();
        if (!piece || piece->isMoving()) continue;
        auto* once = engine::Sequence::create(
            {engine::Ease::create(engine::ScaleTo::create(PULSE_HALF_TIME, PULSE_SCALE * s),
                                  engine::TweenType::SINE_OUT),
             engine::Ease::create(engine::ScaleTo::create(PULSE_HALF_TIME, s),
                                  engine::TweenType::SINE_IN)});
        piece->runAction(engine::Repeat::create(once, PULSE_TIMES));
    }
    engine::Action* end =
        engine::Sequence::create({engine::DelayTime::create(PULSE_LENGTH),
                                  engine::CallFunc::create([this] { clearHints(false); })});
    end->setTag(PULSE_END_TAG);
    runAction(end);
}

void Board::clearHints(bool clearList) {
    // A pulse stopped early (a refused swap mid-pulse) drops its pending end
    // too: firing later, it would reset pieces that have moved on to other
    // actions since, the refusal bounce among them.
    stopAllActionsByTag(PULSE_END_TAG);
    for (const CandyHandle& h : hintCandies) {
        if (CandySprite* piece = h.get()) piece->resetBehaviour();
    }
    if (clearList) {
        hintCandies.clear();
        hintSwap = -1;
    }
    hintsShown = false;
}

// ---------------------------------------------------------------------------
// Reshuffle

void Board::shakeCandies(engine::Callback done) {
    const ScratchLists::Lease takingLease = _scratchLists.take();
    List<CandySprite*>& taking = *takingLease;
    collectShufflePieces(*this, taking);
    if (taking.empty()) {
        if (!skipNewTurn && level) level->noMove = true;
        if (done) done();
        return;
    }
    shuffling = true;
    // The bottom row vanishes first, the top row last.
    for (CandySprite* piece : taking) {
        const Cell* cell = piece->getCell();
        const int r = cell ? cell->row : 0;
        const int c = cell ? cell->col : 0;
        piece->runAction(engine::Sequence::create(
            {engine::DelayTime::create(rowDelay(*this, piece)),
             engine::CallFunc::create([this, r, c] { showCandyEffect(r, c, "disappear", false); }),
             engine::ScaleTo::create(SHUFFLE_SCALE_TIME, 0.0f)}));
    }
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(static_cast<float>(rows + 1) * SHUFFLE_ROW_STEP),
         engine::CallFunc::create([this, done = std::move(done)] { shakeCandiesLatter(done); })}));
}

void Board::shakeCandiesLatter(engine::Callback done) {
    const ScratchLists::Lease takingLease = _scratchLists.take();
    List<CandySprite*>& taking = *takingLease;
    collectShufflePieces(*this, taking);
    const int n = taking.count();
    // Nothing checks the outcome: lines that appear explode next, and a
    // board still without a move is reshuffled again at the next settling.
    if (n > 1) {
        for (int k = 0; k < n - 1; ++k) {
            const int a = Math::random(n);
            int b = Math::random(n);
            while (b == a)
                b = Math::random(n);
            swapCandiesInternal(taking[a], taking[b]);
        }
    }
    const float s = pieceScale;
    for (CandySprite* piece : taking) {
        const Cell* cell = piece->getCell();
        const int r = cell ? cell->row : 0;
        const int c = cell ? cell->col : 0;
        const engine::Vec2 centre = getCellPosition(r, c);
        piece->runAction(engine::Sequence::create(
            {engine::DelayTime::create(rowDelay(*this, piece)),
             engine::CallFunc::create([this, r, c] { showCandyEffect(r, c, "appear", false); }),
             engine::Place::create(centre), engine::ScaleTo::create(SHUFFLE_SCALE_TIME, s)}));
    }
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(static_cast<float>(rows + 1) * SHUFFLE_ROW_STEP),
         engine::CallFunc::create([this, done = std::move(done)] {
             shuffling = false;
             if (done) done();
         })}));
}
