// What one frame of the level map costs on the desktop: the four pieces with
// their buttons and decorations, the lock cloud, the indicator and the
// header, from the shipped scene files and atlases, in a headless game of
// 200 levels with the top level at 60, read into a draw queue by the
// desktop renderer in an offscreen window on Mesa.
//
// Two moments: the map at rest (the pulse, the bob and the decorations
// still move), and the map scrolling (a wheel notch every tenth frame, up
// and then back down, so pieces are lifted and dropped on the way).
// Counters per frame: heap allocations of the step and the tree walk, draw
// calls, quads, and this thread's CPU time of one frame ("cpu_ms/frame").
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "OffscreenDesktop.h"
#include "app/GameApplication.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/Scene.h"
#include "meta/GameData.h"
#include "meta/LevelSelectScene.h"
#include "platform/gl/RenderQueue.h"
#include "support/PlainLevels.h"

namespace {

using benchsupport::offscreenDesktop;
using benchsupport::OffscreenDesktop;
using benchsupport::threadSeconds;

// The game with the map running, torn down with it.
class MapRun {
public:
    bool start() {
        OffscreenDesktop& d = offscreenDesktop();
        engine::AudioEngine::setInstance(nullptr);
        engine::FileService::getInstance()->setSearchPaths({SUGARLOOM_ASSETS_DIR "/"});
        GameApplication::Options options;
        options.headless = true;
        options.silentAudio = true;
        options.levelReader = testsupport::readerOf(testsupport::plainLevelFile(200));
        app = std::make_unique<GameApplication>(std::move(options));
        if (!app->launch()) return false;
        d.scene.installTextMeasurer();
        benchsupport::fitDirectorToWindow(d);
        engine::KeyValueStore::getInstance()->setIntegerForKey("toplevel", 60);
        GameData::resetInstance();
        GameData::getInstance()->setTodayAdsClick(LevelSelectScene::DAILY_REWARD_KIND);
        GameData::getInstance()->setRateAbsDays();
        engine::Scene* scene = LevelSelectScene::createScene();
        if (!scene) return false;
        engine::Director::getInstance()->runWithScene(scene);
        for (int i = 0; i < 120; ++i)
            frame(false);
        return true;
    }
    ~MapRun() {
        app.reset();
        engine::Director::resetInstance();
        engine::AudioEngine::setInstance(nullptr);
    }

    // One step and one picture; counted ones add to the tallies.
    void frame(bool counted) {
        const long long before = allocationCount();
        const double since = threadSeconds();
        engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
        queue.clear();
        offscreenDesktop().scene.draw(engine::Director::getInstance()->getRunningScene(), queue);
        if (!counted) return;
        tally.cpuSeconds += threadSeconds() - since;
        tally.allocations += allocationCount() - before;
        tally.addQueue(queue);
        ++tally.frames;
    }

    void report(benchmark::State& state) const { tally.report(state); }

    benchsupport::FrameTally tally;

private:
    std::unique_ptr<GameApplication> app;
    platform::RenderQueue queue;
};

void BM_MapFrameAtRest(benchmark::State& state) {
    if (!offscreenDesktop().ok) return state.SkipWithError("no GL window");
    MapRun run;
    if (!run.start()) return state.SkipWithError("the map cannot be built");
    for (auto _ : state)
        run.frame(true);
    run.report(state);
}
BENCHMARK(BM_MapFrameAtRest)->Unit(benchmark::kMillisecond);

void BM_MapFrameScrolling(benchmark::State& state) {
    if (!offscreenDesktop().ok) return state.SkipWithError("no GL window");
    MapRun run;
    if (!run.start()) return state.SkipWithError("the map cannot be built");
    engine::EventDispatcher* input = engine::Director::getInstance()->getEventDispatcher();
    long long step = 0;
    for (auto _ : state) {
        // Sixty notches up, sixty down, over and over.
        if (step % 10 == 0) input->dispatchScroll({360, 640}, (step / 600) % 2 == 0 ? 1.0f : -1.0f);
        ++step;
        run.frame(true);
    }
    run.report(state);
}
BENCHMARK(BM_MapFrameScrolling)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
