#include "platform/desktop/FrameLoop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// The largest share of the window an ambient animation changes.
constexpr double kAmbientShare = 0.25;

}  // namespace

FrameLoop::FrameLoop(Window& window, GlRenderer& renderer, FrameClient& client)
    : _window(window),
      _renderer(renderer),
      _client(client),
      _presenter(Presenter::forWindow(window)) {
    refreshViewport();
    // Where the window system has no events to wait on, SDL's wait looks for
    // them every millisecond: a thousand wake-ups a second for nothing, as
    // nothing but the program itself can post an event there.
    const char* driver = SDL_GetCurrentVideoDriver();
    _eventsWake =
        !driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0);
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
        _presenter.forget();
        _told = true;
        _client.viewportChanged(_viewport);
    }
}

// Stepping

int FrameStepper::stepsFor(double elapsed, bool slept, double sleepAsked) {
    if (!slept) return _clock.advance(elapsed, true);
    // The wait may overrun a little; past the sleep and a stall's worth,
    // the machine was away, not asleep on purpose.
    double most = std::max(0.0, sleepAsked) + _clock.maxSteps() * STEP;
    return _clock.advance(std::min(elapsed, most), false);
}

double FrameStepper::sleepFor(double idleBound, double untilWakeUp) const {
    double sleep = std::max(0.0, idleBound);
    if (untilWakeUp >= 0.0) {
        // The game runs in whole steps: what is due in 0.03 s happens in the
        // second step, and what is due now in the next one, which is due
        // once the time gathered towards it and the time slept cover it.
        // Waking any earlier finds no step to run and spins until one is.
        const double steps = std::max(1.0, std::ceil(untilWakeUp / STEP - 1e-6));
        const double due = steps * STEP - _clock.pending();
        sleep = std::clamp(due, 0.0, sleep);
    }
    return sleep;
}

// Time

double FrameLoop::now() const {
    if (timeSource) return timeSource();
    static const double tick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) * tick;
}

// Events

bool FrameLoop::pumpEvents(const LoopConfig& config, int waitMs) {
    (void)config;
    _events.clear();
    SDL_Event event;
    bool got = false;
    if (waitMs > 0) {
        // Idle, in the background or between ambient frames: sleep until
        // something happens.
        ++_stats.wakeUps;
        if (!_eventsWake) {
            SDL_Delay(static_cast<Uint32>(waitMs));
        } else if (SDL_WaitEventTimeout(&event, waitMs)) {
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
    int waitMs = 0;
    bool ambientWait = false;
    if (config.realtime && background) {
        waitMs = config.idleWaitMs;
    } else if (config.realtime && _idle) {
        // Long after the last touch an idle frame may sleep as long as an
        // ambient frame lasts: nothing moves, and what a game update changes
        // is then shown as late as an ambient frame would show it.
        double bound = config.idleWaitMs / 1000.0;
        const double time = now();
        const int rate = ambientRate(config, time);
        if (config.sleepFramesPerSecond > 0 && awaySeconds(time) >= config.sleepAfterSeconds &&
            rate > 0)
            bound = std::max(bound, 1.0 / rate);
        double sleep = _stepper.sleepFor(bound, _client.secondsUntilWakeUp());
        waitMs = static_cast<int>(std::ceil(sleep * 1000.0 - 1e-6));
    } else if (config.realtime && _ambientWaitMs > 0) {
        waitMs = _ambientWaitMs;
        ambientWait = true;
    }
    if (waitMs > 0 && !ambientWait) ++_stats.idleWaits;
    _ambientWaitMs = 0;
    _sleepAsked = background ? 0.0 : waitMs / 1000.0;
    _stats.lastWaitMs = waitMs;
    bool input = pumpEvents(config, waitMs);
    if (_quit) return false;

    // Time: whole steps only, all of them before the picture.
    double started = now();
    if (input) _lastInput = started;
    double elapsed = FrameStepper::STEP;
    if (!config.fixedStep && _lastTime >= 0.0) elapsed = started - _lastTime;
    _lastTime = started;
    ++_stats.frames;
    // The frame that comes back from the background counts none of the time
    // spent there.
    if (background && !config.fixedStep) elapsed = 0.0;
    background = _translator.isInBackground();
    if (!background) {
        _stepper.setMaxSteps(config.maxSteps);
        int steps = _stepper.stepsFor(elapsed, _sleepAsked > 0.0, _sleepAsked);
        for (int i = 0; i < steps; ++i)
            _client.advance(static_cast<float>(FrameStepper::STEP));
        _stats.steps += static_cast<std::uint64_t>(steps);
    }

    // Picture: drawn only when it differs from what is on screen.
    RenderQueue& next = _queues[1 - _shown];
    next.clear();
    _client.draw(next);
    bool last = config.frameLimit != 0 && _stats.frames >= config.frameLimit;
    bool changed = _dirty || last || !(next == _queues[_shown]);
    bool paced = false;
    bool ambient = false;
    if (changed && !background) {
        bool partial = drawPicture(config, next);
        // A small change long after the player's last touch is an ambient
        // animation (a hint's pulse, a blink, a bobbing arrow): it is drawn
        // at the lower rate. A larger one drawn partly (the title's mascot)
        // keeps the full rate.
        const double window =
            static_cast<double>(_viewport.drawableWidth) * _viewport.drawableHeight;
        const bool small = static_cast<double>(_stats.lastPixels) <= kAmbientShare * window;
        ambient = partial && small && ambientRate(config, started) > 0;
        if (ambient) ++_stats.ambient;
        // Screenshots read the back buffer, so the final frame stays there.
        if (!last) {
            const bool swapped =
                _presenter.present(&_renderer.windowAreas(), _renderer.wasSmallChange(),
                                   _viewport.drawableWidth, _viewport.drawableHeight);
            // A swap that really waits for the screen has made the frame last
            // about a whole frame; one that returns at once (an offscreen
            // driver takes the interval and ignores it) leaves the pacing to
            // the loop.
            double frame = config.framesPerSecond > 0 ? 1.0 / config.framesPerSecond : 0.0;
            paced = swapped && _window.hasVsync() && now() - started >= 0.8 * frame;
            if (paced) {
                ++_stats.pacedSwaps;
                ++_stats.wakeUps;
            }
        }
    }
    _idle = !changed && !input && !_client.isAnimating();

    // Pacing: a drawn frame with a swap that waited is paced already. An
    // ambient frame waits for the rest of its longer frame in the event
    // queue of the next one, so a touch ends the wait at once. So does a
    // frame that drew nothing while things move unseen, once the player is
    // away and nothing large has been drawn for an ambient frame's time (a
    // large animation that changes every other step keeps its pace): the
    // loop then wakes only when an ambient frame is due, and runs the steps
    // of the time it slept.
    const int rate = ambientRate(config, started);
    if (changed && !ambient) _lastBusyDraw = started;
    const bool still = !changed && started - _lastBusyDraw >= (rate > 0 ? 1.0 / rate : 0.0);
    if (config.realtime && !_idle && !background && rate > 0 && (ambient || still)) {
        double spent = now() - started;
        double frame = 1.0 / rate;
        if (spent < frame) _ambientWaitMs = static_cast<int>(std::ceil((frame - spent) * 1000.0));
    } else if (config.realtime && config.framesPerSecond > 0 && !_idle && !background && !paced) {
        double frame = 1.0 / config.framesPerSecond;
        double spent = now() - started;
        if (spent < frame) {
            SDL_Delay(static_cast<Uint32>((frame - spent) * 1000.0));
            ++_stats.wakeUps;
        }
    }
    if (_client.wantsToQuit()) _quit = true;
    return !_quit && !last;
}

int FrameLoop::ambientRate(const LoopConfig& config, double time) const {
    if (config.ambientFramesPerSecond <= 0) return 0;
    const double away = awaySeconds(time);
    if (away < config.ambientAfterSeconds) return 0;
    int rate = config.ambientFramesPerSecond;
    if (config.restFramesPerSecond > 0 && away >= config.restAfterSeconds)
        rate = std::min(rate, config.restFramesPerSecond);
    if (config.sleepFramesPerSecond > 0 && away >= config.sleepAfterSeconds)
        rate = std::min(rate, config.sleepFramesPerSecond);
    return rate;
}

bool FrameLoop::drawPicture(const LoopConfig& config, const RenderQueue& next) {
    // A back buffer that can be kept makes the renderer's own picture
    // unneeded (and the memory it takes).
    const bool keepPicture = config.partialRedraw && !_presenter.canKeepBackBuffer();
    if (keepPicture != _keepAsked) {
        _keepAsked = keepPicture;
        _renderer.setKeptPicture(keepPicture);
    }
    // Only a picture that shows the last queue can take the difference: the
    // window's back buffer when it was kept, else the renderer's own. A
    // changed window or an asked-for redraw starts from nothing.
    const bool keeps = _renderer.hasKeptPicture() || _presenter.canKeepBackBuffer();
    bool partial = config.partialRedraw && keeps && !_dirty && _stats.rendered > 0 &&
                   changedAreas(_queues[_shown], next, _areas);
    _renderer.render(next, _viewport, config.clearColor, partial ? &_areas : nullptr,
                     partial && _presenter.backHoldsLastFrame());
    _stats.lastDrawCalls = _renderer.drawCalls();
    _stats.lastQuads = next.quadCount();
    _stats.lastPixels = _renderer.redrawnPixels();
    _stats.pixels += _stats.lastPixels;
    partial =
        _stats.lastPixels < static_cast<size_t>(_viewport.drawableWidth) * _viewport.drawableHeight;
    if (partial) ++_stats.partial;
    _shown = 1 - _shown;
    _dirty = false;
    ++_stats.rendered;
    return partial;
}

void FrameLoop::run(const LoopConfig& config) {
    while (runFrame(config)) {
    }
}

std::vector<std::uint8_t> FrameLoop::readFrame() const {
    return _renderer.readPixels(_viewport.drawableWidth, _viewport.drawableHeight);
}

}  // namespace platform
