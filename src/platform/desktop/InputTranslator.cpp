/*
 * A small state machine between SDL's events and the game's input. _touch records which device
 * owns the single touch, _finger which finger, and _background whether new touches, scrolls and
 * ordinary keys are let through. translate sorts each event, passing keys to key and window
 * changes to window. Events must arrive in the order they happened, since each is judged by the
 * state the earlier ones left.
 */
#include "platform/desktop/InputTranslator.h"

namespace platform {

namespace {

// In a window 800 wide, f.x = 0.5 becomes 400, the same window coordinates the mouse events use.
engine::Vec2 fingerToDesign(const SDL_TouchFingerEvent& f, const Viewport& v) {
    // Fingers come normalised to 0..1 of the window.
    return v.windowToDesign(f.x * static_cast<float>(v.windowWidth),
                            f.y * static_cast<float>(v.windowHeight));
}

// The far edges are outside: at width 800, x = 799 is in and x = 800 is out.
bool insideWindow(int x, int y, const Viewport& v) {
    return x >= 0 && y >= 0 && x < v.windowWidth && y < v.windowHeight;
}

}  // namespace

void InputTranslator::begin(Touch source, engine::Vec2 at, std::vector<InputEvent>& out) {
    _touch = source;
    out.push_back({InputEvent::TOUCH_BEGAN, at});
}

// Does nothing without a touch, so callers need not check first, and a touch is never cancelled
// twice. The event's location is left at its default, as a cancelled touch ends nowhere.
void InputTranslator::cancel(std::vector<InputEvent>& out) {
    if (_touch == Touch::NONE) return;
    _touch = Touch::NONE;
    out.push_back({InputEvent::TOUCH_CANCELLED, {}});
}

void InputTranslator::translate(const SDL_Event& event, const Viewport& viewport,
                                std::vector<InputEvent>& out) {
    switch (event.type) {
        case SDL_QUIT:
            out.push_back({InputEvent::QUIT, {}});
            break;

        // Mouse: the single touch
        case SDL_MOUSEBUTTONDOWN:
            // A press is dropped while a finger owns the touch. Its later motion and release are
            // dropped too, because _touch is not MOUSE then.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                _touch != Touch::NONE || _background)
                break;
            begin(Touch::MOUSE,
                  viewport.windowToDesign(static_cast<float>(event.button.x),
                                          static_cast<float>(event.button.y)),
                  out);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || _touch != Touch::MOUSE) break;
            if (!insideWindow(event.motion.x, event.motion.y, viewport)) {
                // This leaves _touch at NONE, so coming back with the button still held sends
                // nothing until a new press.
                cancel(out);
                break;
            }
            out.push_back({InputEvent::TOUCH_MOVED,
                           viewport.windowToDesign(static_cast<float>(event.motion.x),
                                                   static_cast<float>(event.motion.y))});
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                _touch != Touch::MOUSE)
                break;
            // Cleared before the position is tested, so the touch is free again whichever way it
            // ends. The cancellation below is pushed directly because cancel() would now see no
            // touch and stay silent.
            _touch = Touch::NONE;
            if (!insideWindow(event.button.x, event.button.y, viewport)) {
                out.push_back({InputEvent::TOUCH_CANCELLED, {}});
                break;
            }
            out.push_back({InputEvent::TOUCH_ENDED,
                           viewport.windowToDesign(static_cast<float>(event.button.x),
                                                   static_cast<float>(event.button.y))});
            break;

        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID || _background) break;
            float amount = event.wheel.preciseY;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
            // A purely sideways scroll has no vertical part and is no event for the game.
            if (amount == 0.0f) break;
            InputEvent scroll{InputEvent::SCROLL,
                              viewport.windowToDesign(static_cast<float>(event.wheel.mouseX),
                                                      static_cast<float>(event.wheel.mouseY))};
            scroll.amount = amount;
            out.push_back(scroll);
            break;
        }

        // Fingers
        case SDL_FINGERDOWN:
            // A second finger is not remembered: when the first lifts, one still resting on the
            // glass does not take over and must come down again.
            if (_touch != Touch::NONE || _background) break;
            _finger = event.tfinger.fingerId;
            begin(Touch::FINGER, fingerToDesign(event.tfinger, viewport), out);
            break;
        case SDL_FINGERMOTION:
            if (_touch != Touch::FINGER || event.tfinger.fingerId != _finger) break;
            out.push_back({InputEvent::TOUCH_MOVED, fingerToDesign(event.tfinger, viewport)});
            break;
        case SDL_FINGERUP:
            if (_touch != Touch::FINGER || event.tfinger.fingerId != _finger) break;
            _touch = Touch::NONE;
            out.push_back({InputEvent::TOUCH_ENDED, fingerToDesign(event.tfinger, viewport)});
            break;

        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(event.key, out);
            break;

        case SDL_WINDOWEVENT:
            window(event.window, out);
            break;

        case SDL_APP_WILLENTERBACKGROUND:
            // Window events may already have reported the same change; this test keeps it to one
            // BACKGROUND.
            if (!_background) {
                cancel(out);
                _background = true;
                out.push_back({InputEvent::BACKGROUND, {}});
            }
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (_background) {
                _background = false;
                // Both flags are reset to match the foreground. With a stale _focused = false, the
                // next RESTORED or SHOWN event would compute background again in window().
                _focused = true;
                _minimized = false;
                out.push_back({InputEvent::FOREGROUND, {}});
            }
            break;
        default:
            break;
    }
}

void InputTranslator::key(const SDL_KeyboardEvent& event, std::vector<InputEvent>& out) {
    if (event.repeat) return;
    SDL_Keycode k = event.keysym.sym;
    bool enter = k == SDLK_RETURN || k == SDLK_KP_ENTER;
    if (k == SDLK_F11 || (enter && (event.keysym.mod & KMOD_ALT))) {
        // The release is swallowed with the press, but only the press toggles, so one stroke
        // switches once.
        if (event.type == SDL_KEYDOWN) out.push_back({InputEvent::TOGGLE_FULLSCREEN, {}});
        return;
    }
    // Tested after the fullscreen keys, which therefore work in the background too.
    if (_background) return;
    InputEvent e{event.type == SDL_KEYDOWN ? InputEvent::KEY_PRESSED : InputEvent::KEY_RELEASED,
                 {}};
    e.key = k;
    out.push_back(e);
}

void InputTranslator::window(const SDL_WindowEvent& event, std::vector<InputEvent>& out) {
    switch (event.event) {
        case SDL_WINDOWEVENT_LEAVE:
            // The pointer leaving says nothing about a finger, so a finger's touch goes on.
            if (_touch == Touch::MOUSE) cancel(out);
            return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            out.push_back({InputEvent::RESIZED, {}});
            return;
        case SDL_WINDOWEVENT_EXPOSED:
            out.push_back({InputEvent::EXPOSED, {}});
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            _focused = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            _focused = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            _minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            _minimized = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            out.push_back({InputEvent::QUIT, {}});
            return;
        default:
            return;
    }
    // Either reason is enough. After FOCUS_LOST then MINIMIZED, only the first reports a change;
    // RESTORED alone keeps the background, and FOCUS_GAINED then ends it.
    bool background = !_focused || _minimized;
    if (background == _background) return;
    // The cancellation goes out ahead of BACKGROUND, so the game drops its touch before it pauses.
    if (background) cancel(out);
    _background = background;
    out.push_back({background ? InputEvent::BACKGROUND : InputEvent::FOREGROUND, {}});
}

}  // namespace platform
