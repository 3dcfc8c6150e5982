/*
 * Checks the reference counting that the engine's objects live by: counts, the autorelease pool,
 * RefPtr, WeakRef and ownership in the node tree. The tests create small objects that count their
 * living instances, drain the pool at chosen moments and compare the count after each step. A
 * created object starts with one reference that belongs to the pool, so it dies at the next drain
 * unless something else has retained it.
 */
#include "engine/Ref.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Node.h"

namespace {

using engine::AutoreleasePool;
using engine::Ref;
using engine::RefPtr;
using engine::WeakRef;

// Counts live instances so each case can tell exactly when one died.
class Probe : public Ref {
public:
    static int alive;
    Probe() { ++alive; }
    // The argument decides the outcome of init, which lets a test drive createAndInit down its
    // failure path.
    bool init(bool ok = true) { return ok; }
    static Probe* create(bool ok = true) { return engine::createAndInit<Probe>(ok); }

protected:
    // Protected, so outside code cannot delete a probe or put one on the stack; its life has to
    // end through release.
    ~Probe() override { --alive; }
};
int Probe::alive = 0;

class RefTest : public ::testing::Test {
protected:
    void SetUp() override { Probe::alive = 0; }
    void TearDown() override {
        // The pool is dropped before the count is read, so the check sees what remains once the
        // pool is gone.
        AutoreleasePool::resetInstance();
        EXPECT_EQ(Probe::alive, 0) << "a probe leaked";
    }
};

TEST_F(RefTest, CreatedObjectLivesUntilThePoolDrains) {
    Probe* p = Probe::create();
    EXPECT_EQ(p->getReferenceCount(), 1u);
    EXPECT_TRUE(AutoreleasePool::getInstance()->contains(p));
    EXPECT_EQ(Probe::alive, 1);
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(RefTest, RetainKeepsObjectPastTheDrainAndReleaseEndsIt) {
    Probe* p = Probe::create();
    // The count goes to 2: one reference for the pool, one for the test. The drain takes the first
    // and the explicit release takes the last.
    p->retain();
    AutoreleasePool::getInstance()->clear();
    ASSERT_EQ(Probe::alive, 1);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->release();
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(RefTest, FailedInitLeaksNothing) {
    EXPECT_EQ(Probe::create(false), nullptr);
    EXPECT_EQ(Probe::alive, 0);
    // The failed object must not be waiting in the pool either: it is destroyed at once, not at
    // the next drain.
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 0u);
}

TEST_F(RefTest, AutoreleasedTwiceIsReleasedTwice) {
    Probe* p = Probe::create();
    p->retain();
    // The pool may hold the same object more than once. Two entries stand for the two references,
    // and one drain gives up both.
    p->autorelease();
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 2u);
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(Probe::alive, 0);
}

// An object whose destructor autoreleases another one: the newcomer waits
// for the next drain instead of being released while the pool is walked.
class Chain : public Ref {
public:
    static Chain* create() { return engine::createAndInit<Chain>(); }
    bool init() { return true; }
    Probe* made = nullptr;

protected:
    ~Chain() override { made = Probe::create(); }
};

TEST_F(RefTest, ObjectsAutoreleasedWhileDrainingWaitForTheNextDrain) {
    Chain::create();
    // This drain ends the Chain, whose destructor creates a Probe. The probe enters the pool
    // during the walk and must still be there afterwards.
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 1u);
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(RefTest, RefPtrCountsCopiesAndMoves) {
    Probe* p = Probe::create();
    {
        // The count through this block: 1 from the pool, 2 with a, 3 with b, still 3 after the
        // move into c, 2 after a.reset() and 1 after the drain. The closing brace destroys c and
        // with it the object.
        RefPtr<Probe> a(p);
        EXPECT_EQ(p->getReferenceCount(), 2u);
        RefPtr<Probe> b = a;
        EXPECT_EQ(p->getReferenceCount(), 3u);
        RefPtr<Probe> c = std::move(b);
        EXPECT_EQ(p->getReferenceCount(), 3u);
        EXPECT_FALSE(b);
        a.reset();
        EXPECT_EQ(p->getReferenceCount(), 2u);
        AutoreleasePool::getInstance()->clear();
        EXPECT_EQ(Probe::alive, 1) << "the RefPtr still owns it";
    }
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(RefTest, WeakRefSeesDeathAndRenewal) {
    Probe* p = Probe::create();
    p->retain();
    WeakRef<Probe> before(p);
    WeakRef<Probe> copy = before;
    EXPECT_EQ(before.get(), p);
    // Old handles go dead although the object still lives at the same address, so a WeakRef cannot
    // be judging by the pointer alone. Copies made earlier follow the original.
    p->renewIdentity();
    EXPECT_FALSE(before.alive()) << "a renewed object is a new object to old handles";
    EXPECT_FALSE(copy.alive());
    WeakRef<Probe> after(p);
    EXPECT_EQ(after.get(), p);
    AutoreleasePool::getInstance()->clear();
    p->release();
    EXPECT_FALSE(after.alive());
    EXPECT_EQ(after.get(), nullptr);
}

TEST_F(RefTest, WeakRefOutlivingItsObjectIsSafeToDrop) {
    // Allocated on the heap so that the handle can be destroyed at a chosen moment, after its
    // object has gone.
    auto* weak = new WeakRef<Probe>(Probe::create());
    AutoreleasePool::getInstance()->clear();
    EXPECT_FALSE(weak->alive());
    delete weak;  // frees the shared control block; LeakSanitizer checks it
}

// Ownership in the tree: a parent holds each child, detaching releases it.
class TreeOwnership : public enginetest::EngineTest {};

TEST_F(TreeOwnership, ParentHoldsChildAndDetachingReleasesIt) {
    engine::Node* parent = engine::Node::create();
    engine::Node* child = engine::Node::create();
    WeakRef<engine::Node> weakChild(child);
    parent->addChild(child);
    // Keeps the parent past the drain inside frames(1); without it parent and child would both be
    // gone before the checks.
    parent->retain();
    // One reference from the pool and one from the parent. The frame that follows gives up the
    // pool's share, leaving the parent as sole owner, so removeChild ends the child.
    EXPECT_EQ(child->getReferenceCount(), 2u);
    frames(1);
    ASSERT_TRUE(weakChild.alive()) << "the parent keeps it";
    EXPECT_EQ(child->getReferenceCount(), 1u);
    parent->removeChild(child);
    EXPECT_FALSE(weakChild.alive());
    parent->release();
}

TEST_F(TreeOwnership, DestroyingParentReleasesTheWholeSubtree) {
    engine::Node* root = engine::Node::create();
    engine::Node* mid = engine::Node::create();
    engine::Node* leaf = engine::Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    WeakRef<engine::Node> weakLeaf(leaf);
    // Nothing retains root, so the drain ends it. The release then passes down from root to mid to
    // leaf, each held only by its parent by that time.
    frames(1);
    EXPECT_FALSE(weakLeaf.alive());
}

}  // namespace
