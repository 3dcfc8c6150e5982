// The golden replays' own machinery: reading a replay, judging its claims
// and saying where a changed output parts from its golden file.
#include "GoldenReplay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SimTool.h"

namespace {

// EXPECT and not ASSERT: gtest's fatal checks return without a value and so cannot stand in a
// function that returns one. After a failure the caller goes on with a half-filled replay.
golden::Replay parsed(const std::string& text) {
    std::istringstream in(text);
    golden::Replay r;
    std::string why;
    EXPECT_TRUE(golden::parseReplay(in, r, why)) << why;
    return r;
}

// The reverse of parsed: the text must be refused, and the reason comes back for the test to
// search.
std::string refusal(const std::string& text) {
    std::istringstream in(text);
    golden::Replay r;
    std::string why;
    EXPECT_FALSE(golden::parseReplay(in, r, why)) << text;
    return why;
}

// A dump of a 1 x 2 board: a vertical stripe beside an empty cell.
const std::string kDump =
    R"({"level":1,"phase":"idle","remaining":19,"score":120,"success":false,)"
    R"("targets":[{"code":24,"count":0}],"board":{"rows":1,"cols":2,"cells":[[)"
    R"({"void":false,"piece":{"type":2,"color":1,"extra":0},"layers":[]},)"
    R"({"void":false,"piece":null,"layers":[]}]]}})";

TEST(GoldenReplay, AScriptKeepsItsCommandsDropsClaimsAndEndsWithADump) {
    const golden::Replay r = parsed(
        "# four in a row\nlevels tests/golden/levels-made.txt\nlevel 2\nseed 7\nassets\n"
        "script\nswap 3 3 up  # the gap\ndump\nexpect piece 2 3 = vertical\nhint\n");
    EXPECT_EQ(r.levels, "tests/golden/levels-made.txt");
    EXPECT_EQ(r.level, 2);
    EXPECT_EQ(r.seed, 7u);
    EXPECT_TRUE(r.assets);
    // Blank lines keep the player's line numbers the replay's own.
    EXPECT_EQ(r.script, "\n\n\n\n\n\nswap 3 3 up  \ndump\n\nhint\ndump\n");
    using Output = golden::Replay::Output;
    EXPECT_EQ(r.outputs, (std::vector<Output>{{8, true}, {10, false}, {0, true}}));
    // Fatal, because the checks below read claims[0].
    ASSERT_EQ(r.claims.size(), 1u);
    EXPECT_EQ(r.claims[0].dumpIndex, 0) << "the claim looks at the dump above it";
    EXPECT_EQ(r.claims[0].line, 9);
}

TEST(GoldenReplay, BadReplaysAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* why;
    };
    // Each text breaks one rule, and the expected part of the reason starts with the line at
    // fault. The last two lack something altogether, which shows only at the end of the text, so
    // no line is named.
    const Case cases[] = {
        {"levels a.txt\nlevel 0\nscript\n", "line 2:"},
        {"levels a.txt\nlevel 1\ncolour 3\nscript\n", "line 3:"},
        {"levels a.txt\nlevel 1\nbot greedy 3\nscript\n", "line 4: a replay has a bot or a script"},
        {"levels a.txt\nlevel 1\nscript\nexpect score > 1\n", "line 4: a claim needs a dump"},
        {"levels a.txt\nlevel 1\nscript\ndump\nexpect score 1\n", "line 5: expected 'expect"},
        {"levels a.txt\nlevel 1\nscript\ndump\nexpect piece 1 = five\n", "line 5: expected a dump"},
        {"levels a.txt\nlevel 1\n", "needs 'bot greedy RUNS' or a 'script'"},
        {"level 1\nscript\n", "needs 'levels FILE'"},
    };
    for (const Case& c : cases)
        EXPECT_NE(refusal(c.text).find(c.why), std::string::npos)
            << c.text << "expected a reason with: " << c.why << "\nactual: " << refusal(c.text);
}

TEST(GoldenReplay, ClaimsAreJudgedOnTheirDump) {
    struct Case {
        const char* claim;
        bool holds;
    };
    // Names and numbers must agree ("vertical" and 2), and bools and phases compare as text.
    // Target 20 and cell 5 5 are not in the dump, so those claims fail although 0 and "none" might
    // look like fair answers for something absent.
    const Case cases[] = {
        {"piece 0 0 = vertical", true}, {"piece 0 0 = 2", true},      {"piece 0 1 = none", true},
        {"piece 0 0 = five", false},    {"count vertical = 1", true}, {"count five > 0", false},
        {"target 24 = 0", true},        {"target 20 = 0", false},     {"score >= 120", true},
        {"score > 120", false},         {"phase = idle", true},       {"success = true", false},
        {"piece 5 5 = none", false},
    };
    for (const Case& c : cases) {
        const golden::Replay r =
            parsed(std::string("levels a.txt\nlevel 1\nscript\ndump\nexpect ") + c.claim + "\n");
        // Two copies, because the script prints its own dump and the added one. The claim looks at
        // the first.
        const std::string failures = golden::checkClaims(r, {kDump, kDump});
        EXPECT_EQ(failures.empty(), c.holds) << c.claim << ": " << failures;
    }
}

TEST(GoldenReplay, AChangedDumpNamesItsFirstDifferingField) {
    std::string moved = kDump;
    // The first "type":2 belongs to the stripe in cell 0 0. The new text is 8 characters long like
    // the old one, so the rest of the dump stays as it was.
    moved.replace(moved.find("\"type\":2"), 8, "\"type\":3");
    EXPECT_EQ(golden::firstDifference(kDump, moved),
              "board.cells[0][0].piece.type: expected 2, actual 3");
    EXPECT_EQ(golden::firstDifference(kDump, kDump), "");
    // A swap line is not JSON, so both texts are quoted whole.
    EXPECT_EQ(golden::firstDifference("swap 1 2 right", "swap 1 2 down"),
              "expected \"swap 1 2 right\", actual \"swap 1 2 down\"");
}

TEST(GoldenReplay, AChangeReportNamesTheLineAndTheCommandThatPrintedIt) {
    const golden::Replay r = parsed("levels a.txt\nlevel 1\nscript\nswap 0 0 right\ndump\n");
    std::string moved = kDump;
    moved.replace(moved.find("\"score\":120"), 11, "\"score\":130");
    const std::string report =
        golden::describeChange(r, kDump + "\n" + kDump + "\n", moved + "\n" + moved + "\n", 3);
    EXPECT_EQ(report,
              "  line 1 (the dump at replay line 5): score: expected 120, actual 130\n"
              "  line 2 (the final dump): score: expected 120, actual 130\n"
              "  2 of 2 lines differ\n");
    EXPECT_EQ(
        golden::describeChange(r, kDump + "\n" + kDump + "\n", moved + "\n" + moved + "\n", 1),
        "  line 1 (the dump at replay line 5): score: expected 120, actual 130\n"
        "  2 of 2 lines differ\n")
        << "only the first lines are shown, all are counted";
    // With one actual line against two, the second pair has only its expected side, and its origin
    // still comes from the replay.
    const std::string shorter =
        golden::describeChange(r, kDump + "\n" + kDump + "\n", kDump + "\n", 3);
    EXPECT_NE(shorter.find("line 2 (the final dump): missing"), std::string::npos) << shorter;
    EXPECT_NE(shorter.find("expected 2 lines, actual 1"), std::string::npos) << shorter;
}

TEST(GoldenReplay, ABotChangeNamesTheGameItBelongsTo) {
    const golden::Replay r = parsed("levels a.txt\nlevel 3\nbot greedy 2\n");
    const std::string before =
        "# level 3 seed 1\nswap 0 0 right\n# level 3 seed 2\nswap 1 1 down\n";
    const std::string after = "# level 3 seed 1\nswap 0 0 right\n# level 3 seed 2\nswap 1 2 down\n";
    EXPECT_EQ(
        golden::describeChange(r, before, after, 3),
        "  line 4 (game 'level 3 seed 2'): expected \"swap 1 1 down\", actual \"swap 1 2 down\"\n"
        "  1 of 4 lines differ\n");
}

}  // namespace

TEST(GoldenReplay, ThePlayersComplaintNamesTheReplaysOwnLine) {
    const golden::Replay r = parsed(
        "levels tests/golden/levels-made.txt\nlevel 1\nscript\ndump\nexpect score = 0\n"
        "swap 3 3 sideways\n");
    // The replay names its level file from the repository root, which is the folder above the
    // assets.
    const golden::Played p = golden::play(r, std::string(SUGARLOOM_ASSETS_DIR) + "/..");
    EXPECT_EQ(p.code, 2);
    EXPECT_NE(p.errors.find("script line 6: direction 'sideways'"), std::string::npos) << p.errors;
}

// The bot's record is only worth keeping if it is the game: its swap lines,
// played as a script with the same seed, end on the same board.
TEST(BotRecord, ItsSwapLinesReplayAsAScriptToTheSameFinalDump) {
    const std::string levels = std::string(SUGARLOOM_ASSETS_DIR) + "/levels.txt";
    std::istringstream none;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(simtool::run({"--levels", levels, "--level", "5", "--seed", "1", "--bot", "greedy",
                            "--runs", "3", "--record"},
                           out, err, none),
              0)
        << err.str();
    const std::vector<std::string> lines = golden::splitLines(out.str());
    int games = 0;
    std::string script;
    unsigned seed = 0;
    for (const std::string& line : lines) {
        // A header opens a new game, so the moves gathered for the one before are dropped. The
        // prefix is 15 characters long, which is where the seed starts.
        if (line.rfind("# level 5 seed ", 0) == 0) {
            seed = static_cast<unsigned>(std::stoul(line.substr(15)));
            script.clear();
        } else if (line.rfind("swap ", 0) == 0) {
            script += line + "\n";
        } else if (line.rfind("{\"level\":5,\"phase\"", 0) == 0) {
            // The game's final dump closes it: the moves gathered so far are played with the same
            // seed, and the one added "dump" prints the board to compare. The summary line has
            // "bot" where a dump has "phase", so it does not come here.
            std::istringstream in(script + "dump\n");
            std::ostringstream replayed;
            ASSERT_EQ(simtool::run({"--levels", levels, "--level", "5", "--seed",
                                    std::to_string(seed), "--script", "-"},
                                   replayed, err, in),
                      0)
                << err.str();
            // firstDifference is empty for identical text alone, so even another order of fields
            // would fail.
            EXPECT_EQ(golden::firstDifference(line, golden::splitLines(replayed.str()).at(0)), "")
                << "game with seed " << seed;
            ++games;
        }
    }
    // Without this count the test would pass if no line matched the prefixes above and nothing was
    // replayed.
    EXPECT_EQ(games, 3) << out.str();
    EXPECT_EQ(lines.back().rfind("{\"level\":5,\"bot\":\"greedy\",\"runs\":3", 0), 0u)
        << lines.back();
}
