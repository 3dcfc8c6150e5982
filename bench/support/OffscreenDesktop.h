#pragma once
// What the benchmarks that draw share: one offscreen window with its GL
// context, caches and scene renderer for the whole run, this thread's CPU
// clock, and the per-frame tally they report.
//
// offscreenDesktop() opens the window on first use (SDL's offscreen video and
// dummy audio drivers, no vsync, the shipped assets as the only search path
// so the shaders load); `ok` says whether it opened. The caches resolve names
// through the file service current at the time, so a benchmark may set its
// own search paths afterwards. The text measurer is not installed here: a
// game start-up sets its own, so each benchmark installs the desktop's after
// its own start-up.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "platform/desktop/TextRenderer.h"
#include "platform/desktop/Window.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/RenderQueue.h"
#include "platform/gl/SceneRenderer.h"
#include "platform/gl/Texture.h"

namespace benchsupport {

// A name as the file service finds it (empty when it does not).
std::string resolve(std::string_view name);

struct OffscreenDesktop {
    OffscreenDesktop();
    platform::Window window;
    platform::GlRenderer renderer;
    platform::TextureCache textures{resolve};
    platform::TextRenderer text{resolve};
    platform::SceneRenderer scene{textures, text};
    platform::Viewport viewport;
    bool ok = false;
};

// The run's one desktop, opened by the first call.
OffscreenDesktop& offscreenDesktop();

// The director's view sized to the window's drawable area, as the window
// program sizes it.
void fitDirectorToWindow(const OffscreenDesktop& desktop);

// This thread's CPU time in seconds: Mesa's own threads are not in it.
double threadSeconds();

// What one benchmark adds up over its counted frames.
struct FrameTally {
    long long frames = 0;
    long long allocations = 0;
    long long drawCalls = 0;
    long long quads = 0;
    double cpuSeconds = 0.0;

    // One counted frame's queue: its draw calls and quads.
    void addQueue(const platform::RenderQueue& queue);
    // "allocs/frame", "drawCalls", "quads" and "cpu_ms/frame", each per
    // counted frame (zero frames report zeros).
    void report(benchmark::State& state) const;
};

}  // namespace benchsupport
