/*
 * Checks how a piece's route is recorded, joined and turned into timed motions. A step packs a
 * kind and a count, and neighbouring steps of one kind merge into one. Routes are recorded from
 * their last leg back to their first, and motions() returns them in reverse, so a wait added last
 * is played first. The expected times build on 0.15 s for a fall of one cell.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "board/CandyPath.h"

namespace {

// Merging looks at the previous step only: the two falls become (1, 2), but the fall after the
// portal stays a step of its own.
TEST(CandyPath, SameKindStepsMerge) {
    CandyPath p;
    p.addStep(1, 1);
    p.addStep(1, 1);
    p.addStep(4, 13);
    p.addStep(1, 2);
    ASSERT_EQ(p.length(), 3);
    EXPECT_EQ(p.stepAt(0), CandyPath::pack(1, 2));
    EXPECT_EQ(p.stepAt(1), CandyPath::pack(4, 13));
    EXPECT_EQ(p.stepAt(2), CandyPath::pack(1, 2));
}

TEST(CandyPath, AddPathMergesMatchingFirstStepAndCopyIsExact) {
    CandyPath a;
    a.addStep(3, 1);
    a.addStep(1, 1);
    CandyPath b;
    b.addStep(1, 2);
    b.addStep(0, 1);
    a.addPath(b);
    ASSERT_EQ(a.length(), 3);
    EXPECT_EQ(a.stepAt(1), CandyPath::pack(1, 3));
    EXPECT_EQ(a.stepAt(2), CandyPath::pack(0, 1));

    CandyPath copy;
    copy.addStep(2, 5);
    // The target already holds a step, which the copy must replace and not extend.
    a.copyTo(copy);
    EXPECT_EQ(copy, a);
}

TEST(CandyPath, LongRoutesGrowByEightAndCopyWhole) {
    CandyPath p;
    EXPECT_EQ(p.capacity(), 8);
    for (int i = 0; i < 11; ++i)
        p.addStep(i % 2 ? 1 : 3, 1);  // alternating: no merging
    ASSERT_EQ(p.length(), 11);
    EXPECT_EQ(p.capacity(), 16);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(p.stepAt(i), CandyPath::pack(i % 2 ? 1 : 3, 1)) << i;
    CandyPath copy;
    p.copyTo(copy);
    EXPECT_EQ(copy, p);
    p.addPath(p);  // a path appended to itself merges at the seam only
    EXPECT_EQ(p.length(), 21);
    EXPECT_EQ(p.stepAt(10), CandyPath::pack(3, 2));
    // Copying a short path over a long one must shorten it, with no old steps left behind.
    CandyPath shorter;
    shorter.addStep(1, 1);
    shorter.copyTo(copy);
    EXPECT_EQ(copy.length(), 1);
    EXPECT_EQ(copy, shorter);
}

struct MotionCase {
    uint32_t step;
    float dx, dy, duration;
};

TEST(CandyPath, MotionOfEachStepKind) {
    const float s = 0.15f;
    const MotionCase cases[] = {
        {CandyPath::pack(0, 0), 0, 0, 0.0f},
        {CandyPath::pack(0, 2), 0, 0, 2 * s},
        {CandyPath::pack(1, 1), 0, -1, s},
        {CandyPath::pack(1, 2), 0, -2, std::sqrt(2.0f) * s},
        {CandyPath::pack(1, 3), 0, -3, std::sqrt(3.0f) * s},
        {CandyPath::pack(2, 1), -1, -1, s * 1.3f},
        {CandyPath::pack(3, 2), 2, -2, std::sqrt(2.0f) * s * 1.3f},
        {CandyPath::pack(4, 22), 0, 0, 0.0f},
    };
    for (const MotionCase& c : cases) {
        const CandyPath::Motion m = CandyPath::motionOf(c.step);
        EXPECT_FLOAT_EQ(m.dx, c.dx) << std::hex << c.step;
        EXPECT_FLOAT_EQ(m.dy, c.dy) << std::hex << c.step;
        EXPECT_NEAR(m.duration, c.duration, 1e-6) << std::hex << c.step;
    }
    // A portal's count is a cell index of row * 9 + column: 22 = 2 * 9 + 4 gives (2, 4).
    EXPECT_EQ(CandyPath::motionOf(CandyPath::pack(4, 22)).jumpCell, IntVec2(2, 4));
}

// The step of kind 7 yields no motion, so four steps give three. The two falls take 0.15 s each
// and the portal nothing, hence 0.3 s in total.
TEST(CandyPath, PlaysFromLastStepAndSkipsUnknownKinds) {
    CandyPath p;
    p.addStep(1, 1);
    p.addStep(4, 9);
    p.addStep(7, 1);
    p.addStep(1, 1);
    std::vector<CandyPath::Motion> m;
    p.motions(m);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].kind, 1);
    EXPECT_EQ(m[1].kind, 4);
    EXPECT_EQ(m[2].kind, 1);
    EXPECT_NEAR(p.travelTime(), 0.3f, 1e-6);
}

TEST(CandyPath, SourceColumnOfThreeTimings) {
    // A source above three empty cells: the lowest piece waits 0 s and falls
    // three cells in about 0.26 s, the next waits 0.15 s, the top 0.30 s.
    struct Case {
        int wait, fall;
        float start, travel;
    } cases[] = {{0, 3, 0.0f, 0.2598f}, {1, 2, 0.15f, 0.2121f}, {2, 1, 0.30f, 0.15f}};
    // The fall is added before the wait, so the wait comes out as m[0]. Three cells take sqrt(3) *
    // 0.15 = 0.2598 s and two take 0.2121 s.
    for (const Case& c : cases) {
        CandyPath p;
        p.addStep(1, c.fall);
        p.addStep(0, c.wait);
        std::vector<CandyPath::Motion> m;
        p.motions(m);
        ASSERT_EQ(m.size(), 2u);
        EXPECT_NEAR(m[0].duration, c.start, 1e-4);
        EXPECT_NEAR(m[1].duration, c.travel, 1e-4);
    }
}

}  // namespace
