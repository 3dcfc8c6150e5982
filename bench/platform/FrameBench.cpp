// What one frame costs on the desktop: building the draw queue, telling an
// unchanged frame from a changed one, and drawing through Mesa's software
// GL in an offscreen window (a real GPU is far faster; the figure is for
// comparing changes). Counters report draw calls and quads per frame.
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/TestCard.h"
#include "platform/desktop/TextRenderer.h"
#include "platform/desktop/Texture.h"
#include "platform/desktop/Window.h"

namespace {

struct Desktop {
    Desktop() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        platform::WindowConfig config;
        config.vsync = false;
        ok = window.open(config) && renderer.init({});
        window.windowSize(viewport.windowWidth, viewport.windowHeight);
        window.drawableSize(viewport.drawableWidth, viewport.drawableHeight);
    }
    platform::Window window;
    platform::GlRenderer renderer;
    platform::TextureCache textures;
    platform::TextRenderer text;
    platform::Viewport viewport;
    bool ok = false;
};

Desktop& desktop() {
    static Desktop d;
    return d;
}

void BM_TestCardQueue(benchmark::State& state) {
    Desktop& d = desktop();
    if (!d.ok) return state.SkipWithError("no GL window");
    platform::TestCard card(d.textures, d.text);
    platform::RenderQueue queue;
    for (auto _ : state) {
        queue.clear();
        card.advance(1.0f / 60.0f);
        card.draw(queue);
        benchmark::DoNotOptimize(queue.quadCount());
    }
    state.counters["quads"] = static_cast<double>(queue.quadCount());
    state.counters["drawCalls"] = static_cast<double>(queue.drawCallCount());
}
BENCHMARK(BM_TestCardQueue);

// The idle path: the frame is built and found equal to the one on screen.
void BM_UnchangedFrameCheck(benchmark::State& state) {
    Desktop& d = desktop();
    if (!d.ok) return state.SkipWithError("no GL window");
    platform::TestCard card(d.textures, d.text);
    platform::RenderQueue shown, next;
    card.draw(shown);
    for (auto _ : state) {
        next.clear();
        card.draw(next);
        benchmark::DoNotOptimize(next == shown);
    }
}
BENCHMARK(BM_UnchangedFrameCheck);

void BM_TestCardDraw(benchmark::State& state) {
    Desktop& d = desktop();
    if (!d.ok) return state.SkipWithError("no GL window");
    platform::TestCard card(d.textures, d.text);
    platform::RenderQueue queue;
    for (auto _ : state) {
        queue.clear();
        card.advance(1.0f / 60.0f);
        card.draw(queue);
        d.renderer.render(queue, d.viewport, {0, 0, 0, 1});
        platform::gl().Finish();
    }
    state.counters["drawCalls"] = static_cast<double>(d.renderer.drawCalls());
}
BENCHMARK(BM_TestCardDraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
