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
#include <stdlib.h>
#include <time.h>

#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "app/StartScene.h"
#include "engine/Director.h"
#include "engine/FileService.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SkeletonAnimation.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/TextRenderer.h"
#include "platform/desktop/Texture.h"
#include "platform/desktop/Window.h"

namespace {

std::string resolve(std::string_view name) {
    return engine::FileService::getInstance()->fullPathForFilename(name);
}

// One window and GL context for the whole run.
struct Desktop {
    Desktop() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::FileService::getInstance()->setSearchPaths({SUGARLOOM_ASSETS_DIR "/"});
        platform::WindowConfig config;
        config.vsync = false;
        ok = window.open(config) && renderer.init([](std::string_view name, std::string& out) {
            return engine::FileService::getInstance()->readText(name, out);
        });
        window.windowSize(viewport.windowWidth, viewport.windowHeight);
        window.drawableSize(viewport.drawableWidth, viewport.drawableHeight);
        scene.setViewport(viewport);
        scene.installTextMeasurer();
    }
    platform::Window window;
    platform::GlRenderer renderer;
    platform::TextureCache textures{resolve};
    platform::TextRenderer text{resolve};
    platform::SceneRenderer scene{textures, text};
    platform::Viewport viewport;
    bool ok = false;
};

Desktop& desktop() {
    static Desktop d;
    return d;
}

double threadSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Tally {
    long long frames = 0, allocations = 0, drawCalls = 0, quads = 0;
    double cpuSeconds = 0.0;

    void report(benchmark::State& state) const {
        const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
        state.counters["allocs/frame"] = static_cast<double>(allocations) / n;
        state.counters["drawCalls"] = static_cast<double>(drawCalls) / n;
        state.counters["quads"] = static_cast<double>(quads) / n;
        state.counters["cpu_ms/frame"] = cpuSeconds * 1000.0 / n;
    }
};

// The title running on a fresh Director over the window's canvas; a
// second's worth of frames first, so caches and textures are warm.
engine::Scene* startTitle() {
    Desktop& d = desktop();
    engine::Director* director = engine::Director::getInstance();
    director->getView().setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::EXACT_FIT);
    director->getView().setFrameSize({static_cast<float>(d.viewport.drawableWidth),
                                      static_cast<float>(d.viewport.drawableHeight)});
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
    Desktop& d = desktop();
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
        tally.drawCalls += static_cast<long long>(queue.drawCallCount());
        tally.quads += static_cast<long long>(queue.quadCount());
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
    Desktop& d = desktop();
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
        tally.drawCalls += static_cast<long long>(queue.drawCallCount());
        tally.quads += static_cast<long long>(queue.quadCount());
        ++tally.frames;
    }
    tally.report(state);
    state.counters["bones"] = static_cast<double>(mascot->getData().bones.size());
    stopTitle();
}
BENCHMARK(BM_TitleMascotFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
