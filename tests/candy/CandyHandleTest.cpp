// A piece waiting in a list or under a light may die through another list
// and be handed out again by the pool before the wait is over. The handle
// must then let go of it: the reused object is a different piece.

#include <gtest/gtest.h>

#include "CandyFixture.h"
#include "board/CandyList.h"

namespace {

using namespace candytest;

TEST(CandyHandle, FollowsOneLifeOfAPooledPiece) {
    auto* spawner = SpawnManager::getInstance();
    CandySprite* piece = spawner->spawnCandySprite(CandyKind(CANDY_SIMPLE, 1), nullptr);
    const CandyHandle handle(piece);
    EXPECT_EQ(handle.get(), piece);
    EXPECT_EQ(handle.getAlive(), piece);
    piece->explodeSelf(true, 0);
    EXPECT_EQ(handle.get(), piece) << "dead but not reused: still the same piece";
    EXPECT_EQ(handle.getAlive(), nullptr) << "but no longer alive";
    CandySprite* reused = spawner->spawnCandySprite(CandyKind(CANDY_SIMPLE, 5), nullptr);
    ASSERT_EQ(reused, piece);
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(handle.getAlive(), nullptr);
    EXPECT_EQ(CandyHandle(reused).get(), reused);
    EXPECT_EQ(CandyHandle().get(), nullptr);
    EXPECT_EQ(CandyHandle(nullptr).get(), nullptr);
    SpawnManager::resetInstance();
    engine::AutoreleasePool::resetInstance();
}

TEST_F(BoardTest, ALaterListSkipsAPieceThatDiedAndWasReused) {
    makeBoard({{plain(1), plain(1), plain(1)}, {EMPTY, EMPTY, EMPTY}, {EMPTY, EMPTY, EMPTY}});
    CandySprite* first = at(0, 0);
    CandyList earlier, later;
    earlier.reason = later.reason = REASON_EFFECT;
    earlier.append(first);
    later.append(first);
    board->explodeCandyList(earlier);
    ASSERT_EQ(at(0, 0), nullptr);
    // The pool hands the dead piece out again, here on another cell.
    CandySprite* stranger = board->addNewCandy(2, 2, CandyKind(CANDY_SIMPLE, 3), 0);
    ASSERT_EQ(stranger, first) << "the pool reuses the last piece returned";
    const int scoreBefore = level->getScore();
    board->explodeCandyList(later);
    EXPECT_EQ(at(2, 2), stranger);
    EXPECT_FALSE(stranger->isDying()) << "the later list held the piece's earlier life";
    EXPECT_EQ(level->getScore(), scoreBefore);
}

}  // namespace
