// The play screen as a player sees it: shipped level 3 with the real art,
// the header, the booster bar and the board, drawn by the desktop renderer
// and compared whole with a reference picture (tests/data/screens/expected)
// at the start of the level, with a banner over the board, and in windows
// of other shapes, where the board must stay square; and what the screen
// around the board adds to the board's draw calls. A missing reference
// is written when SUGARLOOM_WRITE_REFERENCES=1; look at it before
// committing it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "app/Math.h"
#include "board/Board.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "level/LevelManager.h"
#include "platform/ReferenceImage.h"
#include "platform/desktop/ImageFile.h"
#include "scene/GamePlayScene.h"
#include "scene/TargetBar.h"

namespace {

constexpr int LEVEL = 3;

class PlayScreenShotsTest : public screentest::ScreenTest {
protected:
    void TearDown() override {
        play = nullptr;
        ScreenTest::TearDown();
    }

    // The game's services fresh, the level on screen in a window of that
    // size, and frames until its first settling is over and the board waits
    // for the player (before the first hint pulse).
    void start(int width, int height) {
        openScreen(width, height, 0);
        ASSERT_TRUE(LevelManager::getInstance()->setCurrentLevel(LEVEL))
            << LevelManager::getInstance()->getError();
        Math::seed(11);
        engine::Random::getInstance()->seed(11);
        play = GamePlayScene::create(LevelManager::getInstance()->getCurrentLevel());
        ASSERT_NE(play, nullptr);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(play);
        director->runWithScene(scene);
        Board* board = play->getBoard();
        for (int i = 0; i < 600 && !(board->firstTurnDone && board->phase == Board::PHASE_IDLE &&
                                     board->movingCount == 0);
             ++i)
            frames(1);
        ASSERT_EQ(board->phase, Board::PHASE_IDLE) << "the level did not settle";
        frames(30);
    }

    // The on-screen size of one cell in window pixels, across and up.
    void expectSquareCells(const char* what) {
        Board* board = play->getBoard();
        const engine::Vec2 a = board->convertToWorldSpace(board->getCellPosition(0, 0));
        const engine::Vec2 b = board->convertToWorldSpace(board->getCellPosition(1, 1));
        const float across = (b.x - a.x) * viewport.scaleX();
        const float up = (a.y - b.y) * viewport.scaleY();
        EXPECT_NEAR(across, up, 0.5f) << what << ": a cell is " << across << " x " << up << " px";
    }

    // Draw calls of the running scene as the game draws it; with boardAlone
    // the play layer's parts other than the board are hidden meanwhile.
    size_t drawCalls(bool boardAlone) {
        std::vector<engine::Node*> hidden;
        engine::Node* holder = play->getBoard()->getParent();
        if (boardAlone && holder && holder->getParent()) {
            for (engine::Node* child : holder->getParent()->getChildren()) {
                if (child == holder || !child->isVisible()) continue;
                child->setVisible(false);
                hidden.push_back(child);
            }
        }
        platform::RenderQueue queue;
        sceneRenderer->draw(director->getRunningScene(), queue);
        for (engine::Node* node : hidden)
            node->setVisible(true);
        return queue.drawCallCount();
    }

    GamePlayScene* play = nullptr;
};

TEST_F(PlayScreenShotsTest, TheStartOfALevel) {
    start(387, 774);
    expectSquareCells("9:16");
    shootWindow("play_start");
}

TEST_F(PlayScreenShotsTest, ABannerOverTheBoardMidLevel) {
    start(387, 774);
    // The banner of an excellent move, a third of the way into its show.
    play->showExcellentEffect();
    frames(20);
    shootWindow("play_banner");
}

// The background and the board's frame lie on the page of the board's
// tiles, and the header with its move counter's pulse, the booster bar and
// the banners over them on one page of their own: the whole screen costs
// one call more than the board.
TEST_F(PlayScreenShotsTest, TheScreenAroundTheBoardCostsOneDrawCall) {
    start(387, 774);
    const size_t board = drawCalls(true);
    EXPECT_EQ(drawCalls(false), board + 1) << "at rest, the board alone costs " << board;
    play->getTargetBar()->updateMove(true);
    frames(2);
    EXPECT_EQ(drawCalls(false), drawCalls(true) + 1) << "while the move counter pulses";
    play->showExcellentEffect();
    play->showFiveLeftEffect();
    frames(10);
    EXPECT_EQ(drawCalls(false), drawCalls(true) + 1) << "with two banners shown";
}

TEST_F(PlayScreenShotsTest, AThreeByFourWindowKeepsTheBoardSquare) {
    start(480, 640);
    expectSquareCells("3:4");
    shootWindow("play_3x4");
}

TEST_F(PlayScreenShotsTest, ANineByTwentyOneWindowKeepsTheBoardSquare) {
    start(330, 770);
    expectSquareCells("9:21");
    shootWindow("play_9x21");
}

}  // namespace
