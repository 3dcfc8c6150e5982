// The headless player under load: how many moves a second the greedy bot
// plays on a 9 x 9 level and over every shipped level (the speed of level
// validation), the heap allocations of one frame while a cascade runs on
// a warmed-up board, and the floating score labels' second on screen, the
// stock actions beside the board's own single action.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "AllocationCounter.h"
#include "SimTool.h"
#include "board/Board.h"
#include "candy/ScoreLabelRise.h"
#include "candy/SpawnManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FileService.h"
#include "engine/Scene.h"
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

// A cascade's worth of score labels (30) through their whole second: from
// the pool, rise one cell, fade over the second half, back to the pool. Arg 0 runs the stock
// actions (a spawn of a move and a delayed fade, then a call-back), 1 the board's own action; items
// are label steps.
void BM_ScoreLabelSecond(benchmark::State& state) {
    const bool own = state.range(0) == 1;
    // The game's font: labels come from the pool and go back to it.
    engine::FileService::getInstance()->addSearchPath(SUGARLOOM_ASSETS_DIR);
    SpawnManager* spawner = SpawnManager::getInstance();
    engine::Scene* scene = engine::Scene::create();
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(scene);
    director->mainLoop(0.0f);
    constexpr int kLabels = 30;
    long steps = 0;
    for (auto _ : state) {
        for (int i = 0; i < kLabels; ++i) {
            engine::Node* label = spawner->spawnScoreLabel(50 + 10 * i, CandyColor(1 + i % 6));
            label->setPosition(engine::Vec2(10.0f * static_cast<float>(i), -200.0f));
            scene->addChild(label);
            const engine::Vec2 rise(0.0f, 78.5f);
            if (own) {
                label->runAction(ScoreLabelRise::create(1.0f, rise, 0.5f, 0.5f));
            } else {
                label->runAction(engine::Sequence::create(
                    {engine::Spawn::create(
                         {engine::MoveBy::create(1.0f, rise),
                          engine::Sequence::create(
                              {engine::DelayTime::create(0.5f), engine::FadeOut::create(0.5f)})}),
                     engine::CallFuncN::create([spawner](engine::Node* n) {
                         engine::RefPtr<engine::Node> keep(n);
                         n->removeFromParent();
                         spawner->returnScoreLabel(n);
                     })}));
            }
        }
        for (int frame = 0; frame < 60; ++frame)
            director->mainLoop(1.0f / 60.0f);
        steps += 60L * kLabels;
    }
    state.SetItemsProcessed(steps);
    engine::Director::resetInstance();
    SpawnManager::resetInstance();
    engine::AutoreleasePool::resetInstance();
    engine::FileService::resetInstance();
}
BENCHMARK(BM_ScoreLabelSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
