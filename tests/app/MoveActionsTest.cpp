/*
 * Checks the actions that move a node along parabolas and circles, and the mapping that reverses
 * an easing type. Most tests start an action on a bare node, jump straight to a chosen fraction of
 * its duration and compare the node's position with a hand-worked one. End points are compared
 * exactly, since a move must land on its target without rounding drift. One test runs an action
 * through the director to show that it also works frame by frame.
 */
#include "app/MoveActions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace {

using engine::Node;
using engine::TweenType;
using engine::Vec2;

// Drives an action by hand at chosen times, the way the action manager does.
class MoveActions : public ::testing::Test {
protected:
    void SetUp() override { node = Node::create(); }
    void TearDown() override {
        engine::Director::resetInstance();
        engine::AutoreleasePool::resetInstance();
    }
    // Starts the action afresh on each call, so times may be asked in any order. An action that
    // reads its start from the node, such as CircleTo, begins wherever the previous call left it.
    Vec2 at(engine::ActionInterval* action, float t) {
        action->startWithTarget(node);
        action->update(t);
        return node->getPosition();
    }
    Node* node = nullptr;
};

// The do-while wrapper makes the macro a single statement. The action is evaluated once, but t
// appears in the messages too, so it should have no side effects.
#define EXPECT_AT(action, t, ex, ey)                        \
    do {                                                    \
        Vec2 p_ = at((action), (t));                        \
        EXPECT_NEAR(p_.x, (ex), 1e-3f) << "x at t=" << (t); \
        EXPECT_NEAR(p_.y, (ey), 1e-3f) << "y at t=" << (t); \
    } while (0)

TEST_F(MoveActions, ArcPassesItsPeakHalfWayAndLandsExactly) {
    auto* arc = ParabolicSpline1To::create(1.0f, {0, 0}, {100, 0}, 50);
    EXPECT_AT(arc, 0.0f, 0, 0);
    EXPECT_AT(arc, 0.5f, 50, 50);
    // Height falls with the square of the distance from the apex: at x = 25, half way to it, 50 -
    // 50 * 0.5^2 = 37.5.
    EXPECT_AT(arc, 0.25f, 25, 37.5f);
    EXPECT_EQ(at(arc, 1.0f), Vec2(100, 0));
}

TEST_F(MoveActions, UnevenArcTurnsAtThePeakHeightBetweenItsEnds) {
    // The drops from the peak are 40 and 10, whose roots stand 2 to 1, so the apex sits at x = 20
    // and not in the middle.
    auto* arc = ParabolicSpline1To::create(1.0f, {0, 0}, {30, 30}, 40);
    float bestY = -1e9f;
    for (int i = 0; i <= 1000; ++i)
        bestY = std::max(bestY, at(arc, i / 1000.0f).y);
    EXPECT_NEAR(bestY, 40.0f, 0.01f);
    EXPECT_EQ(at(arc, 1.0f), Vec2(30, 30));
}

TEST_F(MoveActions, VerticalMoveGoesUpToThePeakThenOn) {
    auto* up = ParabolicSpline1To::create(1.0f, {10, 0}, {10, 20}, 40);
    EXPECT_TRUE(up->isVertical());
    // Total 60, rise 2/3: at 1/3 it is at 20 on the way up, at 2/3 at the peak.
    EXPECT_AT(up, 1.0f / 3.0f, 10, 20);
    EXPECT_AT(up, 2.0f / 3.0f, 10, 40);
    // 5/6 of 60 is 50: 40 up to the peak, then 10 back down.
    EXPECT_AT(up, 5.0f / 6.0f, 10, 30);
    EXPECT_EQ(at(up, 1.0f), Vec2(10, 20));
}

TEST_F(MoveActions, APeakBetweenTheEndsMovesStraightInsteadOfFlyingOff) {
    // No parabola can have its top below one of its ends. The third case has no distance to cover
    // at all, where a division by the length or the rise would give NaN.
    struct Case {
        Vec2 from, to;
        float peak;
    } cases[] = {{{0, 0}, {100, 100}, 50}, {{10, 0}, {10, 100}, 50}, {{10, 5}, {10, 5}, 5}};
    for (const auto& c : cases) {
        auto* a = ParabolicSpline1To::create(1.0f, c.from, c.to, c.peak);
        EXPECT_TRUE(a->isStraight());
        Vec2 mid = at(a, 0.5f);
        EXPECT_TRUE(std::isfinite(mid.x) && std::isfinite(mid.y));
        EXPECT_NEAR(mid.x, (c.from.x + c.to.x) / 2, 1e-3f);
        EXPECT_NEAR(mid.y, (c.from.y + c.to.y) / 2, 1e-3f);
    }
}

TEST_F(MoveActions, ArcStartingAtItsPeakHeightIsFinite) {
    // The apex coincides with the start, so the rising side has zero height. Half way the fall is
    // 50 * 0.5^2 = 12.5, which leaves 37.5.
    auto* a = ParabolicSpline1To::create(1.0f, {0, 50}, {100, 0}, 50);
    EXPECT_FALSE(a->isStraight());
    EXPECT_AT(a, 0.5f, 50, 37.5f);
}

TEST_F(MoveActions, ArcDoesNotReadTheTargetsPosition) {
    // The node is far from the arc, yet the first update must put it on the given start point.
    node->setPosition(999, 999);
    auto* arc = ParabolicSpline1To::create(1.0f, {0, 0}, {100, 0}, 50);
    EXPECT_AT(arc, 0.0f, 0, 0);
}

TEST_F(MoveActions, ReverseAndCloneOfTheArc) {
    auto* arc = ParabolicSpline1To::create(2.0f, {0, 0}, {100, 20}, 60);
    auto* back = arc->reverse();
    EXPECT_FLOAT_EQ(back->getDuration(), 2.0f);
    EXPECT_EQ(at(back, 1.0f), Vec2(0, 0));
    EXPECT_AT(back, 0.0f, 100, 20);
    auto* copy = arc->clone();
    for (float t : {0.1f, 0.5f, 0.9f}) {
        Vec2 a = at(arc, t), b = at(copy, t);
        // Exact equality is wanted: a clone does the same arithmetic on the same values.
        EXPECT_EQ(a, b);
    }
}

TEST_F(MoveActions, TwoHalvesMeetAtTheApex) {
    // The first half of the time goes from the start to the apex, the second from the apex to the
    // end.
    auto* a = ParabolicSpline2To::create(1.0f, {0, 0}, {100, -50}, {40, 80});
    EXPECT_AT(a, 0.5f, 40, 80);
    EXPECT_AT(a, 0.25f, 20, -0.25f * 80 + 80);  // coefficient -80/1600 times 400, plus 80
    EXPECT_EQ(at(a, 1.0f), Vec2(100, -50));
    auto* back = a->reverse();
    EXPECT_AT(back, 0.5f, 40, 80);
    EXPECT_EQ(at(back, 1.0f), Vec2(0, 0));
}

TEST_F(MoveActions, HalfWithAFlatOrUprightSideIsStraight) {
    // The first half is level and the second drops straight down, so neither has a parabola
    // through its two points with the apex as its top.
    auto* a = ParabolicSpline2To::create(1.0f, {0, 80}, {40, 0}, {40, 80});
    EXPECT_AT(a, 0.25f, 20, 80);  // same y as the apex: straight
    EXPECT_AT(a, 0.75f, 40, 40);  // same x as the apex: straight
}

TEST_F(MoveActions, CircleSweepsClockwiseAndWholeTurnsEndWhereTheyBegan) {
    node->setPosition(0, 10);  // straight above the centre
    auto* quarter = CircleTo::create(1.0f, {0, 0}, 90);
    EXPECT_AT(quarter, 1.0f, 10, 0);  // a clockwise quarter ends on the right
    // create() was given no radius; it comes from the node's distance to the centre at the start,
    // so it is read only after the action has started.
    EXPECT_FLOAT_EQ(quarter->getRadius(), 10.0f);
    node->setPosition(3.3f, 7.1f);
    auto* turn = CircleTo::create(1.0f, {1, 1}, 360);
    // The start is offset (2.3, 6.1) from the centre, and half a turn negates that offset.
    EXPECT_AT(turn, 0.5f, 1 - 2.3f, 1 - 6.1f);
    node->setPosition(3.3f, 7.1f);  // each at() starts again from where the node is
    // Sine and cosine of a full turn are not exact in floats, so this exact match needs more than
    // plain rotation.
    EXPECT_EQ(at(turn, 1.0f), Vec2(3.3f, 7.1f));
    node->setPosition(0, 10);
    auto* back = quarter->reverse();
    // Reversed, the quarter runs anticlockwise from the top and ends on the left.
    EXPECT_AT(back, 1.0f, -10, 0);
}

TEST_F(MoveActions, RunsLikeAnyActionUnderTheDirector) {
    auto* director = engine::Director::getInstance();
    auto* scene = engine::Scene::create();
    director->runWithScene(scene);
    scene->addChild(node);
    node->runAction(ParabolicSpline1To::create(1.0f, {0, 0}, {100, 0}, 50));
    for (int i = 0; i < 60; ++i)
        director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    // The finished action must also be removed from the node, not just stop moving it.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Types that ease at both ends, LINEAR and the two RATE types map to themselves.
TEST(ReverseTweenType, MirrorsInAndOutWithinEachFamily) {
    struct Case {
        TweenType in, out;
    } cases[] = {
        {TweenType::LINEAR, TweenType::LINEAR},
        {TweenType::SINE_IN, TweenType::SINE_OUT},
        {TweenType::QUAD_OUT, TweenType::QUAD_IN},
        {TweenType::CUBIC_IN, TweenType::CUBIC_OUT},
        {TweenType::QUART_OUT, TweenType::QUART_IN},
        {TweenType::QUINT_IN, TweenType::QUINT_OUT},
        {TweenType::EXPO_OUT, TweenType::EXPO_IN},
        {TweenType::CIRC_IN, TweenType::CIRC_OUT},
        {TweenType::ELASTIC_OUT, TweenType::ELASTIC_IN},
        {TweenType::BACK_IN, TweenType::BACK_OUT},
        {TweenType::BOUNCE_OUT, TweenType::BOUNCE_IN},
        {TweenType::SINE_IN_OUT, TweenType::SINE_IN_OUT},
        {TweenType::BOUNCE_IN_OUT, TweenType::BOUNCE_IN_OUT},
        {TweenType::RATE_IN, TweenType::RATE_IN},
        {TweenType::RATE_OUT, TweenType::RATE_OUT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reverseTweenType(c.in), c.out) << static_cast<int>(c.in);
}

}  // namespace
