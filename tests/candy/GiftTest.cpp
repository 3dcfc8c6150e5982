// The gift box flies to one of the four in-game booster buttons and adds one
// use of that button's booster.

#include <gtest/gtest.h>

#include <vector>

#include "CandyFixture.h"
#include "board/BoardEvents.h"
#include "candy/GiftCandySprite.h"

namespace {

using namespace candytest;

// The play scene's booster bar as the gift sees it: four buttons in a row.
class FakeBar : public BoosterButtons {
public:
    // Buttons 0 to 3 land at x = 120, 280, 440 and 600, all at y = 100, so a landing position
    // identifies one button.
    engine::Vec2 getBoosterButtonWorldPosition(int index) const override {
        return engine::Vec2(120.0f + 160.0f * static_cast<float>(index), 100.0f);
    }
    void incBoosterOnceCount(int index) override { uses.push_back(index); }
    std::vector<int> uses;
};

// The screen hosting the board, with or without its bar.
class FakeScreen : public BoardEvents {
public:
    BoosterButtons* getBoosterButtons() override { return bar; }
    BoosterButtons* bar = nullptr;
};

class GiftTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        screen.bar = &bar;
    }
    // Hides the base version so that each new board is hooked to the screen. Without setEvents a
    // fresh board would have no link to the bar, however SetUp had filled the screen in.
    Board* makeBoard(const Codes& candies, const std::vector<std::pair<int, int>>& targets = {}) {
        Board* b = BoardTest::makeBoard(candies, targets);
        b->setEvents(&screen);
        return b;
    }
    // Outlive the boards: those go in BoardTest::TearDown.
    FakeBar bar;
    FakeScreen screen;
};

TEST_F(GiftTest, FliesToOneButtonAndAddsExactlyOneUse) {
    makeBoard({{gift(3), EMPTY}, {EMPTY, EMPTY}}, {{TARGET_COLOR_3, 4}});
    CandySprite* piece = at(0, 0);
    EXPECT_TRUE(piece->explode(REASON_EFFECT, 1, 50));
    EXPECT_EQ(board->pendingAnimations, 1);
    EXPECT_EQ(piece->getParent(), board->getLayer(Board::LAYER_EFFECTS));
    // 0.9 s is 54 frames and the later 0.2 s adds 12, so the landing must fall after frame 54 and
    // by frame 66.
    advance(0.9f);
    EXPECT_TRUE(bar.uses.empty()) << "the use is added on landing";
    advance(0.2f);
    ASSERT_EQ(bar.uses.size(), 1u);
    const int index = bar.uses[0];
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 4);
    // The bar answers in world coordinates while the piece lives under the board, so the button is
    // converted before the two are compared.
    const engine::Vec2 button = board->convertToNodeSpace(bar.getBoosterButtonWorldPosition(index));
    EXPECT_NEAR(piece->getPositionX(), button.x, 0.01f);
    EXPECT_NEAR(piece->getPositionY(), button.y, 0.01f);
    EXPECT_EQ(board->pendingAnimations, 0);
    EXPECT_EQ(level->getTarget(0).count, 3) << "its colour counts like any candy's";
    EXPECT_EQ(level->getScore(), 50);
}

TEST_F(GiftTest, EveryButtonCanBeDrawn) {
    std::vector<bool> seen(4, false);
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        makeBoard({{gift(1), EMPTY}, {EMPTY, EMPTY}});
        // Seeding comes after the board is built, so draws made during building cannot shift the
        // ones the explosion makes.
        Math::seed(seed);
        at(0, 0)->explode(REASON_EFFECT, 1, 50);
        advance(1.1f);
        for (int i : bar.uses)
            seen[static_cast<size_t>(i)] = true;
        bar.uses.clear();
        // The scene is kept through the loop. The old board must leave it before makeBoard
        // replaces the level that board was created with.
        board->removeFromParent();
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(seen[static_cast<size_t>(i)]) << "button " << i;
}

TEST_F(GiftTest, WithoutABoosterBarTheGiftDiesInPlace) {
    // Undoes what SetUp attached.
    screen.bar = nullptr;
    makeBoard({{gift(2), EMPTY}, {EMPTY, EMPTY}});
    EXPECT_TRUE(at(0, 0)->explode(REASON_EFFECT, 1, 50));
    // No frame has run since the explosion, so the score below is credited within the call itself.
    EXPECT_EQ(board->pendingAnimations, 0);
    EXPECT_EQ(level->getScore(), 50);
}

}  // namespace
