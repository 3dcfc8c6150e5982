// Swap ranking, the hint and its pulse, and the reshuffle.
#include <algorithm>
#include <map>

#include "TurnDriver.h"

namespace boardtest {
namespace {

class HintRanking : public BoardCase {};

TEST_F(HintRanking, TiesGoToTheFirstCellInRowMajorOrderThenRightBeforeDown) {
    // Three colours on 7 x 7 leave many equal swaps.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Math::seed(seed);
        ASSERT_NE(build(Codes(7, std::vector<int>(7, 0)), {}, 0x07), nullptr);
        int scores[162];
        int ranks[162];
        const int n = h.board->getSwapPossibilities(scores, ranks);
        ASSERT_EQ(n, 98);
        const int best = *std::max_element(scores, scores + n);
        const int first = static_cast<int>(std::find(scores, scores + n, best) - scores);
        EXPECT_EQ(ranks[0], first);
        // The rank list is a permutation, best score first.
        std::vector<int> sorted(ranks, ranks + n);
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(sorted[i], i);
        for (int i = 1; i < n; ++i)
            EXPECT_GE(scores[ranks[0]], scores[ranks[i]]);
        h.board->removeFromParent();
        h.frame();
    }
}

TEST_F(HintRanking, EachScoreIsTheSwapTestsOwn) {
    // Mixed boards in three colours: specials, blockers, ice cream, empty
    // cells, reserved and moving pieces; every entry of the ranking against
    // canSwapCandies on the same board.
    const int kinds[] = {vertical(1), horizontal(2), diagonal(3), cross(1), FIVE,    choco(2),
                         question(3), gift(1),       IRONSTAR,    ICECREAM, EMPTY,   timebomb(2, 5),
                         MILKBOTTLE,  DROP,          plain(1),    plain(2), plain(3)};
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Math::seed(seed);
        Codes g(8, std::vector<int>(7, 0));
        for (auto& row : g)
            for (int& code : row)
                if (Math::random(4) == 0) code = kinds[Math::random(std::size(kinds))];
        ASSERT_NE(build(g, {}, 0x07), nullptr);
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 7; ++c) {
                CandySprite* p = at(r, c);
                if (!p || Math::random(6) != 0) continue;
                if (Math::random()) {
                    p->setReserved(true);
                } else {
                    // Falling into its own cell: moving, and on the grid.
                    p->startMove();
                    h.board->setCandy(r, c, p);
                }
            }
        }
        int scores[162];
        int ranks[162];
        ASSERT_EQ(h.board->getSwapPossibilities(scores, ranks), 112);
        for (int k = 0; k < 56; ++k) {
            const IntVec2 pos(k / 7, k % 7);
            EXPECT_EQ(scores[2 * k],
                      h.board->canSwapCandies(pos, DIR_RIGHT, nullptr, false, false, nullptr))
                << "(" << pos.row << ", " << pos.col << ") right";
            EXPECT_EQ(scores[2 * k + 1],
                      h.board->canSwapCandies(pos, DIR_DOWN, nullptr, false, false, nullptr))
                << "(" << pos.row << ", " << pos.col << ") down";
        }
        h.board->removeFromParent();
        h.frame();
    }
}

TEST_F(HintRanking, ALineHintStartsWithThePieceThatMovesIn) {
    ASSERT_NE(build(plantedBoard()), nullptr);
    ASSERT_TRUE(h.board->checkAndGetHints());
    std::vector<IntVec2> cells;
    for (const CandyHandle& c : h.board->hintCandies)
        cells.push_back(c.get()->getCell()->pos());
    // The only move: (3, 4) down makes 1 1 1 along row 4 with (4, 4) as the
    // line's centre, whose present piece moves away.
    const std::vector<IntVec2> expected = {{3, 4}, {4, 2}, {4, 3}};
    EXPECT_EQ(cells, expected);
}

TEST_F(HintRanking, AColourBombBesideAnyCandyOutranksEveryLine) {
    Codes g = plantedBoard();
    g[2][2] = FIVE;
    ASSERT_NE(build(g), nullptr);
    int scores[162];
    int ranks[162];
    h.board->getSwapPossibilities(scores, ranks);
    EXPECT_EQ(scores[ranks[0]], 10);
    ASSERT_TRUE(h.board->checkAndGetHints());
    ASSERT_EQ(h.board->hintCandies.count(), 2);
    // The first pair in ranking order: (1, 2) swapped down onto the bomb.
    EXPECT_EQ(h.board->hintCandies[0].get(), at(1, 2));
    EXPECT_EQ(h.board->hintCandies[1].get(), at(2, 2));
}

TEST_F(HintRanking, NoMoveGivesNoHint) {
    ASSERT_NE(build(quietBoard(5, 5)), nullptr);
    EXPECT_FALSE(h.board->checkAndGetHints());
    EXPECT_TRUE(h.board->hintCandies.empty());
}

class HintPulse : public PlayCase {};

TEST_F(HintPulse, TheHintPulsesEveryThreeSecondsAndComesBackToRest) {
    ASSERT_NE(start(plantedBoard()), nullptr);
    ASSERT_TRUE(settle());
    ASSERT_EQ(board->hintCandies.count(), 3);
    run(2.9f);
    EXPECT_FALSE(board->hintsShown);
    run(0.2f);
    EXPECT_TRUE(board->hintsShown);
    run(0.3f);
    CandySprite* mover = board->hintCandies[0].get();
    EXPECT_GT(mover->getScaleX(), board->getCandyScale() * 1.01f) << "the piece swells";
    run(1.0f);
    EXPECT_FALSE(board->hintsShown);
    for (const CandyHandle& c : board->hintCandies) {
        const CandySprite* p = c.get();
        EXPECT_FLOAT_EQ(p->getScaleX(), board->getCandyScale());
        const engine::Vec2 centre = board->getCellPosition(p->getCell()->row, p->getCell()->col);
        EXPECT_FLOAT_EQ(p->getPosition().x, centre.x);
        EXPECT_FLOAT_EQ(p->getPosition().y, centre.y);
    }
    // The timer kept counting through the pulse: the next one 3 s after.
    run(1.7f);
    EXPECT_TRUE(board->hintsShown);
}

// A refused drag of a hinted piece at any moment of the hint's cycle: the
// pulse runs from 3.0 s to 4.2 s after the board went idle, and a bounce
// (0.24 s) started in its last quarter second is still going when the
// pulse's end comes due.
struct RefusedDragCase {
    const char* name;
    float at;  // seconds after the board went idle
};

TEST_F(HintPulse, ARefusedDragOfAHintedPieceNeverLeavesTheBoardDeaf) {
    const RefusedDragCase cases[] = {
        {"before the pulse", 1.0f},           {"early in the pulse", 3.5f},
        {"last quarter second", 3.97f},       {"a tenth before the end", 4.1f},
        {"two frames before the end", 4.17f}, {"after the pulse", 4.3f},
    };
    for (const RefusedDragCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", at " + std::to_string(c.at) + " s");
        ASSERT_NE(start(plantedBoard()), nullptr);
        ASSERT_TRUE(settle());
        run(c.at);
        // (3, 4) is the hinted piece to move; to the left it makes no line.
        CandySprite* piece = at(3, 4);
        const engine::Vec2 centre = board->getCellPosition(3, 4);
        drag(3, 4, DIR_LEFT);
        EXPECT_FALSE(board->inputEnabled) << "refused: the bounce holds input";
        run(0.1f);
        EXPECT_LT(piece->getPosition().x, centre.x - 0.1f * board->getCellWidth())
            << "the bounce is still on its way out, not cut short";
        run(0.3f);
        ASSERT_TRUE(board->inputEnabled) << "input is back once the bounce is over";
        EXPECT_FLOAT_EQ(piece->getPosition().x, centre.x);
        EXPECT_FLOAT_EQ(piece->getScaleX(), board->getCandyScale());

        // The hinted swap is taken and the game goes on to the next turn.
        drag(3, 4, DIR_DOWN);
        EXPECT_FALSE(board->inputEnabled) << "accepted";
        ASSERT_TRUE(settle());
        EXPECT_TRUE(idle());
        EXPECT_EQ(h.level->getRemaining(), 19);

        play->removeFromParent();
        step();
        GameState::reset();
    }
}

class Reshuffle : public BoardCase {
protected:
    std::map<int, int> colours() const {
        std::map<int, int> n;
        for (int r = 0; r < h.board->getRows(); ++r)
            for (int c = 0; c < h.board->getCols(); ++c)
                if (const CandySprite* p = at(r, c); p && p->getType() == CANDY_SIMPLE)
                    ++n[p->getColor()];
        return n;
    }
};

TEST_F(Reshuffle, PlainPiecesTradePlacesAndFixedOnesStay) {
    Codes g = quietBoard(6, 6);
    g[0][0] = 1035 + 2;  // a time bomb
    g[2][3] = FIVE;
    g[5][5] = choco(4);
    g[3][0] = IRONSTAR;
    ASSERT_NE(build(g), nullptr);
    CandySprite* fixed[] = {at(0, 0), at(2, 3), at(5, 5), at(3, 0)};
    const auto before = colours();
    bool done = false;
    h.board->shakeCandies([&] { done = true; });
    EXPECT_TRUE(h.board->shuffling);
    // (rows + 1) x 0.15 s for each half.
    h.advance(2.0f);
    EXPECT_FALSE(done);
    h.advance(0.2f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(h.board->shuffling);
    EXPECT_EQ(at(0, 0), fixed[0]);
    EXPECT_EQ(at(2, 3), fixed[1]);
    EXPECT_EQ(at(5, 5), fixed[2]);
    EXPECT_EQ(at(3, 0), fixed[3]);
    EXPECT_EQ(colours(), before);
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            const CandySprite* p = at(r, c);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->getCell(), &h.board->getCell(r, c));
            EXPECT_FLOAT_EQ(p->getScaleX(), h.board->getCandyScale()) << r << "," << c;
        }
    }
    EXPECT_FALSE(h.level->noMove);
}

TEST_F(Reshuffle, ASinglePieceStillVanishesAndComesBack) {
    Codes g = {{choco(1), choco(2), choco(3)},
               {choco(2), plain(4), choco(1)},
               {choco(3), choco(1), choco(2)}};
    ASSERT_NE(build(g), nullptr);
    CandySprite* lone = at(1, 1);
    bool done = false;
    h.board->shakeCandies([&] { done = true; });
    h.advance(0.4f);
    EXPECT_LT(lone->getScaleX(), h.board->getCandyScale()) << "it shrinks";
    h.advance(1.0f);
    EXPECT_TRUE(done);
    EXPECT_EQ(at(1, 1), lone);
    EXPECT_FLOAT_EQ(lone->getScaleX(), h.board->getCandyScale());
}

TEST_F(Reshuffle, NothingToReshuffleLosesTheLevelUnlessABoosterAsked) {
    for (const bool booster : {false, true}) {
        Codes g(3, std::vector<int>(3, IRONSTAR));
        ASSERT_NE(build(g), nullptr);
        h.board->skipNewTurn = booster;
        bool done = false;
        h.board->shakeCandies([&] { done = true; });
        EXPECT_TRUE(done) << "at once";
        EXPECT_FALSE(h.board->shuffling);
        EXPECT_EQ(h.level->noMove, !booster);
        h.board->removeFromParent();
        h.frame();
    }
}

}  // namespace
}  // namespace boardtest

namespace boardtest {
namespace {

class ReshuffleForEver : public PlayCase {};

TEST_F(ReshuffleForEver, ABoardThatCanNeverMakeALineIsLostAfterEnoughTries) {
    // Two by two: no arrangement ever holds a line of three.
    ASSERT_NE(start({{plain(1), plain(2)}, {plain(1), plain(2)}}), nullptr);
    ASSERT_TRUE(settle(120.0f));
    EXPECT_TRUE(ended());
    EXPECT_TRUE(h.level->noMove);
    EXPECT_EQ(board->reshuffleStreak, Board::MAX_RESHUFFLES + 1);
    EXPECT_EQ(h.level->getRemaining(), 20);
}

}  // namespace
}  // namespace boardtest
