// sugarloom-sim --validate: both bots over a whole level file. See Validate.h.
#include "Validate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>

#include "Planner.h"
#include "SimJobs.h"
#include "SimTool.h"
#include "board/Board.h"
#include "level/Level.h"
#include "level/LevelManager.h"

namespace simtool {

namespace {

// The warning limits. A bot's win rate over K games wanders by about
// 1/sqrt(K) (7 points at 200 games): the margins sit well outside that.
constexpr double GREEDY_MARGIN = 0.05;  // greedy ahead by more than this
constexpr int GREEDY_MIN_GAMES = 2;     // ... and by at least this many games
constexpr double CURVE_DROP = 0.30;     // below the neighbours' median by more
constexpr double FLAT_FALL = 0.10;      // the last third not this much harder
constexpr int STAR_MIN_WINS = 10;       // fewer wins say nothing about stars
constexpr double ONE_STAR_LEAST = 0.90;
constexpr double TWO_STARS_LEAST = 0.25;
constexpr double TWO_STARS_MOST = 0.75;
constexpr double THREE_STARS_LEAST = 0.05;
constexpr double THREE_STARS_MOST = 0.35;

// The result of one game as it passes from playGame to deliver. A status other than 0 means the
// game was not played; the other fields then mean nothing, and runValidate returns that status.
struct GameRecord {
    int status = 0;
    bool won = false;
    int movesLeft = 0;
    long score = 0;
    unsigned unmet = 0;  // bit i: target i unmet at the end
};

// The load, the start and the moves must come in this order. A failed load returns status 1 with
// the other fields at their defaults.
GameRecord playGame(const LevelManager& levels, int number, unsigned seed, bool planner,
                    const ValidateOptions& o) {
    GameRecord g;
    std::ostringstream err;
    Session s(levels, number, seed, o.dt, o.maxWait, err);
    if (!s.load()) {
        g.status = 1;
        return g;
    }
    s.start();
    // As the bot's games: each move ends the level or spends one.
    for (int guard = 0; guard < 10000 && !s.isEnded(); ++guard) {
        // A turn of the loop either waits or makes one move, so the guard of 10000 bounds both
        // together.
        if (!s.isIdle()) {
            if (!s.waitIdle()) break;
            continue;
        }
        if (!(planner ? plannerMove(s) : s.botMove())) break;
    }
    // The loop can also stop on a failed wait, a bot without a move or the guard. This last wait
    // comes before the board and score are read.
    if (!s.isEnded()) s.waitIdle();
    const Level& level = *s.getLevel();
    g.won = s.isWon();
    // The move that wins is not counted as made (the level ends before its
    // count), and the finale spends the rest without counting them either.
    g.movesLeft = std::max(0, level.getMoveCount() - s.getBoard()->movesMade - (g.won ? 1 : 0));
    g.score = level.getScore();
    // A target's count here is what is still to be collected, so above zero means unmet. One bit
    // per target limits the mask to the width of an unsigned.
    for (int i = 0; i < level.getTargetCount(); ++i)
        if (level.getTarget(i).count > 0) g.unmet |= 1u << i;
    return g;
}

// Games travel as text so that played in this process or in a worker they reach deliver the same
// way. The field order must match decode: a win with 3 moves left and 12500 points is "0 1 3 12500
// 0".
std::string encode(const GameRecord& g) {
    return std::to_string(g.status) + " " + (g.won ? "1" : "0") + " " +
           std::to_string(g.movesLeft) + " " + std::to_string(g.score) + " " +
           std::to_string(g.unmet);
}

// False when a field is missing or not a number, as with empty text; g may then be partly filled.
bool decode(const std::string& text, GameRecord& g) {
    std::istringstream in(text);
    int won = 0;
    if (!(in >> g.status >> won >> g.movesLeft >> g.score >> g.unmet)) return false;
    g.won = won != 0;
    return true;
}

// Keeps winScores as long as wins is high, which starShares relies on when it divides by wins.
// Only losses reach the unmet counts: a mask of 5 adds one to targets 0 and 2. The resize comes
// before the early return, so a bot that wins every game still has an entry per target.
void add(BotStats& b, const GameRecord& g, size_t targets) {
    b.unmetInLoss.resize(targets, 0);
    ++b.games;
    if (g.won) {
        ++b.wins;
        b.movesLeftAtWins += g.movesLeft;
        b.winScores.push_back(g.score);
        return;
    }
    for (size_t i = 0; i < targets; ++i)
        if (g.unmet & (1u << i)) ++b.unmetInLoss[i];
}

// With step 500, 12750 is 25.5 steps: down gives 12500, nearest gives 13000, as lround takes
// halves away from zero.
long roundTo(double v, long step, bool down) {
    return static_cast<long>(down ? std::floor(v / step) : std::lround(v / step)) * step;
}

// For display only. The limits are tested on the unrounded share, so 0.354 prints as 35% and still
// lies above 0.35.
std::string percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", 100.0 * share);
    return text;
}

// A given list replaces the rule of ten instead of adding to it: with peaks {15}, level 10 is an
// ordinary level.
bool isPeak(int number, const std::vector<int>& peaks) {
    if (peaks.empty()) return number % 10 == 0;
    return std::find(peaks.begin(), peaks.end(), number) != peaks.end();
}

// Shares of a bot's wins reaching one, two and three stars.
void starShares(const BotStats& b, const int scores[3], double shares[3]) {
    // The shares are cumulative: a win that reaches three stars counts in all three.
    for (int k = 0; k < 3; ++k) {
        int n = 0;
        for (const long s : b.winScores)
            n += s >= scores[k] ? 1 : 0;
        shares[k] = b.wins > 0 ? static_cast<double>(n) / b.wins : 0.0;
    }
}

}  // namespace

// The rank counts from 1: for 7 values and p = 50, ceil(3.5) = 4 picks sorted[3]. The clamp lifts
// the rank 0 that p = 0 gives to the first value.
long percentile(const std::vector<long>& sorted, int p) {
    if (sorted.empty()) return 0;
    const size_t n = sorted.size();
    size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(n)));
    rank = std::clamp<size_t>(rank, 1, n);
    return sorted[rank - 1];
}

// Takes a copy so that it can sort without touching the caller's scores. Wins of 9300, 10200 and
// 11800 give 9000, 10000 (the second value) and 12000 (the third, as ceil(2.55) = 3).
void suggestStars(std::vector<long> winScores, int out[3]) {
    out[0] = out[1] = out[2] = 0;
    if (winScores.empty()) return;
    std::sort(winScores.begin(), winScores.end());
    out[0] = static_cast<int>(roundTo(static_cast<double>(winScores.front()), 500, true));
    out[1] = static_cast<int>(roundTo(static_cast<double>(percentile(winScores, 50)), 500, false));
    out[2] = static_cast<int>(roundTo(static_cast<double>(percentile(winScores, 85)), 500, false));
    // Every star must mean more than the one below it.
    out[0] = std::max(out[0], 500);
    // The floors go from low to high because each builds on the star just settled. Wins all at 700
    // round to 500, 500, 500 and end as 500, 1000, 1500.
    out[1] = std::max(out[1], out[0] + 500);
    out[2] = std::max(out[2], out[1] + 500);
}

std::vector<std::string> levelWarnings(const std::vector<LevelReport>& reports, size_t index,
                                       const std::vector<int>& peaks) {
    std::vector<std::string> w;
    const LevelReport& r = reports[index];
    const BotStats& g = r.greedy;
    const BotStats& p = r.planner;
    if (g.wins == 0 && p.wins == 0) {
        w.push_back("unwinnable: neither bot won one of " + std::to_string(p.games + g.games) +
                    " games");
        return w;  // nothing else can be judged
    }
    // Both tests are needed. At 10 games a bot, 3 wins to 2 is past the margin but is only one
    // game more, so it gives no warning.
    if (g.winRate() > p.winRate() + GREEDY_MARGIN && g.wins >= p.wins + GREEDY_MIN_GAMES)
        w.push_back("greedy wins more often than the planner (" + percent(g.winRate()) + " to " +
                    percent(p.winRate()) + "): the targets reward not planning");
    // The curve: the planner's win rate against the median of up to two
    // levels on each side.
    std::vector<double> around;
    // The test on index keeps the unsigned subtraction from wrapping at the first two levels. At
    // the ends of the file fewer neighbours are left: level 1 is held against levels 2 and 3 only.
    for (size_t k = index >= 2 ? index - 2 : 0; k <= index + 2 && k < reports.size(); ++k)
        if (k != index) around.push_back(reports[k].planner.winRate());
    // A peak is not judged itself, but its win rate still counts as a neighbour of others. A file
    // of one level has no neighbours and skips this.
    if (!around.empty() && !isPeak(r.number, peaks)) {
        std::sort(around.begin(), around.end());
        const size_t m = around.size();
        // With four neighbours at 50, 60, 80 and 90 percent the median is 70, so a rate below 40
        // gives a warning. One extreme neighbour moves a median less than it would a mean.
        const double median = m % 2 ? around[m / 2] : (around[m / 2 - 1] + around[m / 2]) / 2.0;
        if (p.winRate() < median - CURVE_DROP)
            w.push_back("breaks the curve: the planner wins " + percent(p.winRate()) +
                        ", its neighbours " + percent(median) + " (median), and it is not a peak");
    }
    if (p.wins >= STAR_MIN_WINS) {
        double shares[3];
        starShares(p, r.scores, shares);
        if (shares[0] < ONE_STAR_LEAST)
            w.push_back("1 star is missed by " + percent(1.0 - shares[0]) +
                        " of the planner's wins (every win should earn it)");
        // The limits themselves pass: exactly 25% or 75% gives no warning.
        if (shares[1] < TWO_STARS_LEAST || shares[1] > TWO_STARS_MOST)
            w.push_back("2 stars reached by " + percent(shares[1]) +
                        " of the planner's wins (about half should)");
        if (shares[2] < THREE_STARS_LEAST || shares[2] > THREE_STARS_MOST)
            w.push_back("3 stars reached by " + percent(shares[2]) +
                        " of the planner's wins (about one in six should)");
    }
    return w;
}

// Compares the mean planner win rate of the first and last thirds. The division drops the
// remainder, so 10 levels compare 1 to 3 with 8 to 10, and files under six levels are not judged.
std::vector<std::string> fileWarnings(const std::vector<LevelReport>& reports) {
    std::vector<std::string> w;
    const size_t third = reports.size() / 3;
    if (third < 2) return w;  // too few levels to speak of a curve
    double first = 0.0;
    double last = 0.0;
    for (size_t k = 0; k < third; ++k) {
        first += reports[k].planner.winRate() / third;
        last += reports[reports.size() - 1 - k].planner.winRate() / third;
    }
    // A first third at 80% and a last at 75% warns, as 75 is above 70. A file that gets easier
    // warns too.
    if (last > first - FLAT_FALL)
        w.push_back("the curve is flat: the planner wins " + percent(first) +
                    " of the first third's games and " + percent(last) + " of the last third's");
    return w;
}

void writeValidation(const std::vector<LevelReport>& reports, const ValidateOptions& o,
                     std::ostream& out) {
    out << "| Level | Targets | Stars at | Greedy wins | Planner wins | Moves left (planner wins)"
           " | Planner winning score p10 / p50 / p90 | Planner wins with 1 / 2 / 3 stars"
           " | Unmet in planner losses |"
        << (o.suggestStars ? " Suggested stars |" : "") << "\n";
    out << "|---|---|---|---|---|---|---|---|---|" << (o.suggestStars ? "---|" : "") << "\n";
    for (const LevelReport& r : reports) {
        std::ostringstream targets;
        std::ostringstream unmet;
        const int losses = r.planner.games - r.planner.wins;
        for (size_t i = 0; i < r.targetCodes.size(); ++i) {
            targets << (i ? " " : "") << r.targetCodes[i] << "×" << r.targetCounts[i];
            // The unmet counts are empty until add has seen a game of this bot, hence the check on
            // size.
            const int n = i < r.planner.unmetInLoss.size() ? r.planner.unmetInLoss[i] : 0;
            unmet << (i ? " " : "") << r.targetCodes[i] << ": "
                  << (losses > 0 ? percent(static_cast<double>(n) / losses) : "-");
        }
        // percentile needs ascending scores, and winScores holds them in the order the games were
        // delivered.
        std::vector<long> sorted = r.planner.winScores;
        std::sort(sorted.begin(), sorted.end());
        double shares[3];
        starShares(r.planner, r.scores, shares);
        // Stays "-" without a win, where the mean would divide by zero.
        char movesLeft[32] = "-";
        if (r.planner.wins > 0)
            std::snprintf(movesLeft, sizeof movesLeft, "%.1f",
                          static_cast<double>(r.planner.movesLeftAtWins) / r.planner.wins);
        char line[512];
        std::snprintf(line, sizeof line,
                      "| %d | %s | %d, %d, %d | %d/%d (%s) | %d/%d (%s) | %s | %ld / %ld / %ld | "
                      "%s / %s / %s | %s |",
                      r.number, targets.str().c_str(), r.scores[0], r.scores[1], r.scores[2],
                      r.greedy.wins, r.greedy.games, percent(r.greedy.winRate()).c_str(),
                      r.planner.wins, r.planner.games, percent(r.planner.winRate()).c_str(),
                      movesLeft, percentile(sorted, 10), percentile(sorted, 50),
                      percentile(sorted, 90), percent(shares[0]).c_str(),
                      percent(shares[1]).c_str(), percent(shares[2]).c_str(),
                      losses > 0 ? unmet.str().c_str() : "-");
        out << line;
        if (o.suggestStars) {
            int s[3];
            suggestStars(r.planner.winScores, s);
            out << " " << s[0] << ", " << s[1] << ", " << s[2] << " |";
        }
        out << "\n";
    }
    out << "\nWarnings:\n";
    int count = 0;
    // The whole list is passed each time, since a level is judged against its neighbours.
    for (size_t k = 0; k < reports.size(); ++k)
        for (const std::string& w : levelWarnings(reports, k, o.peaks)) {
            out << "- level " << reports[k].number << ": " << w << "\n";
            ++count;
        }
    for (const std::string& w : fileWarnings(reports)) {
        out << "- the file: " << w << "\n";
        ++count;
    }
    if (count == 0) out << "- none\n";
}

// Loads every level first, so one that cannot be played ends the run before any game. The games
// are then numbered as tasks and gathered by deliver, and the table is written only if all of them
// succeeded.
int runValidate(const LevelManager& levels, const ValidateOptions& o, std::ostream& out,
                std::ostream& err) {
    const int count = levels.getLevelCount();
    std::vector<LevelReport> reports(static_cast<size_t>(count));
    for (int n = 1; n <= count; ++n) {
        LevelReport& r = reports[static_cast<size_t>(n - 1)];
        r.number = n;
        // getLevel counts from 0, the reports and playGame from 1.
        std::unique_ptr<Level> level = levels.getLevel(n - 1, nullptr);
        if (!level) {
            err << "sugarloom-sim: " << levels.getFileName() << ": level " << n
                << " cannot be played\n";
            return 1;
        }
        for (int k = 0; k < 3; ++k)
            r.scores[k] = level->getScores()[k];
        for (int i = 0; i < level->getTargetCount(); ++i) {
            r.targetCodes.push_back(level->getTargetDef(i).code);
            r.targetCounts.push_back(level->getTargetDef(i).count);
        }
    }
    // Task i: level i / (2 runs), greedy for the first runs of them.
    const int perLevel = 2 * o.runs;
    // With 200 runs, task 650 is level 2 (650 / 400 = 1), the planner (250 is not below 200) and
    // seed + 50. Task 450 is the greedy game with the same level and seed, so both bots face the
    // same seeds.
    const int tasks = count * perLevel;
    auto levelOf = [&](int i) { return 1 + i / perLevel; };
    auto isPlanner = [&](int i) { return i % perLevel >= o.runs; };
    auto seedOf = [&](int i) { return o.seed + static_cast<unsigned>(i % o.runs); };
    auto task = [&](int i) {
        return encode(playGame(levels, levelOf(i), seedOf(i), isPlanner(i), o));
    };
    int status = 0;
    // Returning false stops the run, with the reason left in status. The order of delivery does
    // not change the report: add only sums, and the scores are sorted or counted later.
    auto deliver = [&](int i, const std::string& text) {
        GameRecord g;
        if (!decode(text, g)) {
            status = 4;
            return false;
        }
        if (g.status != 0) {
            status = g.status;
            return false;
        }
        LevelReport& r = reports[static_cast<size_t>(levelOf(i) - 1)];
        add(isPlanner(i) ? r.planner : r.greedy, g, r.targetCodes.size());
        return true;
    };
    if (o.jobs <= 1) {
        for (int i = 0; i < tasks; ++i)
            if (!deliver(i, task(i))) break;
    } else {
        // A forked process inherits unwritten output buffers and could write them a second time,
        // so they are emptied before workers start.
        out.flush();
        err.flush();
        std::fflush(nullptr);
        std::string failure;
        int failed = -1;
        if (!runInWorkers(tasks, o.jobs, task, deliver, failure, failed)) {
            err << "sugarloom-sim: --jobs " << o.jobs << ": " << failure << "\n";
            return 4;
        }
    }
    // Set by deliver for either way of playing; leaving here keeps a table of partial counts from
    // being written.
    if (status != 0) {
        err << "sugarloom-sim: a game of " << levels.getFileName() << " could not be played\n";
        return status;
    }
    writeValidation(reports, o, out);
    return 0;
}

}  // namespace simtool
