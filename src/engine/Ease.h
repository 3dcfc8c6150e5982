#pragma once
// Easing curves and the action that applies one to an inner action.
//
// Every curve maps 0 to 0 and 1 to 1 exactly; in between, elastic and back
// curves swing outside [0, 1] on purpose. The formulas are the usual ones:
// sine, power curves (quadratic to quintic), exponential (base 2, 10 t),
// circular, elastic (with a period, 0.3 when not given), back (overshoot
// 1.70158, 1.70158 x 1.525 for in-out) and bounce (four arcs), each as in,
// out and in-out, where out(t) = 1 - in(1 - t) and in-out runs in over the
// first half and out over the second. The rate curves are t^rate (in),
// t^(1/rate) (out) and their in-out.

#include <cstdint>

#include "engine/Action.h"

namespace engine {

// clang-format off
enum class TweenType : uint8_t {
    LINEAR,
    SINE_IN, SINE_OUT, SINE_IN_OUT,
    QUAD_IN, QUAD_OUT, QUAD_IN_OUT,
    CUBIC_IN, CUBIC_OUT, CUBIC_IN_OUT,
    QUART_IN, QUART_OUT, QUART_IN_OUT,
    QUINT_IN, QUINT_OUT, QUINT_IN_OUT,
    EXPO_IN, EXPO_OUT, EXPO_IN_OUT,
    CIRC_IN, CIRC_OUT, CIRC_IN_OUT,
    ELASTIC_IN, ELASTIC_OUT, ELASTIC_IN_OUT,
    BACK_IN, BACK_OUT, BACK_IN_OUT,
    BOUNCE_IN, BOUNCE_OUT, BOUNCE_IN_OUT,
    RATE_IN, RATE_OUT, RATE_IN_OUT,
};
// clang-format on

// The curve's value at t. `param` is the period of the elastic curves and the
// rate of the rate curves; 0 or less means the default (0.3 and 2). t at or
// below 0 gives 0, at or above 1 gives 1.
float tweenValue(TweenType type, float t, float param = 0.0f);

// Applies a curve to an inner interval action's time.
class Ease : public ActionInterval {
public:
    static Ease* create(ActionInterval* action, TweenType type, float param = 0.0f);
    bool init(ActionInterval* action, TweenType type, float param);
    ~Ease() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Ease* clone() const override;
    // The reversed inner action with the mirrored curve (in <-> out).
    Ease* reverse() const override;

    TweenType getType() const { return _type; }
    float getParam() const { return _param; }
    ActionInterval* getInnerAction() const { return _inner; }

private:
    ActionInterval* _inner = nullptr;
    TweenType _type = TweenType::LINEAR;
    float _param = 0.0f;
};

// The mirrored curve within a family (in <-> out); others unchanged.
TweenType mirrorTween(TweenType type);

}  // namespace engine
