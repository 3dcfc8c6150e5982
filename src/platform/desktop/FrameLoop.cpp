#include "platform/desktop/FrameLoop.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace platform {

FrameLoop::FrameLoop(Window& window, GlRenderer& renderer, FrameClient& client)
    : _window(window), _renderer(renderer), _client(client) {
    refreshViewport();
}

void FrameLoop::refreshViewport() {
    Viewport v = _viewport;
    v.design = _client.designSize();
    _window.windowSize(v.windowWidth, v.windowHeight);
    _window.drawableSize(v.drawableWidth, v.drawableHeight);
    bool changed =
        v.windowWidth != _viewport.windowWidth || v.windowHeight != _viewport.windowHeight ||
        v.drawableWidth != _viewport.drawableWidth || v.drawableHeight != _viewport.drawableHeight;
    _viewport = v;
    if (changed || !_told) {
        _dirty = true;
        _told = true;
        _client.viewportChanged(_viewport);
    }
}

bool FrameLoop::pumpEvents(const LoopConfig& config, bool mayWait) {
    _events.clear();
    SDL_Event event;
    bool got = false;
    if (mayWait) {
        // Idle or in the background: sleep until something happens.
        ++_stats.idleWaits;
        if (SDL_WaitEventTimeout(&event, config.idleWaitMs)) {
            _translator.translate(event, _viewport, _events);
            got = true;
        }
    }
    while (SDL_PollEvent(&event)) {
        _translator.translate(event, _viewport, _events);
        got = true;
    }
    bool input = false;
    for (const InputEvent& e : _events) {
        switch (e.kind) {
            case InputEvent::QUIT:
                _quit = true;
                break;
            case InputEvent::TOGGLE_FULLSCREEN:
                _window.toggleFullscreen();
                refreshViewport();
                _dirty = true;
                if (onFullscreenChanged) onFullscreenChanged(_window.isFullscreen());
                break;
            case InputEvent::RESIZED:
                refreshViewport();
                break;
            case InputEvent::EXPOSED:
                _dirty = true;
                break;
            default:
                _client.handleInput(e);
                input = true;
                break;
        }
    }
    return got && input;
}

bool FrameLoop::runFrame(const LoopConfig& config) {
    if (_quit) return false;
    // The game may change its design area at any time (at launch, usually).
    if (!(_client.designSize() == _viewport.design)) refreshViewport();
    bool background = _translator.isInBackground();
    bool input = pumpEvents(config, config.realtime && (_idle || background));
    if (_quit) return false;

    // Time
    std::uint64_t now = SDL_GetTicks64();
    float dt = config.step;
    if (!config.fixedStep) {
        dt = _lastTicks == 0 ? config.step : static_cast<float>(now - _lastTicks) / 1000.0f;
        dt = std::clamp(dt, 0.0f, config.maxStep);
    }
    _lastTicks = now;
    ++_stats.frames;
    background = _translator.isInBackground();
    if (!background) _client.advance(dt);

    // Picture: drawn only when it differs from what is on screen.
    RenderQueue& next = _queues[1 - _shown];
    next.clear();
    _client.draw(next);
    bool last = config.frameLimit != 0 && _stats.frames >= config.frameLimit;
    bool changed = _dirty || last || !(next == _queues[_shown]);
    if (changed && !background) {
        _renderer.render(next, _viewport, config.clearColor);
        _stats.lastDrawCalls = _renderer.drawCalls();
        _stats.lastQuads = next.quadCount();
        _shown = 1 - _shown;
        _dirty = false;
        ++_stats.rendered;
        // Screenshots read the back buffer, so the final frame stays there.
        if (!last) _window.swap();
    }
    _idle = !changed && !input && !_client.isAnimating();

    // Pacing: a drawn frame with vsync waited in swap already.
    if (config.realtime && config.framesPerSecond > 0 && !_idle && !background &&
        !(changed && _window.hasVsync())) {
        std::uint64_t frameMs = 1000u / static_cast<unsigned>(config.framesPerSecond);
        std::uint64_t spent = SDL_GetTicks64() - now;
        if (spent < frameMs) SDL_Delay(static_cast<Uint32>(frameMs - spent));
    }
    if (_client.wantsToQuit()) _quit = true;
    return !_quit && !last;
}

void FrameLoop::run(const LoopConfig& config) {
    while (runFrame(config)) {
    }
}

std::vector<std::uint8_t> FrameLoop::readFrame() const {
    return _renderer.readPixels(_viewport.drawableWidth, _viewport.drawableHeight);
}

}  // namespace platform
