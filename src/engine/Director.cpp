/*
 * Owns the scene stack, the scheduler, the action manager and the event dispatcher, and runs a
 * frame in mainLoop(). Replacing, pushing or popping changes the stack at once but only notes the
 * next scene; setNextScene() makes the switch after the scheduler's update, so callbacks do not
 * lose the running scene under them. The stack holds one reference to a scene and _runningScene
 * another. With an empty stack there is nothing to wait for, and runWithScene() enters the scene
 * straight away.
 */
#include "engine/Director.h"

#include <algorithm>
#include <memory>

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Transition.h"

namespace engine {

namespace {
Director* gDirector = nullptr;
}  // namespace

Director* Director::getInstance() {
    if (!gDirector) gDirector = new Director();
    return gDirector;
}

Director* Director::peekInstance() {
    return gDirector;
}

void Director::resetInstance() {
    if (!gDirector) return;
    if (gDirector->_inLoop) {
        logWarning("Director::resetInstance: called from inside a frame; ignored");
        return;
    }
    delete gDirector;
    gDirector = nullptr;
}

Director::Director()
    : _scheduler(new Scheduler()),
      _actionManager(new ActionManager()),
      _eventDispatcher(new EventDispatcher()) {
    _scheduler->setActionManager(_actionManager);
}

Director::~Director() {
    // Scenes first, while the scheduler, the action manager and the
    // dispatcher still exist: dying nodes unregister themselves from them.
    if (_runningScene) {
        Scene* running = _runningScene;
        _runningScene = nullptr;
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
        running->release();
    }
    for (Scene* s : _stack) {
        s->cleanup();
        s->release();
    }
    _stack.clear();
    _nextScene = nullptr;
    _actionManager->removeAllActions();
    _scheduler->unscheduleAll();
    _eventDispatcher->removeAllEventListeners();
    // The pool is drained while the three services still exist, because objects that die in it may
    // call them.
    AutoreleasePool::resetInstance();
    // Anything destroyed while draining may have run a last action.
    _actionManager->removeAllActions();
    AutoreleasePool::resetInstance();
    // Cleared only now: earlier, a getInstance() call from a dying node would have made a second
    // director.
    gDirector = nullptr;
    delete _eventDispatcher;
    delete _actionManager;
    delete _scheduler;
}

// Frame interval

void Director::setAnimationInterval(float seconds) {
    // Written as a negated test so that NaN is refused too.
    if (!(seconds > 0.0f)) {
        logWarning("Director::setAnimationInterval: %g s refused", static_cast<double>(seconds));
        return;
    }
    _animationInterval = seconds;
}

// Scenes

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logWarning("Director::runWithScene: null scene refused");
        return;
    }
    if (!_stack.empty()) {
        logWarning("Director::runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    scene->retain();
    _stack.push_back(scene);
    _nextScene = scene;
    _sendCleanupToScene = false;
    // Nothing is on screen yet: start at once, so the scene's nodes are
    // running (and their actions move) from the first frame.
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logWarning("Director::replaceScene: null scene refused");
        return;
    }
    if (_stack.empty()) {
        runWithScene(scene);
        return;
    }
    if (scene == _stack.back()) return;
    scene->retain();
    // The old scene is still held by _runningScene if it is on screen, so it lives until
    // setNextScene() has exited it.
    _stack.back()->release();
    _stack.back() = scene;
    _sendCleanupToScene = true;
    _nextFromTransition = false;
    _nextScene = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        logWarning("Director::pushScene: null scene refused");
        return;
    }
    if (_stack.empty()) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    _stack.push_back(scene);
    _sendCleanupToScene = false;
    _nextFromTransition = false;
    _nextScene = scene;
}

void Director::popScene() {
    if (_stack.empty()) return;
    _stack.back()->release();
    _stack.pop_back();
    if (_stack.empty()) {
        end();
        return;
    }
    _sendCleanupToScene = true;
    _nextFromTransition = false;
    _nextScene = _stack.back();
}

void Director::popToRootScene() {
    if (_stack.size() <= 1) return;
    // With root, B and C stacked and C running, C is popped and left alone, B is cleaned up, and
    // root becomes next; setNextScene() then cleans up C.
    while (_stack.size() > 1) {
        Scene* s = _stack.back();
        _stack.pop_back();
        // Covered scenes never come back; the running one is handled by
        // the scene change below.
        if (s != _runningScene) s->cleanup();
        s->release();
    }
    _sendCleanupToScene = true;
    _nextFromTransition = false;
    _nextScene = _stack.back();
}

void Director::finishTransition(Scene* inScene) {
    // The transition sits on the stack in the place of its scene.
    if (!_stack.empty() && _stack.back() == _runningScene) {
        inScene->retain();
        _stack.back()->release();
        _stack.back() = inScene;
    }
    _nextScene = inScene;
    _nextFromTransition = true;
}

void Director::setNextScene() {
    Scene* next = _nextScene;
    // Cleared before the hooks run, so a scene change asked for in onEnter() or onExit() stays
    // pending until mainLoop() next checks.
    _nextScene = nullptr;
    if (!next || next == _runningScene) return;
    // Hooks below may take the scene off the stack again; this reference keeps it alive until the
    // function returns.
    RefPtr<Scene> keepNext(next);
    auto* runningTransition = dynamic_cast<TransitionScene*>(_runningScene);
    if (runningTransition && _nextFromTransition && next == runningTransition->getInScene()) {
        // A transition ended: its own exit ends the old scene; the new
        // scene already entered when the transition started.
        _nextFromTransition = false;
        Scene* old = _runningScene;
        _runningScene = next;
        next->retain();
        old->onExit();
        old->cleanup();
        old->release();
        _eventDispatcher->setEnabled(true);
        next->onEnterTransitionDidFinish();
        return;
    }
    _nextFromTransition = false;
    auto* nextTransition = dynamic_cast<TransitionScene*>(next);
    if (Scene* old = _runningScene) {
        _runningScene = nullptr;
        if (nextTransition) {
            // The old scene is not exited here: it goes to the transition, along with whether it
            // is to be cleaned up.
            nextTransition->setOutScene(old, _sendCleanupToScene);
        } else {
            old->onExitTransitionDidStart();
            old->onExit();
            if (_sendCleanupToScene) old->cleanup();
        }
        old->release();
    }
    _runningScene = next;
    next->retain();
    next->onEnter();
    // A transition scene is skipped; the scene it brings in gets this call in the branch above
    // when the transition ends.
    if (!nextTransition) next->onEnterTransitionDidFinish();
}

// The loop

void Director::mainLoop(float dt) {
    if (!_animating || _ended) return;
    if (_inLoop) {
        // A call-back that runs a frame of its own would walk the lists the
        // outer frame is walking.
        logWarning("Director::mainLoop: called from inside a frame; ignored");
        return;
    }
    _inLoop = true;
    if (!_paused) {
        _deltaTime = dt < 0.0f ? 0.0f : dt;
        _gameTime += _deltaTime;
        // The small tolerance absorbs rounding in the summed frame times; -1 means no wake-up is
        // asked for.
        if (_wakeAt >= 0.0 && _wakeAt <= _gameTime + 1e-6) _wakeAt = -1.0;
        _scheduler->update(_deltaTime);
    } else {
        _deltaTime = 0.0f;
    }
    if (_nextScene) setNextScene();
    // Comes last so that autoreleased objects survive until the scene change is done. Both steps
    // also run while paused.
    AutoreleasePool::getInstance()->clear();
    ++_totalFrames;
    _inLoop = false;
}

void Director::requestWakeUp(float seconds) {
    // Only the earliest request is kept: at game time 10, asking for 2 and then 0.5 leaves 10.5.
    // Game time stands still while paused.
    double at = _gameTime + (seconds > 0.0f ? seconds : 0.0f);
    if (_wakeAt < 0.0 || at < _wakeAt) _wakeAt = at;
}

// A negative result means there is no time to wait for. With a timer due in 0.8 s and a wake-up in
// 0.3 s the answer is 0.3.
double Director::getTimeUntilWakeUp() const {
    if (_paused || !_animating || _ended) return -1.0;
    double next = _scheduler->getTimeUntilNextTimer();
    if (_wakeAt >= 0.0) {
        double left = std::max(0.0, _wakeAt - _gameTime);
        if (next < 0.0 || left < next) next = left;
    }
    return next;
}

void Director::pause() {
    _paused = true;
}

void Director::resume() {
    _paused = false;
}

}  // namespace engine
