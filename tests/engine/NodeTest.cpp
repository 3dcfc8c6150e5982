/*
 * Checks the scene-graph node by its numbers and its order of events: point conversion, child
 * order and lookup, inherited look, and the hooks run when a subtree joins or leaves the running
 * scene. Most conversions are tried in both directions, so that a transform and its inverse must
 * agree. The hierarchy and appearance tests build trees that stay off the scene, while the
 * life-cycle tests attach theirs to the fixture's running scene, because the hooks fire only
 * there. Small Node subclasses record, disturb or skip those hooks to test how the parent walks
 * its children.
 */
#include "engine/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Log.h"

namespace {

using engine::Node;
using engine::Size;
using engine::Vec2;

// Rotation goes through sine and cosine, so a quarter turn does not give exact zeros and the
// points are compared with this tolerance.
constexpr float kEps = 1e-3f;

// A macro rather than a function, so that a failure is reported at the line of the test. The value
// is stored first so that the expression runs once, and the do-while makes the whole a single
// statement.
#define EXPECT_VEC_NEAR(actual, ex, ey)       \
    do {                                      \
        Vec2 v_ = (actual);                   \
        EXPECT_NEAR(v_.x, (ex), kEps) << "x"; \
        EXPECT_NEAR(v_.y, (ey), kEps) << "y"; \
    } while (0)

class NodeTest : public enginetest::EngineTest {};

// Transforms and conversion

struct TransformCase {
    const char* what;
    Vec2 position, anchor;
    Size size;
    // Rotation is in degrees, with positive values turning clockwise while y points up.
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    // The same point seen from both sides: local must convert to world, and world back to local.
    Vec2 local, world;
};

TEST_F(NodeTest, NodePointsLandWhereTheTransformSays) {
    // A point is measured from the anchor, scaled, turned and then moved to the position. In
    // "scale corner" the anchor lies at (50, 25), so the corner (100, 50) is (50, 25) away; scaled
    // by 2 and 3 that is (100, 75), and adding the position gives (200, 175). When the anchor is
    // ignored for the position, its offset is added back: (0, 0) is (-50, -50) from the anchor,
    // doubled to (-100, -100), plus (50, 50) gives (-50, -50).
    const TransformCase cases[] = {
        {"plain offset", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, false, {5, 5}, {15, 25}},
        {"anchor centre", {100, 100}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, false, {0, 0}, {50, 75}},
        {"scale about anchor",
         {100, 100},
         {0.5f, 0.5f},
         {100, 50},
         2,
         3,
         0,
         false,
         {50, 25},
         {100, 100}},
        {"scale corner",
         {100, 100},
         {0.5f, 0.5f},
         {100, 50},
         2,
         3,
         0,
         false,
         {100, 50},
         {200, 175}},
        {"clockwise quarter", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {1, 0}, {0, -1}},
        {"clockwise quarter y", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {0, 1}, {1, 0}},
        {"half turn about centre",
         {50, 50},
         {0.5f, 0.5f},
         {10, 10},
         1,
         1,
         180,
         false,
         {10, 10},
         {45, 45}},
        {"ignore anchor places origin",
         {10, 10},
         {0.5f, 0.5f},
         {100, 100},
         1,
         1,
         0,
         true,
         {0, 0},
         {10, 10}},
        {"ignore anchor still scales about it",
         {0, 0},
         {0.5f, 0.5f},
         {100, 100},
         2,
         2,
         0,
         true,
         {0, 0},
         {-50, -50}},
        {"negative scale mirrors", {0, 0}, {0, 0}, {10, 10}, -1, 1, 0, false, {3, 4}, {-3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        // The node has no parent here, so world space is simply the space its position is given
        // in.
        EXPECT_VEC_NEAR(n->convertToWorldSpace(c.local), c.world.x, c.world.y);
        EXPECT_VEC_NEAR(n->convertToNodeSpace(c.world), c.local.x, c.local.y);
    }
}

TEST_F(NodeTest, NestedConversionComposesParentsAndRoundTrips) {
    Node* outer = Node::create();
    outer->setPosition(100, 200);
    outer->setScale(2.0f);
    Node* inner = Node::create();
    inner->setPosition(10, 0);
    inner->setRotation(90);
    outer->addChild(inner);
    scene->addChild(outer);
    // (1, 0) in inner: turned clockwise to (0, -1), moved to (10, -1),
    // doubled to (20, -2), moved to (120, 198).
    EXPECT_VEC_NEAR(inner->convertToWorldSpace({1, 0}), 120, 198);
    EXPECT_VEC_NEAR(inner->convertToNodeSpace({120, 198}), 1, 0);
    // The node's own rotation does not move its position: (10, 0) doubled is (20, 0), and adding
    // the outer position gives (120, 200).
    EXPECT_VEC_NEAR(inner->getWorldPosition(), 120, 200);
}

TEST_F(NodeTest, AnchorRelativeConversionMeasuresFromTheAnchor) {
    Node* n = Node::create();
    n->setContentSize({100, 40});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(300, 300);
    // With the anchor at (50, 20) the node's origin lies at (250, 280), so the point is (60, 25)
    // from the origin and (10, 5) from the anchor.
    EXPECT_VEC_NEAR(n->convertToNodeSpaceAR({310, 305}), 10, 5);
    EXPECT_VEC_NEAR(n->convertToWorldSpaceAR({0, 0}), 300, 300);
}

TEST_F(NodeTest, CollapsedNodeConvertsToFiniteValues) {
    Node* n = Node::create();
    n->setScale(0.0f);
    // A scale of zero has no inverse, and a plain division would give infinity or not-a-number.
    // The test fixes no particular value, only that the result is finite.
    Vec2 p = n->convertToNodeSpace({5, 5});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(NodeTest, BoundingBoxCoversTheRotatedBox) {
    Node* n = Node::create();
    n->setContentSize({20, 10});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 100);
    n->setRotation(90);
    // The quarter turn swaps the sides: 10 wide and 20 high about the centre (100, 100), so the
    // box starts at (95, 90).
    engine::Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.minX(), 95, kEps);
    EXPECT_NEAR(box.minY(), 90, kEps);
    EXPECT_NEAR(box.size.width, 10, kEps);
    EXPECT_NEAR(box.size.height, 20, kEps);
}

// Hierarchy

std::vector<std::string> namesOf(const Node* parent) {
    std::vector<std::string> names;
    // Read straight after the changes with no frame run between, so the list must already be in
    // order when it is asked for.
    for (const Node* c : parent->getChildren())
        names.push_back(c->getName());
    return names;
}

TEST_F(NodeTest, ChildrenSortByZWithEqualZInArrivalOrder) {
    Node* p = Node::create();
    p->addChild(Node::create(), 1, "a");
    p->addChild(Node::create(), 0, "b");
    p->addChild(Node::create(), 1, "c");
    p->addChild(Node::create(), -1, "d");
    EXPECT_EQ(namesOf(p), (std::vector<std::string>{"d", "b", "a", "c"}));
    // The z value is already 1, so an early return for an unchanged value would break the order
    // expected next.
    p->getChildByName("a")->setLocalZOrder(1);  // re-ordering moves it behind equals
    EXPECT_EQ(namesOf(p), (std::vector<std::string>{"d", "b", "c", "a"}));
    p->getChildByName("d")->setLocalZOrder(5);
    EXPECT_EQ(namesOf(p), (std::vector<std::string>{"b", "c", "a", "d"}));
}

TEST_F(NodeTest, DrawOrderVisitsNegativeChildrenBeforeTheParent) {
    Node* p = Node::create();
    p->setName("p");
    p->addChild(Node::create(), -1, "under");
    p->addChild(Node::create(), 0, "over");
    std::vector<std::string> seen;
    // A z of 0 counts as over the parent; only negative values are drawn before it.
    p->visitInDrawOrder([&](Node* n) { seen.push_back(n->getName()); });
    EXPECT_EQ(seen, (std::vector<std::string>{"under", "p", "over"}));
}

TEST_F(NodeTest, LookupByNameDirectAndRecursive) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* deep = Node::create();
    root->addChild(a, 0, "a");
    a->addChild(deep, 0, "deep");
    // A number as the third argument sets the tag instead of the name, which getChildByTag looks
    // up below.
    root->addChild(Node::create(), 0, 7);
    EXPECT_EQ(root->getChildByName("a"), a);
    EXPECT_EQ(root->getChildByName("deep"), nullptr) << "direct lookup stays one level deep";
    EXPECT_EQ(root->findChildRecursive("deep"), deep);
    EXPECT_EQ(root->findChildRecursive("nothing"), nullptr);
    EXPECT_NE(root->getChildByTag(7), nullptr);
    root->removeChildByName("a");
    // The deep node was never removed from its own parent; it can't be found because the search
    // starts at the root and its branch is gone.
    EXPECT_EQ(root->findChildRecursive("deep"), nullptr);
}

TEST_F(NodeTest, RefusesChildrenThatWouldBreakTheTree) {
    engine::LogCapture log;
    Node* a = Node::create();
    Node* b = Node::create();
    Node* other = Node::create();
    a->addChild(b);
    a->addChild(nullptr);
    a->addChild(a);
    // At this point a has no parent, so the check for an existing parent would let it through;
    // only a look at the ancestors of b finds the loop.
    b->addChild(a);      // a cycle
    other->addChild(b);  // already has a parent
    // A refused call must leave both sides as they were, so the counts and the first parent are
    // checked as well as the log.
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_TRUE(log.contains("already has a parent"));
}

// Appearance

TEST_F(NodeTest, OpacityAndColourCascadeThroughParents) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    b->addChild(c);
    a->setOpacity(128);
    b->setOpacity(255);
    c->setOpacity(128);
    a->setColor({255, 0, 128});
    c->setColor({128, 255, 255});
    // 128 * 128 / 255 is 64.25, kept as 64; the 255 in the middle changes nothing. Colour
    // multiplies in the same way for each channel: 255 with 128 gives 128, and 0 with 255 gives 0.
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    EXPECT_EQ(c->getDisplayedColor(), (engine::Color3B{128, 0, 128}));
    b->setCascadeOpacityEnabled(false);
    EXPECT_EQ(c->getDisplayedOpacity(), 128) << "cascading stops at a parent that turns it off";
}

TEST_F(NodeTest, VisibleInTreeNeedsEveryAncestor) {
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    EXPECT_TRUE(b->isVisibleInTree());
    a->setVisible(false);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(b->isVisibleInTree());
}

// Life cycle

class Hooked : public Node {
public:
    // The log is only borrowed and must outlive any hook that can still run, as even the exit hook
    // writes to it.
    static Hooked* create(std::vector<std::string>* log, std::string name) {
        auto* n = new Hooked();
        n->_log = log;
        n->setName(name);
        n->autorelease();
        return n;
    }
    void onEnter() override {
        // Written before the base call, because the base goes on to the children; written after
        // it, the child's line would come first.
        _log->push_back(getName() + ".enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        _log->push_back(getName() + ".finished");
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        _log->push_back(getName() + ".exit");
        Node::onExit();
    }

private:
    std::vector<std::string>* _log = nullptr;
};

TEST_F(NodeTest, AttachingUnderTheRunningSceneRunsTheHooksTopDown) {
    std::vector<std::string> log;
    Hooked* p = Hooked::create(&log, "p");
    p->addChild(Hooked::create(&log, "c"));
    EXPECT_TRUE(log.empty()) << "nothing runs off-screen";
    scene->addChild(p);
    // The whole subtree enters before any node is told that the transition has finished.
    EXPECT_EQ(log, (std::vector<std::string>{"p.enter", "c.enter", "p.finished", "c.finished"}));
    EXPECT_TRUE(p->getChildren()[0]->isRunning());
    log.clear();
    p->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"p.exit", "c.exit"}));
}

// A node whose exit hook detaches the sibling before it, shifting the list
// its parent is walking back over the index.
class Detacher : public Node {
public:
    static Detacher* create() { return engine::createAndInit<Detacher>(); }
    void onExit() override {
        // The base runs first, so this node has left the running state before the list of its
        // siblings is disturbed.
        Node::onExit();
        if (Node* p = getParent()) {
            const auto& siblings = p->getChildren();
            // Starts at 1 because the first child has no sibling before it.
            for (size_t i = 1; i < siblings.size(); ++i)
                if (siblings[i] == this) {
                    // The list is a reference to the parent's own, which this call changes, so the
                    // loop must stop at once.
                    siblings[i - 1]->removeFromParent();
                    break;
                }
        }
    }
};

// The victim is at 0, the Detacher at 1 and the rest at 2 to 4. Once the victim is gone the rest
// sit at 1 to 3, so a plain forward walk would go on at 2 and pass over the first of them.
TEST_F(NodeTest, HooksThatShiftTheChildListLeaveNoChildBehind) {
    Node* p = Node::create();
    Node* victim = Node::create();
    p->addChild(victim);
    p->addChild(Detacher::create());
    engine::WeakRef<Node> weakVictim(victim);
    // Keeps the victim alive after its sibling detaches it, so that its state can still be read
    // below.
    victim->retain();
    std::vector<Node*> rest;
    for (int i = 0; i < 3; ++i) {
        rest.push_back(Node::create());
        p->addChild(rest.back());
    }
    scene->addChild(p);
    p->removeFromParent(false);  // p still alive: the pool holds it this frame
    EXPECT_FALSE(victim->isRunning());
    for (Node* n : rest)
        EXPECT_FALSE(n->isRunning()) << "a child shifted past the walk was missed";
    victim->release();
}

class Lazy : public Node {
public:
    static Lazy* create() { return engine::createAndInit<Lazy>(); }
    int entered = 0;
    void onEnter() override { ++entered; }  // forgets the base: must not hang its parent
};

TEST_F(NodeTest, AnEnterHookThatSkipsTheBaseDoesNotHangItsParent) {
    Node* p = Node::create();
    Lazy* lazy = Lazy::create();
    p->addChild(lazy);
    scene->addChild(p);
    // Exactly one call: a parent that repeated its walk until every child reported itself running
    // would never finish with this one.
    EXPECT_EQ(lazy->entered, 1);
}

TEST_F(NodeTest, PausedNodeIsNotActiveButStillRunning) {
    Node* n = Node::create();
    scene->addChild(n);
    EXPECT_TRUE(n->isActive());
    n->pause();
    EXPECT_TRUE(n->isRunning());
    // Being active needs both: the node must be running and must not be paused.
    EXPECT_FALSE(n->isActive());
    n->resume();
    EXPECT_TRUE(n->isActive());
}

}  // namespace
