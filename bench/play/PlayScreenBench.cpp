// What one frame of the whole play screen costs on the desktop: the
// background, the board, the header with its target bar and the booster bar
// from the real scene files and atlases, stepped by the headless player and
// read into a draw queue by the desktop renderer in an offscreen window on
// Mesa. Two moments: a cascade that keeps running (the greedy bot's moves on
// a three-colour board) and a board waiting for the player.
//
// Arg 0 draws the whole screen, arg 1 the board alone (the play layer's
// other parts hidden while it is read), so the head-up display's share of
// draw calls and quads is the difference. Counters per frame: heap
// allocations of the step and the tree walk, draw calls, quads, and this
// thread's CPU time of one frame ("cpu_ms/frame"; Mesa's own threads are not
// in it). The "Drawn" variants also send the queue through GL and wait for
// it: Mesa's software GL, for comparing changes only (the whole screen, one
// counted move of the cascade: its pixels are slow).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "OffscreenDesktop.h"
#include "SimTool.h"
#include "board/Board.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "level/LevelManager.h"
#include "platform/gl/GlRenderer.h"
#include "scene/GamePlayScene.h"

namespace {

const std::string kShipped = std::string(SUGARLOOM_ASSETS_DIR) + "/levels.txt";
const std::string kFixtures = std::string(SUGARLOOM_TEST_DATA_DIR) + "/sim/levels.txt";

// Shipped level 3: 9 x 9, 30 moves, paper layers to clear.
constexpr int kNineByNine = 3;
// Fixture level 8: 9 x 9 in three colours, a target out of reach: nearly
// every move sets off a long cascade.
constexpr int kCascading = 8;

using benchsupport::offscreenDesktop;
using benchsupport::OffscreenDesktop;
using benchsupport::threadSeconds;

// What one benchmark adds up over its counted frames, and the costliest
// frame's draw calls. The iterations' own time also holds the set-up and the
// warming; cpu_ms/frame does not.
struct Tally : benchsupport::FrameTally {
    long long maxDrawCalls = 0;

    void report(benchmark::State& state) const {
        FrameTally::report(state);
        state.counters["maxDrawCalls"] = static_cast<double>(maxDrawCalls);
    }
};

// A session on the real screens whose every picture is also read into a
// draw queue (and drawn through GL when `drawn`). With boardAlone the play
// layer's children other than the board are hidden while it is read.
class ScreenRun {
public:
    ScreenRun(const LevelManager& levels, int number, unsigned seed, bool boardAlone, bool drawn,
              bool batched = true)
        : session(levels, number, seed, 1.0f / 60.0f, 120.0f, err),
          boardAlone(boardAlone),
          drawn(drawn),
          batched(batched) {}

    bool start(Tally& tally) {
        OffscreenDesktop& d = offscreenDesktop();
        // The session's start-up set the engine's measurer; labels lay out by
        // the sizes the desktop draws, as in the window.
        d.scene.installTextMeasurer();
        benchsupport::fitDirectorToWindow(d);
        if (!session.load()) return false;
        // Each picture: the previous step's tree read into the queue, then
        // the next step.
        session.setFrameSource([this, &tally](double) {
            picture(tally);
            return 1;
        });
        counting = false;
        tallied = &tally;
        return session.start();
    }

    // Counting starts (true) or stops: the set-up and the warming are left
    // out.
    void count(bool on) {
        if (on && !counting) since = threadSeconds();
        if (!on && counting) tallied->cpuSeconds += threadSeconds() - since;
        counting = on;
    }
    simtool::Session& get() { return session; }

private:
    void picture(Tally& tally) {
        OffscreenDesktop& d = offscreenDesktop();
        const long long before = allocationCount();
        std::vector<engine::Node*> hidden;
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (boardAlone) hideAllButBoard(hidden);
        queue.clear();
        d.scene.setBatching(batched);
        d.scene.draw(running, queue);
        d.scene.setBatching(true);
        for (engine::Node* node : hidden)
            node->setVisible(true);
        // Through GL only while counting: Mesa's software pixels are slow.
        if (drawn && counting) {
            d.renderer.render(queue, d.viewport, {0, 0, 0, 1});
            platform::gl().Finish();
        }
        if (!counting) return;
        // The hiding's own list is the benchmark's, not the frame's.
        tally.allocations += allocationCount() - before - (boardAlone ? hiddenAllocations : 0);
        tally.addQueue(queue);
        tally.maxDrawCalls =
            std::max(tally.maxDrawCalls, static_cast<long long>(queue.drawCallCount()));
        ++tally.frames;
    }

    void hideAllButBoard(std::vector<engine::Node*>& hidden) {
        const long long before = allocationCount();
        // The play layer holds the board in a holder node of its layout.
        Board* board = session.getBoard();
        engine::Node* holder = board ? board->getParent() : nullptr;
        engine::Node* layer = holder ? holder->getParent() : nullptr;
        if (layer) {
            hidden.reserve(layer->getChildren().size());
            for (engine::Node* child : layer->getChildren()) {
                if (child == holder || !child->isVisible()) continue;
                child->setVisible(false);
                hidden.push_back(child);
            }
        }
        hiddenAllocations = allocationCount() - before;
    }

    std::ostringstream err;
    simtool::Session session;
    bool boardAlone;
    bool drawn;
    bool batched;
    bool counting = false;
    Tally* tallied = nullptr;
    double since = 0.0;
    long long hiddenAllocations = 0;
    platform::RenderQueue queue;
};

bool loadLevels(benchmark::State& state, LevelManager& levels, const std::string& file) {
    if (!offscreenDesktop().ok) {
        state.SkipWithError("no GL window");
        return false;
    }
    if (!levels.loadFromFile(file)) {
        state.SkipWithError("the level file cannot be read");
        return false;
    }
    simtool::Session::setAssetsFolder(SUGARLOOM_ASSETS_DIR);
    return true;
}

// Whole moves on a warmed-up board: the swap's touches, the cascade and the
// settling, every frame of them counted. A level that ends is played again
// with the next seed.
void cascade(benchmark::State& state, bool drawn) {
    LevelManager levels;
    if (!loadLevels(state, levels, kFixtures)) return;
    Tally tally;
    unsigned seed = 1;
    for (auto _ : state) {
        ScreenRun run(levels, kCascading, seed++, state.range(0) == 1, drawn);
        if (!run.start(tally)) {
            state.SkipWithError("the level cannot be played");
            return;
        }
        // Warm the pools: the first cascades make the pieces, effects and
        // labels that later ones reuse.
        for (int i = 0; i < 3 && run.get().botMove(); ++i) {
        }
        run.count(true);
        for (int i = 0; i < (drawn ? 1 : 3) && run.get().isIdle() && run.get().botMove(); ++i) {
        }
        run.count(false);
    }
    tally.report(state);
}

void BM_PlayScreenCascadeFrame(benchmark::State& state) {
    cascade(state, false);
}
BENCHMARK(BM_PlayScreenCascadeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlayScreenCascadeFrameDrawn(benchmark::State& state) {
    cascade(state, true);
}
BENCHMARK(BM_PlayScreenCascadeFrameDrawn)->Arg(0)->Unit(benchmark::kMillisecond);

// Draw calls over a steady cascade on shipped levels, with the queue
// batched as the game draws it (arg 2 = 1) and as the tree walk leaves it
// (0): "maxDrawCalls" is the costliest frame, "drawCalls" the mean. Args:
// the level, the whole screen (0) or the board alone (1), batching. Every
// frame of five bot moves after three warming ones, the level played again
// with the next seed when it ends. Registered for every level of the shipped
// level file (see main), batched; a few levels also unbatched, for the
// batching's share. Board-wide flourishes (level 6 sets them off) blur the
// pieces under plain effects. BM_CascadeDrawCallsLong samples longer, for
// the rare frames: 25 moves on each of six seeds, batched.
void cascadeDrawCalls(benchmark::State& state, int moves) {
    LevelManager levels;
    if (!loadLevels(state, levels, kShipped)) return;
    Tally tally;
    unsigned seed = 1;
    for (auto _ : state) {
        ScreenRun run(levels, static_cast<int>(state.range(0)), seed++, state.range(1) == 1, false,
                      state.range(2) == 1);
        if (!run.start(tally)) {
            state.SkipWithError("the level cannot be played");
            return;
        }
        for (int i = 0; i < 3 && run.get().botMove(); ++i) {
        }
        run.count(true);
        for (int i = 0; i < moves && run.get().isIdle() && run.get().botMove(); ++i) {
        }
        run.count(false);
    }
    tally.report(state);
}

void BM_CascadeDrawCalls(benchmark::State& state) {
    cascadeDrawCalls(state, 5);
}

void BM_CascadeDrawCallsLong(benchmark::State& state) {
    cascadeDrawCalls(state, 25);
}

void registerCascadeDrawCalls() {
    LevelManager levels;
    const int count = levels.loadFromFile(kShipped) ? levels.getLevelCount() : 0;
    auto add = [](int level, int boardAlone, int batched) {
        benchmark::RegisterBenchmark("BM_CascadeDrawCalls", BM_CascadeDrawCalls)
            ->Args({level, boardAlone, batched})
            ->ArgNames({"level", "boardAlone", "batched"})
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    };
    for (int level = 1; level <= count; ++level)
        for (int boardAlone : {0, 1})
            add(level, boardAlone, 1);
    for (int level : {5, 6, 14, 17})
        for (int boardAlone : {0, 1})
            add(level, boardAlone, 0);
    for (int level = 1; level <= count; ++level)
        for (int boardAlone : {0, 1})
            benchmark::RegisterBenchmark("BM_CascadeDrawCallsLong", BM_CascadeDrawCallsLong)
                ->Args({level, boardAlone, 1})
                ->ArgNames({"level", "boardAlone", "batched"})
                ->Iterations(6)
                ->Unit(benchmark::kMillisecond);
}

// Frames of the whole screen while a board-wide flourish blurs every piece,
// drawn through Mesa's software GL: the blur combined into one program with
// the plain quads around it (arg 1, as the game draws) or each shader in
// calls of its own (arg 0). The time is that of drawing and waiting for GL
// alone ("manual time"); a flourish starts again whenever the last is over.
void BM_PlayScreenFlourishFrameDrawn(benchmark::State& state) {
    LevelManager levels;
    if (!loadLevels(state, levels, kShipped)) return;
    Tally tally;
    ScreenRun run(levels, kNineByNine, 1, false, false);
    if (!run.start(tally)) {
        state.SkipWithError("the level cannot be played");
        return;
    }
    run.get().frames(60);
    OffscreenDesktop& d = offscreenDesktop();
    d.renderer.setCombinedEffects(state.range(0) == 1);
    platform::RenderQueue queue;
    long long calls = 0;
    for (auto _ : state) {
        for (int tries = 0; tries < 3; ++tries) {
            run.get().frames(1);
            queue.clear();
            d.scene.draw(engine::Director::getInstance()->getRunningScene(), queue);
            if (!queue.effects().empty()) break;
            run.get().getBoard()->playSelfAnimation(BOARD_ANIM_BIGCROSS);
        }
        const auto start = std::chrono::steady_clock::now();
        d.renderer.render(queue, d.viewport, {0, 0, 0, 1});
        platform::gl().Finish();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        calls += static_cast<long long>(d.renderer.drawCalls());
    }
    d.renderer.setCombinedEffects(true);
    state.counters["drawCalls"] =
        static_cast<double>(calls) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_PlayScreenFlourishFrameDrawn)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A board waiting for the player: a second of frames at a time, the hint
// pulse every 3 s included.
void idle(benchmark::State& state, bool drawn) {
    LevelManager levels;
    if (!loadLevels(state, levels, kShipped)) return;
    Tally tally;
    ScreenRun run(levels, kNineByNine, 1, state.range(0) == 1, drawn);
    if (!run.start(tally)) {
        state.SkipWithError("the level cannot be played");
        return;
    }
    // The first pictures bring the textures and texts in.
    run.get().frames(60);
    run.count(true);
    for (auto _ : state)
        run.get().frames(60);
    run.count(false);
    tally.report(state);
}

void BM_PlayScreenIdleFrame(benchmark::State& state) {
    idle(state, false);
}
BENCHMARK(BM_PlayScreenIdleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlayScreenIdleFrameDrawn(benchmark::State& state) {
    idle(state, true);
}
BENCHMARK(BM_PlayScreenIdleFrameDrawn)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    registerCascadeDrawCalls();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
