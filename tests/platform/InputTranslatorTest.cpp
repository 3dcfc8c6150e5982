/*
 * Feeds made-up SDL events through an InputTranslator and compares the result as one line of text.
 * Small helpers build the events, and run() passes a sequence through one translator, so state
 * such as a held button or a lost focus carries over from event to event. Positions go in as
 * window points with y down, or as fractions for fingers, and come out in design units with y up.
 * No window is opened.
 */
#include "platform/desktop/InputTranslator.h"

#include <sstream>

#include <gtest/gtest.h>

namespace {

using platform::InputEvent;
using platform::InputTranslator;

// A 360 x 640 window: one window point is two design units.
platform::Viewport halfSize() {
    // The design space is 720 x 1280, so the window point 50, 10 becomes x = 100 and y = 1280 - 20
    // = 1260.
    platform::Viewport v;
    v.windowWidth = v.drawableWidth = 360;
    v.windowHeight = v.drawableHeight = 640;
    return v;
}

SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, and motion and button events keep their position in different members,
    // so the type decides which one is filled.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        // A device of SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a finger; 0 stands
        // for a plain mouse here.
        e.button.which = which;
    }
    return e;
}
SDL_Event down(int x, int y) {
    return mouse(SDL_MOUSEBUTTONDOWN, x, y);
}
SDL_Event move(int x, int y) {
    return mouse(SDL_MOUSEMOTION, x, y);
}
SDL_Event up(int x, int y) {
    return mouse(SDL_MOUSEBUTTONUP, x, y);
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    // Finger positions are fractions of the window: 0.25, 0.75 becomes x = 180 and y = 1280 - 960
    // = 320.
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event wheel(int x, int y, float notches, bool flipped = false, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    e.wheel.preciseY = notches;
    // The whole-number field loses fractions: -0.25 notches becomes 0 here, so the scroll of -0.25
    // expected below can come from preciseY only.
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    e.wheel.which = which;
    return e;
}
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    // SDL sets repeat to a value other than 0 for the key presses it sends while a key is held
    // down.
    e.key.repeat = repeat;
    return e;
}

// The translation of a whole sequence as text: "began 100,1180; moved ...".
std::string run(const std::vector<SDL_Event>& events) {
    // A fresh translator for each sequence keeps a touch or a lost focus from leaking into the
    // next case.
    InputTranslator t;
    std::vector<InputEvent> out;
    for (const SDL_Event& e : events)
        t.translate(e, halfSize(), out);
    std::ostringstream text;
    // The kind of an event is the index into this table, so the names must stay in the order of
    // the enum and a new kind needs its name here.
    static const char* names[] = {"began",    "moved",   "ended",      "cancelled",  "pressed",
                                  "released", "scroll",  "background", "foreground", "fullscreen",
                                  "resized",  "exposed", "quit"};
    for (const InputEvent& e : out) {
        if (text.tellp() > 0) text << "; ";
        text << names[e.kind];
        // This relies on the touch kinds that carry a position coming first in the enum. A
        // cancelled touch is written without one.
        if (e.kind <= InputEvent::TOUCH_ENDED && e.kind != InputEvent::TOUCH_CANCELLED)
            text << ' ' << e.location.x << ',' << e.location.y;
        if (e.kind == InputEvent::KEY_PRESSED || e.kind == InputEvent::KEY_RELEASED)
            text << ' ' << SDL_GetKeyName(e.key);
        if (e.kind == InputEvent::SCROLL)
            text << ' ' << e.amount << " at " << e.location.x << ',' << e.location.y;
    }
    return text.str();
}

TEST(InputTranslator, SequencesOfEvents) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        const char* expected;
    };
    // In the drag, the point 0, 640 is the lower left corner and becomes 0, 0, and 10, 600 becomes
    // 20, 80. After a cancel, moving back in and releasing give nothing until a new press. A
    // repeated loss of focus is reported once, and so is the return: when focus comes back before
    // RESTORED, the later event adds nothing. For the fullscreen keys the release is swallowed
    // too, while Return without Alt passes as an ordinary key.
    const Case cases[] = {
        {"a tap", {down(50, 10), up(50, 10)}, "began 100,1260; ended 100,1260"},
        {"a drag",
         {down(0, 640), move(10, 600), up(20, 600)},
         "began 0,0; moved 20,80; ended 40,80"},
        {"motion without a press is nothing", {move(10, 10), up(10, 10)}, ""},
        {"right button is not a touch", {mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)}, ""},
        {"leaving the window cancels",
         {down(5, 5), windowEvent(SDL_WINDOWEVENT_LEAVE), up(5, 5)},
         "began 10,1270; cancelled"},
        {"dragging outside cancels",
         {down(5, 5), move(-1, 5), move(5, 5), up(5, 5)},
         "began 10,1270; cancelled"},
        {"release outside cancels", {down(5, 5), up(400, 5)}, "began 10,1270; cancelled"},
        {"a second press while down is ignored",
         {down(5, 5), down(6, 6), up(5, 5)},
         "began 10,1270; ended 10,1270"},
        {"mouse events made from fingers are dropped",
         {mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
         ""},
        {"first finger is the touch",
         {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
          finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f),
          finger(SDL_FINGERUP, 8, 0.2f, 0.2f), finger(SDL_FINGERUP, 7, 0.25f, 0.75f)},
         "began 360,640; moved 180,640; ended 180,320"},
        {"focus lost and gained",
         {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
          windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         "background; foreground"},
        {"minimised, focus comes back first, shown later",
         {windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
          windowEvent(SDL_WINDOWEVENT_RESTORED)},
         "background; foreground"},
        {"the background cancels a touch and refuses new ones",
         {down(5, 5), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), down(5, 5), up(5, 5),
          key(SDL_KEYDOWN, SDLK_ESCAPE)},
         "began 10,1270; cancelled; background"},
        {"keys, repeats dropped",
         {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_ESCAPE, 0, 1),
          key(SDL_KEYUP, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_BACKSPACE), key(SDL_KEYUP, SDLK_7)},
         "pressed Escape; released Escape; released Backspace; released 7"},
        {"F11 and Alt+Enter toggle fullscreen and go no further",
         {key(SDL_KEYDOWN, SDLK_F11), key(SDL_KEYUP, SDLK_F11),
          key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT),
          key(SDL_KEYDOWN, SDLK_RETURN)},
         "fullscreen; fullscreen; pressed Return"},
        {"the wheel scrolls at the pointer, in notches and fractions",
         {wheel(50, 10, 1.0f), wheel(50, 10, -0.25f)},
         "scroll 1 at 100,1260; scroll -0.25 at 100,1260"},
        {"a flipped wheel still means away from the player",
         {wheel(0, 640, -2.0f, true)},
         "scroll 2 at 0,0"},
        {"touch-made, empty and background wheels are dropped",
         {wheel(5, 5, 1.0f, false, SDL_TOUCH_MOUSEID), wheel(5, 5, 0.0f),
          windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), wheel(5, 5, 1.0f)},
         "background"},
        {"window chores",
         {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), windowEvent(SDL_WINDOWEVENT_EXPOSED),
          windowEvent(SDL_WINDOWEVENT_CLOSE)},
         "resized; exposed; quit"},
    };
    // The label is printed on failure, since the cases share this one check.
    for (const Case& c : cases)
        EXPECT_EQ(run(c.events), c.expected) << c.what;
}

// SDL_QUIT is an event of its own, apart from the window's close event in the table above; both
// must come out as the same quit.
TEST(InputTranslator, QuitEvent) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(run({quit}), "quit");
}

}  // namespace
