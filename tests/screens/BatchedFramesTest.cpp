// Batching the draw queue must not change a pixel: frames of cascades on
// shipped levels with the real art, each drawn twice, once as the tree walk
// leaves the queue with the blur shader in calls of its own, and once
// batched with the blur combined into the standard shader, and the two
// pictures compared exactly. Cascades are where effects and pieces of
// different atlases interleave, which is what batching reorders; board-wide
// flourishes put the pieces under the blur among plain quads.
#include <string>

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "app/Math.h"
#include "board/Board.h"
#include "engine/EventDispatcher.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "level/LevelManager.h"
#include "scene/GamePlayScene.h"

namespace {

class BatchedFramesTest : public screentest::ScreenTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        play = nullptr;
        ScreenTest::TearDown();
    }

    bool settled() const {
        Board* board = play->getBoard();
        return board->firstTurnDone && board->phase == Board::PHASE_IDLE && board->movingCount == 0;
    }

    void start(int level) {
        openScreen(270, 480, 0);
        ASSERT_TRUE(LevelManager::getInstance()->setCurrentLevel(level))
            << LevelManager::getInstance()->getError();
        Math::seed(5);
        engine::Random::getInstance()->seed(5);
        play = GamePlayScene::create(LevelManager::getInstance()->getCurrentLevel());
        ASSERT_NE(play, nullptr);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(play);
        director->runWithScene(scene);
        for (int i = 0; i < 600 && !settled(); ++i)
            frames(1);
        ASSERT_TRUE(settled()) << "level " << level << " did not settle";
    }

    // The best-ranked swap, dragged as a finger would; false without one.
    bool bestSwap() {
        static int scores[2 * Board::MAX_ROWS * Board::MAX_COLS];
        static int ranks[2 * Board::MAX_ROWS * Board::MAX_COLS];
        Board* board = play->getBoard();
        const int n = board->getSwapPossibilities(scores, ranks);
        if (n <= 0 || scores[ranks[0]] <= 0) return false;
        const int k = ranks[0] / 2;
        const bool right = ranks[0] % 2 == 0;
        const float half = board->getCellWidth() / 2.0f;
        const engine::Vec2 centre =
            board->getCellPosition(k / board->getCols(), k % board->getCols());
        const engine::Vec2 from = board->convertToWorldSpace(centre);
        const engine::Vec2 to = board->convertToWorldSpace(
            centre + (right ? engine::Vec2(half, 0.0f) : engine::Vec2(0.0f, -half)));
        auto* dispatcher = director->getEventDispatcher();
        dispatcher->dispatchTouch(engine::TouchPhase::BEGAN, from);
        dispatcher->dispatchTouch(engine::TouchPhase::MOVED, to);
        dispatcher->dispatchTouch(engine::TouchPhase::ENDED, to);
        return true;
    }

    std::vector<std::uint8_t> picture(bool batched, size_t& drawCalls) {
        platform::RenderQueue queue;
        sceneRenderer->setBatching(batched);
        sceneRenderer->draw(director->getRunningScene(), queue);
        sceneRenderer->setBatching(true);
        drawCalls = queue.drawCallCount();
        if (!queue.effects().empty()) ++blurredFrames;
        renderer.setCombinedEffects(batched);
        draw(queue);
        renderer.setCombinedEffects(true);
        return pixels;
    }

    // The picture now, both ways, compared exactly.
    void expectPictureUnchanged(const std::string& where) {
        size_t plainCalls = 0, batchedCalls = 0;
        const std::vector<std::uint8_t> plain = picture(false, plainCalls);
        const std::vector<std::uint8_t> batched = picture(true, batchedCalls);
        ASSERT_EQ(plain.size(), batched.size());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < plain.size(); ++i) {
            if (plain[i] == batched[i]) continue;
            if (differing++ == 0) first = i;
        }
        ASSERT_EQ(differing, 0u) << where << ": first at pixel " << first / 4 << " channel "
                                 << first % 4 << ", " << int(plain[first]) << " unbatched, "
                                 << int(batched[first]) << " batched";
        EXPECT_LE(batchedCalls, plainCalls) << where;
    }

    // Every few frames of the move's cascade, until the board settles.
    void expectCascadeUnchanged(int level, int move) {
        for (int i = 0; i < 60 && settled(); ++i)
            frames(1);
        ASSERT_FALSE(settled()) << "level " << level << ", move " << move << " did not start";
        int compared = 0;
        for (int frame = 0; frame < 600 && !settled() && !HasFailure(); frame += 3, frames(3)) {
            expectPictureUnchanged("level " + std::to_string(level) + ", move " +
                                   std::to_string(move) + ", frame " + std::to_string(frame));
            ++compared;
        }
        EXPECT_GT(compared, 10) << "level " << level << ", move " << move << ": a short cascade";
    }

    GamePlayScene* play = nullptr;
    int blurredFrames = 0;  // pictures with the blur shader in them
};

TEST_P(BatchedFramesTest, CascadeFramesLookTheSameBatched) {
    const int level = GetParam();
    start(level);
    for (int move = 0; move < 2 && !HasFailure(); ++move) {
        ASSERT_TRUE(bestSwap()) << "level " << level << " has no move";
        expectCascadeUnchanged(level, move);
    }
}

// The board-wide flourishes that blur every standing piece, each played on
// a board at rest and compared every few frames until the blur is gone.
TEST_P(BatchedFramesTest, BlurringFlourishesLookTheSameBatched) {
    const int level = GetParam();
    start(level);
    for (int type :
         {BOARD_ANIM_FIVEFIVE, BOARD_ANIM_FIVESIMPLE, BOARD_ANIM_BIGLINEAR, BOARD_ANIM_BIGCROSS}) {
        play->getBoard()->playSelfAnimation(type);
        blurredFrames = 0;
        for (int frame = 0; frame < 300 && !HasFailure(); frame += 4, frames(4)) {
            const int before = blurredFrames;
            expectPictureUnchanged("level " + std::to_string(level) + ", flourish " +
                                   std::to_string(type) + ", frame " + std::to_string(frame));
            if (blurredFrames == before) break;  // the blur is over
        }
        EXPECT_GT(blurredFrames, 10) << "level " << level << ", flourish " << type
                                     << ": too few pictures with blurred pieces";
    }
}

// Plain pieces; jelly, blockers and specials; most of the board's features
// at once; the level whose cascades set off flourishes.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, BatchedFramesTest, ::testing::Values(3, 5, 6, 17));

}  // namespace
