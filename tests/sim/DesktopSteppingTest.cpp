// The window's stepping and the headless player play the same game: the
// desktop loop's stepper, fed the frame times of a 144 Hz screen that stalls
// once (capped, as while animating) and sleeps while idle, drives a session,
// and its dumps equal those of the plain headless player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SteppedPlay.h"
#include "platform/desktop/FrameLoop.h"

namespace {

TEST(DesktopStepping, TheWindowsStepperPlaysLikeTheHeadlessPlayer) {
    LevelManager levels;
    ASSERT_TRUE(levels.loadFromFile(std::string(SUGARLOOM_ASSETS_DIR) + "/levels.txt"))
        << levels.getError();
    for (int number : {1, 4, 9, 14, 20}) {
        if (number > levels.getLevelCount()) break;
        SCOPED_TRACE("level " + std::to_string(number));
        const std::vector<std::string> headless = simtest::playStepped(levels, number, 7, {});
        platform::FrameStepper stepper;
        int picture = 0;
        simtest::SteppedPlay how;
        how.interval = 1.0 / 144.0;
        how.stall = 0.5;
        // Every fifth picture the loop has slept on purpose for 40 ms.
        how.source = [&stepper, &picture](double interval) {
            const bool slept = ++picture % 5 == 0;
            return slept ? stepper.stepsFor(0.04, true, 0.04) : stepper.stepsFor(interval, false);
        };
        EXPECT_EQ(simtest::playStepped(levels, number, 7, how), headless);
        EXPECT_GT(stepper.clock().totalSteps(), 0u);
    }
}

}  // namespace
