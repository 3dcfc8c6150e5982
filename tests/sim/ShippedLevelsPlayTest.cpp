// Every shipped level can be played headless from its start to a win or a
// loss: the greedy bot plays each one on two seeds, and no board ever fails
// to come to rest.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "SimTool.h"
#include "board/Board.h"
#include "level/Level.h"
#include "level/LevelManager.h"

namespace {

TEST(ShippedLevelsPlay, TheGreedyBotEndsEveryLevel) {
    LevelManager levels;
    ASSERT_TRUE(levels.loadFromFile(std::string(SUGARLOOM_ASSETS_DIR) + "/levels.txt"))
        << levels.getError();
    ASSERT_GT(levels.getLevelCount(), 0);
    for (int number = 1; number <= levels.getLevelCount(); ++number) {
        for (unsigned seed : {1u, 2u}) {
            SCOPED_TRACE("level " + std::to_string(number) + " seed " + std::to_string(seed));
            std::ostringstream err;
            simtool::Session s(levels, number, seed, 1.0f / 60.0f, 120.0f, err);
            ASSERT_TRUE(s.load()) << err.str();
            ASSERT_TRUE(s.start()) << err.str();
            const int moves = s.getLevel()->getRemaining();
            for (int i = 0; i <= moves + 5 && !s.isEnded(); ++i) {
                ASSERT_TRUE(s.isIdle()) << "move " << i;
                ASSERT_TRUE(s.botMove()) << "an idle board always offers a move (move " << i << ")";
            }
            EXPECT_TRUE(s.isEnded());
            EXPECT_EQ(err.str(), "");
            if (s.isWon()) {
                EXPECT_EQ(s.getLevel()->getRemaining(), 0) << "bonus time spends every move";
            } else {
                EXPECT_TRUE(s.getLevel()->noMove || s.getLevel()->getRemaining() == 0);
            }
        }
    }
}

// The bot plays the swap the board ranked for its hint when it settled: at
// every idle moment that must be the best of a ranking made afresh.
TEST(ShippedLevelsPlay, TheHintsSwapIsTheBestOfAFreshRankingAtEveryMove) {
    LevelManager levels;
    ASSERT_TRUE(levels.loadFromFile(std::string(SUGARLOOM_ASSETS_DIR) + "/levels.txt"))
        << levels.getError();
    int checked = 0;
    for (int number = 1; number <= levels.getLevelCount(); ++number) {
        SCOPED_TRACE("level " + std::to_string(number));
        std::ostringstream err;
        simtool::Session s(levels, number, 3, 1.0f / 60.0f, 120.0f, err);
        ASSERT_TRUE(s.load()) << err.str();
        ASSERT_TRUE(s.start()) << err.str();
        for (int move = 0; move < 200 && !s.isEnded() && s.isIdle(); ++move) {
            int scores[2 * Board::MAX_ROWS * Board::MAX_COLS];
            int ranks[2 * Board::MAX_ROWS * Board::MAX_COLS];
            s.getBoard()->getSwapPossibilities(scores, ranks);
            ASSERT_EQ(s.getBoard()->hintSwap, ranks[0]) << "move " << move;
            ++checked;
            // Seconds pass before the player moves: the pulse runs and ends,
            // and the remembered swap stays right.
            s.wait(4.0f);
            ASSERT_EQ(s.getBoard()->hintSwap, ranks[0]) << "move " << move << " after the pulse";
            ASSERT_TRUE(s.botMove()) << "move " << move;
        }
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
