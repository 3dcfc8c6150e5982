// Many swaps on a crowded board: after every settle the grid must still be
// one living, resting piece per slot, standing on its own cell. Catches
// slot bookkeeping faults and pieces reached through stale pointers (the
// sanitizer build turns those into failures).
#include <set>

#include "BoardFixture.h"

namespace boardtest {
namespace {

// Specials, blockers, layers, a big cake, ice cream, chocolate, time bombs.
const Codes kCrowded = {
    {0, 0, 9, 0, 0, 16, 0, 0, 0},          {0, FIVE, 0, 0, 100, 0, 0, 23, 0},
    {0, 0, 0, 81, 82, 0, 0, 0, 0},         {30, 0, 0, 82, 82, 0, IRONSTAR, 0, 0},
    {0, 0, choco(2), 0, 0, 0, 0, FIVE, 0}, {0, 100, 0, 0, question(3), 0, 0, 0, 0},
    {0, 0, 0, ICECREAM, 0, 0, 5035, 0, 0}, {0, 200, 0, 0, 0, 300, 0, 0, cake(2)},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
};

void expectSound(Board* b) {
    std::set<const CandySprite*> seen;
    for (int r = 0; r < b->getRows(); ++r) {
        for (int c = 0; c < b->getCols(); ++c) {
            const CandySprite* p = b->getCandy(r, c);
            if (!p) continue;
            EXPECT_TRUE(seen.insert(p).second)
                << "piece in two slots at (" << r << ", " << c << ")";
            EXPECT_EQ(p->getCell(), &b->getCell(r, c)) << "(" << r << ", " << c << ")";
            EXPECT_FALSE(p->isDying()) << "(" << r << ", " << c << ")";
            EXPECT_FALSE(p->isMoving()) << "(" << r << ", " << c << ")";
        }
    }
    EXPECT_EQ(b->movingCount, 0);
    EXPECT_EQ(b->pendingAnimations, 0);
}

TEST(BoardSoak, RandomSwapsKeepTheGridSound) {
    for (uint32_t seed : {3u, 17u, 29u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Harness h;
        Math::seed(seed);
        Board* b = h.build(kCrowded, {}, 0x1f);
        ASSERT_NE(b, nullptr);
        ASSERT_GT(h.settle(), 0);
        int moves = 0;
        for (int move = 0; move < 15; ++move, ++moves) {
            std::vector<std::pair<IntVec2, Direction>> swaps;
            for (int r = 0; r < 9; ++r)
                for (int c = 0; c < 9; ++c)
                    for (Direction d : {DIR_RIGHT, DIR_DOWN})
                        if (b->canSwapCandies({r, c}, d, nullptr, false, true, nullptr) >= 1)
                            swaps.push_back({{r, c}, d});
            if (swaps.empty()) break;
            const auto& [pos, dir] =
                swaps[static_cast<size_t>(Math::random(static_cast<int>(swaps.size())))];
            CandySprite* target = nullptr;
            ASSERT_GE(b->canSwapCandies(pos, dir, &target, true, true, nullptr), 1);
            b->swapCandiesInternal(h.at(pos.row, pos.col), target);
            ASSERT_GT(h.settle(), 0) << "move " << move;
            expectSound(b);
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_GE(moves, 10) << "the board ran out of moves too soon to test much";
    }
}

}  // namespace
}  // namespace boardtest
