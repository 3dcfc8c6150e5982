/*
 * Keeps a pointer to the latest Application, gates its life-cycle calls with two flags, and lets
 * HeadlessRunner stand in for a platform. The runner advances time by calling the Director's
 * mainLoop with one fixed step, and sends touches and keys straight to the event dispatcher. Input
 * calls therefore take effect between frames, and time passes only through step().
 */
#include "engine/Application.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/FixedStepClock.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

namespace {
Application* gApplication = nullptr;
}  // namespace

// Application

Application::Application() {
    if (gApplication) logWarning("Application: a second application replaces the first");
    gApplication = this;
}

Application::~Application() {
    // After a second application has taken over, destroying the first must leave the pointer to
    // the second alone.
    if (gApplication == this) gApplication = nullptr;
}

Application* Application::getInstance() {
    return gApplication;
}

bool Application::launch() {
    if (_launched) return false;
    // Set before the game's launch runs, so a nested or repeated call returns false, and a launch
    // the game refused is not tried again.
    _launched = true;
    return applicationDidFinishLaunching();
}

void Application::enterBackground() {
    if (!_launched || _background) return;
    _background = true;
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!_launched || !_background) return;
    _background = false;
    applicationWillEnterForeground();
}

// HeadlessRunner

HeadlessRunner::HeadlessRunner(Application* app, Size frameSize)
    : _app(app), _step(static_cast<float>(FixedStepClock::STEP)) {
    Director* director = Director::getInstance();
    director->getView().setFrameSize(frameSize);
    director->setAnimationInterval(_step);
}

bool HeadlessRunner::launch() {
    return _app ? _app->launch() : true;
}

void HeadlessRunner::step(int frames) {
    Director* director = Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        director->mainLoop(_step);
        ++_frames;
    }
}

void HeadlessRunner::runFor(float seconds) {
    // Written as a negated test so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0f)) return;
    // 0.5 s gives 30 frames; 0.005 s is 0.3 of a frame and runs none.
    step(static_cast<int>(std::lround(seconds / _step)));
}

bool HeadlessRunner::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        step();
    }
    // The loop tests before each step, so this last test covers the state left by the final frame.
    return done();
}

bool HeadlessRunner::touchDown(Vec2 at) {
    return Director::getInstance()->getEventDispatcher()->dispatchTouch(TouchPhase::BEGAN, at);
}

bool HeadlessRunner::touchMove(Vec2 to) {
    return Director::getInstance()->getEventDispatcher()->dispatchTouch(TouchPhase::MOVED, to);
}

bool HeadlessRunner::touchUp(Vec2 at) {
    return Director::getInstance()->getEventDispatcher()->dispatchTouch(TouchPhase::ENDED, at);
}

bool HeadlessRunner::touchCancel(Vec2 at) {
    return Director::getInstance()->getEventDispatcher()->dispatchTouch(TouchPhase::CANCELLED, at);
}

void HeadlessRunner::tap(Vec2 at) {
    touchDown(at);
    step();
    touchUp(at);
}

bool HeadlessRunner::tapNode(const Node* node) {
    if (!node || !node->isRunning()) return false;
    Size size = node->getContentSize();
    // The centre is worked out in the node's own space and converted before the tap, so the node
    // is not needed once the frame in between has run.
    tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
    return true;
}

void HeadlessRunner::drag(Vec2 from, Vec2 to, int moves) {
    touchDown(from);
    int n = moves > 0 ? moves : 1;
    for (int i = 1; i <= n; ++i) {
        step();
        // With 3 moves from x = 0 to 90 the touch goes to 30, 60 and 90; the last fraction is
        // exactly 1.
        touchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)));
    }
    touchUp(to);
}

bool HeadlessRunner::touchInFrame(TouchPhase phase, Vec2 framePoint) {
    Director* director = Director::getInstance();
    Vec2 design = director->getView().frameToDesign(framePoint);
    return director->getEventDispatcher()->dispatchTouch(phase, design);
}

bool HeadlessRunner::keyDown(KeyCode key) {
    return Director::getInstance()->getEventDispatcher()->dispatchKey(key, true);
}

bool HeadlessRunner::keyUp(KeyCode key) {
    return Director::getInstance()->getEventDispatcher()->dispatchKey(key, false);
}

void HeadlessRunner::pressKey(KeyCode key) {
    // Unlike tap(), no frame runs between press and release.
    keyDown(key);
    keyUp(key);
}

void HeadlessRunner::enterBackground() {
    if (_app) _app->enterBackground();
}

void HeadlessRunner::enterForeground() {
    if (_app) _app->enterForeground();
}

}  // namespace engine
