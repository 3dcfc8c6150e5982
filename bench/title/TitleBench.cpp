// What one frame of the title screen costs on the desktop: the background,
// logo, twinkles and play button of its scene file on their looping
// timeline, and the mascot's skeleton playing "start", stepped by the
// Director and read into a draw queue by the desktop renderer in an
// offscreen window on Mesa.
//
// BM_TitleFrame is the whole screen; BM_TitleMascotFrame is the mascot
// alone (its pose stepped and its quads read), the part of the frame that
// animates every bone. Counters per frame: heap allocations of the step and
// the tree walk, draw calls, quads, and this thread's CPU time of one frame
// ("cpu_ms/frame"; Mesa's own threads are not in it). The "Drawn" variant
// also sends the queue through GL and waits for it: Mesa's software GL, for
// comparing changes only.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "OffscreenDesktop.h"
#include "app/StartScene.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SkeletonAnimation.h"
#include "platform/gl/GlRenderer.h"

namespace {

using benchsupport::offscreenDesktop;
using benchsupport::OffscreenDesktop;
using benchsupport::threadSeconds;
using Tally = benchsupport::FrameTally;

// The title running on a fresh Director over the window's canvas; a
// second's worth of frames first, so caches and textures are warm.
engine::Scene* startTitle() {
    OffscreenDesktop& d = offscreenDesktop();
    d.scene.installTextMeasurer();
    engine::Director* director = engine::Director::getInstance();
    director->getView().setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::EXACT_FIT);
    benchsupport::fitDirectorToWindow(d);
    director->setAnimationInterval(1.0f / 60.0f);
    director->runWithScene(StartScene::createScene());
    platform::RenderQueue queue;
    for (int i = 0; i < 60; ++i) {
        director->mainLoop(1.0f / 60.0f);
        queue.clear();
        d.scene.draw(director->getRunningScene(), queue);
    }
    return director->getRunningScene();
}

void stopTitle() {
    engine::Director::resetInstance();
    engine::AutoreleasePool::getInstance()->clear();
}

void titleFrames(benchmark::State& state, bool drawn) {
    OffscreenDesktop& d = offscreenDesktop();
    if (!d.ok) {
        state.SkipWithError("no offscreen window");
        return;
    }
    startTitle();
    engine::Director* director = engine::Director::getInstance();
    platform::RenderQueue queue;
    Tally tally;
    for (auto _ : state) {
        const double since = threadSeconds();
        const long long before = allocationCount();
        director->mainLoop(1.0f / 60.0f);
        queue.clear();
        d.scene.draw(director->getRunningScene(), queue);
        tally.allocations += allocationCount() - before;
        if (drawn) {
            d.renderer.render(queue, d.viewport, {0, 0, 0, 1});
            platform::gl().Finish();
        }
        tally.cpuSeconds += threadSeconds() - since;
        tally.addQueue(queue);
        ++tally.frames;
    }
    tally.report(state);
    stopTitle();
}

void BM_TitleFrame(benchmark::State& state) {
    titleFrames(state, false);
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);

void BM_TitleFrameDrawn(benchmark::State& state) {
    titleFrames(state, true);
}
BENCHMARK(BM_TitleFrameDrawn)->Unit(benchmark::kMillisecond);

// The mascot alone: every bone posed from its tracks, every slot's quad
// made and read by the renderer.
void BM_TitleMascotFrame(benchmark::State& state) {
    OffscreenDesktop& d = offscreenDesktop();
    if (!d.ok) {
        state.SkipWithError("no offscreen window");
        return;
    }
    engine::Scene* title = startTitle();
    engine::SkeletonAnimation* mascot = nullptr;
    if (auto* layer = dynamic_cast<StartScene*>(title->getChildren().front()))
        mascot = layer->getMascot();
    if (!mascot) {
        state.SkipWithError("the title has no mascot");
        stopTitle();
        return;
    }
    platform::RenderQueue queue;
    Tally tally;
    for (auto _ : state) {
        const double since = threadSeconds();
        const long long before = allocationCount();
        mascot->step(1.0f / 60.0f);
        queue.clear();
        d.scene.draw(mascot, queue);
        tally.allocations += allocationCount() - before;
        tally.cpuSeconds += threadSeconds() - since;
        tally.addQueue(queue);
        ++tally.frames;
    }
    tally.report(state);
    state.counters["bones"] = static_cast<double>(mascot->getData().bones.size());
    stopTitle();
}
BENCHMARK(BM_TitleMascotFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
