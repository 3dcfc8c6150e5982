#pragma once
// Turns SDL's events into the game's input: one touch, keys, and the
// application going to the background and coming back.
//
// - The left mouse button is the single touch: press begins it, motion with
//   the button down moves it, release ends it. The pointer leaving the
//   window while the button is down cancels it (a release outside the window
//   never reaches us, so the touch would otherwise hang).
// - Real touch screens: the first finger down is the touch; other fingers are
//   ignored until it lifts. The mouse events SDL makes up from fingers are
//   dropped so a tap is not seen twice.
// - Focus lost or the window minimised: the application entered the
//   background (a touch in progress is cancelled); focus regained and shown:
//   it is entering the foreground. Each is reported once per change.
// - The mouse wheel (and a touchpad's two-finger scroll) is a scroll at the
//   pointer, in notches, positive away from the player whatever the
//   system's "natural scrolling" setting flips; a touch screen's made-up
//   wheel events and scrolls in the background are dropped.
// - F11 and Alt+Enter toggle fullscreen and are not passed on. Key repeats
//   are dropped: a held Escape is one back press.
//
// Locations are design units (y up), through the viewport.

#include <SDL2/SDL_events.h>

#include <vector>

#include "engine/Geometry.h"
#include "platform/gl/Viewport.h"

namespace platform {

struct InputEvent {
    enum Kind {
        TOUCH_BEGAN,
        TOUCH_MOVED,
        TOUCH_ENDED,
        TOUCH_CANCELLED,
        KEY_PRESSED,
        KEY_RELEASED,
        SCROLL,
        BACKGROUND,
        FOREGROUND,
        TOGGLE_FULLSCREEN,
        RESIZED,  // the drawable changed size: read it again
        EXPOSED,  // the window needs its picture again
        QUIT,
    };
    Kind kind;
    engine::Vec2 location;  // touches, design units
    SDL_Keycode key = 0;    // keys
    float amount = 0.0f;    // scrolls: wheel notches, positive away from the player
};

class InputTranslator {
public:
    // Appends what the event means to out (often nothing).
    void translate(const SDL_Event& event, const Viewport& viewport, std::vector<InputEvent>& out);

    bool isTouchDown() const { return _touch != Touch::NONE; }
    bool isInBackground() const { return _background; }

private:
    enum class Touch { NONE, MOUSE, FINGER };

    void begin(Touch source, engine::Vec2 at, std::vector<InputEvent>& out);
    void cancel(std::vector<InputEvent>& out);
    void window(const SDL_WindowEvent& event, std::vector<InputEvent>& out);
    void key(const SDL_KeyboardEvent& event, std::vector<InputEvent>& out);

    Touch _touch = Touch::NONE;
    SDL_FingerID _finger = 0;
    bool _background = false;
    bool _focused = true;
    bool _minimized = false;
};

}  // namespace platform
