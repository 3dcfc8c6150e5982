// Whole levels played by the headless player from scripts with fixed seeds:
// what each dump reports, that a run replays exactly, and how bad input is
// refused.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "SimOutput.h"
#include "SimTool.h"
#include "rapidjson/document.h"

namespace {

const std::string kData = std::string(SUGARLOOM_TEST_DATA_DIR) + "/sim/";
const std::string kLevels = kData + "levels.txt";

using Result = simtest::SimOutput;
using simtest::sim;

// The script goes in through standard input, which "--script -" selects. The seed is fixed unless
// a test passes its own, so exact counts can be expected of a board that is filled at random.
Result play(int level, const std::string& script, unsigned seed = 5) {
    return sim({"--levels", kLevels, "--level", std::to_string(level), "--seed",
                std::to_string(seed), "--script", "-"},
               script);
}

using simtest::parse;

// The type may only be read after the IsObject check: a cell without a piece has no object there,
// and rapidjson asserts when a member is looked up in anything else.
int countType(const rapidjson::Document& d, int type) {
    int n = 0;
    for (const auto& row : d["board"]["cells"].GetArray())
        for (const auto& cell : row.GetArray())
            if (cell["piece"].IsObject() && cell["piece"]["type"].GetInt() == type) ++n;
    return n;
}

// ---------------------------------------------------------------------------
// Moves and boosters

TEST(SimScenario, AMoveCountsButTheFirstSettlingAndBoostersDoNot) {
    // The script file prints a dump at the start and one after each of its five actions. Only the
    // swap may change the counters, from 20 moves left to 19 and from 0 made to 1.
    const Result r =
        sim({"--levels", kLevels, "--level", "7", "--seed", "5", "--script", kData + "turn.sim"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The loop below uses the line number as an index into two arrays of six, so a different
    // number of dumps has to end the test here.
    ASSERT_EQ(r.lines.size(), 6u) << r.out;
    // After: the start, a swap, spoon, shuffle, painter, glove.
    const int remaining[] = {20, 19, 19, 19, 19, 19};
    const int made[] = {0, 1, 1, 1, 1, 1};
    // Below any score the first dump can show, so a start at 0 passes. Later scores may stay
    // equal, but may not fall.
    int lastScore = -1;
    for (size_t i = 0; i < r.lines.size(); ++i) {
        const rapidjson::Document d = parse(r.lines[i]);
        EXPECT_EQ(d["remaining"].GetInt(), remaining[i]) << "dump " << i;
        EXPECT_EQ(d["movesMade"].GetInt(), made[i]) << "dump " << i;
        EXPECT_STREQ(d["phase"].GetString(), "idle") << "dump " << i;
        EXPECT_FALSE(d["ended"].GetBool()) << "dump " << i;
        EXPECT_GE(d["score"].GetInt(), lastScore) << "dump " << i;
        lastScore = d["score"].GetInt();
    }
    // The counters cannot show a refused booster, because they would stay at 19 and 1 in that case
    // too. Only the error stream tells.
    EXPECT_EQ(r.err, "") << "no booster was refused";
}

TEST(SimScenario, StartBoostersAddMovesAndConvertPlainCandies) {
    const Result r =
        sim({"--levels", kLevels, "--level", "7", "--seed", "5", "--script", kData + "start.sim"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u);
    const rapidjson::Document d = parse(r.lines[0]);
    // Level 7 starts with 20 moves, so 23 means the start boosters added three, and they did so
    // without counting as a move made.
    EXPECT_EQ(d["remaining"].GetInt(), 23);
    EXPECT_EQ(d["movesMade"].GetInt(), 0);
    // Exact counts hold because the seed fixes the fill and with it whatever else the first
    // settling might create.
    EXPECT_EQ(countType(d, CANDY_FIVE), 1);
    EXPECT_EQ(countType(d, CANDY_CROSS), 2);
}

TEST(SimScenario, ASwapRefusedAsTheHintPulseEndsStillLetsTheNextSwapIn) {
    // The pulse runs from 3.0 s to 4.2 s of waiting; (3, 4) is the hinted
    // piece and to the left it makes no line.
    const Result r = play(7, "wait 4.1\nswap 3 4 left\nswap 3 4 down\ndump\n");
    // The wait of 4.1 s ends 0.1 s before the pulse does, so the first swap is refused while the
    // hinted piece is still being animated.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "") << "every line came to rest";
    const rapidjson::Document d = parse(r.lines.at(0));
    // One of the two swaps counts, giving 20 - 1 = 19 moves left. If the refusal left the board
    // locked, the second swap would be lost as well and this would be 0.
    EXPECT_EQ(d["movesMade"].GetInt(), 1);
    EXPECT_EQ(d["remaining"].GetInt(), 19);
    EXPECT_STREQ(d["phase"].GetString(), "idle");
}

// ---------------------------------------------------------------------------
// The end of a level

TEST(SimScenario, ATimeBombAtOneLosesAtTheFirstCountedTurn) {
    // The script dumps once after the first settling and once after a turn. The bomb must stand at
    // 1 in the first dump and reach 0 only in the second, which shows that the settling does not
    // tick it.
    const Result r =
        sim({"--levels", kLevels, "--level", "2", "--seed", "5", "--script", kData + "bomb.sim"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u);
    const rapidjson::Document before = parse(r.lines[0]);
    EXPECT_FALSE(before["ended"].GetBool()) << "the first settling runs no before-turn rules";
    const rapidjson::Document after = parse(r.lines[1]);
    EXPECT_TRUE(after["ended"].GetBool());
    EXPECT_FALSE(after["success"].GetBool());
    EXPECT_TRUE(after["noMove"].GetBool());
    EXPECT_GE(after["remaining"].GetInt(), 19) << "lost with moves left";
    // The dump shows the bomb's running countdown.
    auto bombCountdown = [](const rapidjson::Document& d) {
        // Returns the countdown of the first bomb in row order. The -100 for a board without one
        // matches neither expected value, so a bomb that has vanished fails the test instead of
        // passing as 0.
        for (const auto& row : d["board"]["cells"].GetArray())
            for (const auto& cell : row.GetArray())
                if (cell["piece"].IsObject() && cell["piece"]["type"].GetInt() == 6)
                    return cell["piece"]["extra"].GetInt();
        return -100;
    };
    EXPECT_EQ(bombCountdown(before), 1);
    // The bomb that ends the level stays on the board at 0, so it can still be read after the
    // loss.
    EXPECT_EQ(bombCountdown(after), 0);
}

TEST(SimScenario, AnIngredientOnTheExitLeavesAndTheBoardDropsAgain) {
    // The script makes no swap, so whatever has left the board did so in the first settling. That
    // is also why no move is counted.
    const Result r = play(3, "dump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const rapidjson::Document d = parse(r.lines.at(0));
    EXPECT_EQ(d["targets"][0]["code"].GetInt(), TARGET_DROP_1);
    EXPECT_EQ(d["targets"][0]["count"].GetInt(), 1);
    EXPECT_EQ(d["movesMade"].GetInt(), 0);
    EXPECT_STREQ(d["phase"].GetString(), "idle");
    // Cells are indexed by row and then column, so this is row 4, column 2. The piece must be
    // asserted to exist before its type is read.
    const auto& exit = d["board"]["cells"][4][2];
    ASSERT_TRUE(exit["piece"].IsObject()) << "the column dropped into the exit cell";
    EXPECT_NE(exit["piece"]["type"].GetInt(), CANDY_DROP_1) << "the same ingredient is gone";
}

TEST(SimScenario, ABoardWithoutAMoveIsReshuffledBeforeTheFirstTurn) {
    const Result r = play(4, "dump\nhint\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const rapidjson::Document d = parse(r.lines.at(0));
    EXPECT_STREQ(d["phase"].GetString(), "idle");
    EXPECT_FALSE(d["noMove"].GetBool());
    EXPECT_FALSE(d["ended"].GetBool());
    EXPECT_GT(d["hint"].Size(), 0u) << "the reshuffled board offers a move";
    EXPECT_NE(r.lines.at(1), "[]") << "hint prints the same cells";
}

TEST(SimScenario, ABoardThatCannotBeReshuffledIsLost) {
    const Result r = play(5, "dump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const rapidjson::Document d = parse(r.lines.at(0));
    EXPECT_TRUE(d["ended"].GetBool());
    EXPECT_FALSE(d["success"].GetBool());
    EXPECT_TRUE(d["noMove"].GetBool());
    // All 20 moves are still there: the level is lost for want of a possible move, not for want of
    // moves to spend.
    EXPECT_EQ(d["remaining"].GetInt(), 20);
}

TEST(SimScenario, AWonLevelSpendsEveryMoveInBonusTime) {
    // This level has nothing to collect, so it is won without a swap. The dump is taken only after
    // the finale has played out, which is why bonus time is already over in it.
    const Result r = play(6, "dump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const rapidjson::Document d = parse(r.lines.at(0));
    EXPECT_TRUE(d["success"].GetBool());
    EXPECT_TRUE(d["ended"].GetBool());
    EXPECT_FALSE(d["bonusTime"].GetBool());
    // The 30 moves are spent by bonus time and not by the player, so none remain although none
    // count as made.
    EXPECT_EQ(d["remaining"].GetInt(), 0);
    // A floor of 500 points for each of the 30 moves, 15000 in all.
    EXPECT_GE(d["score"].GetInt(), 30 * 500);
    EXPECT_EQ(d["stars"].GetInt(), 3);
    EXPECT_EQ(d["movesMade"].GetInt(), 0);
    EXPECT_STREQ(d["phase"].GetString(), "won") << "the finale ends in the explode phase";
}

// ---------------------------------------------------------------------------
// Replays

TEST(SimScenario, TheSameSeedAndScriptReplayExactly) {
    // Mixes a swap, a booster, idle time and a hint, so that randomness used after the opening
    // fill would show up as a difference too.
    const std::string script = "swap 3 4 down\nbooster painter 1 1\nwait 2\ndump\nhint\n";
    const Result a = play(7, script, 11);
    const Result b = play(7, script, 11);
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    // The other half of the proof: with only the seed changed, from 11 to 12, the output must
    // differ. Otherwise a seed that was ignored would pass the comparison above.
    const Result open1 = play(1, "dump\n", 11);
    const Result open2 = play(1, "dump\n", 12);
    EXPECT_NE(open1.out, open2.out) << "the seed decides the fill";
}

TEST(SimScenario, TheGreedyBotReplaysAndReports) {
    // No seed is given, so the two runs can only agree if the default is the same each time.
    const std::vector<std::string> args = {"--levels", kLevels,  "--level", "1",
                                           "--bot",    "greedy", "--runs",  "2"};
    const Result a = sim(args);
    const Result b = sim(args);
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    // Both games are summed up in a single line, with means instead of one entry per game.
    const rapidjson::Document d = parse(a.lines.at(0));
    EXPECT_EQ(d["runs"].GetInt(), 2);
    EXPECT_EQ(d["wins"].GetInt(), 0) << "the target is out of reach";
    // Exact equality is fine here: two games of 20 moves give (20 + 20) / 2 = 20, which a double
    // holds exactly.
    EXPECT_DOUBLE_EQ(d["meanMoves"].GetDouble(), 20.0) << "every move is used";
    EXPECT_GT(d["meanScore"].GetDouble(), 0.0);
}

TEST(SimScenario, TheBotCanJudgeEveryLevelOfAFile) {
    const Result r = sim({"--levels", kLevels, "--level", "all", "--bot", "greedy"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 8u);
    for (size_t i = 0; i < r.lines.size(); ++i) {
        const rapidjson::Document d = parse(r.lines[i]);
        EXPECT_EQ(d["level"].GetInt(), static_cast<int>(i) + 1);
    }
    // Level 5 (all chocolate) is lost at once, level 6 (nothing to collect) won.
    EXPECT_EQ(parse(r.lines[4])["wins"].GetInt(), 0);
    EXPECT_EQ(parse(r.lines[5])["wins"].GetInt(), 1);
    // The same request without --bot is a usage error, hence status 2 and not 1.
    EXPECT_EQ(sim({"--levels", kLevels, "--level", "all"}).code, 2) << "all needs the bot";
}

// ---------------------------------------------------------------------------
// Bad input

TEST(SimScenario, BadScriptLinesNameTheirLineAndExitTwo) {
    struct Case {
        const char* script;
        const char* says;
    };
    const Case cases[] = {
        {"dump\nswp 1 1 up\n", "script line 2: unknown command 'swp'"},
        {"swap 1 1 sideways\n", "script line 1: direction 'sideways'"},
        {"swap 1 x up\n", "script line 1: a row and a column"},
        {"# comment\n\nbooster hammer 1 1\n", "script line 3: unknown booster 'hammer'"},
        {"booster glove 1 1\n", "script line 1: expected 'booster glove R C R2 C2'"},
        {"dump\nstart-booster plus_moves\n", "script line 2: start-booster comes only before"},
        {"frames -3\n", "script line 1: frames needs"},
        {"wait soon\n", "script line 1: wait needs"},
        {"swap 9 0 down\n", "script line 1: a cell lies outside the 5 x 5 board"},
    };
    for (const Case& c : cases) {
        const Result r = play(7, c.script);
        EXPECT_EQ(r.code, 2) << c.script;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.script << " gave: " << r.err;
        EXPECT_EQ(r.out, "") << "nothing runs before the script is known good";
    }
}

TEST(SimScenario, ABoardThatDoesNotComeToRestInTimeIsWarnedAbout) {
    // Level 8 cascades for many seconds after its best move.
    const std::vector<std::string> args = {"--levels",   kLevels, "--level",  "8",
                                           "--max-wait", "0.5",   "--script", "-"};
    // This run has no short time limit, so the hint is given by a settled board. Neither it nor
    // the runs below name a seed, so they all open with the same board and the hinted cell stays
    // valid.
    const Result hinted = sim({"--levels", kLevels, "--level", "8", "--script", "-"}, "hint\n");
    ASSERT_EQ(hinted.code, 0);
    const rapidjson::Document cells = parse(hinted.lines.at(0));
    // Each hinted cell is a pair of row and column, in the order a swap line wants them.
    const int r = cells[0][0].GetInt();
    const int c = cells[0][1].GetInt();
    // The first hint piece is the one that moves; try its four directions.
    bool warned = false;
    // The hint lists cells but no direction, so three of the four tries may well be refused or
    // settle in time. One warning is enough, and it does not change the exit status of 0.
    for (const char* dir : {"up", "down", "left", "right"}) {
        const Result res = sim(
            args, "swap " + std::to_string(r) + " " + std::to_string(c) + " " + dir + "\ndump\n");
        EXPECT_EQ(res.code, 0);
        if (res.err.find("did not come to rest within 0.5 s") != std::string::npos) warned = true;
    }
    EXPECT_TRUE(warned);
}

TEST(SimScenario, ALevelThatCannotBeLoadedExitsOne) {
    // Status 1 stands for a level that cannot be had, through a missing file or a number the file
    // does not contain. Status 2 stands for arguments that are wrong in themselves: no level
    // named, a time step of 0, or an unknown bot.
    EXPECT_EQ(sim({"--levels", kData + "missing.txt", "--level", "1"}).code, 1);
    EXPECT_EQ(sim({"--levels", kLevels, "--level", "99"}).code, 1);
    EXPECT_EQ(sim({"--levels", kLevels}).code, 2);
    EXPECT_EQ(sim({"--levels", kLevels, "--level", "1", "--dt", "0"}).code, 2);
    EXPECT_EQ(sim({"--levels", kLevels, "--level", "1", "--bot", "random"}).code, 2);
}

// A level the loader refuses is reported with the loader's reasons, in the
// level checker's words, not only as unplayable.
TEST(SimScenario, AnUnplayableLevelIsReportedWithItsReasons) {
    const std::string broken = std::string(SUGARLOOM_TEST_DATA_DIR) + "/levels/broken.txt";
    const Result r = sim({"--levels", broken, "--level", "2"});
    EXPECT_EQ(r.code, 1);
    // Compared as a whole, so the order counts: first each reason from the loader with file and
    // level, then the player's own line saying that the level cannot be played.
    EXPECT_EQ(r.err, "sugarloom-sim: " + broken +
                         ": level 2: \"cells\" row 2 column 4: code -1 is negative\n"
                         "sugarloom-sim: " +
                         broken +
                         ": level 2: \"scores\": is missing\n"
                         "sugarloom-sim: level 2 of " +
                         broken + " cannot be played\n");
}

// A device or a FIFO given as the script is refused at once: neither may
// hang the player or fill its memory.
TEST(SimScenario, AScriptThatIsNotARegularFileIsRefused) {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/sugarloom-sim-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/script.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // /dev/zero never reaches an end, and opening a FIFO for reading normally blocks until someone
    // opens it for writing, which nobody does here. The refusal therefore has to come from the
    // kind of file, before anything is read.
    for (const std::string& script : {std::string("/dev/zero"), fifo}) {
        const Result r = sim({"--levels", kLevels, "--level", "7", "--script", script});
        EXPECT_EQ(r.code, 2) << script;
        EXPECT_EQ(r.err,
                  "sugarloom-sim: cannot read the script \"" + script + "\": not a regular file\n");
    }
    ::unlink(fifo.c_str());
    ::rmdir(folder);
}

TEST(SimScenario, BoostersOneAfterAnotherEachWaitForTheBoard) {
    // Both spoons aim at the same cell with no wait line between them, so the second has to be
    // held back until the board has settled from the first.
    const Result r = play(7, "booster spoon 0 0\nbooster spoon 0 0\ndump\n");
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "") << "each booster waits for the board to settle";
    const rapidjson::Document d = parse(r.lines.at(0));
    // Two boosters used and still all 20 moves left, as neither costs one.
    EXPECT_EQ(d["remaining"].GetInt(), 20);
}

}  // namespace
