#pragma once
// The desktop frame loop: events in, time forward, picture out.
//
// A frame draws into a RenderQueue first; when the queue equals the last
// one drawn (and the window did not change or ask for its picture), nothing
// reaches GL and nothing is swapped. When also nothing animates and no input
// came, the loop sleeps in the event queue until input arrives or a short
// timeout passes (timers of the game still see the time go by): an idle
// game costs a tree walk a few times a second and no drawing.
//
// In the background (focus lost, minimised) time stands still and the loop
// only waits for the window to come back.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/desktop/FrameClient.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/Window.h"

namespace platform {

struct LoopConfig {
    // Every frame advances exactly `step` seconds (reproducible runs); else
    // by the wall clock, at most `maxStep` (a stall does not jump the game).
    bool fixedStep = false;
    float step = 1.0f / 60.0f;
    float maxStep = 0.25f;
    // Run this many frames, then stop (0: until the client or the player
    // quits). The last frame is always drawn.
    std::uint64_t frameLimit = 0;
    // Longest sleep of an idle frame, in milliseconds.
    int idleWaitMs = 100;
    // A player is watching: frames are paced to `framesPerSecond` (when the
    // swap does not wait for the screen, or nothing was drawn) and idle frames
    // sleep. Off for screenshots and benchmarks, which run flat out.
    bool realtime = true;
    int framesPerSecond = 60;
    engine::Color4F clearColor{0, 0, 0, 1};
};

struct LoopStats {
    std::uint64_t frames = 0;    // frames run (time advanced or not)
    std::uint64_t rendered = 0;  // frames that reached GL
    std::uint64_t idleWaits = 0;
    size_t lastDrawCalls = 0;
    size_t lastQuads = 0;
};

class FrameLoop {
public:
    FrameLoop(Window& window, GlRenderer& renderer, FrameClient& client);

    // Runs until quit or the frame limit.
    void run(const LoopConfig& config);
    // One frame: events, time, picture. False when the loop should end.
    bool runFrame(const LoopConfig& config);

    const LoopStats& stats() const { return _stats; }
    const Viewport& viewport() const { return _viewport; }
    // Forces the next frame to draw even when unchanged.
    void invalidate() { _dirty = true; }
    // Pixels of the last drawn frame, top row first (for screenshots).
    std::vector<std::uint8_t> readFrame() const;
    // Called when the player toggles fullscreen (the loop has done it).
    std::function<void(bool fullscreen)> onFullscreenChanged;

private:
    void refreshViewport();
    bool pumpEvents(const LoopConfig& config, bool mayWait);

    Window& _window;
    GlRenderer& _renderer;
    FrameClient& _client;
    InputTranslator _translator;
    Viewport _viewport;
    RenderQueue _queues[2];
    int _shown = 0;  // index of the queue on screen
    std::vector<InputEvent> _events;
    LoopStats _stats;
    std::uint64_t _lastTicks = 0;
    bool _dirty = true;
    bool _idle = false;
    bool _quit = false;
    bool _told = false;  // the client has heard the viewport once
};

}  // namespace platform
