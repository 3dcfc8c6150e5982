// Heap allocations of whole game steps on shipped levels, headless, with the
// real scene files and effects: the board's cascades (the greedy bot's
// moves: touches, explosions, falls, settling) and a board waiting for the
// player. Every step is counted, from the start of one step to the start of
// the next.
//
// Warm-up: first uses are not a steady frame's cost. A scene file is parsed
// the first time it is shown, and the pools (pieces, effects, labels,
// colour-bomb beams, explosion lists, scheduler timers, action blocks) grow
// to their high-water mark in the first moves. So each benchmark first
// plays one whole game of its level with the bot, and counts only later
// games, each a new play scene on the same application (Session::replay),
// as a player playing the level again. While a level loads, the board tops
// the pools up past the busiest moment of the games before (half as many
// again), readies the effects a level of its colours may show and the
// specials any level makes, and gives the action lists room (see
// SpawnManager::reserveForLevel and engine::ActionPool::reserveToPeaks), so
// a counted game takes everything from the pools: what it still allocates is
// a game busier than that margin, or a steady cost. On levels 1, 3 and 7 in
// both modes nothing is left; a cascade deeper than one and a half times the
// earlier games' would make the few objects it lacks (pieces, effects,
// action blocks), once.
//
// Counters: "allocs/frame" (mean over the counted steps), "allocs/max" (the
// worst single step), "frames" (steps counted per iteration) and
// "allocFrames" (steps that allocated at all, per iteration).
//
// SUGARLOOM_ALLOC_STACKS=N prints, after each benchmark, the N call stacks
// that made the most of the counted allocations (see AllocationStacks.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "AllocationCounter.h"
#include "AllocationStacks.h"
#include "SimTool.h"
#include "level/LevelManager.h"
#include "scene/GameState.h"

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
        allocstacks::keep(yes);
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

// The warm-up: the bot plays the game on to its end (or kMaxMoves moves).
constexpr int kMaxMoves = 200;
void playOut(simtool::Session& session) {
    for (int i = 0; i < kMaxMoves && session.isIdle() && !GameState::_isEnded; ++i) {
        if (!session.botMove()) break;
    }
}

bool playAgain(benchmark::State& state, simtool::Session& session, unsigned seed) {
    if (session.replay(seed) && session.start()) return true;
    state.SkipWithError("the level cannot be played again");
    return false;
}

// Counting, and with SUGARLOOM_ALLOC_STACKS where the counted allocations
// come from.
void count(StepCounter& counter, bool on) {
    counter.counting = on;
    if (allocstacks::requestedFromEnvironment() > 0) allocstacks::record(on);
}
void reportStacks(const char* what, const benchmark::State& state) {
    const int top = allocstacks::requestedFromEnvironment();
    if (top <= 0) return;
    const std::string heading = std::string(what) + " level " + std::to_string(state.range(0)) +
                                (state.range(1) == 1 ? " with the screens" : " board alone");
    allocstacks::report(heading.c_str(), top);
    allocstacks::clear();
}

// Games played after the warm-up; fixed, so that how warm the counted games
// are does not depend on how fast the machine is.
constexpr int kGames = 6;
// Moves counted in each game, from its first.
constexpr int kCountedMoves = 8;

// Whole moves of the greedy bot on one shipped level, after one whole game
// of it. Each iteration is a new game with the next seed.
void BM_CascadeFrame(benchmark::State& state) {
    LevelManager levels;
    if (!loadLevels(state, levels, state.range(1) == 1)) return;
    const int number = static_cast<int>(state.range(0));
    StepCounter counter;
    std::ostringstream err;
    simtool::Session session(levels, number, 1, 1.0f / 60.0f, 120.0f, err);
    if (!startSession(state, session, counter)) return;
    playOut(session);
    unsigned seed = 2;
    for (auto _ : state) {
        if (!playAgain(state, session, seed++)) return;
        // A move that ends the level is left out, and so is anything after
        // it: the victory, bonus time (whose pauses look idle) and the result
        // dialog are another screen's cost, not the cascade's.
        for (int i = 0; i < kCountedMoves && session.isIdle() && !GameState::_isEnded; ++i) {
            count(counter, true);
            const bool moved = session.botMove();
            count(counter, false);
            counter.keep(moved && !GameState::_isEnded);
            if (!moved) break;
        }
    }
    counter.report(state);
    reportStacks("cascade", state);
}
// Shipped levels 1 (7 x 7, four colours), 3 (9 x 9, paper layers) and 7
// (9 x 9, four colours, two targets); the second argument is 1 with the
// screens, 0 for the board alone.
void levelsAndScreens(benchmark::internal::Benchmark* b) {
    for (int screens : {0, 1})
        for (int level : {1, 3, 7})
            b->Args({level, screens});
}
BENCHMARK(BM_CascadeFrame)
    ->Apply(levelsAndScreens)
    ->Iterations(kGames)
    ->Unit(benchmark::kMillisecond);

// A board waiting for the player, in a game after a whole one: a second of
// steps at a time, the hint pulse every 3 s included.
void BM_WaitingFrame(benchmark::State& state) {
    LevelManager levels;
    if (!loadLevels(state, levels, state.range(1) == 1)) return;
    StepCounter counter;
    std::ostringstream err;
    simtool::Session session(levels, static_cast<int>(state.range(0)), 1, 1.0f / 60.0f, 120.0f,
                             err);
    if (!startSession(state, session, counter)) return;
    playOut(session);
    if (!playAgain(state, session, 2)) return;
    session.frames(240);  // the first hint
    count(counter, true);
    for (auto _ : state)
        session.frames(60);
    count(counter, false);
    counter.keep(true);
    counter.report(state);
    reportStacks("waiting", state);
}
BENCHMARK(BM_WaitingFrame)->Apply(levelsAndScreens)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
