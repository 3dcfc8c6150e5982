/*
 * Passes the loop's calls on to the engine's director and keeps no game state of its own, just the
 * scene renderer. In each frame the loop delivers input first, then zero or more advance() steps,
 * then draw(), which queues whatever scene is running by then. isAnimating() and
 * secondsUntilWakeUp() are asked afterwards and decide how long the loop may sleep, so a wrong
 * answer there shows up as a frozen picture or as needless wake-ups.
 */
#include "platform/desktop/EngineClient.h"

#include "engine/ActionManager.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Transition.h"

namespace platform {

engine::KeyCode engineKey(SDL_Keycode key) {
    using engine::KeyCode;
    // SDL numbers these keys consecutively, and the arithmetic relies on the engine's enum doing
    // the same: SDLK_7 is 7 past SDLK_0 and becomes KEY_0 + 7. Reordering KeyCode would break the
    // four ranges without a compile error.
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + (key - SDLK_0));
    // Keypad digits count from 1, because SDL places the keypad's zero after its nine; zero is
    // therefore a case of its own below. Keypad 3 becomes KEY_1 + 2.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_1) + (key - SDLK_KP_1));
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + (key - SDLK_a));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_KP_0:
            return KeyCode::KEY_0;
        case SDLK_ESCAPE:
            return KeyCode::KEY_ESCAPE;
        case SDLK_AC_BACK:
            return KeyCode::KEY_BACK;
        case SDLK_BACKSPACE:
            return KeyCode::KEY_BACKSPACE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::KEY_ENTER;
        case SDLK_SPACE:
            return KeyCode::KEY_SPACE;
        case SDLK_TAB:
            return KeyCode::KEY_TAB;
        case SDLK_LEFT:
            return KeyCode::KEY_LEFT_ARROW;
        case SDLK_RIGHT:
            return KeyCode::KEY_RIGHT_ARROW;
        case SDLK_UP:
            return KeyCode::KEY_UP_ARROW;
        case SDLK_DOWN:
            return KeyCode::KEY_DOWN_ARROW;
        default:
            return KeyCode::KEY_NONE;
    }
}

EngineClient::EngineClient(SceneRenderer& renderer) : _renderer(renderer) {}

void EngineClient::viewportChanged(const Viewport& viewport) {
    _renderer.setViewport(viewport);
    engine::Director::getInstance()->getView().setFrameSize(
        {static_cast<float>(viewport.drawableWidth), static_cast<float>(viewport.drawableHeight)});
}

engine::Size EngineClient::designSize() const {
    engine::Size size = engine::Director::getInstance()->getView().getDesignResolutionSize();
    // Until the game has set a design resolution this stands in, the same size as FrameClient's
    // default. The loop compares the design size in every frame and refreshes its viewport once
    // the real one appears.
    if (size.width <= 0 || size.height <= 0) return {720, 1280};
    return size;
}

void EngineClient::handleInput(const InputEvent& event) {
    engine::Director* director = engine::Director::getInstance();
    engine::EventDispatcher* input = director->getEventDispatcher();
    switch (event.kind) {
        case InputEvent::TOUCH_BEGAN:
            input->dispatchTouch(engine::TouchPhase::BEGAN, event.location);
            break;
        case InputEvent::TOUCH_MOVED:
            input->dispatchTouch(engine::TouchPhase::MOVED, event.location);
            break;
        case InputEvent::TOUCH_ENDED:
            input->dispatchTouch(engine::TouchPhase::ENDED, event.location);
            break;
        case InputEvent::TOUCH_CANCELLED:
            input->dispatchTouch(engine::TouchPhase::CANCELLED, event.location);
            break;
        case InputEvent::KEY_PRESSED:
        case InputEvent::KEY_RELEASED:
            // Keys without an engine counterpart stop here, so listeners never see KEY_NONE.
            if (engine::KeyCode key = engineKey(event.key); key != engine::KeyCode::KEY_NONE)
                input->dispatchKey(key, event.kind == InputEvent::KEY_PRESSED);
            break;
        case InputEvent::SCROLL:
            input->dispatchScroll(event.location, event.amount);
            break;
        case InputEvent::BACKGROUND:
            director->stopAnimation();
            engine::AudioEngine::getInstance()->pauseAll();
            // The application comes last so that its own rules act on sound that is already
            // paused, and on sound already resumed in the case below.
            if (engine::Application* app = engine::Application::getInstance())
                app->enterBackground();
            break;
        case InputEvent::FOREGROUND:
            director->startAnimation();
            engine::AudioEngine::getInstance()->resumeAll();
            if (engine::Application* app = engine::Application::getInstance())
                app->enterForeground();
            break;
        default:
            break;
    }
}

void EngineClient::advance(float dt) {
    // One call is one fixed step of 1/60 s; after a slow frame the loop calls this several times
    // before it draws.
    engine::Director::getInstance()->mainLoop(dt);
}

void EngineClient::draw(RenderQueue& queue) {
    _renderer.draw(engine::Director::getInstance()->getRunningScene(), queue);
}

bool EngineClient::isAnimating() const {
    engine::Director* director = engine::Director::getInstance();
    // Actions include timelines and the fade of a transition; those of a
    // paused subtree (a game behind its pause) do not move, nor do timelines
    // that have played to their end.
    if (director->getActionManager()->getNumberOfAnimatingTargets() > 0) return true;
    // A running transition keeps the loop awake even at a moment when no action target moves. With
    // no running scene the cast yields null, which counts as not animating.
    return dynamic_cast<engine::TransitionScene*>(director->getRunningScene()) != nullptr;
}

double EngineClient::secondsUntilWakeUp() const {
    // Zero or more shortens the loop's idle sleep; a negative value leaves it at the loop's own
    // bound.
    return engine::Director::getInstance()->getTimeUntilWakeUp();
}

bool EngineClient::wantsToQuit() const {
    // The loop asks at the end of a frame, so the frame in which the game ends is still completed.
    return engine::Director::getInstance()->isEnded();
}

}  // namespace platform
