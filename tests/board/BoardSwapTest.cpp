// Swaps: the swap test, the touch handlers through the engine's dispatcher,
// and line detection on a live board.
#include "BoardFixture.h"
#include "board/BoardEvents.h"
#include "board/BoardRules.h"
#include "engine/EventDispatcher.h"

namespace boardtest {
namespace {

// r0: 1 2 1      swapping (1,1) up makes the top row 1 1 1
// r1: 3 1 4
// r2: 5 6 5
const Codes kLineBoard = {{1, 2, 1}, {3, 1, 4}, {5, 6, 5}};

// In these rows -1 means the exchange could not even be tried (board edge, no direction, an empty
// cell or a piece that does not move), 0 that both pieces can move but nothing comes of it, 3 a
// line and 10 a combination of specials.
struct SwapCase {
    const char* name;
    Codes board;
    IntVec2 pos;
    Direction dir;
    int result;
    int queued;  // lists queued with queueLists
};

// BoardCase supplies the board helpers and WithParamInterface the row, so one test body serves the
// whole table.
class SwapCheck : public BoardCase, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwapCheck, ResultAndQueuedLists) {
    const SwapCase& tc = GetParam();
    Board* b = build(tc.board);
    CandySprite* a = at(tc.pos.row, tc.pos.col);
    CandySprite* target = nullptr;
    // The first flag is queueLists; with it on, an accepted swap leaves its explosion lists
    // pending on the board, which is what the next check counts.
    EXPECT_EQ(b->canSwapCandies(tc.pos, tc.dir, &target, true, true, nullptr), tc.result);
    EXPECT_EQ(b->getPendingCount(), tc.queued);
    // The test exchange is undone: the grid is as before.
    EXPECT_EQ(at(tc.pos.row, tc.pos.col), a);
    // Piece and grid point at one another, so undoing the trial exchange has to restore the
    // piece's own cell pointer as well as the grid slot.
    if (a) {
        EXPECT_EQ(a->getCell(), &b->getCell(tc.pos.row, tc.pos.col));
    }
}

// The colour bomb stands on either side of the exchange, since the result must not depend on which
// piece is dragged. In LinesOnBothSides, moving (0,0) down turns 1 2 2 over 2 1 1 into 2 2 2 over
// 1 1 1: two lists are queued, yet the result stays 3. NoLineRefused turns the bottom row into 6 5
// 5, which lines up nothing.
INSTANTIATE_TEST_SUITE_P(
    Swap, SwapCheck,
    ::testing::Values(
        SwapCase{"LineAccepted", kLineBoard, {1, 1}, DIR_UP, 3, 1},
        SwapCase{"NoLineRefused", kLineBoard, {2, 0}, DIR_RIGHT, 0, 0},
        SwapCase{"ColourBombWithPlain", {{FIVE, 2}, {3, 4}}, {0, 0}, DIR_RIGHT, 10, 1},
        SwapCase{"PlainWithColourBomb", {{FIVE, 2}, {3, 4}}, {0, 1}, DIR_LEFT, 10, 1},
        SwapCase{"TwoSpecials", {{vertical(1), cross(3)}, {3, 4}}, {0, 0}, DIR_RIGHT, 10, 1},
        SwapCase{"ColourBombWithIngredient", {{FIVE, DROP}, {3, 4}}, {0, 0}, DIR_RIGHT, 0, 0},
        SwapCase{"ColourBombWithIronStar", {{FIVE, IRONSTAR}, {3, 4}}, {0, 0}, DIR_RIGHT, 0, 0},
        SwapCase{"NeitherColoured", {{DROP, IRONSTAR}, {3, 4}}, {0, 0}, DIR_RIGHT, 0, 0},
        SwapCase{"OffTheEdge", kLineBoard, {0, 0}, DIR_UP, -1, 0},
        SwapCase{"NoDirection", kLineBoard, {1, 1}, DIR_NONE, -1, 0},
        SwapCase{"ImmovablePiece", {{choco(1), 2}, {3, 4}}, {0, 0}, DIR_RIGHT, -1, 0},
        SwapCase{"ImmovablePartner", {{1, choco(2)}, {3, 4}}, {0, 0}, DIR_RIGHT, -1, 0},
        SwapCase{"EmptyNeighbour", {{1, EMPTY}, {3, 4}}, {0, 0}, DIR_RIGHT, -1, 0},
        SwapCase{"LinesOnBothSides", {{1, 2, 2}, {2, 1, 1}}, {0, 0}, DIR_DOWN, 3, 2}),
    [](const ::testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

class BoardSwap : public BoardCase {
protected:
    // A touch needs both the idle phase and enabled input; with either one missing touchBegan
    // returns false.
    void idle() {
        h.board->phase = Board::PHASE_IDLE;
        h.board->inputEnabled = true;
    }
    // Tests that send touches through the dispatcher call enableTouch first; those that call
    // touchBegan directly do without it.
    engine::EventDispatcher* dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    // Offsets are added to this point with y pointing up, so a positive y drags towards a lower
    // row number.
    engine::Vec2 centre(int r, int c) { return h.board->getCellPosition(r, c); }
};

// The dragged piece lands at (0,1), in the middle of the finished line, but must still be the
// list's first entry.
TEST_F(BoardSwap, AcceptedListStartsWithTheDraggedPiece) {
    Board* b = build(kLineBoard);
    CandySprite* dragged = at(1, 1);
    CandySprite* target = nullptr;
    ASSERT_EQ(b->canSwapCandies({1, 1}, DIR_UP, &target, true, true, nullptr), 3);
    EXPECT_EQ(target, at(0, 1));
    ASSERT_EQ(b->getPendingCount(), 1);
    CandyList* list = b->getPending(0);
    EXPECT_TRUE(list->swapped);
    EXPECT_EQ(list->reason, REASON_MATCH);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->at(0), dragged);
}

TEST_F(BoardSwap, BestLineShapeReported) {
    // No target pointer is passed here and queueLists is off; the shape array is filled all the
    // same.
    Board* b = build(kLineBoard);
    int out[7] = {};
    ASSERT_EQ(b->canSwapCandies({1, 1}, DIR_UP, nullptr, false, true, out), 3);
    const int expect[7] = {0, 1, 0, 1, 0, 1, 1};  // at the neighbour: one left, one right
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(out[i], expect[i]) << i;
}

// The swap starts on the move event itself, without waiting for the release. Input is locked at
// once, while the phase stays idle until the exchange has been animated; only then does the board
// go on to exploding.
TEST_F(BoardSwap, DragOfHalfACellSwapsDuringTheDrag) {
    Board* b = build(kLineBoard);
    b->enableTouch();
    idle();
    CandySprite* dragged = at(1, 1);
    CandySprite* partner = at(0, 1);
    ASSERT_TRUE(dispatcher()->dispatchTouch(engine::TouchPhase::BEGAN, centre(1, 1)));
    EXPECT_EQ(b->selectedCandy, dragged);
    // 30 units fall short of half a cell and 60 go past it; both are measured from where the touch
    // began.
    dispatcher()->dispatchTouch(engine::TouchPhase::MOVED, centre(1, 1) + engine::Vec2(0, 30));
    EXPECT_TRUE(b->inputEnabled) << "less than half a cell: nothing yet";
    dispatcher()->dispatchTouch(engine::TouchPhase::MOVED, centre(1, 1) + engine::Vec2(0, 60));
    EXPECT_FALSE(b->inputEnabled);
    EXPECT_TRUE(played("sounds/move.mp3"));
    EXPECT_EQ(b->phase, Board::PHASE_IDLE);
    h.advance(0.15f);
    EXPECT_EQ(b->phase, Board::PHASE_EXPLODE);
    EXPECT_EQ(at(0, 1), dragged);
    EXPECT_EQ(at(1, 1), partner);
    EXPECT_EQ(b->selectedCandy, nullptr);
    // The finger lifts after the swap has already happened. With the selection cleared, the
    // release must not start a second swap, so one list is still pending.
    dispatcher()->dispatchTouch(engine::TouchPhase::ENDED, centre(1, 1) + engine::Vec2(0, 60));
    EXPECT_EQ(b->getPendingCount(), 1);
}

// Dragging (2,0) right would give 6 5 5, which is no line. The pieces go out and come back, with
// input locked for the whole bounce, and the 0.26 s advance covers both ways.
TEST_F(BoardSwap, RefusedSwapBouncesAndKeepsTheSelection) {
    Board* b = build(kLineBoard);
    b->enableTouch();
    idle();
    CandySprite* piece = at(2, 0);
    dispatcher()->dispatchTouch(engine::TouchPhase::BEGAN, centre(2, 0));
    dispatcher()->dispatchTouch(engine::TouchPhase::MOVED, centre(2, 0) + engine::Vec2(70, 0));
    EXPECT_FALSE(b->inputEnabled);
    EXPECT_TRUE(played("sounds/misoperation.mp3"));
    EXPECT_EQ(b->selectedCandy, piece);
    h.advance(0.26f);
    EXPECT_TRUE(b->inputEnabled);
    EXPECT_EQ(at(2, 0), piece);
    EXPECT_EQ(b->getPendingCount(), 0);
    // The touch has not ended yet, so the piece stays selected after the bounce.
    EXPECT_EQ(b->selectedCandy, piece);
}

TEST_F(BoardSwap, CancelledTouchSwapsLikeARelease) {
    Board* b = build(kLineBoard);
    b->enableTouch();
    idle();
    dispatcher()->dispatchTouch(engine::TouchPhase::BEGAN, centre(1, 1));
    // No MOVED event comes in between, so the swap has to be decided from the distance between the
    // begin and cancel points.
    dispatcher()->dispatchTouch(engine::TouchPhase::CANCELLED, centre(1, 1) + engine::Vec2(0, 40));
    EXPECT_FALSE(b->inputEnabled) << "a short drag released by a cancel still swaps";
    h.advance(0.15f);
    EXPECT_EQ(b->phase, Board::PHASE_EXPLODE);
}

// Unlike the line shape, the first two numbers stay at the starting cell (0,0) and not the
// neighbour (1,0). The fifth number marks DIR_DOWN, and the last is 2 where the line had 1.
TEST_F(BoardSwap, CombinationShapeNamesTheDirection) {
    Board* b = build({{FIVE, 2}, {3, 4}});
    int out[7] = {};
    ASSERT_EQ(b->canSwapCandies({0, 0}, DIR_DOWN, nullptr, false, true, out), 10);
    const int expect[7] = {0, 0, 0, 0, 1, 0, 2};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(out[i], expect[i]) << i;
    EXPECT_EQ(b->getPendingCount(), 0) << "nothing queued without queueLists";
}

// With no distance covered there is no direction to try, so neither the bounce nor its sound may
// follow and input is never locked.
TEST_F(BoardSwap, TapWithoutMovementDeselectsSilently) {
    Board* b = build(kLineBoard);
    b->enableTouch();
    idle();
    dispatcher()->dispatchTouch(engine::TouchPhase::BEGAN, centre(1, 1));
    dispatcher()->dispatchTouch(engine::TouchPhase::ENDED, centre(1, 1));
    EXPECT_EQ(b->selectedCandy, nullptr);
    EXPECT_TRUE(b->inputEnabled);
    EXPECT_TRUE(h.audio->playedEffects().empty());
}

TEST_F(BoardSwap, TouchesIgnoredWhileBusyPausedOrEnded) {
    Board* b = build(kLineBoard);
    // Each row breaks one condition and leaves the other three good, so a refusal can be put down
    // to that condition alone.
    struct Case {
        int phase;
        bool input, paused, ended;
    } cases[] = {{Board::PHASE_EXPLODE, true, false, false},
                 {Board::PHASE_IDLE, false, false, false},
                 {Board::PHASE_IDLE, true, true, false},
                 {Board::PHASE_IDLE, true, false, true}};
    for (const Case& c : cases) {
        b->phase = c.phase;
        b->inputEnabled = c.input;
        GameState::_isPaused = c.paused;
        GameState::_isEnded = c.ended;
        EXPECT_FALSE(b->touchBegan(centre(1, 1)));
    }
    // The pause and end flags are static and would otherwise carry over into the check below,
    // which shows that the same point is accepted once nothing stands in the way.
    GameState::reset();
    idle();
    EXPECT_TRUE(b->touchBegan(centre(1, 1)));
}

TEST_F(BoardSwap, BoosterModeHandsTheTouchedPieceToTheScene) {
    Board* b = build(kLineBoard);
    idle();
    b->enterBoosterTargetMode();
    struct Picker : BoardEvents {
        CandySprite* picked = nullptr;
        void onSelectBoosterCandy(CandySprite* p) override { picked = p; }
    } host;
    b->setEvents(&host);
    // The touch is used, yet touchBegan returns false and selects nothing, so no drag can grow out
    // of choosing a target.
    EXPECT_FALSE(b->touchBegan(centre(2, 2)));
    // The host lives on this test's stack while the board belongs to the fixture and outlives it,
    // so the pointer must be taken back before the test returns.
    b->setEvents(nullptr);
    EXPECT_EQ(host.picked, at(2, 2));
    EXPECT_EQ(b->selectedCandy, nullptr);
}

TEST_F(BoardSwap, MovingAndReservedPiecesBreakRuns) {
    Board* b = build({{1, 1, 1, 1}});
    EXPECT_EQ(b->canBeBroken(0, 0), 4);
    // Reserving the third piece splits the run of four into two and one, both short of three, so
    // the answer drops from 4 to 0.
    at(0, 2)->setReserved(true);
    EXPECT_EQ(b->canBeBroken(0, 0), 0);
    EXPECT_EQ(b->canBeBroken(0, 2), 0) << "a reserved pivot never lines";
    b->clearCandiesReserved();
    EXPECT_EQ(b->canBeBroken(0, 3), 4);
}

TEST_F(BoardSwap, MarkedLineReservesItsPiecesAndEarnsItsSpecial) {
    Board* b = build({{2, 2, 2, 2, 2}, {1, 3, 4, 5, 6}});
    CandyList list;
    // The pivot is the middle piece, with two neighbours on each side. Passing true reserves the
    // line's pieces, and the piece below the line must stay free.
    EXPECT_EQ(b->canBeBroken({0, 2}, &list, true, nullptr), 5);
    EXPECT_EQ(list.special, CONVERT_FIVE);
    for (int c = 0; c < 5; ++c)
        EXPECT_TRUE(at(0, c)->isReserved()) << c;
    EXPECT_FALSE(at(1, 0)->isReserved());
    // The pivot comes first in the list, not the leftmost piece.
    EXPECT_EQ(list.at(0), at(0, 2));
}

// The answer is 1 for a shared row, 2 for a shared column and 0 for neither. The board has just
// two rows, so the column case passes (0,1) twice.
TEST_F(BoardSwap, ExistOnLine) {
    Board* b = build({{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(b->existOnLine(at(0, 0), at(0, 1), at(0, 2)), 1);
    EXPECT_EQ(b->existOnLine(at(0, 1), at(1, 1), at(0, 1)), 2);
    EXPECT_EQ(b->existOnLine(at(0, 0), at(1, 1), at(0, 2)), 0);
}

}  // namespace
}  // namespace boardtest
