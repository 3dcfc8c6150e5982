// Two shipped levels played one after the other in one process end exactly
// as each does in a process of its own: nothing of the first level (its end
// flags, the finale's pacing, ice cream bursts, explosion ids, a flourish's
// blur) leaks into the next, nor anything of a run with the art (its scene
// files, atlases and options) into a session without it.
//
// The fresh runs are this test program started again for one level (the
// helper case below does the playing there and is skipped otherwise).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "SimTool.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "scene/GameState.h"

namespace {

constexpr const char* kLevelVar = "SUGARLOOM_FRESH_LEVEL";
constexpr const char* kOutVar = "SUGARLOOM_FRESH_OUT";
constexpr unsigned kSeed = 3;

// The greedy bot from the start to the level's end; the dumps after the
// start, after the third move and at the end, one per line, each with the
// frame it was taken on (the finale's pacing shows only in time).
std::string playToTheEnd(int number) {
    LevelManager levels;
    if (!levels.loadFromFile(std::string(SUGARLOOM_ASSETS_DIR) + "/levels.txt"))
        return "levels: " + levels.getError();
    std::ostringstream err;
    simtool::Session s(levels, number, kSeed + static_cast<unsigned>(number), 1.0f / 60.0f, 120.0f,
                       err);
    if (!s.load() || !s.start()) return "level " + std::to_string(number) + ": " + err.str();
    auto dump = [&s] { return std::to_string(s.getFrames()) + " " + s.dump() + "\n"; };
    std::string dumps = dump();
    const int moves = s.getLevel()->getRemaining();
    for (int i = 0; i <= moves + 5 && !s.isEnded() && s.botMove(); ++i)
        if (i == 2) dumps += dump();
    return dumps + dump() + err.str();
}

// This program again, in a new process, for one level.
std::string playInAFreshProcess(int number) {
    // Named after this process: builds may run their tests side by side.
    const std::string out = ::testing::TempDir() + "fresh_level_" + std::to_string(number) + "_" +
                            std::to_string(::getpid());
    std::remove(out.c_str());
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = std::string(kLevelVar) + "=" + std::to_string(number) + " " +
                                kOutVar + "='" + out + "' '" + self +
                                "' --gtest_filter=TwoLevels.HelperPlaysOneLevel >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    std::stringstream text;
    {
        std::ifstream in(out);
        text << in.rdbuf();
    }
    std::remove(out.c_str());
    return text.str();
}

TEST(TwoLevels, LevelFiveAfterLevelThreeEndsAsInAFreshProcess) {
    const std::string fresh3 = playInAFreshProcess(3);
    const std::string fresh5 = playInAFreshProcess(5);
    ASSERT_NE(fresh3.find("\"ended\":true"), std::string::npos) << fresh3;
    ASSERT_NE(fresh5.find("\"ended\":true"), std::string::npos) << fresh5;

    const std::string first = playToTheEnd(3);
    const std::string second = playToTheEnd(5);
    EXPECT_EQ(first, fresh3) << "level 3, played first in this process";
    EXPECT_EQ(second, fresh5) << "level 5, played right after level 3";
    // And back: level 3 after level 5 (whose finale left its own state).
    EXPECT_EQ(playToTheEnd(3), fresh3) << "level 3, played after level 5";
}

TEST(TwoLevels, ALevelAfterARunWithTheArtEndsAsInAFreshProcess) {
    // A command line with the art and a store of its own, as the screen
    // checks run it in this process; the session after it has neither.
    const std::string fresh3 = playInAFreshProcess(3);
    ASSERT_NE(fresh3.find("\"ended\":true"), std::string::npos) << fresh3;
    const std::string levels = std::string(SUGARLOOM_ASSETS_DIR) + "/levels.txt";
    std::istringstream script("key 0\ndump\n");
    std::ostringstream out, err;
    ASSERT_EQ(simtool::run({"--levels", levels, "--level", "7", "--seed", "5", "--assets",
                            SUGARLOOM_ASSETS_DIR, "--script", "-"},
                           out, err, script),
              0)
        << err.str();
    EXPECT_EQ(playToTheEnd(3), fresh3) << "level 3, played after a run with the art";
}

// Played again on the same application (Session::replay), after games of
// its own that were won, lost and given up, a level is the game a first
// play of the seed is: neither the last game's scene nor the pools, scene
// files and kept lists the earlier games left change what happens.
TEST(TwoLevels, ALevelPlayedAgainIsTheGameOfAFirstPlay) {
    LevelManager levels;
    ASSERT_TRUE(levels.loadFromFile(std::string(SUGARLOOM_ASSETS_DIR) + "/levels.txt"))
        << levels.getError();
    constexpr int kLevel = 7;
    constexpr unsigned kAgain = 2;
    const unsigned earlier[] = {1, 100, 101, 102};
    // The bot to the level's end; the dumps after the start and at the end,
    // with the steps since the game began.
    auto play = [](simtool::Session& s) {
        const uint64_t begin = s.getFrames();
        auto dump = [&] { return std::to_string(s.getFrames() - begin) + " " + s.dump() + "\n"; };
        std::string dumps = dump();
        for (int i = 0; i < 60 && !GameState::_isEnded && s.botMove(); ++i) {
        }
        return dumps + dump();
    };
    std::ostringstream err;
    std::string first;
    {
        simtool::Session s(levels, kLevel, kAgain, 1.0f / 60.0f, 120.0f, err);
        ASSERT_TRUE(s.load() && s.start()) << err.str();
        first = play(s);
    }
    ASSERT_NE(first.find("\"ended\":true"), std::string::npos) << first;
    simtool::Session s(levels, kLevel, earlier[0], 1.0f / 60.0f, 120.0f, err);
    ASSERT_TRUE(s.load() && s.start()) << err.str();
    for (unsigned seed : earlier) {
        if (seed != earlier[0]) {
            ASSERT_TRUE(s.replay(seed) && s.start()) << err.str();
        }
        play(s);
    }
    ASSERT_TRUE(s.replay(kAgain) && s.start()) << err.str();
    EXPECT_EQ(play(s), first) << "level " << kLevel << " seed " << kAgain << ", played again";
}

// Runs only when started by the cases above.
TEST(TwoLevels, HelperPlaysOneLevel) {
    const char* level = std::getenv(kLevelVar);
    const char* out = std::getenv(kOutVar);
    if (!level || !out) GTEST_SKIP() << "started by the cases above";
    std::ofstream(out) << playToTheEnd(std::atoi(level));
}

}  // namespace
