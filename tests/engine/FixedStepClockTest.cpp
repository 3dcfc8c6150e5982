// The fixed-step clock: real time in, whole 1/60 s steps out, whatever the
// render rate, with stalls capped only when asked.
#include "engine/FixedStepClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::FixedStepClock;

// Steps handed out for `frames` pictures of `interval` seconds each.
long stepsOver(FixedStepClock& clock, int frames, double interval, bool capped = true) {
    long steps = 0;
    for (int i = 0; i < frames; ++i)
        steps += clock.advance(interval, capped);
    return steps;
}

TEST(FixedStepClock, AnyRenderRateGivesTheSameStepsForTheSameTime) {
    struct Case {
        int hertz;
        int seconds;
    };
    // The last case is about drift: 144 Hz for 600 s is 86400 pictures of an inexact 1/144 s, and
    // they must still give exactly 36000 steps.
    const Case cases[] = {{30, 4},  {50, 4},  {60, 4},  {75, 4},  {90, 4},
                          {120, 4}, {144, 4}, {165, 4}, {240, 4}, {144, 600}};
    for (const Case& c : cases) {
        FixedStepClock clock;
        const long steps = stepsOver(clock, c.hertz * c.seconds, 1.0 / c.hertz);
        EXPECT_EQ(steps, 60L * c.seconds) << c.hertz << " Hz for " << c.seconds << " s";
        EXPECT_EQ(clock.totalSteps(), static_cast<unsigned long long>(steps));
    }
}

TEST(FixedStepClock, A144HzScreenRunsAStepOnTwoOrThreeOfEveryFivePictures) {
    FixedStepClock clock;
    int pattern[12];
    for (int& steps : pattern)
        steps = clock.advance(1.0 / 144.0);
    // 144 / 60 = 2.4 pictures a step: the steps fall on pictures 3, 5, 8, 10, 12.
    const int expected[12] = {0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(pattern[i], expected[i]) << "picture " << i + 1;
}

TEST(FixedStepClock, AStallIsCappedOnlyWhenAsked) {
    FixedStepClock clock(15);
    // Half a second is 30 steps; 15 are run and the other 15 are lost.
    EXPECT_EQ(clock.advance(0.5), 15) << "capped: the rest of the stall is dropped";
    EXPECT_NEAR(clock.pending(), 0.0, 1e-9) << "and not carried over";
    EXPECT_EQ(clock.advance(1.0 / 60.0), 1);
    EXPECT_EQ(clock.advance(0.5, false), 30) << "uncapped: every step of the time runs";
    // This is 15.5 steps: 15 fit the cap, and the half left over joins the next half to make one
    // more.
    EXPECT_EQ(clock.advance(0.25 + 0.5 / 60.0), 15) << "a part step survives the cap";
    EXPECT_EQ(clock.advance(0.5 / 60.0), 1);
}

TEST(FixedStepClock, BadTimeCountsAsNone) {
    FixedStepClock clock;
    // NaN compares false with everything, so a plain test for less than zero would let it through.
    for (double bad : {-1.0, -1e300, std::nan(""), 0.0})
        EXPECT_EQ(clock.advance(bad), 0) << bad;
    EXPECT_EQ(clock.pending(), 0.0);
    EXPECT_EQ(clock.advance(1e300, false), 86400 * 60) << "a day at most";
    // A cap of 0 is raised to 1, since a capped clock could otherwise never step.
    FixedStepClock tiny(0);
    EXPECT_EQ(tiny.maxSteps(), 1);
}

TEST(FixedStepClock, TellsTheTimeUntilTheNextStep) {
    FixedStepClock clock;
    EXPECT_NEAR(clock.untilNextStep(), FixedStepClock::STEP, 1e-12);
    // 0.01 s is less than a step of about 0.0167 s, so nothing runs and about 0.0067 s is left to
    // wait.
    clock.advance(0.01);
    EXPECT_NEAR(clock.untilNextStep(), FixedStepClock::STEP - 0.01, 1e-12);
    // The two parts make one whole step. Were their sum taken as just short of it through
    // rounding, the wait would be near zero instead of a full step.
    clock.advance(FixedStepClock::STEP - 0.01);
    EXPECT_NEAR(clock.untilNextStep(), FixedStepClock::STEP, 1e-9);
    clock.reset();
    EXPECT_EQ(clock.totalSteps(), 0u);
    EXPECT_EQ(clock.pending(), 0.0);
}

}  // namespace
