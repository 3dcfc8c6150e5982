/*
 * Checks a growable list: how its capacity grows, how removing and inserting shift the tail, and
 * how copies and moves treat the source. Most cases compare whole lists, so a wrong order fails
 * just as a wrong count does.
 */
#include "level/List.h"

#include <gtest/gtest.h>

#include "level/Vocabulary.h"

namespace {

TEST(List, StartsAtEightAndGrowsByEight) {
    List<int> list;
    EXPECT_EQ(list.capacity(), 8);
    EXPECT_TRUE(list.empty());
    for (int i = 0; i < 9; ++i)
        list.append(i);
    EXPECT_EQ(list.count(), 9);
    EXPECT_EQ(list.capacity(), 16);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(list[i], i);
    List<int> sized(32);
    EXPECT_EQ(sized.capacity(), 32);
    // Growth adds eight instead of doubling, so a list of capacity 0 can still take its first
    // item: 0 becomes 8.
    List<int> none(0);
    none.append(5);
    EXPECT_EQ(none.capacity(), 8);
    EXPECT_EQ(none[0], 5);
}

TEST(List, RemovingShiftsTheTailAndKeepsOrder) {
    List<int> list{5, 6, 7, 6, 8};
    EXPECT_TRUE(list.remove(6));
    EXPECT_EQ(list, (List<int>{5, 7, 6, 8}));
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_EQ(list, (List<int>{7, 6, 8}));
    EXPECT_FALSE(list.removeAt(3));
    EXPECT_FALSE(list.removeAt(-1));
    EXPECT_FALSE(list.remove(42));
    EXPECT_EQ(list.indexOf(8), 2);
    EXPECT_EQ(list.indexOf(5), -1);
    EXPECT_TRUE(list.insertAt(1, 9));
    // Index 4 equals the count here, so this appends; 9 lies past the end and is refused.
    EXPECT_TRUE(list.insertAt(4, 1));
    EXPECT_FALSE(list.insertAt(9, 1));
    EXPECT_EQ(list, (List<int>{7, 9, 6, 8, 1}));
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST(List, CopiesAreIndependentAndMovesEmptyTheSource) {
    List<List<IntVec2>> loops;
    loops.append(List<IntVec2>{{0, 0}, {0, 1}});
    List<List<IntVec2>> copy = loops;
    copy[0].append({0, 2});
    EXPECT_EQ(loops[0].count(), 2);
    EXPECT_EQ(copy[0].count(), 3);
    List<List<IntVec2>> moved = std::move(copy);
    EXPECT_EQ(moved[0].count(), 3);
    EXPECT_EQ(copy.count(), 0);  // NOLINT(bugprone-use-after-move): a moved list is empty
    copy.append(List<IntVec2>{});
    EXPECT_EQ(copy.count(), 1);
}

}  // namespace
