#include "candy/FiveEffectLight.h"

#include "candy/CandyArt.h"
#include "candy/SpawnManager.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"

FiveEffectLight* FiveEffectLight::create() {
    auto* light = new FiveEffectLight();
    if (!light->init()) {
        light->release();
        return nullptr;
    }
    light->autorelease();
    return light;
}

bool FiveEffectLight::initWithPos(engine::Vec2 from, engine::Vec2 to) {
    init();
    if (!_lightHead) {
        _lightHead = candyart::createFrameSprite(LIGHT_FRAME);
        addChild(_lightHead);
    }
    _lightHead->setPosition(to);
    const engine::Vec2 step = (to - from) / static_cast<float>(LIGHT_DOT_COUNT);
    for (int i = 0; i < LIGHT_DOT_COUNT; ++i) {
        if (!_lightDots[i]) {
            _lightDots[i] = candyart::createFrameSprite(LIGHT_FRAME);
            addChild(_lightDots[i]);
        }
        _lightDots[i]->setPosition(from + step * static_cast<float>(i));
    }
    hide();
    return true;
}

void FiveEffectLight::hide() {
    if (_lightHead) _lightHead->setVisible(false);
    for (engine::Sprite* dot : _lightDots)
        if (dot) dot->setVisible(false);
}

void FiveEffectLight::show(float duration, bool toPool, engine::Callback done) {
    const float d = duration;
    if (_lightHead) {
        _lightHead->setScale(0.0f);
        _lightHead->setVisible(true);
        _lightHead->runAction(engine::Sequence::create({engine::ScaleTo::create(d / 3, 1.5f),
                                                        engine::DelayTime::create(d / 2),
                                                        engine::ScaleTo::create(d / 6, 0.0f)}));
    }
    // The dots light up one after the other during the first third, so the
    // beam seems to travel from the bomb to the victim.
    for (int i = 0; i < LIGHT_DOT_COUNT; ++i) {
        engine::Sprite* dot = _lightDots[i];
        if (!dot) continue;
        dot->setScale(0.0f);
        dot->setVisible(true);
        dot->runAction(engine::Sequence::create(
            {engine::DelayTime::create(static_cast<float>(i) * (d / 3) / LIGHT_DOT_COUNT),
             engine::ScaleTo::create(d / 3, 1.0f), engine::ScaleTo::create(d / 3, 0.0f)}));
    }
    // Kept by the beam rather than by the action: a call-back holding the
    // caller's call-back would no longer fit in place.
    _done = std::move(done);
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(d), engine::CallFuncN::create([toPool](engine::Node* node) {
             auto* light = static_cast<FiveEffectLight*>(node);
             engine::RefPtr<engine::Node> keep(node);
             // Taken first: a beam back in the pool may be handed out (and
             // shown again) by the call-back itself.
             engine::Callback done = std::move(light->_done);
             light->_done = nullptr;
             node->removeFromParent();
             if (toPool) SpawnManager::getInstance()->returnFiveEffectLight(light);
             if (done) done();
         })}));
}
