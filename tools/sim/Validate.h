#pragma once
// sugarloom-sim --validate FILE: every level of a level file played K times
// by both bots (greedy and planner), and a table of what they found, with a
// warning for every level a designer should look at again. The rules of the
// warnings and of the suggested star scores are in tools/levels/README.md.

#include <iosfwd>
#include <string>
#include <vector>

class LevelManager;

namespace simtool {

struct ValidateOptions {
    int runs = 200;  // games per level and bot, seeds seed .. seed + runs - 1
    unsigned seed = 1;
    int jobs = 1;  // worker processes
    float dt = 1.0f / 60.0f;
    float maxWait = 120.0f;
    bool suggestStars = false;  // a column of star scores by the rule
    // Levels meant to be far harder than their neighbours; empty: every
    // tenth level (the last of each chapter of ten).
    std::vector<int> peaks;
};

// One bot's games on one level.
struct BotStats {
    int games = 0;
    int wins = 0;
    long movesLeftAtWins = 0;      // summed over the wins
    std::vector<long> winScores;   // every win's final score, finale included
    std::vector<int> unmetInLoss;  // per target: losses that left it unmet

    double winRate() const { return games > 0 ? static_cast<double>(wins) / games : 0.0; }
};

struct LevelReport {
    int number = 0;
    int scores[3] = {0, 0, 0};     // the file's star thresholds
    std::vector<int> targetCodes;  // the working targets, in order
    std::vector<int> targetCounts;
    BotStats greedy;
    BotStats planner;
};

// The p-th percentile (0-100) of sorted values by nearest rank; 0 when empty.
long percentile(const std::vector<long>& sorted, int p);

// The star scores the rule gives for these winning scores (any order): one
// star at the lowest, rounded down to 500, two at the median and three at
// the 85th percentile, rounded to the nearest 500 and kept rising by at least
// 500. All zero without a win.
void suggestStars(std::vector<long> winScores, int out[3]);

// The warnings of level `index` of the reports, each one line without the
// level's number.
std::vector<std::string> levelWarnings(const std::vector<LevelReport>& reports, size_t index,
                                       const std::vector<int>& peaks);
// Warnings about the file as a whole (a curve that does not rise).
std::vector<std::string> fileWarnings(const std::vector<LevelReport>& reports);

// The table (Markdown) and the warnings after it.
void writeValidation(const std::vector<LevelReport>& reports, const ValidateOptions& options,
                     std::ostream& out);

// Plays and writes. 0 done (warnings or not), 1 a level cannot be played,
// 4 a worker died.
int runValidate(const LevelManager& levels, const ValidateOptions& options, std::ostream& out,
                std::ostream& err);

}  // namespace simtool
