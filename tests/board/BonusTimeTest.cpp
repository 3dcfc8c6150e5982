// Bonus time: the finale of a won level.
#include "TurnDriver.h"
#include "candy/CandyArt.h"
#include "engine/FileService.h"

namespace boardtest {
namespace {

class BonusTime : public PlayCase {
protected:
    // A level with nothing to collect is won at its first settling.
    Board* win(const Codes& g, int moves) {
        // A failed start is passed on as null for the caller's assertion to report.
        Board* b = start(g, moves, {});
        if (!b) return nullptr;
        // The wait stops at the finale or at the end of the game, whichever comes first, so
        // callers still have to check _isBonusTime themselves.
        runUntil([this] { return GameState::_isBonusTime || ended(); }, 10.0f);
        return b;
    }
};

TEST_F(BonusTime, TheVictorySceneFinishesBeforeTheFinaleStarts) {
    engine::FileService::getInstance()->addSearchPath(SUGARLOOM_ASSETS_DIR, true);
    SpawnManager::getInstance()->preloadResources();
    // Loading the scene and its timeline up front makes a missing asset fail here with the log,
    // rather than later as a victory scene that takes no time.
    ASSERT_NE(candyart::loadScene(Board::WIN_SCENE_FILE), nullptr) << h.log.text();
    ASSERT_NE(candyart::loadTimeline(Board::WIN_SCENE_FILE), nullptr) << h.log.text();
    ASSERT_NE(start(plantedBoard(), 10, {}), nullptr);
    ASSERT_TRUE(runUntil([&] { return board->phase == Board::PHASE_WON; }, 5.0f));
    EXPECT_FALSE(GameState::_isEnded) << "the victory scene is playing";
    float waited = 0.0f;
    while (!GameState::_isEnded && waited < 10.0f) {
        step();
        waited += Harness::FRAME;
    }
    EXPECT_TRUE(GameState::_isBonusTime);
    EXPECT_GT(waited, 0.1f) << "the game ends at the scene's last frame, not at once";
    // The file service is a shared instance; dropping it keeps the added search path out of later
    // tests.
    engine::FileService::resetInstance();
}

// A wave carries at most 25 lights. The 81 candies are more than enough, so 30 moves become 5
// after the first wave and 0 after the second.
TEST_F(BonusTime, ThirtyMovesFlyAsTwentyFiveLightsThenFive) {
    ASSERT_NE(win(Codes(9, std::vector<int>(9, 0)), 30), nullptr);
    ASSERT_TRUE(GameState::_isBonusTime);
    EXPECT_EQ(play->getCounters().stars, 1);
    std::vector<int> waves;  // the moves left each time the lights have all landed
    int last = h.level->getRemaining();
    bool flying = false;
    ASSERT_TRUE(runUntil(
        [&] {
            if (board->movingCount > 0) flying = true;
            // A wave counts as landed when movingCount returns to zero after having risen. A
            // landing that spent no move is not recorded.
            if (flying && board->movingCount == 0) {
                flying = false;
                if (h.level->getRemaining() != last) waves.push_back(h.level->getRemaining());
                last = h.level->getRemaining();
            }
            return ended();
        },
        120.0f));
    ASSERT_GE(waves.size(), 2u);
    EXPECT_EQ(waves[0], 5);
    EXPECT_EQ(waves[1], 0);
    EXPECT_FALSE(GameState::_isBonusTime);
    // The lights alone bring 30 * 500 = 15000; explosions may add to that, hence a lower bound.
    EXPECT_GE(h.level->getScore(), 30 * 500);
}

// Nine cells offer nine candies, so the first wave takes 9 of the 30 moves and leaves 21. Later
// waves must still use up the rest before the game ends.
TEST_F(BonusTime, FewerPlainCandiesThanMovesSendFewerLights) {
    ASSERT_NE(win(Codes(3, std::vector<int>(3, 0)), 30), nullptr);
    ASSERT_TRUE(GameState::_isBonusTime);
    // Nothing is moving before the launch either, so waiting for zero straight away would succeed
    // too early; the launch has to be seen first.
    ASSERT_TRUE(runUntil([&] { return board->movingCount > 0; }, 5.0f));
    ASSERT_TRUE(runUntil([&] { return board->movingCount == 0; }, 5.0f));
    EXPECT_EQ(h.level->getRemaining(), 30 - 9);
    ASSERT_TRUE(runUntil([&] { return ended(); }, 120.0f));
    EXPECT_EQ(h.level->getRemaining(), 0);
}

TEST_F(BonusTime, ALevelWonWithoutMovesHasNoFinale) {
    ASSERT_NE(start(plantedBoard(), 20, {}), nullptr);
    // Nothing to collect and no move left: the finale never starts.
    h.level->decRemainMove(20, false);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(ended());
    // A win that goes through the finale has one star by the time it starts; without a finale the
    // count stays at 0.
    EXPECT_EQ(play->getCounters().stars, 0);
    EXPECT_EQ(h.level->getScore(), 0);
}

TEST_F(BonusTime, AColourBombLeftOnTheBoardGoesOffFirst) {
    Codes g = quietBoard(5, 5);
    g[2][2] = FIVE;
    ASSERT_NE(win(g, 3), nullptr);
    // A handle goes null when its piece dies, even if the pooled object is used again, which a raw
    // pointer could not show.
    const CandyHandle bomb(at(2, 2));
    ASSERT_NE(bomb.getAlive(), nullptr);
    // The first step waits 0.3 s and detonates before any light flies.
    ASSERT_TRUE(
        runUntil([&] { return bomb.getAlive() == nullptr || board->movingCount > 0; }, 5.0f));
    // The wait above ends on either event, so this tells which came first.
    EXPECT_EQ(bomb.getAlive(), nullptr);
    EXPECT_EQ(h.level->getRemaining(), 3) << "no move spent yet";
}

TEST_F(BonusTime, TheWaitAfterAConversionIsLonger) {
    struct Case {
        bool converted;
        float wait;
        bool stepped;
    };
    // The rows bracket the two waits from both sides: a step is due between 0.25 and 0.31 s
    // normally, and between 0.75 and 0.81 s after a conversion.
    const Case cases[] = {
        {false, 0.25f, false}, {false, 0.31f, true}, {true, 0.75f, false}, {true, 0.81f, true}};
    for (const Case& c : cases) {
        Codes g = plantedBoard();
        // The stripe gives the step something to detonate. The goal of 500 keeps the level unwon,
        // so settling does not start the finale and the test can start it by hand.
        g[0][0] = vertical(1);
        ASSERT_NE(start(g, 5, {{TARGET_COLOR_1, 500}}), nullptr);
        ASSERT_TRUE(settle());
        GameState::_isEnded = true;
        board->startBonusTime();
        ASSERT_TRUE(GameState::_isBonusTime);
        // The flag is static and may still hold the last round's value, so each round sets it.
        Board::_lastStepConverted = c.converted;
        board->stepBonusTime(c.wait);
        EXPECT_EQ(board->getPendingCount() > 0, c.stepped) << c.converted << " " << c.wait;
        if (c.stepped) {
            EXPECT_FALSE(Board::_lastStepConverted) << "a detonation step clears it";
        }
        play->removeFromParent();
        step();
    }
}

TEST_F(BonusTime, EachLightScoresFiveHundredWhenItLands) {
    ASSERT_NE(win(quietBoard(5, 5), 1), nullptr);
    ASSERT_TRUE(runUntil([&] { return board->movingCount > 0; }, 5.0f));
    const int before = h.level->getScore();
    ASSERT_TRUE(runUntil([&] { return board->movingCount == 0; }, 5.0f));
    EXPECT_EQ(h.level->getScore(), before + 500);
    EXPECT_EQ(h.level->getRemaining(), 0);
    // The stripe may run either way, so both kinds are counted together.
    EXPECT_EQ(countType(CANDY_HORIZONTAL) + countType(CANDY_VERTICAL), 1)
        << "the candy became a stripe";
}

}  // namespace
}  // namespace boardtest
