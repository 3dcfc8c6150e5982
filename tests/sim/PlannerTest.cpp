// The planner bot: the same seed gives the same game, in one process or in
// workers, and it plays for the targets where the biggest line does not.
#include "Planner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SimOutput.h"
#include "SimTool.h"
#include "level/LevelManager.h"

namespace {

const std::string kShipped = std::string(SUGARLOOM_ASSETS_DIR) + "/levels.txt";
const std::string kTargets = std::string(SUGARLOOM_TEST_DATA_DIR) + "/planner/targets.txt";

using Result = simtest::SimOutput;
using simtest::sim;

// The number after "key": in a summary line.
int field(const std::string& line, const std::string& key) {
    const size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size() + 3));
}

std::string lastLine(const std::string& text) {
    const size_t end = text.find_last_not_of('\n');
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start + 1));
}

TEST(Planner, SameSeedGivesTheSameGameTwiceAndInWorkers) {
    const std::vector<std::string> args = {"--levels", kShipped,  "--level", "10",
                                           "--seed",   "3",       "--runs",  "3",
                                           "--bot",    "planner", "--record"};
    const Result first = sim(args);
    const Result again = sim(args);
    std::vector<std::string> workers = args;
    workers.insert(workers.end(), {"--jobs", "4"});
    const Result four = sim(workers);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.out.find("swap "), std::string::npos) << first.out;
    EXPECT_EQ(first.out, again.out);
    EXPECT_EQ(four.code, 0) << four.err;
    EXPECT_EQ(first.out, four.out);
}

// One move to play; the biggest line on the board (five of colour 1, a
// colour bomb) does nothing for the target, and the refills cannot help:
// colour 2 is not among the colours that fall.
TEST(Planner, PlaysForTheTargetWhereTheBiggestLineLoses) {
    struct Case {
        const char* name;
        const char* level;
        const char* plannerSwap;
    };
    const Case cases[] = {
        {"three of a colour the refills never bring", "1", "swap 0 8 down"},
        {"an ingredient three rows above its exit", "2", "swap 3 7 right"},
    };
    const int runs = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> base = {"--levels", kTargets, "--level",
                                               c.level,    "--runs", std::to_string(runs)};
        std::vector<std::string> planner = base;
        planner.insert(planner.end(), {"--bot", "planner", "--record"});
        std::vector<std::string> greedy = base;
        greedy.insert(greedy.end(), {"--bot", "greedy"});
        const Result p = sim(planner);
        const Result g = sim(greedy);
        ASSERT_EQ(p.code, 0) << p.err;
        ASSERT_EQ(g.code, 0) << g.err;
        EXPECT_EQ(field(lastLine(p.out), "wins"), runs) << p.out;
        EXPECT_LT(field(lastLine(g.out), "wins"), runs) << g.out;
        // Every game's one move is the swap that serves the target.
        std::istringstream lines(p.out);
        int swaps = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("swap ", 0) != 0) continue;
            EXPECT_EQ(line, c.plannerSwap);
            ++swaps;
        }
        EXPECT_EQ(swaps, runs) << p.out;
    }
}

// The need of each fixture level as it starts, before any move.
TEST(Planner, NeedCountsWhatIsMissingAndWhatIsOnItsWay) {
    struct Case {
        const char* name;
        int level;
        double need;
    };
    const Case cases[] = {
        {"three of a colour, none collected", 1, 1.0},
        // Three rows of four above the exit: half a share times 3/4.
        {"an ingredient on the top row", 2, 1.0 + 0.5 * 3.0 / 4.0},
        // Two stripes: half of stripe + stripe, a quarter of cross + stripe.
        {"two stripes on the board for two pair targets", 3, 0.5 + 0.75},
    };
    LevelManager levels;
    ASSERT_TRUE(levels.loadFromFile(kTargets)) << levels.getError();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream err;
        simtool::Session s(levels, c.level, 1, 1.0f / 60.0f, 120.0f, err);
        ASSERT_TRUE(s.load()) << err.str();
        s.start();
        EXPECT_DOUBLE_EQ(simtool::targetNeed(*s.getLevel(), *s.getBoard()), c.need);
    }
}

TEST(Planner, OutcomesRankWinsThenLossesThenNeedThenScore) {
    auto outcome = [](int won, int lost, double need, long score) {
        simtool::SwapOutcome o;
        o.played = simtool::PLAYOUTS;
        o.won = won;
        o.lost = lost;
        o.need = need;
        o.score = score;
        return o;
    };
    struct Case {
        const char* name;
        simtool::SwapOutcome better;
        simtool::SwapOutcome worse;
    };
    const Case cases[] = {
        {"a win whatever falls over a lucky one", outcome(2, 0, 0.0, 100), outcome(1, 0, 0.0, 900)},
        {"no loss over a loss", outcome(0, 0, 0.9, 0), outcome(0, 1, 0.1, 900)},
        {"less need over more score", outcome(0, 0, 0.5, 10), outcome(0, 0, 0.6, 900)},
        {"more score at equal need", outcome(0, 0, 0.5, 20), outcome(0, 0, 0.5, 10)},
        {"a copy that reported over one that died", outcome(0, 1, 2.0, 0), simtool::SwapOutcome{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(simtool::isBetterOutcome(c.better, c.worse));
        EXPECT_FALSE(simtool::isBetterOutcome(c.worse, c.better));
        EXPECT_FALSE(simtool::isBetterOutcome(c.better, c.better));
    }
}

}  // namespace
