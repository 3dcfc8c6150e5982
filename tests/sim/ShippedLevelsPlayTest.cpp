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

}  // namespace
