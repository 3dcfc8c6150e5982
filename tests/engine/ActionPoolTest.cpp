// The action pool: ended actions give their memory back and the next ones
// take it, as new objects; long part lists still work past the inline room.
#include "engine/ActionPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "EngineFixture.h"
#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace {

using namespace engine;

class ActionPoolTest : public enginetest::EngineTest {
protected:
    Node* addNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
};

TEST_F(ActionPoolTest, BlocksOfEverySizeComeBackAndAreTakenAgain) {
    // Sizes at and around the grain's edges, and one past the pooled sizes
    // (plain heap, never kept).
    struct Case {
        size_t size;
        bool pooled;
    };
    const Case cases[] = {{1, true},   {16, true},  {17, true},  {200, true},
                          {511, true}, {512, true}, {513, false}};
    ActionPool::trim();
    for (const Case& c : cases) {
        void* p = ActionPool::allocate(c.size);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0xAB, c.size);  // the whole block is ours to write
        ActionPool::deallocate(p, c.size);
        EXPECT_EQ(ActionPool::idleBlocks(), c.pooled ? 1u : 0u) << "size " << c.size;
        void* q = ActionPool::allocate(c.size);
        if (c.pooled) {
            EXPECT_EQ(q, p) << "size " << c.size << ": the block given back is reused";
        }
        EXPECT_EQ(ActionPool::idleBlocks(), 0u) << "size " << c.size;
        ActionPool::deallocate(q, c.size);
        ActionPool::trim();
    }
    ActionPool::deallocate(nullptr, 32);  // ignored
    EXPECT_EQ(ActionPool::idleBlocks(), 0u);
}

#if defined(__SANITIZE_ADDRESS__)
#define POOL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_TEST_ASAN 1
#endif
#endif

#ifdef POOL_TEST_ASAN
// A block waiting in the pool is poisoned: a stale pointer to an ended
// action stops the sanitizer build at once instead of reading the next one.
TEST(ActionPoolDeathTest, TouchingABlockInThePoolIsCaught) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile char*>(ActionPool::allocate(48));
            p[0] = 1;
            ActionPool::deallocate(const_cast<char*>(p), 48);
            p[40] = 2;
        },
        "use-after-poison");
}
#endif

TEST_F(ActionPoolTest, AReserveMakesBlocksUpToTheBusiestMomentAndAMargin) {
    ActionPool::trim();
    ActionPool::forgetPeaks();
    constexpr size_t kSize = 200;
    ASSERT_EQ(ActionPool::peakBlocksOut(500), 0u) << "a size this test expects unused";
    const size_t before = ActionPool::blocksOut(kSize);
    std::vector<void*> blocks;
    for (int i = 0; i < 20; ++i)
        blocks.push_back(ActionPool::allocate(kSize));
    EXPECT_EQ(ActionPool::blocksOut(kSize), before + 20);
    for (void* p : blocks)
        ActionPool::deallocate(p, kSize);
    EXPECT_EQ(ActionPool::blocksOut(kSize), before);
    EXPECT_EQ(ActionPool::peakBlocksOut(kSize), before + 20);
    ActionPool::trim();
    ASSERT_EQ(ActionPool::idleBlocks(kSize), 0u);

    ActionPool::reserveToPeaks();
    const size_t peak = before + 20;
    const size_t target = peak + std::max(peak / 2, ActionPool::RESERVE_MARGIN);
    EXPECT_EQ(ActionPool::idleBlocks(kSize), target - before);
    EXPECT_EQ(ActionPool::idleBlocks(500), 0u) << "sizes never used make nothing";
    ActionPool::reserveToPeaks();
    EXPECT_EQ(ActionPool::idleBlocks(kSize), target - before) << "a second reserve adds nothing";
    // The reserved blocks are taken like any other.
    void* p = ActionPool::allocate(kSize);
    EXPECT_EQ(ActionPool::idleBlocks(kSize), target - before - 1);
    ActionPool::deallocate(p, kSize);
    ActionPool::trim();
}

TEST_F(ActionPoolTest, ANodeWithReservedRoomRunsAndEndsAllItsActions) {
    // Room kept for one node between its busy moments, and freed for the
    // next node once it has gone.
    ActionManager* manager = Director::getInstance()->getActionManager();
    int ended = 0;
    for (int round = 0; round < 2; ++round) {
        Node* busy = addNode();
        manager->reserveActions(busy, 40);
        for (int burst = 0; burst < 2; ++burst) {
            for (int i = 0; i < 40; ++i)
                busy->runAction(
                    Sequence::create({DelayTime::create(0.01f * static_cast<float>(i % 3 + 1)),
                                      CallFunc::create([&ended] { ++ended; })}));
            // Another node between the bursts takes a spare list, not this one's.
            Node* other = addNode();
            other->runAction(DelayTime::create(0.5f));
            EXPECT_EQ(busy->getNumberOfRunningActions(), 40u);
            frames(6);
            EXPECT_EQ(busy->getNumberOfRunningActions(), 0u);
            EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
        }
        busy->removeFromParent();
        frames(31);
    }
    EXPECT_EQ(ended, 160);
    manager->reserveActions(nullptr, 10);  // nothing
}

TEST_F(ActionPoolTest, AnActionMadeFromAReusedBlockIsANewObjectToHandles) {
    Node* n = addNode();
    MoveBy* first = MoveBy::create(0.1f, {10, 0});
    WeakRef<MoveBy> handle(first);
    n->runAction(first);
    frames(10);  // ends and is let go at the frame's end
    EXPECT_FALSE(handle.alive()) << "an ended action is gone for its handles";
    MoveBy* second = MoveBy::create(0.1f, {0, 10});
    EXPECT_FALSE(handle.alive()) << "even when the new action took the old one's memory";
    EXPECT_FLOAT_EQ(second->getElapsed(), 0.0f) << "nothing of the old action survives";
    n->runAction(second);
    frames(10);
    EXPECT_EQ(n->getPosition(), Vec2(10, 10));
}

TEST_F(ActionPoolTest, CompositesPastTheirInlineRoomRunEveryPart) {
    // Inline room is eight parts; these lists go past it.
    for (int count : {1, 8, 9, 17, 40}) {
        Node* walker = addNode();
        Node* waiter = addNode();
        std::vector<int> walked;
        std::vector<int> waited;
        std::vector<FiniteTimeAction*> steps;
        std::vector<FiniteTimeAction*> together;
        for (int i = 0; i < count; ++i) {
            steps.push_back(MoveBy::create(0.05f, {1, 0}));
            steps.push_back(CallFunc::create([&walked, i] { walked.push_back(i); }));
            // Parallel waits of growing length: they end in list order.
            together.push_back(
                Sequence::create({DelayTime::create(0.02f * static_cast<float>(i + 1)),
                                  CallFunc::create([&waited, i] { waited.push_back(i); })}));
        }
        walker->runAction(Sequence::create(steps));
        waiter->runAction(Spawn::create(together));
        frames(3 * count + 10);
        std::vector<int> expected;
        for (int i = 0; i < count; ++i)
            expected.push_back(i);
        EXPECT_EQ(walked, expected) << count << " steps in a sequence";
        EXPECT_EQ(waited, expected) << count << " parts of a spawn";
        EXPECT_NEAR(walker->getPositionX(), static_cast<float>(count), 1e-3f) << count;
        EXPECT_EQ(walker->getNumberOfRunningActions(), 0u) << count;
        EXPECT_EQ(waiter->getNumberOfRunningActions(), 0u) << count;
    }
}

TEST_F(ActionPoolTest, ReversedAndClonedLongSequencesKeepTheirOrder) {
    Node* n = addNode();
    std::vector<FiniteTimeAction*> parts;
    for (int i = 0; i < 12; ++i)
        parts.push_back(MoveBy::create(0.05f, {static_cast<float>(i + 1), 0}));
    parts.push_back(MoveBy::create(0.05f, {0, 5}));
    Sequence* s = Sequence::create(parts);
    Sequence* back = s->reverse();
    ASSERT_NE(back, nullptr);
    n->runAction(Sequence::create({s->clone(), back}));
    frames(42);  // 0.7 s: the clone is done and the reverse's first step undid its last
    EXPECT_NEAR(n->getPositionX(), 78.0f, 1e-3f) << "1 + 2 + ... + 12 to the right";
    EXPECT_NEAR(n->getPositionY(), 0.0f, 1e-3f) << "the last step is undone first";
    frames(60);
    EXPECT_NEAR(n->getPositionX(), 0.0f, 1e-3f) << "the reverse undoes the clone";
    EXPECT_NEAR(n->getPositionY(), 0.0f, 1e-3f);
}

}  // namespace
