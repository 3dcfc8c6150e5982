// What one frame of the test scene costs on the desktop: the director's
// step, the tree walk into a draw queue, the check that tells an unchanged
// frame from a changed one, and drawing through Mesa's software GL in an
// offscreen window (a real GPU is far faster; the figure is for comparing
// changes). Counters report draw calls and quads per frame. The fixed step's
// share: the stepper alone, and a picture at 30, 60 and 144 Hz.
#include <benchmark/benchmark.h>

#include <chrono>

#include "OffscreenDesktop.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/desktop/FrameLoop.h"
#include "platform/desktop/TestScene.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Texture.h"

namespace {

using benchsupport::OffscreenDesktop;

// The run's one window with the test scene running on it.
OffscreenDesktop& startTestScene() {
    OffscreenDesktop& d = benchsupport::offscreenDesktop();
    d.scene.installTextMeasurer();
    benchsupport::fitDirectorToWindow(d);
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(platform::createTestScene());
    director->mainLoop(1.0f / 60.0f);
    return d;
}

OffscreenDesktop& desktop() {
    static OffscreenDesktop& d = startTestScene();
    return d;
}

engine::Scene* running() {
    return engine::Director::getInstance()->getRunningScene();
}

void BM_TestSceneStepAndQueue(benchmark::State& state) {
    OffscreenDesktop& d = desktop();
    if (!d.ok) return state.SkipWithError("no GL window");
    platform::RenderQueue queue;
    for (auto _ : state) {
        engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
        queue.clear();
        d.scene.draw(running(), queue);
        benchmark::DoNotOptimize(queue.quadCount());
    }
    state.counters["quads"] = static_cast<double>(queue.quadCount());
    state.counters["drawCalls"] = static_cast<double>(queue.drawCallCount());
}
BENCHMARK(BM_TestSceneStepAndQueue);

// The idle path: the frame is walked again and found equal to the last.
void BM_UnchangedFrameCheck(benchmark::State& state) {
    OffscreenDesktop& d = desktop();
    if (!d.ok) return state.SkipWithError("no GL window");
    platform::RenderQueue shown, next;
    d.scene.draw(running(), shown);
    for (auto _ : state) {
        next.clear();
        d.scene.draw(running(), next);
        benchmark::DoNotOptimize(next == shown);
    }
}
BENCHMARK(BM_UnchangedFrameCheck);

// The fixed step's own cost per picture: the clock's arithmetic alone.
void BM_FrameStepperPerPicture(benchmark::State& state) {
    platform::FrameStepper stepper;
    const double interval = 1.0 / static_cast<double>(state.range(0));
    long long steps = 0;
    for (auto _ : state) {
        steps += stepper.stepsFor(interval, false);
        benchmark::DoNotOptimize(steps);
    }
    state.counters["steps_per_picture"] =
        static_cast<double>(steps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameStepperPerPicture)->Arg(30)->Arg(60)->Arg(144);

// A picture at a render rate of Arg Hz through the fixed step: the steps due
// (none on most pictures at 144 Hz, two at 30 Hz), then the tree walk into a
// draw queue. Per picture; multiply by the rate for the cost of a second.
void BM_TestScenePictureWithFixedStep(benchmark::State& state) {
    OffscreenDesktop& d = desktop();
    if (!d.ok) return state.SkipWithError("no GL window");
    platform::FrameStepper stepper;
    const double interval = 1.0 / static_cast<double>(state.range(0));
    platform::RenderQueue queue;
    long long steps = 0;
    for (auto _ : state) {
        int due = stepper.stepsFor(interval, false);
        for (int i = 0; i < due; ++i)
            engine::Director::getInstance()->mainLoop(
                static_cast<float>(platform::FrameStepper::STEP));
        steps += due;
        queue.clear();
        d.scene.draw(running(), queue);
        benchmark::DoNotOptimize(queue.quadCount());
    }
    state.counters["steps_per_picture"] =
        static_cast<double>(steps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TestScenePictureWithFixedStep)->Arg(30)->Arg(60)->Arg(144);

void BM_TestSceneFrameDrawn(benchmark::State& state) {
    OffscreenDesktop& d = desktop();
    if (!d.ok) return state.SkipWithError("no GL window");
    platform::RenderQueue queue;
    for (auto _ : state) {
        engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
        queue.clear();
        d.scene.draw(running(), queue);
        d.renderer.render(queue, d.viewport, {0, 0, 0, 1});
        platform::gl().Finish();
    }
    state.counters["drawCalls"] = static_cast<double>(d.renderer.drawCalls());
}
BENCHMARK(BM_TestSceneFrameDrawn)->Unit(benchmark::kMillisecond);

// The per-pixel price of drawing plain quads with the blur's combined
// program, which reaches the standard shader's colour through a branch:
// two layers of candy-sized quads of the candy page over a 9 x 9 board and
// one small blurred quad, drawn in one call with the combined program (arg
// 1) or with the blur in a call of its own and the plain quads through the
// standard shader (arg 0). Drawing and waiting for Mesa's software GL only
// ("manual time").
void BM_PlainQuadsBesideABlurDrawn(benchmark::State& state) {
    OffscreenDesktop& d = desktop();
    if (!d.ok) return state.SkipWithError("no GL window");
    const platform::Texture* page = d.textures.get("images/img_candy.png");
    if (!page) return state.SkipWithError("no candy page");
    const platform::ShaderEffect blur{"effects/blur.fsh",
                                      {{"resolution.x", {88, 0, 0, 0}, 1},
                                       {"resolution.y", {88, 0, 0, 0}, 1},
                                       {"blurRadius", {2, 0, 0, 0}, 1},
                                       {"sampleNum", {3, 0, 0, 0}, 1}}};
    const float frame = 88.0f / static_cast<float>(page->width);
    const engine::Vec2 uv[4] = {{0, frame}, {frame, frame}, {0, 0}, {frame, 0}};
    platform::RenderQueue queue;
    auto square = [&](float x, float y, float size, const platform::ShaderEffect* effect) {
        const engine::Vec2 corners[4] = {
            {x, y}, {x + size, y}, {x, y + size}, {x + size, y + size}};
        queue.addQuad(page, corners, uv, {255, 255, 255, 255}, platform::BlendMode::NORMAL, effect);
    };
    square(0, 0, 8, &blur);
    for (int layer = 0; layer < 2; ++layer)
        for (int cell = 0; cell < 81; ++cell)
            square(20.0f + 76.0f * static_cast<float>(cell % 9) + 4.0f * static_cast<float>(layer),
                   300.0f + 76.0f * static_cast<float>(cell / 9), 80, nullptr);
    d.renderer.setCombinedEffects(state.range(0) == 1);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        d.renderer.render(queue, d.viewport, {0, 0, 0, 1});
        platform::gl().Finish();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    d.renderer.setCombinedEffects(true);
    state.counters["drawCalls"] = static_cast<double>(d.renderer.drawCalls());
}
BENCHMARK(BM_PlainQuadsBesideABlurDrawn)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
