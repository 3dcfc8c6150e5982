// The validation table's warnings and its star rule.
#include "Validate.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SimTool.h"

namespace {

const std::string kFlawed = std::string(SUGARLOOM_TEST_DATA_DIR) + "/planner/flawed.txt";

// Ends each warning with a newline, so an empty list gives "" and a test can search or compare the
// whole set as one text.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    return s;
}

// The counts and the scores are set independently: nothing derives wins from winScores, so a case
// can give wins without scores, as curve() does.
simtool::BotStats stats(int games, int wins, std::vector<long> winScores = {}) {
    simtool::BotStats b;
    b.games = games;
    b.wins = wins;
    b.winScores = std::move(winScores);
    return b;
}

// Levels with the planner's win rates given in tenths (ten games each) and
// greedy winning as often.
std::vector<simtool::LevelReport> curve(const std::vector<int>& tenths) {
    std::vector<simtool::LevelReport> r;
    for (size_t k = 0; k < tenths.size(); ++k) {
        simtool::LevelReport level;
        // Levels are numbered from 1 while the reports are indexed from 0, so index 3 holds level
        // 4.
        level.number = static_cast<int>(k + 1);
        level.planner = stats(10, tenths[k]);
        level.greedy = stats(10, tenths[k]);
        r.push_back(level);
    }
    return r;
}

TEST(Validate, CurveWarnings) {
    struct Case {
        const char* name;
        std::vector<int> tenths;
        std::vector<int> peaks;
        // The one level that must be warned about.
        int level;  // 1-based; 0: none of the levels
        bool fileFlat;
    };
    // In the second case level 4 wins 1 game in 10 between neighbours winning 8, and naming it in
    // peaks is all that silences the warning. In the fourth, level 10 drops just as low between
    // two levels at 6, yet stays quiet with no peaks given.
    const Case cases[] = {
        {"a falling curve", {9, 9, 8, 8, 7, 6, 5, 4, 4}, {}, 0, false},
        {"one level far harder than its neighbours", {9, 9, 8, 1, 8, 7, 5, 4, 4}, {}, 4, false},
        {"the same level named a peak", {9, 9, 8, 1, 8, 7, 5, 4, 4}, {4}, 0, false},
        {"every tenth level is a peak by default",
         {9, 9, 9, 8, 8, 8, 7, 7, 6, 1, 6, 5},
         {},
         0,
         false},
        {"a flat file", {8, 8, 8, 8, 8, 8}, {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reports = curve(c.tenths);
        for (size_t k = 0; k < reports.size(); ++k) {
            const std::string w = joined(simtool::levelWarnings(reports, k, c.peaks));
            const bool breaks = w.find("breaks the curve") != std::string::npos;
            // Checked both ways: the named level must warn and the others must not. With level 0
            // no k + 1 matches, so a warning anywhere fails the case.
            EXPECT_EQ(breaks, static_cast<int>(k + 1) == c.level) << "level " << k + 1 << ": " << w;
        }
        const std::string file = joined(simtool::fileWarnings(reports));
        EXPECT_EQ(file.find("flat") != std::string::npos, c.fileFlat) << file;
    }
}

TEST(Validate, LevelWarnings) {
    struct Case {
        const char* name;
        simtool::BotStats greedy;
        simtool::BotStats planner;
        int scores[3];
        const char* expected;  // a part of the warnings; "" none
    };
    // Twenty planner wins scoring 1000, 2000, ..., 20000.
    std::vector<long> spread;
    // Each score is 5% of the wins, which gives the percentages expected below. With one star at
    // 5000, the scores 1000 to 4000 miss it: 4 of 20, or 20%; a score equal to the threshold
    // reaches it. Two stars at 2000 are reached by 19 of 20, or 95%.
    for (long s = 1000; s <= 20000; s += 1000)
        spread.push_back(s);
    const Case cases[] = {
        {"nobody wins", stats(10, 0), stats(10, 0), {1, 2, 3}, "unwinnable"},
        {"greedy ahead",
         stats(20, 18),
         stats(20, 10, spread),
         {1000, 10000, 17000},
         "greedy wins more"},
        {"stars in proportion", stats(20, 10), stats(20, 20, spread), {1000, 10000, 17000}, ""},
        {"one star out of reach",
         stats(20, 10),
         stats(20, 20, spread),
         {5000, 10000, 17000},
         "1 star is missed by 20%"},
        {"two stars for nearly every win",
         stats(20, 10),
         stats(20, 20, spread),
         {1000, 2000, 17000},
         "2 stars reached by 95%"},
        {"three stars never",
         stats(20, 10),
         stats(20, 20, spread),
         {1000, 10000, 90000},
         "3 stars reached by 0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simtool::LevelReport r;
        r.number = 1;
        r.greedy = c.greedy;
        r.planner = c.planner;
        for (int k = 0; k < 3; ++k)
            r.scores[k] = c.scores[k];
        // The report stands alone at index 0, with no neighbours and no peaks, so the warning has
        // to come from its own win counts and scores.
        const std::string w = joined(simtool::levelWarnings({r}, 0, {}));
        // The empty case needs its own check: find("") succeeds in any text, so a stray warning
        // would pass unnoticed.
        if (std::string(c.expected).empty())
            EXPECT_EQ(w, "");
        else
            EXPECT_NE(w.find(c.expected), std::string::npos)
                << "expected '" << c.expected << "' in:\n"
                << w;
    }
}

TEST(Validate, SuggestedStarsFollowTheWinningScores) {
    struct Case {
        const char* name;
        std::vector<long> wins;
        int expected[3];
    };
    // The second list is out of order on purpose of the check: 20000 comes first, yet one star is
    // the lowest score, 1000. Rounding goes to the nearest 500, so 10740 falls to 10500 and 12260
    // rises to 12500. A single win at 7000 would give three equal stars, so each next one is 500
    // higher.
    const Case cases[] = {
        {"no win", {}, {0, 0, 0}},
        {"one to twenty thousand",
         {20000, 1000,  2000,  3000,  4000,  5000,  6000,  7000,  8000,  9000,
          10000, 11000, 12000, 13000, 14000, 15000, 16000, 17000, 18000, 19000},
         {1000, 10000, 17000}},
        {"rounded to 500", {10740, 12260, 30240}, {10500, 12500, 30000}},
        {"one score still gives rising stars", {7000}, {7000, 7500, 8000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Left unset here, so with no wins suggestStars itself has to write the three zeros.
        int got[3];
        simtool::suggestStars(c.wins, got);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(got[k], c.expected[k]) << "star " << k + 1;
    }
}

// A file with an easy level, one nobody can win and one whose stars no win
// reaches, played for real.
TEST(Validate, TableOfAFlawedFile) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const int code = simtool::run(
        {"--validate", kFlawed, "--runs", "10", "--jobs", "2", "--suggest-stars"}, out, err, in);
    // Warnings are part of a successful run: the exit code is 0 even though two of the levels are
    // flawed.
    ASSERT_EQ(code, 0) << err.str();
    const std::string table = out.str();
    for (const char* expected :
         {"| 1 | 1×3 |", "| 2 | 1×500 |", "| 3 | 1×3 |", "- level 2: unwinnable",
          "- level 3: 1 star is missed by 100%", "Suggested stars"})
        EXPECT_NE(table.find(expected), std::string::npos) << "expected '" << expected << "' in:\n"
                                                           << table;
    // The winnable level must stay free of the warning, or a table calling every level unwinnable
    // would pass the checks above.
    EXPECT_EQ(table.find("- level 1: unwinnable"), std::string::npos) << table;
}

}  // namespace
