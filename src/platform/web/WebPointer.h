#pragma once
// Mouse and touch events of the page folded into the engine's one touch.
//
// The game is played with one finger: the first finger down owns the touch
// until it lifts (or the browser cancels it); a second finger meanwhile is
// ignored, and so is a mouse press while a finger is down. Locations arrive
// in CSS pixels of the canvas and leave in the canvas's device pixels.

#include <optional>

namespace platform::web {

enum class PointerPhase { BEGAN, MOVED, ENDED, CANCELLED };

struct PointerEvent {
    PointerPhase phase;
    float x;  // device pixels from the canvas's left edge
    float y;  // device pixels from the canvas's top edge
};

class WebPointer {
public:
    // Mouse buttons other than the main one are not touches.
    std::optional<PointerEvent> mouseDown(int button, float cssX, float cssY, float pixelRatio);
    std::optional<PointerEvent> mouseMove(float cssX, float cssY, float pixelRatio);
    std::optional<PointerEvent> mouseUp(int button, float cssX, float cssY, float pixelRatio);
    // `finger` is the browser's identifier of the touch point.
    std::optional<PointerEvent> touch(PointerPhase phase, long finger, float cssX, float cssY,
                                      float pixelRatio);
    bool down() const { return _owner != Owner::NONE; }

private:
    enum class Owner { NONE, MOUSE, FINGER };
    Owner _owner = Owner::NONE;
    long _finger = 0;
};

}  // namespace platform::web
