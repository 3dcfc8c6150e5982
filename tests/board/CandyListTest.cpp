// Explosion lists: ids, capacity, clones and entries that outlive their pieces.
#include "BoardFixture.h"

namespace boardtest {
namespace {

class CandyListCase : public BoardCase {};

TEST_F(CandyListCase, IdsCountUpAndClonesTakeANewOne) {
    build({{1, 2, 3}});
    CandyList::resetIds();
    CandyList first;
    CandyList second(3);
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(second.id, 2);
    EXPECT_EQ(first.candies.capacity(), 8) << "below 1: room for eight";
    EXPECT_EQ(second.candies.capacity(), 3);

    second.reason = REASON_EFFECT;
    second.delay = 0.5f;
    second.swapped = true;
    second.special = CONVERT_CROSS;
    second.direction = DIR_LEFT;
    for (int c = 0; c < 3; ++c)
        second.append(at(0, c));
    std::unique_ptr<CandyList> copy(second.clone());
    EXPECT_EQ(copy->id, 3);
    EXPECT_EQ(copy->reason, REASON_EFFECT);
    EXPECT_EQ(copy->delay, 0.0f);
    EXPECT_FALSE(copy->swapped);
    EXPECT_EQ(copy->special, CONVERT_NONE);
    EXPECT_EQ(copy->direction, DIR_NONE);
    ASSERT_EQ(copy->count(), 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(copy->at(c), at(0, c));
}

TEST_F(CandyListCase, NullEntriesGoButDeadOnesKeepTheirPlace) {
    build({{1, 2, 3}});
    CandyList list;
    CandySprite* dying = at(0, 1);
    list.append(at(0, 0));
    list.append(nullptr);
    list.append(dying);
    list.append(at(0, 2));
    dying->explodeSelf(true, 0);  // dies and goes back to the pool
    CandySprite* reused = h.board->addNewCandy(0, 1, CandyKind(CANDY_SIMPLE, 4, 0), 0);
    ASSERT_EQ(reused, dying);
    list.removeNulls();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.at(0), at(0, 0));
    EXPECT_EQ(list.at(1), nullptr) << "the reused piece is not the one the list took";
    EXPECT_FALSE(list.contains(reused));
    EXPECT_EQ(list.at(2), at(0, 2));
    EXPECT_TRUE(list.remove(at(0, 2)));
    EXPECT_EQ(list.count(), 2);
}

}  // namespace
}  // namespace boardtest
