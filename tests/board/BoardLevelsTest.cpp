// Every shipped level, headless: the board builds, settles, and swaps made
// through the touch handlers explode, combine, convert and refill, leaving
// a consistent grid.
#include "BoardFixture.h"
#include "engine/EventDispatcher.h"
#include "level/LevelManager.h"

namespace boardtest {
namespace {

// Every grid slot's piece stands on that cell, alive and at rest.
void expectConsistent(Board* b, const char* when) {
    for (int r = 0; r < b->getRows(); ++r) {
        for (int c = 0; c < b->getCols(); ++c) {
            const CandySprite* p = b->getCandy(r, c);
            // Empty slots pass unchecked, so this tests the pieces that exist, not that the grid
            // is full.
            if (!p) continue;
            // Compared by address: the slot names the piece and the piece must name that same
            // cell. A move that updates only one side shows up here.
            EXPECT_EQ(p->getCell(), &b->getCell(r, c)) << when << " (" << r << ", " << c << ")";
            EXPECT_FALSE(p->isDying()) << when << " (" << r << ", " << c << ")";
            EXPECT_FALSE(p->isMoving()) << when << " (" << r << ", " << c << ")";
            EXPECT_FALSE(b->getCell(r, c).isVoid) << when << " (" << r << ", " << c << ")";
        }
    }
    // The board's own counters must agree with the pieces. A leaked moving count or a list still
    // queued would fail here even though each piece looks at rest.
    EXPECT_EQ(b->movingCount, 0) << when;
    EXPECT_EQ(b->getPendingCount(), 0) << when;
}

// The first accepted swap in row-major order, trying right then down.
bool findSwap(Board* b, IntVec2* pos, Direction* dir) {
    for (int r = 0; r < b->getRows(); ++r) {
        for (int c = 0; c < b->getCols(); ++c) {
            for (Direction d : {DIR_RIGHT, DIR_DOWN}) {
                // The call only asks: it passes no target pointer and false where the callers that
                // go on to swap pass true. A result of 1 or more counts as accepted.
                if (b->canSwapCandies({r, c}, d, nullptr, false, true, nullptr) >= 1) {
                    *pos = {r, c};
                    *dir = d;
                    // Right and down are enough, since each neighbouring pair is reached from its
                    // left or upper cell. Stopping at the first hit makes the choice depend on the
                    // board alone, which the replay test needs.
                    return true;
                }
            }
        }
    }
    return false;
}

TEST(ShippedLevels, SwapsThroughTouchSettleConsistently) {
    LevelManager manager;
    ASSERT_TRUE(manager.loadFromFile(std::string(SUGARLOOM_ASSETS_DIR) + "/levels.txt"))
        << manager.getError();
    // An empty level file would otherwise skip the loop and pass.
    ASSERT_GT(manager.getLevelCount(), 0);
    for (int index = 0; index < manager.getLevelCount(); ++index) {
        SCOPED_TRACE("level " + std::to_string(index + 1));
        Harness h;
        h.level = manager.getLevel(index);
        ASSERT_NE(h.level, nullptr);
        // The board is made straight from the shipped level instead of through the harness's
        // build, so the level, board and scene links must be set by hand before settling.
        Board* b = Board::create(h.level.get(), nullptr);
        ASSERT_NE(b, nullptr);
        h.board = b;
        h.scene->addChild(b);
        b->enableTouch();
        ASSERT_GT(h.settle(), 0) << "first settling";
        expectConsistent(b, "after the first settling");
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        for (int move = 0; move < 3; ++move) {
            IntVec2 pos;
            Direction dir = DIR_NONE;
            // A level with no accepted swap left ends its moves early without failing.
            if (!findSwap(b, &pos, &dir)) break;
            const engine::Vec2 from = b->getCellPosition(pos.row, pos.col);
            // The drag covers 0.6 of a cell along one axis, so a cell 50 units wide gives 30. Down
            // is negative because y grows upwards while rows grow downwards.
            const engine::Vec2 drag = dir == DIR_RIGHT
                                          ? engine::Vec2(b->getCellWidth() * 0.6f, 0)
                                          : engine::Vec2(0, -b->getCellHeight() * 0.6f);
            ASSERT_TRUE(dispatcher->dispatchTouch(engine::TouchPhase::BEGAN, from));
            dispatcher->dispatchTouch(engine::TouchPhase::MOVED, from + drag);
            dispatcher->dispatchTouch(engine::TouchPhase::ENDED, from + drag);
            h.advance(0.2f);
            // Shows that the drag really started a swap. If the touch were ignored, the board
            // would still be consistent and the checks below would prove nothing.
            ASSERT_EQ(b->phase, Board::PHASE_EXPLODE) << "move " << move;
            ASSERT_GT(h.settle(), 0)
                << "move " << move << " moving " << b->movingCount << " animations "
                << b->pendingAnimations << " lists " << b->getPendingCount();
            expectConsistent(b, "after a move");
        }
    }
}

}  // namespace
}  // namespace boardtest

namespace boardtest {
namespace {

// The same seed and the same swaps give the same board and score: every
// draw goes through the game's one generator, in a fixed order.
TEST(ShippedLevels, SameSeedReplaysTheSameGame) {
    LevelManager manager;
    ASSERT_TRUE(manager.loadFromFile(std::string(SUGARLOOM_ASSETS_DIR) + "/levels.txt"));
    auto play = [&](int index) {
        Harness h;
        // Seeding comes before the board is created, so draws made while building and settling
        // belong to the replay too.
        Math::seed(5);
        h.level = manager.getLevel(index);
        Board* b = Board::create(h.level.get(), nullptr);
        h.board = b;
        h.scene->addChild(b);
        h.settle();
        for (int move = 0; move < 4; ++move) {
            IntVec2 pos;
            Direction dir = DIR_NONE;
            if (!findSwap(b, &pos, &dir)) break;
            CandySprite* target = nullptr;
            // This second query fills in the target piece, which the swap below needs.
            b->canSwapCandies(pos, dir, &target, true, true, nullptr);
            b->swapCandiesInternal(h.at(pos.row, pos.col), target);
            h.settle();
        }
        std::vector<std::string> picture = h.picture();
        // The score goes in last, so that back() below finds it and one vector comparison covers
        // both grid and score.
        picture.push_back("score " + std::to_string(h.level->getScore()));
        return picture;
    };
    for (int index : {0, manager.getLevelCount() - 1}) {
        SCOPED_TRACE("level " + std::to_string(index + 1));
        const std::vector<std::string> first = play(index);
        EXPECT_NE(first.back(), "score 0") << "the swaps scored nothing: nothing was replayed";
        // The second run starts after the first has used the generator, so equality also shows
        // that seeding resets it fully.
        EXPECT_EQ(play(index), first);
    }
}

}  // namespace
}  // namespace boardtest
