/*
 * Builds, compares and times a route stored as packed steps, destination first. All growth goes
 * through addStep, which merges neighbouring steps of one kind; motions then walks the array
 * backwards to give playing order, with motionOf turning each step into cells and seconds.
 */
#include "board/CandyPath.h"

#include <cmath>

// The old steps are copied before _heap is replaced, because _data may point into the block that
// this assignment frees. Capacity never shrinks.
void CandyPath::reserve(int capacity) {
    if (capacity <= _capacity) return;
    std::unique_ptr<uint32_t[]> grown(new uint32_t[static_cast<size_t>(capacity)]);
    for (int i = 0; i < _count; ++i)
        grown[i] = _data[i];
    _heap = std::move(grown);
    _data = _heap.get();
    _capacity = capacity;
}

void CandyPath::addStep(uint32_t step) {
    if (_count > 0 && stepKind(_data[_count - 1]) == stepKind(step)) {
        _data[_count - 1] = pack(stepKind(step), stepCount(_data[_count - 1]) + stepCount(step));
        return;
    }
    if (_count == _capacity) reserve(_capacity + INITIAL_CAPACITY);
    _data[_count++] = step;
}

void CandyPath::addPath(const CandyPath& other) {
    // Count first: other may be this path.
    const int n = other._count;
    for (int i = 0; i < n; ++i)
        addStep(other._data[i]);
}

void CandyPath::copyTo(CandyPath& other) const {
    if (&other == this) return;
    other.reserve(_count);
    for (int i = 0; i < _count; ++i)
        other._data[i] = _data[i];
    // Set last, since reserve still needs the old count of other while growing it.
    other._count = _count;
}

bool CandyPath::operator==(const CandyPath& o) const {
    if (_count != o._count) return false;
    for (int i = 0; i < _count; ++i) {
        if (_data[i] != o._data[i]) return false;
    }
    return true;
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
            // Undoes row x 9 + col: n = 38 gives row 4, column 2. The duration stays 0.
            m.jumpCell = IntVec2(n / 9, n % 9);
            break;
        default:
            break;
    }
    return m;
}

void CandyPath::motions(std::vector<Motion>& out) const {
    out.clear();
    for (int i = _count; i-- > 0;) {
        if (stepKind(_data[i]) > STEP_PORTAL) continue;
        out.push_back(motionOf(_data[i]));
    }
}

float CandyPath::travelTime() const {
    float total = 0.0f;
    // Order does not matter for a sum, so this runs forwards, unlike motions.
    for (int i = 0; i < _count; ++i) {
        if (stepKind(_data[i]) <= STEP_PORTAL) total += motionOf(_data[i]).duration;
    }
    return total;
}
