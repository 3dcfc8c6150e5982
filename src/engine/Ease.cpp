/*
 * Shapes the pace of an interval action by bending its progress fraction before the inner action
 * sees it. The formulas are stateless helpers that work on a fraction between 0 and 1, and one
 * dispatch function clamps the input, fills in defaults and picks the formula. The wrapper action
 * holds a reference to its inner action, takes over its duration and forwards start, stop and each
 * update to it, so the inner one must have been set by init before any of these calls.
 */
#include "engine/Ease.h"

#include <cmath>

#include "engine/Log.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
// Makes BACK_IN dip to about -0.1 near t = 0.42 and BACK_OUT peak at about 1.1.
constexpr float kBack = 1.70158f;

float powerIn(float t, int n) {
    return std::pow(t, static_cast<float>(n));
}
float powerOut(float t, int n) {
    return 1.0f - std::pow(1.0f - t, static_cast<float>(n));
}
float powerInOut(float t, int n) {
    // The factor 2^(n-1) makes both halves meet at 0.5. With n = 2, t = 0.25 gives 2 * 0.0625 =
    // 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
    return t < 0.5f ? std::pow(2.0f, static_cast<float>(n - 1)) * std::pow(t, static_cast<float>(n))
                    : 1.0f - std::pow(2.0f - 2.0f * t, static_cast<float>(n)) / 2.0f;
}

// Four parabolas of the same steepness, 7.5625 being 2.75 squared. Each later arc shifts t to its
// own lowest point and adds that point's height, so neighbouring arcs meet at 1. For t = 0.5 the
// second arc applies: t becomes about -0.045 and the result is 0.765625.
float bounceOut(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float elasticIn(float t, float period) {
    // A quarter period of phase shift puts the sine at its extreme when u is 0, so the curve lands
    // on 1 at t = 1.
    float s = period / 4.0f;
    float u = t - 1.0f;
    return -std::pow(2.0f, 10.0f * u) * std::sin((u - s) * 2.0f * kPi / period);
}
float elasticOut(float t, float period) {
    float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

float rateInOut(float t, float rate) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}
}  // namespace

float tweenValue(TweenType type, float t, float param) {
    // Written as a negated test so that NaN also gives 0. The two exits are needed for exact ends:
    // EXPO_IN, for one, would still be 2^-10, about 0.001, at t = 0.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // One parameter serves both families, so both readings are prepared here and each case uses
    // the one it needs. Neither can be zero or negative, which keeps the divisions by them valid.
    float period = param > 0.0f ? param : 0.3f;
    float rate = param > 0.0f ? param : 2.0f;
    switch (type) {
        case TweenType::LINEAR:
            return t;
        case TweenType::SINE_IN:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case TweenType::SINE_OUT:
            return std::sin(t * kPi / 2.0f);
        case TweenType::SINE_IN_OUT:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case TweenType::QUAD_IN:
            return powerIn(t, 2);
        case TweenType::QUAD_OUT:
            return powerOut(t, 2);
        case TweenType::QUAD_IN_OUT:
            return powerInOut(t, 2);
        case TweenType::CUBIC_IN:
            return powerIn(t, 3);
        case TweenType::CUBIC_OUT:
            return powerOut(t, 3);
        case TweenType::CUBIC_IN_OUT:
            return powerInOut(t, 3);
        case TweenType::QUART_IN:
            return powerIn(t, 4);
        case TweenType::QUART_OUT:
            return powerOut(t, 4);
        case TweenType::QUART_IN_OUT:
            return powerInOut(t, 4);
        case TweenType::QUINT_IN:
            return powerIn(t, 5);
        case TweenType::QUINT_OUT:
            return powerOut(t, 5);
        case TweenType::QUINT_IN_OUT:
            return powerInOut(t, 5);
        case TweenType::EXPO_IN:
            return std::pow(2.0f, 10.0f * (t - 1.0f));
        case TweenType::EXPO_OUT:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case TweenType::EXPO_IN_OUT:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        case TweenType::CIRC_IN:
            // The early exits leave t strictly between 0 and 1, so the roots of the circular
            // curves never get a negative argument.
            return 1.0f - std::sqrt(1.0f - t * t);
        case TweenType::CIRC_OUT:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case TweenType::CIRC_IN_OUT:
            return t < 0.5f
                       ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                       : (std::sqrt(1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)) + 1.0f) / 2.0f;
        case TweenType::ELASTIC_IN:
            return elasticIn(t, period);
        case TweenType::ELASTIC_OUT:
            return elasticOut(t, period);
        case TweenType::ELASTIC_IN_OUT:
            // Each half runs a whole curve at double speed and half height, so a period of 0.3
            // spans only 0.15 of t here.
            return t < 0.5f ? 0.5f * elasticIn(2.0f * t, period)
                            : 0.5f * elasticOut(2.0f * t - 1.0f, period) + 0.5f;
        case TweenType::BACK_IN:
            return t * t * ((kBack + 1.0f) * t - kBack);
        case TweenType::BACK_OUT: {
            float u = t - 1.0f;
            return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
        }
        case TweenType::BACK_IN_OUT: {
            // The larger overshoot makes up for each half being drawn at half height.
            float s = kBack * 1.525f;
            float u = t * 2.0f;
            if (u < 1.0f) return 0.5f * u * u * ((s + 1.0f) * u - s);
            // Moves the second half to -1..0, where the out form applies; both branches give 0.5
            // at the middle.
            u -= 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }
        case TweenType::BOUNCE_IN:
            return 1.0f - bounceOut(1.0f - t);
        case TweenType::BOUNCE_OUT:
            return bounceOut(t);
        case TweenType::BOUNCE_IN_OUT:
            return t < 0.5f ? (1.0f - bounceOut(1.0f - 2.0f * t)) / 2.0f
                            : bounceOut(2.0f * t - 1.0f) / 2.0f + 0.5f;
        case TweenType::RATE_IN:
            return std::pow(t, rate);
        case TweenType::RATE_OUT:
            // The root undoes RATE_IN: at rate 2, 0.25 becomes 0.5, which RATE_IN takes back to
            // 0.25.
            return std::pow(t, 1.0f / rate);
        case TweenType::RATE_IN_OUT:
            return rateInOut(t, rate);
    }
    // Reached only by a value that matches no case above, which then runs as linear.
    return t;
}

TweenType mirrorTween(TweenType type) {
    switch (type) {
        case TweenType::SINE_IN:
            return TweenType::SINE_OUT;
        case TweenType::SINE_OUT:
            return TweenType::SINE_IN;
        case TweenType::QUAD_IN:
            return TweenType::QUAD_OUT;
        case TweenType::QUAD_OUT:
            return TweenType::QUAD_IN;
        case TweenType::CUBIC_IN:
            return TweenType::CUBIC_OUT;
        case TweenType::CUBIC_OUT:
            return TweenType::CUBIC_IN;
        case TweenType::QUART_IN:
            return TweenType::QUART_OUT;
        case TweenType::QUART_OUT:
            return TweenType::QUART_IN;
        case TweenType::QUINT_IN:
            return TweenType::QUINT_OUT;
        case TweenType::QUINT_OUT:
            return TweenType::QUINT_IN;
        case TweenType::EXPO_IN:
            return TweenType::EXPO_OUT;
        case TweenType::EXPO_OUT:
            return TweenType::EXPO_IN;
        case TweenType::CIRC_IN:
            return TweenType::CIRC_OUT;
        case TweenType::CIRC_OUT:
            return TweenType::CIRC_IN;
        case TweenType::ELASTIC_IN:
            return TweenType::ELASTIC_OUT;
        case TweenType::ELASTIC_OUT:
            return TweenType::ELASTIC_IN;
        case TweenType::BACK_IN:
            return TweenType::BACK_OUT;
        case TweenType::BACK_OUT:
            return TweenType::BACK_IN;
        case TweenType::BOUNCE_IN:
            return TweenType::BOUNCE_OUT;
        case TweenType::BOUNCE_OUT:
            return TweenType::BOUNCE_IN;
        case TweenType::RATE_IN:
            return TweenType::RATE_OUT;
        case TweenType::RATE_OUT:
            return TweenType::RATE_IN;
        // LINEAR and the in-out curves are their own mirror. A new in/out pair has to be added
        // above, or it would silently land here.
        default:
            return type;
    }
}

// Ease

Ease* Ease::create(ActionInterval* action, TweenType type, float param) {
    // Must come before init, which reads the action's duration without a check.
    if (!action) {
        logWarning("Ease::create: null action");
        return nullptr;
    }
    return createAndInit<Ease>(action, type, param);
}

bool Ease::init(ActionInterval* action, TweenType type, float param) {
    initWithDuration(action->getDuration());
    _inner = action;
    // Balanced by the release in the destructor.
    _inner->retain();
    _type = type;
    _param = param;
    return true;
}

Ease::~Ease() {
    // Still null if init never ran.
    if (_inner) _inner->release();
}

void Ease::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action gets its start, stop and updates through this wrapper.
    _inner->startWithTarget(target);
}

void Ease::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void Ease::update(float t) {
    // For back and elastic curves the inner action may receive a fraction outside 0..1: BACK_IN at
    // 0.5 passes about -0.088.
    _inner->update(tweenValue(_type, t, _param));
}

Ease* Ease::clone() const {
    return create(_inner->clone(), _type, _param);
}

Ease* Ease::reverse() const {
    ActionInterval* r = _inner->reverse();
    // Reversing both parts retraces the motion: QUAD_IN is at 0.0625 when t = 0.25, and the
    // reverse at t = 0.75 has covered 0.9375 of the way back, the same place. An inner action that
    // returns null for its reverse makes this null too.
    return r ? create(r, mirrorTween(_type), _param) : nullptr;
}

}  // namespace engine
