#include "engine/Transition.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"

namespace engine {

// TransitionScene

TransitionScene::~TransitionScene() {
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

bool TransitionScene::initWithScene(float duration, Scene* scene) {
    if (!scene) {
        logWarning("TransitionScene: null scene refused");
        return false;
    }
    Scene::init();
    _duration = duration < 0.0f ? 0.0f : duration;
    _inScene = scene;
    _inScene->retain();
    return true;
}

void TransitionScene::setOutScene(Scene* scene, bool replaced) {
    if (_outScene) _outScene->release();
    _outScene = scene;
    if (_outScene) _outScene->retain();
    _outSceneReplaced = replaced;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // No taps on either scene while they are sliding or fading.
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    if (_outScene) _outScene->onExitTransitionDidStart();
    if (!_inScene->isRunning()) _inScene->onEnter();
    startTransition();
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director* director = Director::getInstance();
    // Replaced before it finished (another scene change came first): the
    // scene it was bringing in never took over, so it leaves with it, and
    // input, off while the transition played, comes back.
    if (_inScene->isRunning() && director->getRunningScene() != _inScene) {
        _inScene->onExitTransitionDidStart();
        _inScene->onExit();
        _inScene->cleanup();
    }
    director->getEventDispatcher()->setEnabled(true);
    if (_outScene) {
        Scene* out = _outScene;
        _outScene = nullptr;
        if (out->isRunning()) out->onExit();
        if (_outSceneReplaced) out->cleanup();
        out->release();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // A transition dropped half-way (the Director reset) also ends the scene
    // it was leaving.
    if (_outScene) {
        Scene* out = _outScene;
        _outScene = nullptr;
        if (out->isRunning()) out->onExit();
        if (_outSceneReplaced) out->cleanup();
        out->release();
    }
}

void TransitionScene::finish() {
    if (Director* d = Director::peekInstance()) d->finishTransition(_inScene);
}

// TransitionFade

TransitionFade* TransitionFade::create(float duration, Scene* scene, Color3B color) {
    return createAndInit<TransitionFade>(duration, scene, color);
}

bool TransitionFade::init(float duration, Scene* scene, Color3B color) {
    if (!initWithScene(duration, scene)) return false;
    _overlay = LayerColor::create({color.r, color.g, color.b, 0});
    addChild(_overlay);
    return true;
}

void TransitionFade::startTransition() {
    float half = getDuration() / 2.0f;
    _overlay->setOpacity(0);
    _overlay->runAction(Sequence::create({
        FadeIn::create(half),
        CallFunc::create([this] { showInScene(); }),
        FadeOut::create(half),
        CallFunc::create([this] { finish(); }),
    }));
}

}  // namespace engine
