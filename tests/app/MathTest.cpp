/*
 * Checks the angle helpers, the seeded generator and the filtered minimum search. Angles are in
 * degrees, 0 pointing up and growing clockwise. The generator tests reseed and replay: they draw
 * raw values with next(), seed again with the same number, and compare what the random() overloads
 * make of the same draws. This also pins how many draws each call uses, since one draw too many
 * would shift everything after it.
 */
#include "app/Math.h"

#include <cfloat>
#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

TEST(Math, RotationFollowsClockwiseFromUp) {
    struct Case {
        FloatVec2 v;
        float angle;
    } cases[] = {
        {{0, 1}, 0.0f}, {{1, 0}, 90.0f}, {{0, -1}, 180.0f}, {{-1, 0}, -90.0f}, {{1, 1}, 45.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Math::getRotation(c.v), c.angle, 1e-4f)
            << "v = (" << c.v.x << ", " << c.v.y << ")";
    }
    // With two points the direction runs from the first to the second, here (0, 10), straight up.
    EXPECT_NEAR(Math::getRotation({10, 10}, {10, 20}), 0.0f, 1e-4f);
}

TEST(Math, VectorOfAngleIsUnitAndInverseOfRotation) {
    const FloatVec2 right = Math::getVector(90.0f);
    EXPECT_NEAR(right.x, 1.0f, 1e-6f);
    EXPECT_NEAR(right.y, 0.0f, 1e-6f);
    // All of these lie between -180 and 180, the span getRotation answers in here, so the round
    // trip gives back the same number.
    for (float angle : {-135.0f, -30.0f, 0.0f, 60.0f, 170.0f}) {
        EXPECT_NEAR(Math::getRotation(Math::getVector(angle)), angle, 1e-3f) << angle;
    }
}

// Our generator must give what the C library's srand/rand give on this
// platform, so a seed replays the same game as a build on the C library.
TEST(Math, GeneratorMatchesTheCLibrarySequence) {
    for (unsigned seed : {0u, 1u, 42u, 20261223u, 0xFFFFFFFFu}) {
        Math::seed(seed);
        std::srand(seed);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(Math::next(), std::rand()) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(Math, SameSeedSameSequence) {
    Math::seed(7);
    int first[20];
    for (int& v : first)
        v = Math::random(100);
    Math::seed(7);
    for (int v : first)
        EXPECT_EQ(Math::random(100), v);
}

TEST(Math, IntegerRangesAndEmptyRangesDoNotAdvance) {
    Math::seed(3);
    // The lambda draws from the shared generator, so the seed has to be set again before the empty
    // ranges are tried.
    const int32_t expectedNext = [] {
        Math::seed(3);
        return Math::next();
    }();
    Math::seed(3);
    EXPECT_EQ(Math::random(5, 5), 5);
    EXPECT_EQ(Math::random(9, 2), 9);
    EXPECT_EQ(Math::random(0), 0);
    EXPECT_EQ(Math::random(-4), 0);
    EXPECT_EQ(Math::next(), expectedNext) << "empty ranges must not draw";

    Math::seed(11);
    for (int i = 0; i < 2000; ++i) {
        const int v = Math::random(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
    }
    // This range is 2^32 - 1 wide, more than an int32_t can hold.
    EXPECT_GE(Math::random(INT32_MIN, INT32_MAX), INT32_MIN);
}

TEST(Math, RandomFormulasUseTheNextValue) {
    Math::seed(5);
    const int32_t a = Math::next();
    const int32_t b = Math::next();
    const int32_t c = Math::next();
    Math::seed(5);
    // The upper bound is exclusive: 17 - 10 leaves 7 possible values, 10 to 16.
    EXPECT_EQ(Math::random(10, 17), 10 + a % 7);
    EXPECT_EQ(Math::random(), b % 2 == 0);
    // The remainder runs from 0 to 4095 and is divided by 4095, so both 2.0 and 4.0 can come out.
    EXPECT_FLOAT_EQ(Math::random(2.0f, 4.0f), 2.0f + 2.0f * static_cast<float>(c % 4096) / 4095.0f);
}

TEST(Math, FloatRandomReachesBothEnds) {
    Math::seed(1);
    bool sawLow = false;
    bool sawHigh = false;
    // Each end comes from one remainder in 4096, so 200000 draws should meet each about 49 times;
    // the loop stops as soon as both were seen.
    for (int i = 0; i < 200000 && !(sawLow && sawHigh); ++i) {
        const float v = Math::random(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sawLow = sawLow || v == 0.0f;
        sawHigh = sawHigh || v == 1.0f;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
}

TEST(Math, MinIndexTakesFirstOfEqualMinimaAndHonoursTheFilter) {
    const float values[] = {3.0f, 1.0f, 1.0f, -2.0f};
    auto all = [](float) { return true; };
    EXPECT_EQ(Math::getMinIndex(values, 3, all), 1);
    EXPECT_EQ(Math::getMinIndex(values, 4, all), 3);
    // The filter drops -2, so the first of the two equal ones at index 1 wins.
    EXPECT_EQ(Math::getMinIndex(values, 4, [](float v) { return v > 0.0f; }), 1);
    EXPECT_EQ(Math::getMinIndex(values, 3, [](float) { return false; }), -1);
    EXPECT_EQ(Math::getMinIndex(values, 0, all), -1);
    const float huge[] = {FLT_MAX, FLT_MAX};
    EXPECT_EQ(Math::getMinIndex(huge, 2, all), -1) << "the start value itself is never chosen";
}

}  // namespace
