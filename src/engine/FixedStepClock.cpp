#include "engine/FixedStepClock.h"

#include <cmath>

namespace engine {

FixedStepClock::FixedStepClock(int maxSteps) : _maxSteps(maxSteps < 1 ? 1 : maxSteps) {}

int FixedStepClock::advance(double seconds, bool capped) {
    if (!(seconds > 0.0)) seconds = 0.0;
    // A day of real time is far past any cap; it also keeps the count an int.
    if (seconds > 86400.0) seconds = 86400.0;
    _pending += seconds;
    double whole = std::floor((_pending + SLACK) / STEP);
    int steps = whole > 0.0 ? static_cast<int>(whole) : 0;
    // What is left may be a hair below zero (a step taken within the slack);
    // the next advance absorbs it.
    _pending -= steps * STEP;
    if (capped && steps > _maxSteps) steps = _maxSteps;
    _total += static_cast<unsigned long long>(steps);
    return steps;
}

double FixedStepClock::untilNextStep() const {
    double left = STEP - _pending;
    return left > SLACK ? left : 0.0;
}

void FixedStepClock::setMaxSteps(int steps) {
    _maxSteps = steps < 1 ? 1 : steps;
}

void FixedStepClock::reset() {
    _pending = 0.0;
    _total = 0;
}

}  // namespace engine
