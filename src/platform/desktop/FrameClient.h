#pragma once
// What the desktop loop drives: the game (through the engine's director) or,
// in tests, a stand-in. The loop owns the window, the clock and the drawing;
// the client owns what happens and what is shown.

#include "platform/desktop/InputTranslator.h"
#include "platform/gl/RenderQueue.h"

namespace platform {

class FrameClient {
public:
    virtual ~FrameClient() = default;

    // One input event, touch locations in design units. Never called with
    // QUIT, TOGGLE_FULLSCREEN, RESIZED or EXPOSED: the loop handles those.
    virtual void handleInput(const InputEvent& event) = 0;
    // Advances game time by one step of dt seconds: the loop turns real time
    // into whole steps of exactly 1/60 s and calls this once per step (not
    // at all while in the background, and not in a frame without a due step).
    virtual void advance(float dt) = 0;
    // Appends this frame's picture to the queue (which the loop cleared).
    virtual void draw(RenderQueue& queue) = 0;
    // True while something moves on its own (actions, particles, a
    // transition): the loop keeps its frame rate. False lets an unchanged
    // frame wait for input instead.
    virtual bool isAnimating() const = 0;
    // Game time until the game next needs a step although nothing moves (a
    // timer, a hint); negative when only input can change anything. An idle
    // loop sleeps no longer than that.
    virtual double secondsUntilWakeUp() const { return -1.0; }
    // The size of the design area the picture is drawn in (y up, origin at
    // the lower left), stretched over the whole window.
    virtual engine::Size designSize() const { return {720, 1280}; }
    // The window or its drawable changed size (and once before the first
    // frame).
    virtual void viewportChanged(const Viewport& /*viewport*/) {}
    // True once the game asked to end.
    virtual bool wantsToQuit() const = 0;
};

}  // namespace platform
