#pragma once
// The game's window and its OpenGL context.
//
// open() asks for OpenGL ES 2.0 first (what the phone has, and what Mesa
// gives under X, under Xvfb and with SDL_VIDEODRIVER=offscreen), then for a
// desktop 3.3 core context, then 2.1. Every context has 8-bit colour and
// alpha, a 24-bit depth buffer and an 8-bit stencil buffer (clipping uses
// the stencil). The window is high-DPI aware: the drawable may have more
// pixels than the window has points, and the renderer works in drawable
// pixels while input arrives in window points.

#include <string>
#include <vector>

#include "platform/gl/Gl.h"

struct SDL_Window;

namespace platform {

struct WindowConfig {
    std::string title = "Sugarloom";
    int width = 387;
    int height = 774;
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
    // The kinds of context to try, in order (tests pin one to check it).
    std::vector<GlFlavor> flavors = {GlFlavor::ES2, GlFlavor::CORE33, GlFlavor::GL21};
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window and a current context and loads the GL entry points.
    // False, with the reason in error(), when no context of any flavour could
    // be made; the window is then closed again.
    bool open(const WindowConfig& config);
    void close();
    bool isOpen() const { return _window != nullptr; }
    const std::string& error() const { return _error; }

    GlFlavor flavor() const { return _flavor; }
    // "OpenGL ES 3.2 Mesa ... / llvmpipe ..."
    std::string describeContext() const;

    // Sizes: the window in points, the drawable in pixels.
    void windowSize(int& width, int& height) const;
    void drawableSize(int& width, int& height) const;
    void setWindowSize(int width, int height);

    // Fullscreen on the desktop's own resolution; the windowed size comes back
    // when it is switched off.
    void setFullscreen(bool on);
    bool isFullscreen() const;
    void toggleFullscreen() { setFullscreen(!isFullscreen()); }

    void swap();
    // True when swap() waits for the screen's refresh.
    bool hasVsync() const { return _vsync; }
    SDL_Window* handle() const { return _window; }
    // The SDL window id, to tell this window's events from others.
    unsigned id() const;

private:
    bool tryContext(GlFlavor flavor);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    GlFlavor _flavor = GlFlavor::ES2;
    std::string _error;
    bool _ownsVideo = false;
    bool _vsync = false;
};

}  // namespace platform
