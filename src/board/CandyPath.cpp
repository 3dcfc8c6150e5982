#include "board/CandyPath.h"

#include <cmath>

void CandyPath::addStep(uint32_t step) {
    if (!_steps.empty() && stepKind(_steps.back()) == stepKind(step)) {
        _steps.back() = pack(stepKind(step), stepCount(_steps.back()) + stepCount(step));
        return;
    }
    _steps.push_back(step);
}

void CandyPath::addPath(const CandyPath& other) {
    // Copy first: other may be this path.
    const size_t n = other._steps.size();
    for (size_t i = 0; i < n; ++i)
        addStep(other._steps[i]);
}

CandyPath::Motion CandyPath::motionOf(uint32_t step) {
    Motion m;
    m.kind = stepKind(step);
    const int n = stepCount(step);
    const float root = std::sqrt(static_cast<float>(n));
    switch (m.kind) {
        case STEP_SPAWN:
            m.duration = static_cast<float>(n) * STEP_TIME;
            break;
        case STEP_FALL:
            m.dy = -static_cast<float>(n);
            m.duration = root * STEP_TIME;
            break;
        case STEP_SLIDE_LEFT:
            m.dx = -static_cast<float>(n);
            m.dy = -static_cast<float>(n);
            m.duration = root * STEP_TIME * SLIDE_FACTOR;
            break;
        case STEP_SLIDE_RIGHT:
            m.dx = static_cast<float>(n);
            m.dy = -static_cast<float>(n);
            m.duration = root * STEP_TIME * SLIDE_FACTOR;
            break;
        case STEP_PORTAL:
            m.jumpCell = IntVec2(n / 9, n % 9);
            break;
        default:
            break;
    }
    return m;
}

void CandyPath::motions(std::vector<Motion>& out) const {
    out.clear();
    for (size_t i = _steps.size(); i-- > 0;) {
        if (stepKind(_steps[i]) > STEP_PORTAL) continue;
        out.push_back(motionOf(_steps[i]));
    }
}

float CandyPath::travelTime() const {
    float total = 0.0f;
    for (uint32_t step : _steps) {
        if (stepKind(step) <= STEP_PORTAL) total += motionOf(step).duration;
    }
    return total;
}
