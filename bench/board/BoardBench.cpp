// The board under load: a whole settle after two colour bombs are swapped
// on a 9 x 9 board, the drop simulation alone, and the line scan. Heap
// allocations are reported per iteration.

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BoardDriver.h"
#include "board/DropSimulation.h"

namespace {

using boardtest::Codes;

Codes quiet9() {
    Codes g(9, std::vector<int>(9, 0));
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            g[r][c] = (2 * r + c) % 5 + 1;
    return g;
}

// Two colour bombs side by side, swapped: every piece on the board goes,
// the board refills and cascades until quiet.
void BM_SettleAfterColourBombPair(benchmark::State& state) {
    Codes codes = quiet9();
    codes[4][3] = boardtest::FIVE;
    codes[4][4] = boardtest::FIVE;
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            boardtest::Harness h;
            Board* b = h.build(codes, {}, 0x1f);
            CandySprite* target = nullptr;
            b->canSwapCandies({4, 3}, DIR_RIGHT, &target, true, true, nullptr);
            b->swapCandiesInternal(h.at(4, 3), target);
            const long before = allocationCount();
            state.ResumeTiming();
            frames += h.settle(120.0f);
            state.PauseTiming();
            allocations += allocationCount() - before;
        }
        state.ResumeTiming();
    }
    state.counters["allocs/settle"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["frames/settle"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SettleAfterColourBombPair)->Unit(benchmark::kMillisecond);

// The same settle on a warm game: one scene and spawn manager for the whole
// run, a fresh board each time, so the pools are already filled by the
// earlier settles, as they are from the second level on. What is left is
// what the game creates by design (the colour bomb's light beams, the
// actions every move needs).
void BM_SettleAfterColourBombPairWarm(benchmark::State& state) {
    Codes codes = quiet9();
    codes[4][3] = boardtest::FIVE;
    codes[4][4] = boardtest::FIVE;
    boardtest::Harness h;
    auto settleOnce = [&](long& frames) {
        if (h.board) {
            h.board->removeFromParent();
            h.board = nullptr;
            h.frame();
        }
        Board* b = h.build(codes, {}, 0x1f);
        CandySprite* target = nullptr;
        b->canSwapCandies({4, 3}, DIR_RIGHT, &target, true, true, nullptr);
        b->swapCandiesInternal(h.at(4, 3), target);
        const long before = allocationCount();
        frames += h.settle(120.0f);
        return allocationCount() - before;
    };
    long warmFrames = 0;
    settleOnce(warmFrames);  // fills the pools
    long allocations = 0;
    long frames = 0;
    for (auto _ : state)
        allocations += settleOnce(frames);
    state.counters["allocs/settle"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["frames/settle"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SettleAfterColourBombPairWarm)->Unit(benchmark::kMillisecond);

class AlwaysMakes : public DropSimulation::Host {
public:
    int reservedCount(int row, int col) override { return made[row * 9 + col]; }
    bool reserve(int row, int col, int) override {
        ++made[row * 9 + col];
        return true;
    }
    int made[81] = {};
};

// The refill of a 9 x 9 board whose upper five rows were cleared, with a
// wall in the middle that forces diagonal slides.
void BM_DropSimulation(benchmark::State& state) {
    DropSimulation sim;
    AlwaysMakes host;
    auto load = [&] {
        sim.begin(9, 9);
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 9; ++c) {
                int v = r < 5 ? DropSimulation::EMPTY : DropSimulation::PIECE;
                if (r == 5 && c >= 3 && c <= 5) v = DropSimulation::BLOCKED;
                sim.setCell(r, c, v, r == 0, 0, IntVec2::MINUS_ONE);
            }
        }
        for (int& m : host.made)
            m = 0;
    };
    load();
    sim.run(host);  // warm the paths
    long allocations = 0;
    for (auto _ : state) {
        load();
        const long before = allocationCount();
        sim.run(host);
        allocations += allocationCount() - before;
        benchmark::DoNotOptimize(sim.occupantAt(8, 8));
    }
    state.counters["allocs/drop"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DropSimulation);

// A 9 x 9 board with every cell empty and no source: the diagonal search
// has to give up everywhere.
void BM_DropSimulationNothingToFill(benchmark::State& state) {
    DropSimulation sim;
    AlwaysMakes host;
    for (auto _ : state) {
        sim.begin(9, 9);
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                sim.setCell(r, c, DropSimulation::EMPTY, false, 0, IntVec2::MINUS_ONE);
        sim.run(host);
        benchmark::DoNotOptimize(sim.occupantAt(0, 0));
    }
}
BENCHMARK(BM_DropSimulationNothingToFill);

// The scan for lines the board runs when no list is due.
void BM_LineScan(benchmark::State& state) {
    boardtest::Harness h;
    h.build(quiet9(), {}, 0x1f);
    int scores[81];
    int ranks[81];
    long allocations = 0;
    for (auto _ : state) {
        const long before = allocationCount();
        benchmark::DoNotOptimize(h.board->getExplosionPossibilities(scores, ranks));
        allocations += allocationCount() - before;
    }
    state.counters["allocs/scan"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LineScan);

// The ranking of every swap the board runs when it settles (the hint, and
// the greedy player's move).
void BM_SwapRanking(benchmark::State& state) {
    boardtest::Harness h;
    h.build(quiet9(), {}, 0x1f);
    int scores[162];
    int ranks[162];
    for (auto _ : state)
        benchmark::DoNotOptimize(h.board->getSwapPossibilities(scores, ranks));
}
BENCHMARK(BM_SwapRanking);

// One frame of a settled board: nothing should be allocated.
void BM_IdleFrame(benchmark::State& state) {
    boardtest::Harness h;
    h.build(quiet9(), {}, 0x1f);
    h.settle();
    long allocations = 0;
    for (auto _ : state) {
        const long before = allocationCount();
        h.frame();
        allocations += allocationCount() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleFrame);

// One piece falling one cell: what a single move costs in allocations.
void BM_OnePieceFalls(benchmark::State& state) {
    boardtest::Harness h;
    Codes codes = quiet9();
    h.build(codes, {}, 0x1f);
    long allocations = 0;
    long moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Empty the bottom-left cell so its column falls one cell.
        h.at(8, 0)->explodeSelf(true, 0);
        state.ResumeTiming();
        const long before = allocationCount();
        h.board->dropCandies();
        allocations += allocationCount() - before;
        moves += h.board->movingCount;
        state.PauseTiming();
        h.advance(0.5f);
        state.ResumeTiming();
    }
    state.counters["allocs/move"] = benchmark::Counter(static_cast<double>(allocations) /
                                                       static_cast<double>(moves > 0 ? moves : 1));
}
BENCHMARK(BM_OnePieceFalls)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
