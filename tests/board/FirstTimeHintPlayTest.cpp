// The first-time hints on the play scene: they come up before play, one
// after another, over a board that has not started; a tap closes each; the
// last one's tap starts play; a hint seen once does not come back with the
// same store; and the hand shows a swap that the board accepts, on the
// planted board and on every shipped level.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TurnDriver.h"
#include "app/Math.h"
#include "dialogs/HintDialog.h"
#include "engine/EventDispatcher.h"
#include "level/LevelManager.h"

namespace boardtest {
namespace {

class FirstTimeHintPlay : public PlayCase {
protected:
    // The level on a play scene that shows its hints, entering now.
    bool enter(Level* level) {
        play = GamePlayScene::create(level);
        if (!play) return false;
        play->setHintsShown(true);
        board = play->getBoard();
        h.board = board;
        h.scene->addChild(play);
        return true;
    }
    bool enterPlanted(const Targets& targets = {{TARGET_COLOR_1, 500}}) {
        h.document.Parse(playLevelText(plantedBoard(), {}, 20, targets, 0x1f).c_str());
        h.level = std::make_unique<Level>();
        return h.level->init(1, h.document) && enter(h.level.get());
    }
    // A touch anywhere on the screen, as a player's tap; then the close.
    void tap() {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchTouch(engine::TouchPhase::BEGAN, engine::Vec2(100, 100));
        dispatcher->dispatchTouch(engine::TouchPhase::ENDED, engine::Vec2(100, 100));
        run(0.5f);
    }
    std::string shownKey() const {
        HintDialog* hint = play ? play->getShownHint() : nullptr;
        return hint ? hint->getTextKey() : "";
    }
    // The cell whose centre, in the play layer's space, is at p; (-1, -1).
    IntVec2 cellAt(engine::Vec2 p) const {
        for (int r = 0; r < board->getRows(); ++r) {
            for (int c = 0; c < board->getCols(); ++c) {
                const engine::Vec2 centre = play->convertToNodeSpace(
                    board->convertToWorldSpace(board->getCellPosition(r, c)));
                if (std::abs(centre.x - p.x) < 0.5f && std::abs(centre.y - p.y) < 0.5f)
                    return IntVec2(r, c);
            }
        }
        return IntVec2::MINUS_ONE;
    }
    // The hand's two ends are neighbouring cells whose swap the board takes.
    void expectHandOnALegalSwap(const std::string& what) {
        HintDialog* hint = play->getShownHint();
        ASSERT_NE(hint, nullptr) << what;
        ASSERT_TRUE(hint->isPointing()) << what;
        const IntVec2 from = cellAt(hint->getSwapFrom());
        const IntVec2 to = cellAt(hint->getSwapTo());
        ASSERT_NE(from, IntVec2::MINUS_ONE) << what << ": the hand starts off any cell";
        ASSERT_NE(to, IntVec2::MINUS_ONE) << what << ": the hand ends off any cell";
        const int dr = to.row - from.row;
        const int dc = to.col - from.col;
        ASSERT_EQ(std::abs(dr) + std::abs(dc), 1)
            << what << ": (" << from.row << "," << from.col << ") to (" << to.row << "," << to.col
            << ") are not neighbours";
        const Direction dir = dr > 0 ? DIR_DOWN : dr < 0 ? DIR_UP : dc > 0 ? DIR_RIGHT : DIR_LEFT;
        EXPECT_GT(board->canSwapCandies(from, dir, nullptr, false, false, nullptr), 0)
            << what << ": the swap (" << from.row << "," << from.col << ") to (" << to.row << ","
            << to.col << ") makes no line";
    }
};

TEST_F(FirstTimeHintPlay, HintsComeOneAfterAnotherAndTheLastTapStartsPlay) {
    ASSERT_TRUE(enterPlanted());
    step();
    EXPECT_EQ(shownKey(), "HintSwap");
    EXPECT_TRUE(GameState::_isPaused) << "the board waits under the hint";
    run(2.0f);
    EXPECT_FALSE(board->firstTurnDone) << "no turn runs under the hint";
    tap();
    EXPECT_EQ(shownKey(), "HintStriped") << "the board has room for a striped candy";
    EXPECT_TRUE(GameState::_isPaused);
    tap();
    EXPECT_EQ(shownKey(), "HintTargetColor");
    tap();
    EXPECT_EQ(shownKey(), "");
    ASSERT_TRUE(settle()) << "play starts after the last hint";
    EXPECT_TRUE(board->firstTurnDone);
    GameData* data = GameData::getInstance();
    for (const char* name : {"swap", "striped", "target_color"})
        EXPECT_TRUE(data->isHintSeen(name)) << name;
    // The board takes the player's swap now.
    drag(3, 4, DIR_DOWN);
    ASSERT_TRUE(settle());
    EXPECT_EQ(h.level->getRemaining(), 19);
}

TEST_F(FirstTimeHintPlay, AHintSeenOnceIsNotShownAgainWithTheSameStore) {
    ASSERT_TRUE(enterPlanted());
    step();
    ASSERT_EQ(shownKey(), "HintSwap");
    tap();
    tap();
    tap();
    ASSERT_TRUE(settle());
    play->removeFromParent();
    play = nullptr;
    step();

    // The same level again, and another that brings only paper besides.
    ASSERT_TRUE(enterPlanted());
    step();
    EXPECT_EQ(shownKey(), "HintCross") << "the next special the board can make";
    tap();
    EXPECT_EQ(shownKey(), "") << "every other hint of the level was seen";
    ASSERT_TRUE(settle());
    play->removeFromParent();
    play = nullptr;
    step();
    ASSERT_TRUE(enterPlanted({{TARGET_PAPER, 3}}));
    step();
    EXPECT_EQ(shownKey(), "HintDiagonal");
    tap();
    EXPECT_EQ(shownKey(), "HintPaper") << "then the new mechanic";
    tap();
    EXPECT_EQ(shownKey(), "");
}

TEST_F(FirstTimeHintPlay, ABareLayerShowsNoHintUnlessAsked) {
    ASSERT_NE(start(plantedBoard()), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(shownKey(), "");
    EXPECT_FALSE(GameData::getInstance()->isHintSeen("swap")) << "nothing is marked seen";
}

TEST_F(FirstTimeHintPlay, TheBackKeyClosesAHintLikeATap) {
    ASSERT_TRUE(enterPlanted());
    step();
    ASSERT_EQ(shownKey(), "HintSwap");
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchKey(engine::KeyCode::KEY_BACK, true);
    dispatcher->dispatchKey(engine::KeyCode::KEY_BACK, false);
    run(0.5f);
    EXPECT_EQ(shownKey(), "HintStriped");
}

TEST_F(FirstTimeHintPlay, TheHandShowsThePlantedSwap) {
    ASSERT_TRUE(enterPlanted());
    step();
    expectHandOnALegalSwap("planted board");
    HintDialog* hint = play->getShownHint();
    EXPECT_EQ(cellAt(hint->getSwapFrom()), IntVec2(3, 4));
    EXPECT_EQ(cellAt(hint->getSwapTo()), IntVec2(4, 4));
}

TEST_F(FirstTimeHintPlay, TheHandShowsALegalSwapOnEveryShippedLevel) {
    LevelManager manager;
    ASSERT_TRUE(manager.loadFromFile(SUGARLOOM_ASSETS_DIR "/levels.txt")) << manager.getError();
    for (int n = 1; n <= manager.getLevelCount(); ++n) {
        const std::string what = "level " + std::to_string(n);
        engine::KeyValueStore::openInMemory();  // a new player: the swap is due
        GameData::resetInstance();
        GameSession::reset();
        Math::seed(static_cast<unsigned>(n));
        std::unique_ptr<Level> level = manager.getLevel(n - 1);
        ASSERT_NE(level, nullptr) << what;
        ASSERT_TRUE(enter(level.get())) << what;
        step();
        expectHandOnALegalSwap(what);
        play->removeFromParent();
        play = nullptr;
        step();
    }
}

}  // namespace
}  // namespace boardtest
