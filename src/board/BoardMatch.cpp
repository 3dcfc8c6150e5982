// Board: touch handling, the swap test and line detection.
#include <algorithm>

#include "board/Board.h"
#include "board/BoardEvents.h"
#include "board/BoardRules.h"
#include "candy/CandySprite.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Input.h"
#include "meta/SoundManager.h"
#include "scene/GameState.h"

namespace {
// Length of one leg of either animation: a refused swap takes two legs, 0.24 s in all.
constexpr float SWAP_TIME = 0.12f;
constexpr float NO_SWAP_SHARE = 0.3f;
}  // namespace

// ---------------------------------------------------------------------------
// Touch

void Board::enableTouch() {
    // A second call keeps the listener already registered, so one touch is not handled twice.
    if (touchListener) return;
    touchListener = engine::TouchListener::create();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return onTouchBegan(t, e);
    };
    touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) {
        onTouchMoved(t, e);
    };
    touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) {
        onTouchEnded(t, e);
    };
    touchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
        onTouchCancelled(t, e);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListener(touchListener, this);
}

bool Board::onTouchBegan(engine::Touch* touch, engine::Event*) {
    return touch && touchBegan(touch->getLocation());
}
void Board::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (touch) touchMoved(touch->getLocation());
}
void Board::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (touch) touchEnded(touch->getLocation());
}
// A cancelled touch is treated as a release, so the drag made so far can still become a swap.
void Board::onTouchCancelled(engine::Touch* touch, engine::Event*) {
    if (touch) touchEnded(touch->getLocation());
}

// Asked again at each stage of a touch, so a drag that began on a quiet board is ignored once the
// board leaves that state. The phase alone is not enough: it is still PHASE_IDLE while a swap
// animation plays, and there inputEnabled does the blocking.
bool Board::acceptsTouch() const {
    return !GameState::_isPaused && !GameState::_isEnded && phase == PHASE_IDLE && inputEnabled;
}

// Stores touchStart and touchedCell, from which handleTouchEnd later works out the direction and
// the dragged cell. Returns true only when a movable piece has been picked up.
bool Board::touchBegan(engine::Vec2 world) {
    if (!acceptsTouch()) return false;
    touchStart = convertToNodeSpace(world);
    if (!getInBoardPos(touchStart, &touchedCell)) return false;
    const Cell& cell = cells[touchedCell.row][touchedCell.col];
    CandySprite* piece = pieces[touchedCell.row][touchedCell.col];
    // While a booster waits for its target, a touch picks a piece instead of starting a drag,
    // hence false even when one was chosen.
    if (boosterTargetMode) {
        if (!cell.isVoid && piece && piece->isExplodable()) host().onSelectBoosterCandy(piece);
        return false;
    }
    if (!cell.isVoid) {
        selectedCandy = piece;
        if (piece && piece->isMovable()) return true;
    }
    // Clears a selection left by an earlier touch; touchMoved and touchEnded do nothing while it
    // is null.
    selectedCandy = nullptr;
    return false;
}

void Board::touchMoved(engine::Vec2 world) {
    if (!acceptsTouch() || !selectedCandy) return;
    const engine::Vec2 p = convertToNodeSpace(world);
    // The swap starts during the drag, as soon as it reaches half a cell.
    if (p.distance(touchStart) >= cellWidth / 2.0f) handleTouchEnd(p);
}

// No minimum distance applies on release, so getDirection decides what a drag shorter than half a
// cell means.
void Board::touchEnded(engine::Vec2 world) {
    if (!acceptsTouch() || !selectedCandy) return;
    handleTouchEnd(convertToNodeSpace(world));
}

// Acts on the three outcomes of canSwapCandies: 1 or more plays the swap and hands the board to
// the turn cycle, 0 plays the refusal, and a negative result just drops the selection.
void Board::handleTouchEnd(engine::Vec2 boardPoint) {
    const Direction dir = getDirection(boardPoint - touchStart);
    CandySprite* target = nullptr;
    // An accepted swap queues its lists here, before the animation. They wait because update()
    // handles pending lists in PHASE_EXPLODE, which the callback below sets.
    const int result = canSwapCandies(touchedCell, dir, &target, true, true, nullptr);
    swapTarget = target;
    if (result >= 1) {
        clearHints(true);
        // Set before the animation starts, since the phase does not change until it ends.
        // settleTurn gives input back when the cascade is over.
        inputEnabled = false;
        SoundManager::playEffectSound(SoundManager::SE_MOVE);
        // The callback runs later, when either piece may be gone, so it holds handles and swaps
        // the grid only if both still resolve.
        CandyHandle a(selectedCandy);
        CandyHandle b(swapTarget);
        playSwapAnimation(selectedCandy, swapTarget, [this, a, b] {
            if (a.get() && b.get()) swapCandiesInternal(a.get(), b.get());
            selectedCandy = nullptr;
            swapTarget = nullptr;
            // Restarts the count of quiet steps, so the explode and drop steps run afresh before
            // the turn settles.
            quietCount = 0;
            phase = PHASE_EXPLODE;
        });
    } else if (result < 0) {
        selectedCandy = nullptr;
        swapTarget = nullptr;
    } else {
        clearHints(false);
        inputEnabled = false;
        SoundManager::playEffectSound(SoundManager::SE_MISOPERATION);
        playNoSwapAnimation(selectedCandy, swapTarget, [this] { inputEnabled = true; });
    }
}

// ---------------------------------------------------------------------------
// Swap test

int Board::canSwapCandies(const IntVec2& pos, Direction dir, CandySprite** outTarget,
                          bool queueLists, bool swapped, int* out) {
    // Returns -1 when there is no pair to swap: either cell is off the board or void, or either
    // piece is missing or cannot move.
    if (!isInside(pos.row, pos.col) || cells[pos.row][pos.col].isVoid) return -1;
    CandySprite* a = pieces[pos.row][pos.col];
    if (!a || !a->isMovable()) return -1;
    IntVec2 next;
    if (!getNeighborPos(pos, dir, &next) || cells[next.row][next.col].isVoid) return -1;
    CandySprite* b = pieces[next.row][next.col];
    if (!b || !b->isMovable()) return -1;
    // Filled in before the verdict, so a refused swap (0) also has a partner to animate. On -1 it
    // is left untouched.
    if (outTarget) *outTarget = b;

    const int ta = a->getType();
    const int tb = b->getType();
    if (rules::isComboSwap(ta, tb)) {
        if (queueLists) {
            // The dragged piece goes in first and its partner second, with the direction of the
            // drag alongside.
            auto* list = CandyList::make(2);
            list->append(a);
            list->append(b);
            list->swapped = swapped;
            list->direction = dir;
            list->reason = REASON_MATCH;
            queueList(list);
        }
        if (out) {
            // A pair: the cell, the four direction flags, and side 2.
            const int pair[7] = {
                pos.row,          pos.col, dir == DIR_UP, dir == DIR_LEFT, dir == DIR_DOWN,
                dir == DIR_RIGHT, 2};
            std::copy(pair, pair + 7, out);
        }
        // A fixed result for a pair, not a count of pieces.
        return 10;
    }
    if (!isColoredType(ta) && !isColoredType(tb)) return 0;

    // The pieces really change places in the grid, so canBeBroken sees the board as it would be
    // after the move. The same call below undoes it; an early return in between would leave the
    // grid swapped.
    swapCandiesInternal(a, b);
    int p = 0;
    int q = 0;
    if (queueLists) {
        // Queues the line through one cell, if there is one. A list that stayed empty is handed
        // back, so a refused swap queues nothing.
        auto queueLine = [&](const IntVec2& at) {
            auto* list = CandyList::make();
            const int n = canBeBroken(at, list, false, nullptr);
            if (list->count() > 0) {
                list->swapped = swapped;
                queueList(list);
            } else {
                CandyList::recycle(list);
            }
            return n;
        };
        // During the trial, pos holds the partner and next the dragged piece, so p is the
        // partner's line and q the dragged piece's.
        p = queueLine(pos);
        q = queueLine(next);
    } else {
        p = canBeBroken(pos, nullptr, false, nullptr);
        q = canBeBroken(next, nullptr, false, nullptr);
    }
    if (out) {
        // Describes the larger line; a tie goes to pos. With p = 3 and q = 4 the shape at next is
        // written and out[6] is 1. When neither side has a line, only out[6] is written, so the
        // return value must be checked before the rest is read.
        const bool otherSide = p < q;
        canBeBroken(otherSide ? next : pos, nullptr, false, out);
        out[6] = otherSide ? 1 : 0;
    }
    swapCandiesInternal(a, b);
    return p > q ? p : q;
}

// Updates both directions of the link, piece to cell and grid to piece, but not the positions on
// screen. Calling it twice with the same pair restores the start, which the trial in
// canSwapCandies relies on.
void Board::swapCandiesInternal(CandySprite* a, CandySprite* b) {
    if (!a || !b) return;
    // Both cells are read before either is set; otherwise the second piece would be given its own
    // cell back.
    Cell* ca = a->getCell();
    Cell* cb = b->getCell();
    a->setCell(cb);
    b->setCell(ca);
    if (ca) pieces[ca->row][ca->col] = b;
    if (cb) pieces[cb->row][cb->col] = a;
}

// ---------------------------------------------------------------------------
// Line detection

int Board::canBeBroken(IntVec2 pos, CandyList* list, bool markReserved, int* out) {
    // Returns 0 when no line runs through pos, and then leaves list and out untouched.
    if (!isInside(pos.row, pos.col)) return 0;
    CandySprite* pivot = pieces[pos.row][pos.col];
    if (!pivot || pivot->isReserved() || pivot->getColor() == 0) return 0;
    auto colorAt = [this](int r, int c) {
        const CandySprite* q = pieces[r][c];
        // Such a piece cuts the run. With five of a colour in a row, the pivot in the middle and
        // its left neighbour moving, only the two on the right count: size 3.
        if (!q || q->isReserved() || q->isMoving()) return 0;
        return static_cast<int>(q->getColor());
    };
    const rules::LineShape shape =
        rules::measureLine(rows, cols, pos.row, pos.col, pivot->getColor(), colorAt);
    if (!shape.isLine()) return 0;
    if (out) rules::writeShape(shape, out);
    if (!list) return shape.size();

    // The list's present special is passed in, so a plain line of three leaves it as it was.
    list->special = rules::earnedSpecial(shape, list->special);
    // A line has at most rows + cols - 1 cells, which fits as long as neither side exceeds
    // MAX_ROWS.
    IntVec2 members[2 * MAX_ROWS];
    const int n = rules::lineCells(shape, members);
    for (int i = 0; i < n; ++i) {
        CandySprite* piece = pieces[members[i].row][members[i].col];
        list->append(piece);
        // A reserved piece can neither be a pivot nor extend a run, so later calls pass over it
        // until clearCandiesReserved.
        if (markReserved) piece->setReserved(true);
    }
    return list->count();
}

// Measures only: nothing is listed or reserved. Unlike the full version it also rejects void
// cells.
int Board::canBeBroken(int row, int col) {
    if (!isInside(row, col) || cells[row][col].isVoid) return 0;
    return canBeBroken(IntVec2(row, col), nullptr, false, nullptr);
}

// Returns 1 for a shared row, 2 for a shared column, otherwise 0. The pieces need not touch:
// columns 0, 4 and 7 of one row give 1.
int Board::existOnLine(CandySprite* a, CandySprite* b, CandySprite* c) const {
    if (!a || !b || !c || !a->getCell() || !b->getCell() || !c->getCell()) return 0;
    const Cell* ca = a->getCell();
    const Cell* cb = b->getCell();
    const Cell* cc = c->getCell();
    if (ca->row == cb->row && cb->row == cc->row) return 1;
    if (ca->col == cb->col && cb->col == cc->col) return 2;
    return 0;
}

void Board::clearCandiesReserved() {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (pieces[r][c]) pieces[r][c]->setReserved(false);
        }
    }
}

// ---------------------------------------------------------------------------
// Swap animations

void Board::playSwapAnimation(CandySprite* a, CandySprite* b, engine::Callback done) {
    // The callback still runs without a full pair, because the caller's next step depends on it.
    if (!a || !b) {
        if (done) done();
        return;
    }
    // Both positions are read before any action starts, so each piece heads for the other's
    // resting place.
    const engine::Vec2 pa = a->getPosition();
    const engine::Vec2 pb = b->getPosition();
    a->runAction(engine::Sequence::create(
        {engine::MoveTo::create(SWAP_TIME, pb), engine::CallFunc::create(std::move(done))}));
    b->runAction(engine::MoveTo::create(SWAP_TIME, pa));
    if (const Cell* ca = a->getCell()) showCandyEffect(ca->row, ca->col, "swap", false);
    if (const Cell* cb = b->getCell()) showCandyEffect(cb->row, cb->col, "swap", false);
}

void Board::playNoSwapAnimation(CandySprite* a, CandySprite* b, engine::Callback done) {
    if (!a || !b) {
        if (done) done();
        return;
    }
    const engine::Vec2 d = (b->getPosition() - a->getPosition()) * NO_SWAP_SHARE;
    // The two moves cancel out, bringing the piece back where it began. With a partner 100 units
    // away it goes 30 towards it and 30 back.
    a->runAction(engine::Sequence::create(
        {engine::MoveBy::create(SWAP_TIME, d), engine::MoveBy::create(SWAP_TIME, -d)}));
    // The end is timed on the board, step for step with the piece's move:
    // whatever resets the piece halfway (it may be a hinted piece) must not
    // take the call that gives input back with it.
    runAction(engine::Sequence::create({engine::DelayTime::create(SWAP_TIME),
                                        engine::DelayTime::create(SWAP_TIME),
                                        engine::CallFunc::create(std::move(done))}));
    // The squeeze is relative to the board's piece scale: at 0.5, a sideways attempt takes the
    // partner to 0.41 wide and 0.575 high, then back to 0.5.
    const float s = pieceScale;
    // The partner is squeezed across the direction of the attempt.
    const bool horizontal = static_cast<int>(d.x) != 0;
    b->runAction(engine::Sequence::create(
        {horizontal ? engine::ScaleTo::create(SWAP_TIME, 0.82f * s, 1.15f * s)
                    : engine::ScaleTo::create(SWAP_TIME, 1.15f * s, 0.82f * s),
         engine::ScaleTo::create(SWAP_TIME, s, s)}));
}
