#include "candy/ScoreLabelRise.h"

#include <algorithm>
#include <cmath>

#include "candy/SpawnManager.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace {

// The stock actions' interpolation, term for term: t == 1 lands exactly on
// the end value; any other t is a + (b - a) * t in float, which is not
// always a + delta * t.
float lerp(float a, float b, float t) {
    return t == 1.0f ? b : a + (b - a) * t;
}

engine::Vec2 lerp(engine::Vec2 a, engine::Vec2 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    if (t == 1.0f) return b;
    float v = std::round(static_cast<float>(a) + (static_cast<float>(b) - a) * t);
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// A part's own time when it runs beside others for `whole` seconds: the
// same expression a spawn uses, so its rounding is the same too.
float ownTime(float t, float whole, float duration) {
    return (duration <= 0.0f || whole <= 0.0f) ? 1.0f : t * whole / duration;
}

}  // namespace

ScoreLabelRise* ScoreLabelRise::create(float riseTime, engine::Vec2 offset, float holdTime,
                                       float fadeTime) {
    return engine::createAndInit<ScoreLabelRise>(riseTime, offset, holdTime, fadeTime);
}

bool ScoreLabelRise::init(float riseTime, engine::Vec2 offset, float holdTime, float fadeTime) {
    _riseTime = std::max(0.0f, riseTime);
    _holdTime = std::max(0.0f, holdTime);
    _fadeTime = std::max(0.0f, fadeTime);
    _offset = offset;
    // Summed and divided in the order a sequence of the two does.
    _holdAndFade = 0.0f + _holdTime + _fadeTime;
    _fadeBegin = _holdAndFade > 0.0f ? _holdTime / _holdAndFade : 1.0f;
    _fadeSpan = 1.0f - _fadeBegin;
    initWithDuration(std::max(std::max(0.0f, _riseTime), _holdAndFade));
    // A part as long as a whole of 1 s runs on the whole's own time: t * 1 / 1
    // is t itself, so the division can go.
    _riseOnOwnTime = _duration == 1.0f && _riseTime == 1.0f;
    _fadeOnOwnTime = _duration == 1.0f && _holdAndFade == 1.0f;
    return true;
}

void ScoreLabelRise::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    _begun = false;
    _risen = false;
    _fading = false;
    _faded = false;
    _ended = false;
}

void ScoreLabelRise::step(float dt) {
    float t;
    if (advance(dt, t)) run(t);
}

void ScoreLabelRise::update(float t) {
    // The end hands the label back, which may stop this action.
    engine::RefPtr<ScoreLabelRise> keep(this);
    run(t);
}

void ScoreLabelRise::run(float t) {
    if (_ended || !_target) return;
    // Nothing is read before the first step: the label may still be placed
    // between run and the first frame.
    if (!_begun) {
        _start = _target->getPosition();
        _end = _start + _offset;
        _begun = true;
    }
    const float u = t >= 1.0f ? 1.0f : std::max(0.0f, t);
    rise(u);
    fade(u);
    if (u >= 1.0f) finish();
}

void ScoreLabelRise::rise(float t) {
    if (_risen) return;
    const float own = _riseOnOwnTime ? t : ownTime(t, _duration, _riseTime);
    if (own >= 1.0f) {
        _risen = true;
        _target->setPosition(_end);
        return;
    }
    _target->setPosition(lerp(_start, _end, own));
}

void ScoreLabelRise::fade(float t) {
    if (_faded) return;
    const float own = _fadeOnOwnTime ? t : ownTime(t, _duration, _holdAndFade);
    const float s = own >= 1.0f ? 1.0f : own;
    if (!_fading) {
        // Still holding: nothing to set.
        if (s < _fadeBegin) return;
        _fadeFrom = _target->getOpacity();
        _fading = true;
    }
    if (s >= 1.0f) {
        _faded = true;
        _target->setOpacity(0);
        return;
    }
    _target->setOpacity(lerpByte(
        _fadeFrom, 0, _fadeSpan > 0.0f ? std::max(0.0f, (s - _fadeBegin) / _fadeSpan) : 1.0f));
}

void ScoreLabelRise::finish() {
    _ended = true;
    engine::Node* label = _target;
    // Detaching stops this action and may drop the layer's reference, the
    // last but the pool's.
    engine::RefPtr<engine::Node> keep(label);
    label->removeFromParent();
    SpawnManager::getInstance()->returnScoreLabel(label);
}

ScoreLabelRise* ScoreLabelRise::clone() const {
    return create(_riseTime, _offset, _holdTime, _fadeTime);
}
