// Pausing the play scene freezes everything on the board: the pieces' own
// moves, the swap's call-backs, the turn cycle. Resuming picks up where it
// stopped.
#include "TurnDriver.h"

namespace boardtest {
namespace {

// What a frozen board must keep: the piece in each cell, every node's place
// and look under the play layer, and where the turn cycle stands.
struct Still {
    std::vector<const CandySprite*> grid;
    std::vector<float> nodes;
    int phase = 0;
    int moving = 0;
    int score = 0;
    bool operator==(const Still&) const = default;
};

Still stillOf(GamePlayScene* play, Board* board) {
    Still s;
    for (int r = 0; r < board->getRows(); ++r)
        for (int c = 0; c < board->getCols(); ++c)
            s.grid.push_back(board->getCandy(r, c));
    play->visitInDrawOrder([&s](engine::Node* n) {
        s.nodes.insert(s.nodes.end(),
                       {n->getPositionX(), n->getPositionY(), n->getScaleX(), n->getScaleY(),
                        n->getRotation(), static_cast<float>(n->getOpacity())});
    });
    s.phase = board->phase;
    s.moving = board->movingCount;
    s.score = play->getLevel()->getScore();
    return s;
}

class PlayScenePause : public PlayCase {};

TEST_F(PlayScenePause, APauseThreeFramesIntoASwapFreezesTheBoardUntilResumed) {
    ASSERT_NE(start(plantedBoard()), nullptr);
    ASSERT_TRUE(settle());
    const CandySprite* dragged = at(3, 4);
    drag(3, 4, DIR_DOWN);
    step(3);
    ASSERT_GT(dragged->getNumberOfRunningActions(), 0u) << "the swap is under way";
    ASSERT_EQ(at(3, 4), dragged) << "and the grid not yet swapped";
    play->pauseGame(false);
    const Still before = stillOf(play, board);
    run(1.0f);
    const Still after = stillOf(play, board);
    EXPECT_TRUE(after.grid == before.grid) << "the grid swap waits for the pieces";
    EXPECT_TRUE(after.nodes == before.nodes) << "nothing under the play layer moved";
    EXPECT_EQ(after.phase, before.phase);
    EXPECT_EQ(after.moving, before.moving);
    EXPECT_EQ(after.score, before.score);

    play->resumeGame();
    ASSERT_TRUE(settle());
    EXPECT_EQ(board->movesMade, 1) << "the swap completed as one move";
    EXPECT_GT(play->getLevel()->getScore(), 0) << "its line exploded";
    EXPECT_NE(at(3, 4), dragged) << "the dragged piece left its cell";
}

TEST_F(PlayScenePause, ASecondPauseIsIgnoredAndOneResumeRunsAgain) {
    ASSERT_NE(start(plantedBoard()), nullptr);
    ASSERT_TRUE(settle());
    play->pauseGame(false);
    play->pauseGame(false);
    EXPECT_TRUE(board->isPausedInTree());
    play->resumeGame();
    EXPECT_FALSE(board->isPausedInTree()) << "pauseGame does not stack";
    EXPECT_FALSE(GameState::_isPaused);
}

}  // namespace
}  // namespace boardtest
