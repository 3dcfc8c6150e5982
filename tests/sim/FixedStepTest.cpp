// The headless player plays the same game at every render rate: the game
// only ever sees steps of 1/60 s, however the pictures come.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "SimTool.h"
#include "SteppedPlay.h"
#include "engine/Random.h"

namespace {

// Plays the same game at several picture rates and demands identical results, first with a script
// through the command line tool, then with each shipped level through playStepped(). The run with
// default timing serves as the expected value for the others. The last test checks that a
// session's seed also governs the shared engine generator.
const std::string kData = std::string(SUGARLOOM_TEST_DATA_DIR) + "/sim/";

std::string runScript(const std::string& dt, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    std::vector<std::string> args = {"--levels", kData + "levels.txt", "--level", "7", "--seed",
                                     "5",        "--script",           "-"};
    if (!dt.empty()) args.insert(args.end(), {"--dt", dt});
    const int code = simtool::run(args, out, err, in);
    // Exit code, output and errors go into one string, so a single comparison covers all three.
    return std::to_string(code) + "\n" + out.str() + err.str();
}

TEST(FixedStep, AScriptGivesTheSameDumpsAtEveryRenderRate) {
    const std::string script =
        "dump\nswap 3 4 down\ndump\nframes 7\nbooster spoon 0 0\nwait 3.3\ndump\nhint\n"
        "booster shuffle\nframes 1\ndump\nbooster painter 1 1\ndump\n";
    const std::string expected = runScript("", script);
    // The text must begin with exit code 0; otherwise runs that all fail alike would compare
    // equal.
    ASSERT_EQ(expected.rfind("0\n", 0), 0u) << expected;
    // The values lie on both sides of a step: 0.0083333333 is half of 1/60 s, 0.25 is fifteen
    // steps in one picture.
    for (const char* dt : {"0.016666667", "0.0083333333", "0.0069444444", "0.033333333", "0.25"})
        EXPECT_EQ(runScript(dt, script), expected) << "--dt " << dt;
}

TEST(FixedStep, EveryShippedLevelPlaysAlikeAtEveryRateWithAStall) {
    LevelManager levels;
    ASSERT_TRUE(levels.loadFromFile(std::string(SUGARLOOM_ASSETS_DIR) + "/levels.txt"))
        << levels.getError();
    for (int number = 1; number <= levels.getLevelCount(); ++number) {
        SCOPED_TRACE("level " + std::to_string(number));
        const std::vector<std::string> expected = simtest::playStepped(levels, number, 3, {});
        // Keeps the comparisons below from passing on empty or nearly empty lists.
        ASSERT_GE(expected.size(), 3u);
        for (double hertz : {120.0, 144.0, 30.0}) {
            simtest::SteppedPlay how;
            how.interval = 1.0 / hertz;
            how.stall = 0.5;
            EXPECT_EQ(simtest::playStepped(levels, number, 3, how), expected)
                << hertz << " Hz with a stall of 0.5 s";
        }
    }
}

TEST(FixedStep, TheSeedFixesTheEnginesRandomNumbersToo) {
    LevelManager levels;
    ASSERT_TRUE(levels.loadFromFile(kData + "levels.txt")) << levels.getError();
    std::vector<uint32_t> draws[3];
    const unsigned seeds[3] = {5, 5, 6};
    for (int i = 0; i < 3; ++i) {
        // All three rounds start from the same state, so a session that ignored its seed would
        // give three equal lists and fail the last expectation.
        engine::Random::getInstance()->seed(12345);  // whatever came before
        std::ostringstream err;
        simtool::Session s(levels, 7, seeds[i], 1.0f / 60.0f, 120.0f, err);
        for (int k = 0; k < 8; ++k)
            draws[i].push_back(engine::Random::getInstance()->next());
    }
    EXPECT_EQ(draws[0], draws[1]) << "the same seed, the same screen draws";
    EXPECT_NE(draws[0], draws[2]) << "another seed, others";
    // Leaves no seeded generator behind for later tests in the same process.
    engine::Random::resetInstance();
}

}  // namespace
