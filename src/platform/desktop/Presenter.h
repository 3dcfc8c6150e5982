#pragma once
// How a drawn frame reaches the screen, and whether the window's back
// buffer still holds it afterwards.
//
// A frame that changes only a few small areas is cheapest drawn straight
// into a back buffer that still shows the last frame: no picture of our own
// to copy whole to the window, and, where the window system can take a part
// of the back buffer, only the changed rectangles travel to the screen.
// Whether the back buffer survives depends on the window system:
//
//   PRESERVED        presenting leaves the back buffer as it was: an
//                    offscreen pixel buffer (whose swap does nothing), or a
//                    surface that swaps by copying
//   COPY_SUB_BUFFER  the window system copies a rectangle of the back buffer
//                    to the screen and leaves the back buffer as it was
//                    (Mesa's GLX); a whole swap still leaves it undefined
//   SWAP             a swap leaves the back buffer undefined: frames that
//                    redraw only a part go through the renderer's kept
//                    picture instead
//
// Under COPY_SUB_BUFFER a frame that would have liked to redraw a part but
// found the back buffer undefined (the first small change after a swap) is
// drawn whole and presented by copying it whole, so the frames after it may
// redraw parts again; busy frames keep swapping (and waiting for the screen).

#include <functional>
#include <vector>

#include "platform/gl/Viewport.h"

namespace platform {

class Window;

class Presenter {
public:
    enum class Kind { SWAP, PRESERVED, COPY_SUB_BUFFER };

    // The window system's own operations: a whole swap, and a copy of one
    // rectangle of the back buffer to the screen (unused unless the kind is
    // COPY_SUB_BUFFER).
    struct Backend {
        std::function<void()> swap;
        std::function<void(const PixelRect&)> copy;
    };

    Presenter() = default;
    Presenter(Kind kind, Backend backend) : _kind(kind), _backend(std::move(backend)) {}

    // What the window's current context can do; SWAP when nothing better is
    // found or the window has no context. Logs the choice once.
    static Presenter forWindow(Window& window);

    Kind kind() const { return _kind; }
    // True when a frame may keep to a part of the window: the back buffer
    // can be kept (or the renderer keeps a picture of its own).
    bool canKeepBackBuffer() const { return _kind != Kind::SWAP; }
    // True when the back buffer holds the frame last presented, so the next
    // frame may redraw only what changed, straight into it.
    bool backHoldsLastFrame() const { return _backHeld; }

    // Presents the frame drawn into the back buffer. `redrawn` lists the
    // rectangles the frame drew again (null or empty: the whole frame).
    // `keepBack` asks for the back buffer to stay defined after a whole
    // frame (the change was small, so the next frame will likely be too).
    // Returns true when the frame went through a whole swap (which may have
    // waited for the screen).
    bool present(const std::vector<PixelRect>* redrawn, bool keepBack, int width, int height);
    // The back buffer no longer holds the last frame (a resize, a picture
    // asked for from elsewhere).
    void forget() { _backHeld = false; }

private:
    Kind _kind = Kind::SWAP;
    Backend _backend;
    bool _backHeld = false;
};

const char* presenterKindName(Presenter::Kind kind);

}  // namespace platform
