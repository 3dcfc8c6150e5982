// The planner bot: what one look ahead costs as a forked copy (real time: the copy's work is done
// in the child), what the same copy would cost as a replay from the seed, and how many games a
// second the planner plays over the shipped levels (the speed of --validate).

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "Planner.h"
#include "SimTool.h"
#include "board/Board.h"
#include "level/LevelManager.h"

namespace {

const std::string kShipped = std::string(SUGARLOOM_ASSETS_DIR) + "/levels.txt";

// Shipped level 17: 9 x 9, 40 moves, two ingredients to bring down.
constexpr int kNineByNine = 17;

bool loadShipped(LevelManager& levels, benchmark::State& state) {
    if (levels.loadFromFile(kShipped)) return true;
    state.SkipWithError("levels.txt cannot be read");
    return false;
}

// One candidate played out on a forked copy, range(0) moves into a game.
void BM_PlannerPlayOutByFork(benchmark::State& state) {
    LevelManager levels;
    if (!loadShipped(levels, state)) return;
    std::ostringstream err;
    simtool::Session s(levels, kNineByNine, 1, 1.0f / 60.0f, 120.0f, err);
    if (!s.load()) {
        state.SkipWithError("the level cannot be played");
        return;
    }
    s.start();
    for (int i = 0; i < state.range(0) && !s.isEnded(); ++i)
        s.botMove();
    static int scores[2 * Board::MAX_ROWS * Board::MAX_COLS];
    static int ranks[2 * Board::MAX_ROWS * Board::MAX_COLS];
    const bool any = !s.isEnded() && s.getBoard()->getSwapPossibilities(scores, ranks) > 0;
    const int entry = any && scores[ranks[0]] > 0 ? ranks[0] : -1;
    if (entry < 0) {
        state.SkipWithError("the game ended too soon");
        return;
    }
    uint32_t seed = 1;
    for (auto _ : state) {
        const simtool::SwapOutcome o = simtool::playOut(s, entry, seed++);
        if (!o.played) state.SkipWithError("the copy did not report");
    }
}
BENCHMARK(BM_PlannerPlayOutByFork)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(5)->Arg(15);

// The other way to copy the game at the same point: a fresh session from the
// seed, the moves so far replayed, then the candidate. Its cost grows with the
// moves already made; the fork's does not.
void BM_PlannerPlayOutByReplay(benchmark::State& state) {
    LevelManager levels;
    if (!loadShipped(levels, state)) return;
    std::ostringstream err;
    for (auto _ : state) {
        simtool::Session s(levels, kNineByNine, 1, 1.0f / 60.0f, 120.0f, err);
        if (!s.load()) {
            state.SkipWithError("the level cannot be played");
            return;
        }
        s.start();
        for (int i = 0; i < state.range(0) + 1 && !s.isEnded(); ++i)
            s.botMove();
    }
}
BENCHMARK(BM_PlannerPlayOutByReplay)->Unit(benchmark::kMillisecond)->Arg(5)->Arg(15);

// What `sugarloom-sim --bot planner --level all` does for one seed.
void BM_PlannerGamesOnEveryShippedLevel(benchmark::State& state) {
    LevelManager levels;
    if (!loadShipped(levels, state)) return;
    std::ostringstream err;
    long games = 0;
    unsigned seed = 1;
    for (auto _ : state) {
        for (int number = 1; number <= levels.getLevelCount(); ++number) {
            simtool::Session s(levels, number, seed, 1.0f / 60.0f, 120.0f, err);
            if (!s.load()) {
                state.SkipWithError("a shipped level cannot be played");
                return;
            }
            s.start();
            while (!s.isEnded() && simtool::plannerMove(s)) {
            }
            ++games;
        }
        ++seed;
    }
    state.counters["games/s"] =
        benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlannerGamesOnEveryShippedLevel)
    ->Unit(benchmark::kSecond)
    ->Iterations(2)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
