// Explosion lists: ids, capacity, clones and entries that outlive their pieces.
#include "BoardFixture.h"

namespace boardtest {
namespace {

class CandyListCase : public BoardCase {};

TEST_F(CandyListCase, IdsCountUpAndClonesTakeANewOne) {
    build({{1, 2, 3}});
    // The id counter is shared by all lists, so it is reset for the exact numbers below to hold.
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
    // The caller owns the clone. It takes over the reason and the entries, while delay, swap mark,
    // special and direction go back to their defaults.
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

TEST_F(CandyListCase, ARecycledListComesBackAsANewListWithItsStorage) {
    build({{1, 2, 3}});
    // Lists kept from earlier use are freed first, so that make has to create this one and the
    // reuse below is certain.
    CandyList::freeRecycled();
    CandyList::resetIds();
    CandyList* used = CandyList::make(2);
    EXPECT_EQ(used->id, 1);
    used->reason = REASON_EFFECT;
    used->delay = 0.5f;
    used->swapped = true;
    used->special = CONVERT_CROSS;
    used->direction = DIR_LEFT;
    // Twenty entries in a list made for two force it to grow; the same piece may be entered more
    // than once.
    for (int i = 0; i < 20; ++i)
        used->append(at(0, i % 3));
    const int grown = used->candies.capacity();
    CandyList::recycle(used);
    // Recycling null is allowed and must not put an empty entry among the kept lists.
    CandyList::recycle(nullptr);

    // The size asked for is again 2, but the reused list keeps its larger storage. Everything else
    // has to look new, or the last explosion's settings would leak into the next.
    CandyList* again = CandyList::make(2);
    ASSERT_EQ(again, used) << "the kept list is handed out";
    EXPECT_EQ(again->id, 2) << "ids count on as for a new list";
    EXPECT_EQ(again->count(), 0);
    EXPECT_EQ(again->candies.capacity(), grown) << "the storage stays";
    EXPECT_EQ(again->reason, REASON_MATCH);
    EXPECT_EQ(again->delay, 0.0f);
    EXPECT_FALSE(again->swapped);
    EXPECT_EQ(again->special, CONVERT_NONE);
    EXPECT_EQ(again->direction, DIR_NONE);
    CandyList* fresh = CandyList::make();
    EXPECT_NE(fresh, again) << "none kept: a new one";
    EXPECT_EQ(fresh->id, 3);
    CandyList::recycle(again);
    CandyList::recycle(fresh);
    CandyList::freeRecycled();
}

// Of four entries only the one added as null is removed. The piece that died keeps its place,
// moves up to index 1 and reads as null, so later entries keep their order.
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
    // The pool hands out the very same object, so comparing addresses could not tell the new piece
    // from the dead one; the list has to.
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
