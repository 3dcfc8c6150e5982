#pragma once
// The game's clock: real time in, whole steps of exactly 1/60 s out.
//
// Every platform loop and every tool feeds the time that really passed
// between two pictures (the render interval) and runs as many steps as it is
// told, then draws once. The game itself only ever sees STEP, so a window at
// 144 Hz, a slow machine and the headless player play the same game.
//
// Render intervals rarely add up to whole steps in binary floating point
// (576 frames of 1/144 s sum to a hair under 4 s): a step that is due within
// SLACK counts as due, so 4.0 s at 144 Hz is exactly 240 steps.
//
// Stalls: a capped advance runs at most the cap's steps and drops the rest
// of the time (a frame that took far too long while things move: better the
// game slows down than it jumps). An uncapped advance runs every step (the
// loop slept on purpose while nothing moved, and the timers must keep their
// times).

namespace engine {

class FixedStepClock {
public:
    static constexpr double STEP = 1.0 / 60.0;
    static constexpr double SLACK = 1e-6;
    // A quarter of a second of game time per picture at most.
    static constexpr int DEFAULT_MAX_STEPS = 15;

    explicit FixedStepClock(int maxSteps = DEFAULT_MAX_STEPS);

    // Adds `seconds` of real time (negative and NaN count as 0) and returns
    // the whole steps now due. With `capped`, at most maxSteps(); the time of
    // the dropped steps is lost, the part of a step left over is kept.
    int advance(double seconds, bool capped = true);
    // Real time until the next step is due (0 when one is due now).
    double untilNextStep() const;
    // Time gathered towards the next step, in [0, STEP).
    double pending() const { return _pending > 0.0 ? _pending : 0.0; }
    // A cap below 1 is taken as 1.
    void setMaxSteps(int steps);
    int maxSteps() const { return _maxSteps; }
    // Steps handed out since creation or reset.
    unsigned long long totalSteps() const { return _total; }
    void reset();

private:
    double _pending = 0.0;
    unsigned long long _total = 0;
    int _maxSteps;
};

}  // namespace engine
