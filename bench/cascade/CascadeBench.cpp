// Heap allocations of whole game steps on shipped levels, headless, with the
// real scene files and effects: the board's cascades (the greedy bot's
// moves: touches, explosions, falls, settling) and a board waiting for the
// player. Every step is counted, from the start of one step to the start of
// the next, after the first moves have filled the pools.
//
// Warm-up: first uses are not a steady frame's cost. A scene file is parsed
// the first time it is shown, and the pools (pieces, effects, labels,
// colour-bomb beams, explosion lists, scheduler timers, action blocks) grow
// to their high-water mark in the first moves. Every session here is a
// whole new application (the pools and the scene files go with it), so a
// second session is as cold as the first: the warm-up is the first three
// moves of each game, and what a counted move still allocates is mostly a
// first use those moves did not reach (a colour-bomb pair's beams, a scene
// file not yet shown, a label beyond the pool's mark).
//
// Counters: "allocs/frame" (mean over the counted steps), "allocs/max" (the
// worst single step), "frames" (steps counted per iteration) and
// "allocFrames" (steps that allocated at all, per iteration).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "AllocationCounter.h"
#include "SimTool.h"
#include "level/LevelManager.h"

namespace {

const std::string kShipped = std::string(SUGARLOOM_ASSETS_DIR) + "/levels.txt";

// Counts each step's allocations through the session's frame source, which
// is asked once before every step. Steps are tallied per move and a move is
// kept or dropped as a whole (see BM_CascadeFrame).
struct StepCounter {
    struct Tally {
        long long frames = 0;
        long long allocations = 0;
        long long allocatingFrames = 0;
        long worst = 0;
    };
    bool counting = false;
    long last = 0;
    Tally move;
    Tally kept;

    int next() {
        const long now = allocationCount();
        if (counting) {
            const long spent = now - last;
            ++move.frames;
            move.allocations += spent;
            if (spent > 0) ++move.allocatingFrames;
            move.worst = std::max(move.worst, spent);
        }
        // Read again: the counter's own bookkeeping is not the step's.
        last = allocationCount();
        return 1;
    }

    void keep(bool yes) {
        if (yes) {
            kept.frames += move.frames;
            kept.allocations += move.allocations;
            kept.allocatingFrames += move.allocatingFrames;
            kept.worst = std::max(kept.worst, move.worst);
        }
        move = Tally{};
    }

    void report(benchmark::State& state) const {
        const double n = kept.frames > 0 ? static_cast<double>(kept.frames) : 1.0;
        const double runs = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        state.counters["allocs/frame"] = static_cast<double>(kept.allocations) / n;
        state.counters["allocs/max"] = static_cast<double>(kept.worst);
        state.counters["frames"] = static_cast<double>(kept.frames) / runs;
        state.counters["allocFrames"] = static_cast<double>(kept.allocatingFrames) / runs;
    }
};

// withScreens: the real scene files, atlases and effects; without, the
// board alone (its pieces, moves and rules, no effect files).
bool loadLevels(benchmark::State& state, LevelManager& levels, bool withScreens) {
    if (!levels.loadFromFile(kShipped)) {
        state.SkipWithError("the level file cannot be read");
        return false;
    }
    simtool::Session::setAssetsFolder(withScreens ? SUGARLOOM_ASSETS_DIR : "");
    return true;
}

bool startSession(benchmark::State& state, simtool::Session& session, StepCounter& counter) {
    session.setFrameSource([&counter](double) { return counter.next(); });
    if (session.load() && session.start()) return true;
    state.SkipWithError("the level cannot be played");
    return false;
}

// Whole moves of the greedy bot on one shipped level; the first three of
// each game warm the pools (pieces, effects, labels, action blocks) and are
// not counted. Each iteration is a new game with the next seed.
void BM_CascadeFrame(benchmark::State& state) {
    LevelManager levels;
    if (!loadLevels(state, levels, state.range(1) == 1)) return;
    const int number = static_cast<int>(state.range(0));
    StepCounter counter;
    unsigned seed = 1;
    for (auto _ : state) {
        std::ostringstream err;
        simtool::Session session(levels, number, seed++, 1.0f / 60.0f, 120.0f, err);
        if (!startSession(state, session, counter)) return;
        for (int i = 0; i < 3 && session.botMove(); ++i) {
        }
        // A move that ends the level is left out: the victory, bonus time
        // and result dialog are another screen's cost, not the cascade's.
        for (int i = 0; i < 4 && session.isIdle(); ++i) {
            counter.counting = true;
            const bool moved = session.botMove();
            counter.counting = false;
            counter.keep(moved && !session.isEnded());
            if (!moved) break;
        }
    }
    counter.report(state);
}
// Shipped levels 1 (7 x 7, four colours), 3 (9 x 9, paper layers) and 7
// (9 x 9, four colours, two targets); the second argument is 1 with the
// screens, 0 for the board alone.
void levelsAndScreens(benchmark::internal::Benchmark* b) {
    for (int screens : {0, 1})
        for (int level : {1, 3, 7})
            b->Args({level, screens});
}
BENCHMARK(BM_CascadeFrame)->Apply(levelsAndScreens)->Unit(benchmark::kMillisecond);

// A board waiting for the player: a second of steps at a time, the hint
// pulse every 3 s included.
void BM_WaitingFrame(benchmark::State& state) {
    LevelManager levels;
    if (!loadLevels(state, levels, state.range(1) == 1)) return;
    StepCounter counter;
    std::ostringstream err;
    simtool::Session session(levels, static_cast<int>(state.range(0)), 1, 1.0f / 60.0f, 120.0f,
                             err);
    if (!startSession(state, session, counter)) return;
    session.frames(240);  // the first hint, the first labels
    counter.counting = true;
    for (auto _ : state)
        session.frames(60);
    counter.counting = false;
    counter.keep(true);
    counter.report(state);
}
BENCHMARK(BM_WaitingFrame)->Apply(levelsAndScreens)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
