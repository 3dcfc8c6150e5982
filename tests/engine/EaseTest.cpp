/*
 * Checks the easing curves as plain functions of time and then as an action wrapped around a move.
 * The first cases call tweenValue() directly, for its end points, for sample values worked out
 * from the formulas, and for the relation between IN and OUT curves. The EaseAction cases run Ease
 * on a node frame by frame, where 30 frames are half a second, and read the eased time from the
 * node's position.
 */
#include "engine/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EngineFixture.h"
#include "engine/Actions.h"
#include "engine/Node.h"

namespace {

using engine::TweenType;
using engine::tweenValue;

constexpr float kPi = 3.14159265358979f;

// Kept by hand: a new TweenType gets its end points checked only once it is added here.
const TweenType kAll[] = {
    TweenType::LINEAR,         TweenType::SINE_IN,    TweenType::SINE_OUT,
    TweenType::SINE_IN_OUT,    TweenType::QUAD_IN,    TweenType::QUAD_OUT,
    TweenType::QUAD_IN_OUT,    TweenType::CUBIC_IN,   TweenType::CUBIC_OUT,
    TweenType::CUBIC_IN_OUT,   TweenType::QUART_IN,   TweenType::QUART_OUT,
    TweenType::QUART_IN_OUT,   TweenType::QUINT_IN,   TweenType::QUINT_OUT,
    TweenType::QUINT_IN_OUT,   TweenType::EXPO_IN,    TweenType::EXPO_OUT,
    TweenType::EXPO_IN_OUT,    TweenType::CIRC_IN,    TweenType::CIRC_OUT,
    TweenType::CIRC_IN_OUT,    TweenType::ELASTIC_IN, TweenType::ELASTIC_OUT,
    TweenType::ELASTIC_IN_OUT, TweenType::BACK_IN,    TweenType::BACK_OUT,
    TweenType::BACK_IN_OUT,    TweenType::BOUNCE_IN,  TweenType::BOUNCE_OUT,
    TweenType::BOUNCE_IN_OUT,  TweenType::RATE_IN,    TweenType::RATE_OUT,
    TweenType::RATE_IN_OUT,
};

// The comparison is exact because an eased action must land on its target without a rounding
// error. Times outside 0 to 1 are clamped to the nearer end.
TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (TweenType type : kAll) {
        SCOPED_TRACE(static_cast<int>(type));
        EXPECT_EQ(tweenValue(type, 0.0f), 0.0f);
        EXPECT_EQ(tweenValue(type, 1.0f), 1.0f);
        EXPECT_EQ(tweenValue(type, -0.5f), 0.0f);
        EXPECT_EQ(tweenValue(type, 1.5f), 1.0f);
    }
}

// Values against the formulas, written out independently of the code.
struct FormulaCase {
    TweenType type;
    float t;
    double expected;
};

TEST(Ease, CurvesFollowTheirFormulas) {
    // The factor in both BACK formulas below. BACK_IN at 0.5 gives 0.25 * (1.35079 - 1.70158),
    // about -0.088, so a curve may leave the range 0 to 1 between its ends.
    const double s = 1.70158;
    // IN_OUT curves change formula at 0.5, so QUAD_IN_OUT is sampled on both sides. BOUNCE_OUT has
    // a sample in two of its arcs, and BOUNCE_IN at 0.8 is one minus BOUNCE_OUT at 0.2, which is 1
    // - 0.3025.
    const FormulaCase cases[] = {
        {TweenType::LINEAR, 0.3f, 0.3},
        {TweenType::SINE_IN, 0.3f, 1 - std::cos(0.3 * kPi / 2)},
        {TweenType::SINE_OUT, 0.3f, std::sin(0.3 * kPi / 2)},
        {TweenType::SINE_IN_OUT, 0.3f, -0.5 * (std::cos(kPi * 0.3) - 1)},
        {TweenType::QUAD_IN, 0.3f, 0.09},
        {TweenType::QUAD_OUT, 0.3f, 1 - 0.49},
        {TweenType::QUAD_IN_OUT, 0.25f, 2 * 0.0625},
        {TweenType::QUAD_IN_OUT, 0.75f, 1 - 2 * 0.0625},
        {TweenType::CUBIC_IN, 0.5f, 0.125},
        {TweenType::CUBIC_OUT, 0.5f, 0.875},
        {TweenType::CUBIC_IN_OUT, 0.25f, 4 * 0.015625},
        {TweenType::QUART_IN, 0.5f, 0.0625},
        {TweenType::QUART_OUT, 0.5f, 0.9375},
        {TweenType::QUINT_IN, 0.5f, 0.03125},
        {TweenType::QUINT_IN_OUT, 0.75f, 1 - 16 * std::pow(0.25, 5)},
        {TweenType::EXPO_IN, 0.5f, std::pow(2.0, -5)},
        {TweenType::EXPO_OUT, 0.5f, 1 - std::pow(2.0, -5)},
        {TweenType::EXPO_IN_OUT, 0.5f, 0.5},
        {TweenType::CIRC_IN, 0.6f, 1 - std::sqrt(1 - 0.36)},
        {TweenType::CIRC_OUT, 0.4f, std::sqrt(1 - 0.36)},
        {TweenType::CIRC_IN_OUT, 0.5f, 0.5},
        {TweenType::ELASTIC_OUT, 0.3f,
         std::pow(2.0, -3) * std::sin((0.3 - 0.075) * 2 * kPi / 0.3) + 1},
        {TweenType::ELASTIC_IN, 0.7f,
         -std::pow(2.0, -3) * std::sin((-0.3 - 0.075) * 2 * kPi / 0.3)},
        {TweenType::BACK_IN, 0.5f, 0.25 * ((s + 1) * 0.5 - s)},
        {TweenType::BACK_OUT, 0.5f, 0.25 * ((s + 1) * -0.5 + s) + 1},
        {TweenType::BOUNCE_OUT, 0.2f, 7.5625 * 0.04},
        {TweenType::BOUNCE_OUT, 0.5f, 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75},
        {TweenType::BOUNCE_IN, 0.8f, 1 - 7.5625 * 0.04},
        {TweenType::BOUNCE_IN_OUT, 0.5f, 0.5},
        {TweenType::RATE_IN, 0.5f, 0.25},
        {TweenType::RATE_OUT, 0.25f, 0.5},
        {TweenType::RATE_IN_OUT, 0.25f, 0.5 * 0.25},
    };
    for (const auto& c : cases) {
        // The expected values are computed in double and the curve returns float, so the tolerance
        // leaves room for rounding.
        EXPECT_NEAR(tweenValue(c.type, c.t), c.expected, 1e-5)
            << "type " << static_cast<int>(c.type) << " at " << c.t;
    }
}

TEST(Ease, ParamsSetThePeriodAndTheRate) {
    EXPECT_NEAR(tweenValue(TweenType::RATE_IN, 0.5f, 3.0f), 0.125, 1e-6);
    double p = 0.45;
    EXPECT_NEAR(tweenValue(TweenType::ELASTIC_OUT, 0.2f, 0.45f),
                std::pow(2.0, -2) * std::sin((0.2 - p / 4) * 2 * kPi / p) + 1, 1e-5);
}

// The rule is out(t) = 1 - in(1 - t). For QUAD at 0.1, in(0.9) is 0.81 and out is 0.19. RATE is
// absent because its OUT curve is the inverse power instead: RATE_OUT at 0.25 is 0.5, while the
// mirror would give 1 - 0.5625.
TEST(Ease, OutIsTheMirrorOfIn) {
    const TweenType pairs[][2] = {
        {TweenType::SINE_IN, TweenType::SINE_OUT},
        {TweenType::QUAD_IN, TweenType::QUAD_OUT},
        {TweenType::CUBIC_IN, TweenType::CUBIC_OUT},
        {TweenType::QUART_IN, TweenType::QUART_OUT},
        {TweenType::QUINT_IN, TweenType::QUINT_OUT},
        {TweenType::EXPO_IN, TweenType::EXPO_OUT},
        {TweenType::CIRC_IN, TweenType::CIRC_OUT},
        {TweenType::ELASTIC_IN, TweenType::ELASTIC_OUT},
        {TweenType::BACK_IN, TweenType::BACK_OUT},
        {TweenType::BOUNCE_IN, TweenType::BOUNCE_OUT},
    };
    for (const auto& pair : pairs) {
        EXPECT_EQ(engine::mirrorTween(pair[0]), pair[1]);
        EXPECT_EQ(engine::mirrorTween(pair[1]), pair[0]);
        for (float t : {0.1f, 0.35f, 0.8f})
            EXPECT_NEAR(tweenValue(pair[1], t), 1.0f - tweenValue(pair[0], 1.0f - t), 1e-5)
                << static_cast<int>(pair[0]) << " at " << t;
    }
    // These curves are their own mirror, so they map to themselves.
    EXPECT_EQ(engine::mirrorTween(TweenType::QUAD_IN_OUT), TweenType::QUAD_IN_OUT);
    EXPECT_EQ(engine::mirrorTween(TweenType::LINEAR), TweenType::LINEAR);
}

// Adds nothing to EngineTest but a suite name of its own, and brings the running scene and
// frames().
class EaseAction : public enginetest::EngineTest {};

TEST_F(EaseAction, AppliesTheCurveToItsInnerActionsTime) {
    engine::Node* n = engine::Node::create();
    scene->addChild(n);
    n->runAction(engine::Ease::create(engine::MoveTo::create(1.0f, {100, 0}), TweenType::QUAD_IN));
    frames(30);
    // Half the time squared is a quarter of the way.
    EXPECT_NEAR(n->getPositionX(), 25.0f, 1e-3f);
    frames(30);
    EXPECT_EQ(n->getPositionX(), 100.0f);
}

TEST_F(EaseAction, ReverseRunsTheMirroredCurveBackwards) {
    engine::Node* n = engine::Node::create();
    scene->addChild(n);
    // Not run itself; it only supplies the action to reverse.
    auto* there = engine::Ease::create(engine::MoveBy::create(1.0f, {100, 0}), TweenType::QUAD_IN);
    auto* back = there->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getType(), TweenType::QUAD_OUT);
    // The reversed move goes by -100, so it starts where the forward move would have ended.
    n->setPosition(100, 0);
    n->runAction(back);
    frames(30);
    // QUAD_OUT at 0.5 is 0.75 of the way back: the forward path seen in reverse.
    EXPECT_NEAR(n->getPositionX(), 25.0f, 1e-3f);
}

}  // namespace
