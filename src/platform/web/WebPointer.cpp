/*
 * Turns mouse and touch calls into one stream of pointer events. A press claims _owner, moves and
 * releases pass only for that owner, and a release or cancel frees it for the next press. An empty
 * result means the event is ignored.
 */
#include "platform/web/WebPointer.h"

namespace platform::web {

namespace {
PointerEvent at(PointerPhase phase, float cssX, float cssY, float ratio) {
    // A page that reports no ratio is drawn at one device pixel per CSS pixel.
    if (!(ratio > 0.0f)) ratio = 1.0f;
    // At ratio 2, CSS point (10, 20) leaves as (20, 40).
    return {phase, cssX * ratio, cssY * ratio};
}
}  // namespace

std::optional<PointerEvent> WebPointer::mouseDown(int button, float cssX, float cssY,
                                                  float pixelRatio) {
    if (button != 0 || _owner != Owner::NONE) return std::nullopt;
    _owner = Owner::MOUSE;
    return at(PointerPhase::BEGAN, cssX, cssY, pixelRatio);
}

std::optional<PointerEvent> WebPointer::mouseMove(float cssX, float cssY, float pixelRatio) {
    if (_owner != Owner::MOUSE) return std::nullopt;
    return at(PointerPhase::MOVED, cssX, cssY, pixelRatio);
}

std::optional<PointerEvent> WebPointer::mouseUp(int button, float cssX, float cssY,
                                                float pixelRatio) {
    // Releasing another button while the main one is held does not end the touch.
    if (button != 0 || _owner != Owner::MOUSE) return std::nullopt;
    _owner = Owner::NONE;
    return at(PointerPhase::ENDED, cssX, cssY, pixelRatio);
}

std::optional<PointerEvent> WebPointer::touch(PointerPhase phase, long finger, float cssX,
                                              float cssY, float pixelRatio) {
    if (phase == PointerPhase::BEGAN) {
        if (_owner != Owner::NONE) return std::nullopt;
        _owner = Owner::FINGER;
        _finger = finger;
        return at(phase, cssX, cssY, pixelRatio);
    }
    if (_owner != Owner::FINGER || finger != _finger) return std::nullopt;
    // ENDED and CANCELLED both free the owner; without this a cancelled touch would block every
    // later press.
    if (phase != PointerPhase::MOVED) _owner = Owner::NONE;
    return at(phase, cssX, cssY, pixelRatio);
}

}  // namespace platform::web
