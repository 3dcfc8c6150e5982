#include "dialogs/Util.h"

#include <utility>
#include <vector>

#include "engine/Action.h"
#include "engine/Ease.h"
#include "engine/Node.h"

namespace {

// The press effect as one action, so that a press during it can find the
// scale the node had before the first press and add its call-back to the
// same ending.
class PressEffect final : public engine::ActionInterval {
public:
    static PressEffect* create(float scaleX, float scaleY) {
        auto* effect = new PressEffect();
        effect->initWithDuration(2.0f * Util::PRESS_HALF_DURATION);
        effect->_scaleX = scaleX;
        effect->_scaleY = scaleY;
        effect->setTag(Util::PRESS_EFFECT_TAG);
        effect->autorelease();
        return effect;
    }

    void addCallback(std::function<void()> callback) {
        if (callback) _callbacks.push_back(std::move(callback));
    }

    void update(float t) override {
        if (!_target) return;
        float k = 1.0f;
        if (t < 0.5f) {
            k = lerp(1.0f, Util::PRESS_SCALE,
                     engine::tweenValue(engine::TweenType::SINE_OUT, 2 * t));
        } else if (t < 1.0f) {
            k = lerp(Util::PRESS_SCALE, 1.0f,
                     engine::tweenValue(engine::TweenType::BACK_OUT, 2 * t - 1));
        }
        _target->setScale(_scaleX * k, _scaleY * k);
        if (t >= 1.0f) finish();
    }

    PressEffect* clone() const override {
        PressEffect* copy = create(_scaleX, _scaleY);
        copy->_callbacks = _callbacks;
        return copy;
    }

private:
    static float lerp(float a, float b, float e) { return a * (1.0f - e) + b * e; }

    // The step that ends this action has already marked it done, so a
    // call-back that presses the same node again starts a fresh effect from
    // the restored scale instead of joining this one.
    void finish() {
        std::vector<std::function<void()>> callbacks = std::move(_callbacks);
        _callbacks.clear();
        engine::RefPtr<PressEffect> keep(this);
        for (std::function<void()>& callback : callbacks)
            callback();
    }

    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    std::vector<std::function<void()>> _callbacks;
};

PressEffect* runningEffect(const engine::Node* node) {
    auto* effect = dynamic_cast<PressEffect*>(node->getActionByTag(Util::PRESS_EFFECT_TAG));
    return effect && !effect->isDone() ? effect : nullptr;
}

}  // namespace

void Util::doButtonClick(engine::Node* node, std::function<void()> callback) {
    if (node == nullptr) {
        if (callback) callback();
        return;
    }
    if (PressEffect* effect = runningEffect(node)) {
        effect->addCallback(std::move(callback));
        return;
    }
    PressEffect* effect = PressEffect::create(node->getScaleX(), node->getScaleY());
    effect->addCallback(std::move(callback));
    node->runAction(effect);
}

bool Util::isButtonClickPlaying(const engine::Node* node) {
    return node != nullptr && runningEffect(node) != nullptr;
}
