/*
 * Prepares the window and GL renderer for drawing benchmarks and turns their raw totals into
 * per-frame counters. The constructor sets the environment and search path, opens the window, then
 * copies its sizes into the viewport handed to the scene renderer. A benchmark adds to a
 * FrameTally inside its loop and calls report() after it.
 */
#include "OffscreenDesktop.h"

#include <stdlib.h>
#include <time.h>

#include "engine/Director.h"
#include "engine/FileService.h"

namespace benchsupport {

std::string resolve(std::string_view name) {
    return engine::FileService::getInstance()->fullPathForFilename(name);
}

OffscreenDesktop::OffscreenDesktop() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Has to come before renderer.init(), whose callback reads files by name through this service.
    engine::FileService::getInstance()->setSearchPaths({SUGARLOOM_ASSETS_DIR});
    platform::WindowConfig config;
    config.vsync = false;
    // The && skips the renderer when the window fails to open, so ok needs both to succeed.
    ok = window.open(config) && renderer.init([](std::string_view name, std::string& out) {
        return engine::FileService::getInstance()->readText(name, out);
    });
    window.windowSize(viewport.windowWidth, viewport.windowHeight);
    window.drawableSize(viewport.drawableWidth, viewport.drawableHeight);
    scene.setViewport(viewport);
}

OffscreenDesktop& offscreenDesktop() {
    static OffscreenDesktop d;
    return d;
}

void fitDirectorToWindow(const OffscreenDesktop& desktop) {
    engine::Director::getInstance()->getView().setFrameSize(
        {static_cast<float>(desktop.viewport.drawableWidth),
         static_cast<float>(desktop.viewport.drawableHeight)});
}

double threadSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void FrameTally::addQueue(const platform::RenderQueue& queue) {
    drawCalls += static_cast<long long>(queue.drawCallCount());
    quads += static_cast<long long>(queue.quadCount());
}

void FrameTally::report(benchmark::State& state) const {
    // With no frames counted the divisor is 1, which avoids dividing by zero.
    const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / n;
    state.counters["drawCalls"] = static_cast<double>(drawCalls) / n;
    state.counters["quads"] = static_cast<double>(quads) / n;
    // Seconds to milliseconds per frame: 0.3 s over 150 frames gives 2.
    state.counters["cpu_ms/frame"] = cpuSeconds * 1000.0 / n;
}

}  // namespace benchsupport
