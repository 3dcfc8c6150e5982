/*
 * Checks the geometry of a line given by two points but treated as infinite, with positions on it
 * expressed as a parameter that is 0 at the first point and 1 at the second. The cases cover
 * distance to a point, crossing another line and crossing a circle. Degenerate input and misses
 * must leave the output parameters untouched, which the tests prove by presetting them to odd
 * values.
 */
#include "app/Line.h"

#include <gtest/gtest.h>

namespace {

TEST(Line, DistanceAndFootOfPerpendicular) {
    // The foot of (5, 3) is (5, 0), halfway along, so t is 0.5. The point (20, 0) lies twice as
    // far out as the second point, so t is 2.
    const Line line({0, 0}, {10, 0});
    float t = -1.0f;
    EXPECT_FLOAT_EQ(line.distanceFrom({5, 3}, &t), 3.0f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(line.distanceFrom({20, 0}, &t), 0.0f) << "a point on the line";
    EXPECT_FLOAT_EQ(t, 2.0f) << "the line is infinite";
}

TEST(Line, ZeroLengthLineHasDistanceZeroAndLeavesTAlone) {
    const Line point({2, 2}, {2, 2});
    float t = 42.0f;
    EXPECT_FLOAT_EQ(point.distanceFrom({5, 6}, &t), 0.0f);
    EXPECT_FLOAT_EQ(t, 42.0f);
}

TEST(Line, CrossingLinesGiveBothParameters) {
    const Line a({0, 0}, {10, 10});
    const Line b({0, 10}, {10, 0});
    float s = 0.0f;
    float t = 0.0f;
    ASSERT_TRUE(a.intersectWithLine(b, &s, &t));
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    FloatVec2 p;
    // The meeting point (2, 2) lies beyond both points that define the second line, at parameter
    // 2, and still counts.
    ASSERT_TRUE(a.intersectWithLine(Line({0, 2}, {1, 2}), &p));
    EXPECT_FLOAT_EQ(p.x, 2.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    // Either output pointer may be null when only the yes or no matters.
    EXPECT_TRUE(a.intersectWithLine(b, nullptr, nullptr));
}

TEST(Line, ParallelCoincidentAndDegenerateLinesDoNotIntersect) {
    const Line a({0, 0}, {10, 0});
    struct Case {
        const char* name;
        Line other;
    } cases[] = {{"parallel", Line({0, 1}, {5, 1})},
                 {"coincident", Line({2, 0}, {3, 0})},
                 {"zero length", Line({1, 1}, {1, 1})}};
    for (const Case& c : cases) {
        float s = 7.0f;
        EXPECT_FALSE(a.intersectWithLine(c.other, &s, nullptr)) << c.name;
        EXPECT_FLOAT_EQ(s, 7.0f) << c.name << ": s must stay unwritten";
    }
    // The degenerate line is now the one being asked, not the argument.
    EXPECT_FALSE(Line({1, 1}, {1, 1}).intersectWithLine(a, nullptr, nullptr));
}

TEST(Line, CircleCrossingTangentAndMiss) {
    const Line line({-10, 0}, {10, 0});
    float t1 = 0.0f;
    float t2 = 0.0f;
    // The line is 20 long and starts at x = -10, so the hits at x = -5 and x = 5 are 5/20 and
    // 15/20 of the way.
    ASSERT_TRUE(line.intersectWithCircle({0, 0}, 5.0f, &t1, &t2));
    EXPECT_FLOAT_EQ(t1, 0.25f);
    EXPECT_FLOAT_EQ(t2, 0.75f);
    FloatVec2 p1;
    FloatVec2 p2;
    ASSERT_TRUE(line.intersectWithCircle({0, 0}, 5.0f, &p1, &p2));
    EXPECT_FLOAT_EQ(p1.x, -5.0f);
    EXPECT_FLOAT_EQ(p2.x, 5.0f);

    // The circle touches the line only at (0, 0), so both parameters are 10/20.
    ASSERT_TRUE(line.intersectWithCircle({0, 3}, 3.0f, &t1, &t2)) << "tangent";
    EXPECT_FLOAT_EQ(t1, t2);
    EXPECT_FLOAT_EQ(t1, 0.5f);

    float untouched = 9.0f;
    EXPECT_FALSE(line.intersectWithCircle({0, 6}, 3.0f, &untouched, nullptr));
    EXPECT_FLOAT_EQ(untouched, 9.0f);
}

// The plain formula divides by the squared length; a zero-length line would
// report a hit with NaN parameters.
TEST(Line, ZeroLengthLineMissesEveryCircle) {
    float t1 = 1.0f;
    EXPECT_FALSE(Line({0, 0}, {0, 0}).intersectWithCircle({0, 0}, 5.0f, &t1, nullptr));
    EXPECT_FLOAT_EQ(t1, 1.0f);
}

}  // namespace
