// Time bombs: the countdown they start with and how it runs down.

#include <gtest/gtest.h>

#include "CandyFixture.h"
#include "candy/CandyArt.h"
#include "candy/TimebombCandySprite.h"

namespace {

using namespace candytest;

// Checks the countdown of a bomb candy: the value it starts with, the two-digit text on its label,
// and how it runs down to zero. BombStart builds a small board out of level codes, one StartCase
// for each bomb, while the plain tests ask SpawnManager for a bomb directly, with no board. Those
// plain tests share the SpawnManager and AutoreleasePool singletons, so they reset both at their
// end and the next test starts without their candies.
struct StartCase {
    int code;
    int time;
    const char* label;
};

class BombStart : public BoardTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(BombStart, CountdownFromTheLevel) {
    makeBoard({{GetParam().code, EMPTY}, {EMPTY, EMPTY}});
    auto* bomb = dynamic_cast<TimebombCandySprite*>(at(0, 0));
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->getTime(), GetParam().time);
    if (bomb->getTimerLabel()) {
        EXPECT_EQ(candyart::getLabelText(bomb->getTimerLabel()), GetParam().label);
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, BombStart,
                         ::testing::Values(StartCase{timebomb(3, 7), 7, "07"},
                                           StartCase{timebomb(1, 24), 24, "24"},
                                           StartCase{chocoBomb(2, 12), 12, "12"}));

TEST(Timebomb, WithoutACountdownItStartsAtOne) {
    for (int type : {CANDY_TIMEBOMB, CANDY_CHOCO_TIMEBOMB}) {
        // The last argument of CandyKind is the countdown. Zero and a negative one are both
        // expected to come out as 1, for both bomb types.
        for (int extra : {0, -3}) {
            auto* bomb = dynamic_cast<TimebombCandySprite*>(
                SpawnManager::getInstance()->spawnCandySprite(CandyKind(type, 2, extra), nullptr));
            ASSERT_NE(bomb, nullptr);
            EXPECT_EQ(bomb->getTime(), 1) << "type " << type << " extra " << extra;
            if (bomb->getTimerLabel()) {
                EXPECT_EQ(candyart::getLabelText(bomb->getTimerLabel()), "01");
            }
        }
    }
    SpawnManager::resetInstance();
    engine::AutoreleasePool::resetInstance();
}

TEST(Timebomb, CountsDownToZeroAndShowsTwoDigits) {
    auto* bomb = dynamic_cast<TimebombCandySprite*>(
        SpawnManager::getInstance()->spawnCandySprite(CandyKind(CANDY_TIMEBOMB, 2, 3), nullptr));
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->getTime(), 3);
    // decTime tells whether time is left after the step: 3 to 2 and 2 to 1 give true, 1 to 0 gives
    // false.
    EXPECT_TRUE(bomb->decTime());
    EXPECT_TRUE(bomb->decTime());
    EXPECT_FALSE(bomb->isTimeOver());
    EXPECT_FALSE(bomb->decTime()) << "reached 0";
    EXPECT_TRUE(bomb->isTimeOver());
    EXPECT_EQ(bomb->getTime(), 0);
    // Time over is no one-way state: a new time lifts it again, and the label follows.
    bomb->setTime(5);
    EXPECT_FALSE(bomb->isTimeOver());
    if (bomb->getTimerLabel()) {
        EXPECT_EQ(candyart::getLabelText(bomb->getTimerLabel()), "05");
    }
    SpawnManager::resetInstance();
    engine::AutoreleasePool::resetInstance();
}

TEST(Timebomb, AReusedBombTakesItsNewCountdown) {
    auto* spawner = SpawnManager::getInstance();
    auto* bomb = dynamic_cast<TimebombCandySprite*>(
        spawner->spawnCandySprite(CandyKind(CANDY_TIMEBOMB, 2, 9), nullptr));
    bomb->decTime();
    bomb->explodeSelf(true, 0);
    auto* again = dynamic_cast<TimebombCandySprite*>(
        spawner->spawnCandySprite(CandyKind(CANDY_TIMEBOMB, 4, 0), nullptr));
    // Getting the same pointer back shows that the exploded bomb was reused. It had 8 left, 9 less
    // one step, so reading 1 proves that the old countdown was not carried over.
    ASSERT_EQ(again, bomb);
    EXPECT_EQ(again->getTime(), 1);
    EXPECT_EQ(again->getColor(), COLOR_4);
    SpawnManager::resetInstance();
    engine::AutoreleasePool::resetInstance();
}

}  // namespace
