// The headless player under load: how many moves a second the greedy bot
// plays on a 9 x 9 level and over every shipped level (the speed of level
// validation), and the heap allocations of one frame while a cascade runs on
// a warmed-up board.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "AllocationCounter.h"
#include "SimTool.h"
#include "board/Board.h"
#include "level/LevelManager.h"

namespace {

const std::string kShipped = std::string(SUGARLOOM_ASSETS_DIR) + "/levels.txt";
const std::string kFixtures = std::string(SUGARLOOM_TEST_DATA_DIR) + "/sim/levels.txt";

// Shipped level 3: 9 x 9, 30 moves, paper layers to clear.
constexpr int kNineByNine = 3;
// Fixture level 8: 9 x 9 in three colours, a target out of reach.
constexpr int kCascading = 8;

void BM_GreedyBotMovesOnNineByNine(benchmark::State& state) {
    LevelManager levels;
    if (!levels.loadFromFile(kShipped)) {
        state.SkipWithError("levels.txt cannot be read");
        return;
    }
    std::ostringstream err;
    long moves = 0;
    unsigned seed = 1;
    for (auto _ : state) {
        simtool::Session s(levels, kNineByNine, seed++, 1.0f / 60.0f, 120.0f, err);
        if (!s.load()) {
            state.SkipWithError("the level cannot be played");
            return;
        }
        s.start();
        while (!s.isEnded() && s.botMove()) {
        }
        moves += s.getBoard()->movesMade;
    }
    state.SetItemsProcessed(moves);
    state.counters["moves/s"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GreedyBotMovesOnNineByNine)->Unit(benchmark::kMillisecond);

// What `sugarloom-sim --level all --bot greedy` does for one seed: a game of
// every shipped level, its start and end included, counted in moves played.
void BM_GreedyBotMovesOnEveryShippedLevel(benchmark::State& state) {
    LevelManager levels;
    if (!levels.loadFromFile(kShipped)) {
        state.SkipWithError("levels.txt cannot be read");
        return;
    }
    std::ostringstream err;
    long moves = 0;
    unsigned seed = 1;
    for (auto _ : state) {
        for (int number = 1; number <= levels.getLevelCount(); ++number) {
            simtool::Session s(levels, number, seed, 1.0f / 60.0f, 120.0f, err);
            if (!s.load()) {
                state.SkipWithError("a shipped level cannot be played");
                return;
            }
            s.start();
            while (!s.isEnded() && s.botMove()) {
            }
            moves += s.getBoard()->movesMade;
        }
        ++seed;
    }
    state.SetItemsProcessed(moves);
    state.counters["moves/s"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GreedyBotMovesOnEveryShippedLevel)->Unit(benchmark::kMillisecond);

void BM_AllocationsPerCascadeFrame(benchmark::State& state) {
    LevelManager levels;
    if (!levels.loadFromFile(kFixtures)) {
        state.SkipWithError("the fixture levels cannot be read");
        return;
    }
    std::ostringstream err;
    long allocations = 0;
    long frames = 0;
    unsigned seed = 1;
    for (auto _ : state) {
        simtool::Session s(levels, kCascading, seed++, 1.0f / 60.0f, 120.0f, err);
        if (!s.load()) {
            state.SkipWithError("the level cannot be played");
            return;
        }
        s.start();
        // Warm the pools: the first cascades make the pieces, effects and
        // labels that later ones reuse.
        for (int i = 0; i < 3 && s.botMove(); ++i) {
        }
        // Then whole moves: the swap's touches, the cascade and the settling.
        for (int i = 0; i < 3 && s.isIdle(); ++i) {
            const long before = allocationCount();
            const uint64_t first = s.getFrames();
            if (!s.botMove()) break;
            allocations += allocationCount() - before;
            frames += static_cast<long>(s.getFrames() - first);
        }
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
    state.counters["frames/move"] =
        benchmark::Counter(static_cast<double>(frames) / 3.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AllocationsPerCascadeFrame)->Unit(benchmark::kMillisecond);

// A board waiting for the player: the per-frame cycle and the hint timer
// should not touch the heap (the hint pulse every 3 s runs actions).
void BM_AllocationsPerIdleFrame(benchmark::State& state) {
    LevelManager levels;
    if (!levels.loadFromFile(kShipped)) {
        state.SkipWithError("levels.txt cannot be read");
        return;
    }
    std::ostringstream err;
    simtool::Session s(levels, kNineByNine, 1, 1.0f / 60.0f, 120.0f, err);
    if (!s.load() || !s.start()) {
        state.SkipWithError("the level cannot be played");
        return;
    }
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        const long before = allocationCount();
        s.frames(60);
        allocations += allocationCount() - before;
        frames += 60;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
}
BENCHMARK(BM_AllocationsPerIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
