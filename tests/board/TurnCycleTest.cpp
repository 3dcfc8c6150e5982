// The per-frame turn cycle on a play scene: the first settling, quiet
// steps, counting moves and their banners, the before-turn rules and the
// end of a level.
#include "TurnDriver.h"
#include "candy/TimebombCandySprite.h"

namespace boardtest {
namespace {

// The timer goes in the thousands and the colour is added to 35: bomb(1, 2) is 2036, a bomb of
// colour 1 with 2 turns left.
constexpr int bomb(int color, int timer) {
    return 1000 * timer + 35 + color;
}

// A test starts a level with start(), lets settle() run frames until the board is idle or the
// level has ended, makes a move with drag() and then reads the board. Since settle() steps once
// before it looks, an idle state left from before the move does not end the wait at once.
class TurnCycle : public PlayCase {};

TEST_F(TurnCycle, TheFirstSettlingCountsNoMoveAndRunsNoBeforeTurnRules) {
    Codes g = plantedBoard();
    // The bomb and the ice cream are here as witnesses: before-turn rules would lower the timer
    // from 2 and add a second ice cream.
    g[0][0] = bomb(1, 2);
    g[0][4] = ICECREAM;
    ASSERT_NE(start(g), nullptr);
    EXPECT_EQ(board->phase, Board::PHASE_START);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(board->firstTurnDone);
    EXPECT_EQ(board->movesMade, 0);
    EXPECT_EQ(h.level->getRemaining(), 20);
    EXPECT_EQ(static_cast<TimebombCandySprite*>(at(0, 0))->getTime(), 2) << "the bomb did not tick";
    EXPECT_EQ(countType(CANDY_ICECREAM), 1) << "the ice cream did not spread";
    EXPECT_FALSE(board->skipFirstBeforeTurn);
    EXPECT_EQ(play->getCounters().fiveLeft, 0);
}

TEST_F(TurnCycle, TheBoardSettlesOnlyAfterFourQuietStepsInARow) {
    ASSERT_NE(start(plantedBoard()), nullptr);
    ASSERT_TRUE(settle());
    // Nothing to explode or drop: explode, drop, explode, drop, then settle.
    board->phase = Board::PHASE_EXPLODE;
    // The first settling is over; starting from 0 again makes the four quiet steps count from the
    // first step below.
    board->quietCount = 0;
    const int expected[] = {Board::PHASE_DROP, Board::PHASE_EXPLODE, Board::PHASE_DROP,
                            Board::PHASE_EXPLODE, Board::PHASE_IDLE};
    for (int i = 0; i < 5; ++i) {
        step();
        EXPECT_EQ(board->phase, expected[i]) << "frame " << i;
        // Frame 4 is the settling one, which resets the count, so only frames 0 to 3 are expected
        // to show 1 to 4.
        if (i < 4) {
            EXPECT_EQ(board->quietCount, i + 1) << "frame " << i;
        }
    }
}

TEST_F(TurnCycle, ACascadeKeepsTheQuietCountDownUntilTheGridIsStill) {
    ASSERT_NE(start(plantedBoard()), nullptr);
    ASSERT_TRUE(settle());
    drag(3, 4, DIR_DOWN);
    std::vector<int> quiet;
    // runUntil calls this before each frame. The count is stored before idle() is asked, and
    // idle() itself needs movingCount to be 0, so the last sample is always the settled board.
    ASSERT_TRUE(runUntil([&] {
        if (board->movingCount == 0) quiet.push_back(board->quietCount);
        return idle();
    }));
    ASSERT_GE(quiet.size(), 5u);
    // The settling frame itself sets the count back to 0; the four before
    // it were the quiet steps.
    const size_t n = quiet.size();
    EXPECT_EQ(quiet[n - 1], 0);
    EXPECT_EQ(quiet[n - 2], 4);
    EXPECT_EQ(quiet[n - 3], 3);
    EXPECT_EQ(quiet[n - 4], 2);
    EXPECT_EQ(quiet[n - 5], 1);
    EXPECT_EQ(board->movesMade, 1);
    EXPECT_EQ(h.level->getRemaining(), 19);
    EXPECT_EQ(board->cascadeCount, 0);
}

TEST_F(TurnCycle, AnExcellentTurnNeedsAThousandPoints) {
    struct Case {
        int turnScore;
        int banners;
    };
    // 999 is just under the limit and 1000 exactly on it; 2500 shows that passing it more than
    // twice still gives one banner.
    for (const Case c : {Case{999, 0}, Case{1000, 1}, Case{2500, 1}}) {
        ASSERT_NE(start(plantedBoard()), nullptr);
        ASSERT_TRUE(settle());
        // Only the difference is checked, so a banner from the settling would not disturb the
        // result.
        const int before = play->getCounters().excellent;
        board->turnScore = c.turnScore;
        board->onNewTurn();
        EXPECT_EQ(play->getCounters().excellent - before, c.banners) << c.turnScore;
        EXPECT_EQ(board->turnScore, 0);
        EXPECT_EQ(board->movesMade, 1);
        EXPECT_EQ(h.level->getRemaining(), 19);
        // The next start() replaces h.level, which this play scene was created with, so the scene
        // has to leave the running scene first.
        play->removeFromParent();
    }
}

TEST_F(TurnCycle, FiveMovesLeftIsToldAtTheMoveAndAgainAfterABooster) {
    // Six moves, so that the one drag below brings the count to exactly five.
    ASSERT_NE(start(plantedBoard(), 6), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(play->getCounters().fiveLeft, 0);
    drag(3, 4, DIR_DOWN);
    ASSERT_TRUE(settle());
    EXPECT_EQ(h.level->getRemaining(), 5);
    EXPECT_EQ(play->getCounters().fiveLeft, 1);
    ASSERT_TRUE(play->onItemClicked(GamePlayScene::slotOf(BOOSTER_SHUFFLE)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(h.level->getRemaining(), 5) << "the shuffle cost no move";
    EXPECT_EQ(play->getCounters().fiveLeft, 2);
}

TEST_F(TurnCycle, TimeBombsCountDownOncePerCountedTurn) {
    Codes g = plantedBoard();
    g[0][0] = bomb(1, 3);
    ASSERT_NE(start(g), nullptr);
    ASSERT_TRUE(settle());
    CandySprite* piece = at(0, 0);
    ASSERT_EQ(piece->getType(), CANDY_TIMEBOMB);
    // The piece may fall to another cell, so it is followed by handle instead of by position. The
    // plain pointer is used again only after the handle has shown the piece to be alive.
    const CandyHandle handle(piece);
    drag(3, 4, DIR_DOWN);
    ASSERT_TRUE(settle());
    ASSERT_NE(handle.getAlive(), nullptr) << "the bomb may fall, but it stays";
    EXPECT_EQ(static_cast<TimebombCandySprite*>(piece)->getTime(), 2);
    EXPECT_FALSE(h.level->noMove);
}

TEST_F(TurnCycle, IceCreamSpreadsToAPlainNeighbourButNotIntoChocolate) {
    Codes g = plantedBoard();
    g[0][0] = ICECREAM;
    // The corner has two neighbours, (0, 1) and (1, 0). With chocolate in (1, 0) only (0, 1) is
    // left, so the place of the new ice cream is certain.
    g[1][0] = choco(3);
    ASSERT_NE(start(g, 20, {{TARGET_ICECREAM, 5}}), nullptr);
    ASSERT_TRUE(settle());
    drag(3, 4, DIR_DOWN);
    ASSERT_TRUE(settle());
    ASSERT_NE(at(0, 1), nullptr);
    EXPECT_EQ(at(0, 1)->getType(), CANDY_ICECREAM);
    EXPECT_EQ(at(1, 0)->getType(), CANDY_CHOCO);
    EXPECT_EQ(countType(CANDY_ICECREAM), 2);
    EXPECT_EQ(h.level->getTarget(0).count, 6) << "a new ice cream is one more to clear";
}

TEST_F(TurnCycle, IceCreamDestroyedDuringTheMoveDoesNotSpread) {
    Codes g = plantedBoard();
    g[0][0] = ICECREAM;
    g[3][3] = ICECREAM;  // next to the line the move makes
    ASSERT_NE(start(g, 20, {{TARGET_ICECREAM, 5}}), nullptr);
    ASSERT_TRUE(settle());
    // The corner piece is out of the move's reach and must survive; it is the one that could still
    // spread.
    const CandyHandle corner(at(0, 0));
    drag(3, 4, DIR_DOWN);
    ASSERT_TRUE(settle());
    ASSERT_NE(corner.getAlive(), nullptr);
    // Two at the start, less the one beside the line, leaves 1. Had the corner spread as well,
    // there would be 2.
    EXPECT_EQ(countType(CANDY_ICECREAM), 1);
    EXPECT_EQ(IcecreamCandySprite::_burstCount, 0) << "counted afresh for the next move";
}

TEST_F(TurnCycle, AnIngredientLandingOnTheExitLeavesBeforeTheMoveIsCounted) {
    Codes g = plantedBoard();
    g[3][2] = DROP;  // falls onto the exit when the move clears row 4
    Codes cells(5, std::vector<int>(5, 0));
    // All other cells stay 0, the plain playable kind; the 4 makes (4, 2) the exit. The move
    // clears columns 2 to 4 of row 4, so the ingredient above it drops right there.
    cells[4][2] = 4;
    ASSERT_NE(start(g, 20, {{TARGET_DROP_1, 2}}, cells), nullptr);
    ASSERT_TRUE(settle());
    const CandyHandle ingredient(at(3, 2));
    ASSERT_EQ(ingredient.get()->getType(), CANDY_DROP_1);
    drag(3, 4, DIR_DOWN);
    ASSERT_TRUE(settle());
    EXPECT_EQ(ingredient.getAlive(), nullptr) << "it left through the exit";
    // The target started at 2, and the one ingredient that left took it to 1.
    EXPECT_EQ(h.level->getTarget(0).count, 1);
    EXPECT_EQ(board->movesMade, 1) << "one move, counted once";
    ASSERT_NE(at(4, 2), nullptr) << "the column dropped again";
    EXPECT_NE(at(4, 2)->getType(), CANDY_DROP_1);
}

TEST_F(TurnCycle, TheLastMoveOffersMoreMovesAndTakingThemPlaysOn) {
    for (const bool take : {true, false}) {
        // With a single move, the drag below uses up the level and leads straight to the question
        // of more moves.
        ASSERT_NE(start(plantedBoard(), 1), nullptr);
        int offers = 0;
        // The hook's return value is the player's answer: true takes the extra moves, false lets
        // the level end.
        play->hooks.onOutOfMoves = [&] {
            ++offers;
            return take;
        };
        ASSERT_TRUE(settle());
        drag(3, 4, DIR_DOWN);
        ASSERT_TRUE(settle());
        EXPECT_EQ(offers, 1);
        if (take) {
            // The drag left 0 moves, and the accepted offer added 5.
            EXPECT_EQ(h.level->getRemaining(), 5);
            EXPECT_FALSE(GameState::_isEnded);
            EXPECT_TRUE(idle()) << "play goes on at once";
        } else {
            EXPECT_TRUE(ended());
            EXPECT_TRUE(h.level->noMove);
            run(0.5f);
            EXPECT_EQ(play->getCounters().results, 1) << "the result follows 0.3 s after the end";
        }
        // The hook refers to this round's offers and take, and the next start() replaces the
        // level, so the old scene must not run on.
        play->removeFromParent();
    }
}

TEST_F(TurnCycle, ABoardThatCannotBeReshuffledIsLostWithoutAnOffer) {
    // No colour repeats in a row or column, so there is no line to clear, and chocolate pieces do
    // not move, so a shuffle has nothing to rearrange.
    const Codes g = {{choco(1), choco(2), choco(3)},
                     {choco(2), choco(3), choco(1)},
                     {choco(3), choco(1), choco(2)}};
    ASSERT_NE(start(g), nullptr);
    int offers = 0;
    play->hooks.onOutOfMoves = [&] {
        ++offers;
        // An offer would be accepted, so the loss below cannot come from a refusal.
        return true;
    };
    ASSERT_TRUE(settle());
    EXPECT_TRUE(ended());
    EXPECT_EQ(offers, 0);
    EXPECT_EQ(play->getCounters().failed, 1);
}

TEST_F(TurnCycle, WinningPlaysTheFinaleThenEndsTheLevel) {
    // An empty target list is written as four entries with count 0, so nothing is left to collect
    // and the level is won at the first settling, without a move.
    ASSERT_NE(start(plantedBoard(), 10, {}), nullptr);
    bool won = false;
    play->hooks.onResult = [&](bool w) { won = w; };
    ASSERT_TRUE(settle());
    EXPECT_TRUE(ended());
    EXPECT_FALSE(board->inputEnabled && board->phase == Board::PHASE_IDLE)
        << "a won board takes no swaps";
    // None of the 10 moves was played; the finale used them up.
    EXPECT_EQ(h.level->getRemaining(), 0);
    EXPECT_EQ(play->getCounters().stars, 1);
    run(0.5f);
    EXPECT_TRUE(won);
    EXPECT_TRUE(GameState::_isPaused) << "the scene is paused from the end on";
}

TEST_F(TurnCycle, NothingRunsWhilePaused) {
    ASSERT_NE(start(plantedBoard()), nullptr);
    ASSERT_TRUE(settle());
    drag(3, 4, DIR_DOWN);
    // Ten frames into the move, the board is paused in the middle of its cycle, not at rest.
    step(10);
    play->pauseGame(false);
    const int phase = board->phase;
    const int quiet = board->quietCount;
    // Frames still reach the director here, so an unchanged phase and quiet count show that the
    // board itself stands still.
    run(2.0f);
    EXPECT_EQ(board->phase, phase);
    EXPECT_EQ(board->quietCount, quiet);
    play->resumeGame();
    ASSERT_TRUE(settle());
    EXPECT_EQ(board->movesMade, 1);
}

// Row 2 of a 5 x 5 board is one belt running left to right; its last cell
// leads back to its first.
class Belts : public TurnCycle {
protected:
    // Fills the fixture's belts, which start() writes into the level text, so they have to be set
    // before it is called. Cells left at 0 carry no belt.
    Board* startWithBelt(const Codes& g) {
        belts = Codes(5, std::vector<int>(5, 0));
        for (int c = 0; c < 5; ++c)
            belts[2][c] = CONVEYER_LEFT_TO_RIGHT;
        return start(g);
    }
};

TEST_F(Belts, EveryPieceMovesOneStepAndTheLastWrapsToTheFirst) {
    ASSERT_NE(startWithBelt(plantedBoard()), nullptr);
    ASSERT_TRUE(settle());
    ASSERT_EQ(h.level->conveyerLoops().count(), 1);
    std::vector<CandySprite*> row;
    for (int c = 0; c < 5; ++c)
        row.push_back(at(2, c));
    // Called directly, so the belt runs without a move being made first; true tells that pieces
    // were set in motion.
    EXPECT_TRUE(board->onBeforeTurnStart());
    EXPECT_EQ(board->movingCount, 5);
    run(0.45f);
    EXPECT_EQ(board->movingCount, 0);
    for (int c = 0; c < 5; ++c) {
        // Pointers are compared, not colours, so each piece itself must have moved. The piece of
        // column 4 is expected at (4 + 1) % 5 = 0.
        EXPECT_EQ(at(2, (c + 1) % 5), row[c]) << "from column " << c;
        const engine::Vec2 centre = board->getCellPosition(2, (c + 1) % 5);
        EXPECT_NEAR(row[c]->getPosition().x, centre.x, 0.01f) << "from column " << c;
    }
}

TEST_F(Belts, OneImmovablePieceHoldsTheWholeBelt) {
    Codes g = plantedBoard();
    // One chocolate in the middle of the belt; the four pieces around it could move by themselves
    // but must stay too.
    g[2][3] = choco(2);
    ASSERT_NE(startWithBelt(g), nullptr);
    ASSERT_TRUE(settle());
    std::vector<CandySprite*> row;
    for (int c = 0; c < 5; ++c)
        row.push_back(at(2, c));
    EXPECT_FALSE(board->onBeforeTurnStart());
    EXPECT_EQ(board->movingCount, 0);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(at(2, c), row[c]);
}

TEST_F(Belts, TheFirstSettlingLeavesTheBeltStill) {
    ASSERT_NE(startWithBelt(plantedBoard()), nullptr);
    // The expected colours come from the level codes, since the pieces exist on the board only
    // once it has started. This works because the codes of this row are plain colours.
    std::vector<int> colours;
    for (int c = 0; c < 5; ++c)
        colours.push_back(plantedBoard()[2][c]);
    ASSERT_TRUE(settle());
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(at(2, c)->getColor(), colours[c]) << c;
}

}  // namespace
}  // namespace boardtest
