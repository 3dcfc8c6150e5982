// Lists the rules borrow for one call: empty on loan, kept storage, one list
// per nesting depth.
#include "board/ScratchLists.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Index i becomes the address 16 * (i + 1), so fake(0) is 16 rather than null and different
// indexes give different pointers.
CandySprite* fake(int i) {
    // Never dereferenced: the lists hold plain pointers.
    return reinterpret_cast<CandySprite*>(static_cast<uintptr_t>(16 * (i + 1)));
}

TEST(ScratchLists, NestedLoansAreDistinctAndComeBackEmptyWithTheirRoom) {
    ScratchLists scratch;
    ScratchLists::Pieces* outerList = nullptr;
    ScratchLists::Pieces* innerList = nullptr;
    int outerRoom = 0;
    {
        const ScratchLists::Lease outer = scratch.take();
        EXPECT_TRUE(outer->empty());
        EXPECT_EQ(outer->capacity(), ScratchLists::INITIAL_CAPACITY);
        for (int i = 0; i < 100; ++i)
            outer->append(fake(i));
        // Read after the 100 appends, so it is the grown capacity that the later loan must still
        // have.
        outerRoom = outer->capacity();
        // The address outlives the loan only to be compared; the list is not read through it.
        outerList = &*outer;
        {
            const ScratchLists::Lease inner = scratch.take();
            innerList = &*inner;
            EXPECT_NE(innerList, outerList) << "a nested rule gets its own list";
            EXPECT_TRUE(inner->empty());
            inner->append(fake(0));
            EXPECT_EQ(scratch.inUse(), 2);
        }
        EXPECT_EQ(scratch.inUse(), 1);
        EXPECT_EQ(outer->count(), 100) << "the inner loan leaves the outer list alone";
    }
    EXPECT_EQ(scratch.inUse(), 0);
    // Both leases have ended, so the depth counts from zero again and this take gets the outer
    // list.
    const ScratchLists::Lease again = scratch.take();
    EXPECT_EQ(&*again, outerList) << "the same depth, the same list";
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(again->capacity(), outerRoom) << "cleared, not freed";
    // The first lease must still be held here, or this take would not be at the second depth.
    const ScratchLists::Lease second = scratch.take();
    EXPECT_EQ(&*second, innerList);
    EXPECT_TRUE(second->empty());
}

}  // namespace
