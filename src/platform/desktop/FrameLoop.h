#pragma once
// The desktop frame loop: events in, time forward, picture out.
//
// Time: the real time since the last frame goes into a FrameStepper, which
// hands out whole game steps of exactly 1/60 s; the client advances once per
// step, then the frame is drawn once. The game never sees the render rate,
// so a 144 Hz screen, a 30 Hz one and the headless player play alike.
//
// A frame draws into a RenderQueue first; when the queue equals the last
// one drawn (and the window did not change or ask for its picture), nothing
// reaches GL and nothing is swapped. When it differs from the last only in
// where some quads stand and how they look (a hint's pulse, a mascot's
// blink), only the pixels under those quads, before and after, are drawn
// again: straight into the window's back buffer when the window keeps it
// (see Presenter; where it can, only those rectangles then travel to the
// screen), else into the picture the renderer keeps, which is then copied
// to the window. Either way the same pixels as a whole redraw at a fraction
// of its cost. When also nothing animates and no input came, the loop
// sleeps in the event queue until input arrives, the game's next timer is
// due or a short timeout passes; on waking it runs every step of the time
// it slept, so the timers keep their times: an idle game costs a few cheap
// steps and no drawing. Only a stall while things move (a frame that took
// far too long) drops the steps past a cap.
//
// Small changes long after the last touch (a hint's pulse, a mascot's
// blink, a bobbing arrow: ambient animations) are drawn at a lower rate,
// lower still after a longer while, every game step still running; between
// them the loop sleeps, also through frames in which things move unseen,
// so it wakes about as often as it draws. The first touch ends the slow
// pace.
//
// In the background (focus lost, minimised) time stands still and the loop
// only waits for the window to come back.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/FixedStepClock.h"
#include "platform/desktop/FrameClient.h"
#include "platform/desktop/Presenter.h"
#include "platform/desktop/Window.h"
#include "platform/gl/GlRenderer.h"

namespace platform {

// Real time in, game steps out: the loop's only use of the clock, kept apart
// so that tests and tools can drive it with time of their own.
class FrameStepper {
public:
    static constexpr double STEP = engine::FixedStepClock::STEP;

    explicit FrameStepper(int maxSteps = engine::FixedStepClock::DEFAULT_MAX_STEPS)
        : _clock(maxSteps) {}

    // The steps due for a frame `elapsed` real seconds after the last one.
    // After a frame in which the loop slept on purpose (`slept`), every step
    // of the time slept runs (up to the sleep asked for plus the cap, so a
    // machine that was suspended does not replay hours); otherwise a stall
    // keeps only the cap's steps.
    int stepsFor(double elapsed, bool slept, double sleepAsked = 0.0);
    // How long an idle loop may sleep, in seconds: at most `idleBound`, and
    // no longer than until the step at which the game next needs to run
    // (`untilWakeUp` of game time; negative: nothing is waiting).
    double sleepFor(double idleBound, double untilWakeUp) const;
    void setMaxSteps(int steps) { _clock.setMaxSteps(steps); }
    const engine::FixedStepClock& clock() const { return _clock; }

private:
    engine::FixedStepClock _clock;
};

struct LoopConfig {
    // Every frame is taken to last exactly one step (reproducible runs: one
    // step per frame); else the wall clock measures it.
    bool fixedStep = false;
    // At most this many steps for one frame that stalled while animating.
    int maxSteps = engine::FixedStepClock::DEFAULT_MAX_STEPS;
    // Run this many frames, then stop (0: until the client or the player
    // quits). The last frame is always drawn.
    std::uint64_t frameLimit = 0;
    // Longest sleep of an idle frame, in milliseconds (less when the game's
    // next timer is due sooner).
    int idleWaitMs = 100;
    // A player is watching: frames are paced to `framesPerSecond` (when the
    // swap does not wait for the screen, or nothing was drawn) and idle frames
    // sleep. Off for screenshots and benchmarks, which run flat out.
    bool realtime = true;
    int framesPerSecond = 60;
    // Drawn frames redraw only the part that changed, through a picture the
    // renderer keeps; off, every drawn frame is drawn whole, straight to the
    // window (also when the context cannot keep a picture).
    bool partialRedraw = true;
    // Ambient animations: frames that change only a small part of the window
    // (a quarter or less, drawn partially) when the player has not touched
    // anything for `ambientAfterSeconds` are drawn at this lower rate; the
    // game still runs every step of the time. 0 draws them at the full rate.
    int ambientFramesPerSecond = 30;
    double ambientAfterSeconds = 1.0;
    // Longer still without a touch, they slow down to this rate (0: they
    // keep the ambient rate). Frames that draw nothing while things move
    // keep the same pace, so the loop wakes no more often than it draws.
    int restFramesPerSecond = 12;
    double restAfterSeconds = 4.0;
    // And once the player has plainly left the phone on the table, slower
    // again (0: they keep the rest rate): nobody watches the pulse then, and
    // each partial frame still costs one to three milliseconds in software
    // GL. Measured on a waiting board, its pause dialog, the map and its
    // start dialog: 6 a second kept them at 0.9-1.4 % of a core, 4 brings
    // them under 1 %. An idle frame (nothing moving) then also sleeps up to
    // this long, where it would wake every `idleWaitMs`.
    int sleepFramesPerSecond = 4;
    double sleepAfterSeconds = 10.0;
    engine::Color4F clearColor{0, 0, 0, 1};
};

struct LoopStats {
    std::uint64_t frames = 0;      // frames run (time advanced or not)
    std::uint64_t steps = 0;       // game steps run
    std::uint64_t rendered = 0;    // frames that reached GL
    std::uint64_t partial = 0;     // of those, frames that redrew only what changed
    std::uint64_t pacedSwaps = 0;  // drawn frames whose swap waited for the screen
    std::uint64_t ambient = 0;     // drawn frames paced at the ambient rate
    std::uint64_t idleWaits = 0;   // sleeps with nothing moving, or in the background
    // Times the loop slept and woke again: waits for events, frame delays,
    // swaps that waited for the screen.
    std::uint64_t wakeUps = 0;
    int lastWaitMs = 0;  // the longest the last frame could sleep (0: it did not wait)
    size_t lastDrawCalls = 0;
    size_t lastQuads = 0;
    size_t lastPixels = 0;     // drawable pixels the last drawn frame drew again
    std::uint64_t pixels = 0;  // drawable pixels drawn again by all drawn frames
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
    // How frames reach the screen: what the window can do unless a test
    // sets another.
    const Presenter& presenter() const { return _presenter; }
    void setPresenter(Presenter presenter) { _presenter = std::move(presenter); }
    // Called when the player toggles fullscreen (the loop has done it).
    std::function<void(bool fullscreen)> onFullscreenChanged;
    // Real time in seconds from any origin; SDL's high-resolution counter
    // unless set (tests drive the loop with a clock of their own).
    std::function<double()> timeSource;

private:
    void refreshViewport();
    bool pumpEvents(const LoopConfig& config, int waitMs);
    // Draws the queue; true when only a part of the window was drawn again.
    bool drawPicture(const LoopConfig& config, const RenderQueue& next);
    // The rate small changes are drawn at when the time is `time`: 0 while
    // the player is near (touched less than the ambient delay ago).
    int ambientRate(const LoopConfig& config, double time) const;
    // Seconds since the player's last touch or key (none yet: for ever).
    double awaySeconds(double time) const { return _lastInput < 0.0 ? 1e300 : time - _lastInput; }

    Window& _window;
    GlRenderer& _renderer;
    FrameClient& _client;
    Presenter _presenter;
    InputTranslator _translator;
    Viewport _viewport;
    RenderQueue _queues[2];
    std::vector<engine::Rect> _areas;  // what the frame being drawn changed
    int _shown = 0;                    // index of the queue on screen
    std::vector<InputEvent> _events;
    LoopStats _stats;
    double now() const;

    double _lastTime = -1.0;  // < 0: no frame yet
    FrameStepper _stepper;
    double _sleepAsked = 0.0;  // seconds the last wait could take; 0: did not wait
    bool _dirty = true;
    bool _idle = false;
    bool _quit = false;
    bool _told = false;             // the client has heard the viewport once
    bool _keepAsked = false;        // the renderer was asked for its kept picture
    bool _eventsWake = true;        // waiting for an event sleeps until one comes
    double _lastInput = -1.0;       // time of the last input; < 0: none yet
    int _ambientWaitMs = 0;         // the rest of an ambient frame, waited at the next
    double _lastBusyDraw = -1e300;  // time of the last drawn frame that was not ambient
};

}  // namespace platform
