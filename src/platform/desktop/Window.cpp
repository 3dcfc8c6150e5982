/*
 * Owns an SDL window and its OpenGL context. Opening walks through the configured flavours, making
 * a window and then a context for each, and keeps the first pair whose entry points load. Failures
 * gather in one error string along the way. Closing releases everything in reverse order, and the
 * size, swap and id calls can be made on a closed window, where they give zeros or do nothing.
 */
#include "platform/desktop/Window.h"

#include <SDL2/SDL.h>

#include "engine/Log.h"

namespace platform {

namespace {

// Must run before the window is created, since SDL chooses the window's pixel format from these
// values. The reset removes what an earlier flavour asked for.
void requestAttributes(GlFlavor flavor) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    switch (flavor) {
        case GlFlavor::ES2:
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            break;
        case GlFlavor::CORE33:
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            break;
        case GlFlavor::GL21:
            // Profiles exist only from OpenGL 3.2 on, so none is asked for here.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
            break;
    }
}

const char* flavorName(GlFlavor flavor) {
    switch (flavor) {
        case GlFlavor::ES2:
            return "OpenGL ES 2.0";
        case GlFlavor::CORE33:
            return "OpenGL 3.3 core";
        case GlFlavor::GL21:
            return "OpenGL 2.1";
    }
    return "OpenGL";
}

}  // namespace

Window::~Window() {
    close();
}

bool Window::open(const WindowConfig& config) {
    // Opening twice starts afresh, so no older window or context is left behind.
    close();
    _error.clear();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            _error = std::string("no video: ") + SDL_GetError();
            return false;
        }
        // Set only when this object started the video subsystem, so that close() leaves one
        // started elsewhere running.
        _ownsVideo = true;
    }
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // Every flavour gets a new window, because the attributes take effect when a window is
    // created.
    for (GlFlavor flavor : config.flavors) {
        requestAttributes(flavor);
        _window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
        if (!_window) {
            _error += std::string(flavorName(flavor)) + ": " + SDL_GetError() + "; ";
            continue;
        }
        if (tryContext(flavor)) break;
        // A failed tryContext has already deleted its context, so only the window is left to
        // destroy.
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    if (!_window) {
        if (_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _ownsVideo = false;
        return false;
    }
    SDL_SetWindowMinimumSize(_window, 90, 160);
    // The swap interval belongs to the current context, so it can be set only now. The flag turns
    // true only if the driver accepts the request; otherwise waiting is switched off explicitly.
    _vsync = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!_vsync) SDL_GL_SetSwapInterval(0);
    if (config.fullscreen) setFullscreen(true);
    return true;
}

// Creates the context, which SDL also makes current, and then loads the entry points, which need a
// current context. On failure it adds the reason to the error text and leaves no context; the
// window remains the caller's to destroy.
bool Window::tryContext(GlFlavor flavor) {
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        _error += std::string(flavorName(flavor)) + ": " + SDL_GetError() + "; ";
        return false;
    }
    if (!gl().load(flavor, SDL_GL_GetProcAddress)) {
        _error += std::string(flavorName(flavor)) + ": entry points missing; ";
        SDL_GL_DeleteContext(_context);
        _context = nullptr;
        return false;
    }
    _flavor = flavor;
    return true;
}

// The context goes before its window, and the window before the video subsystem. Each handle is
// cleared, so a second call does nothing; open() and the destructor rely on that.
void Window::close() {
    if (_context) SDL_GL_DeleteContext(_context);
    _context = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    if (_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    _ownsVideo = false;
}

std::string Window::describeContext() const {
    if (!_context) return {};
    auto text = [](GLenum name) {
        // GetString can return null, for which "?" stands in, since a string cannot be built from
        // null.
        const GLubyte* s = gl().GetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " / " + text(GL_RENDERER);
}

void Window::windowSize(int& width, int& height) const {
    // Cleared first, so that a closed window reports 0 by 0 and not whatever the caller's
    // variables held.
    width = height = 0;
    if (_window) SDL_GetWindowSize(_window, &width, &height);
}

void Window::drawableSize(int& width, int& height) const {
    width = height = 0;
    if (_window) SDL_GL_GetDrawableSize(_window, &width, &height);
}

void Window::setWindowSize(int width, int height) {
    if (_window && width > 0 && height > 0) SDL_SetWindowSize(_window, width, height);
}

void Window::setFullscreen(bool on) {
    // A request for the current state ends here, without another mode switch.
    if (!_window || on == isFullscreen()) return;
    if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        engine::logWarning("window: fullscreen %s failed: %s", on ? "on" : "off", SDL_GetError());
}

bool Window::isFullscreen() const {
    // The desktop flag contains the bit of ordinary fullscreen, so this test is true for either
    // kind.
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::swap() {
    if (_window) SDL_GL_SwapWindow(_window);
}

unsigned Window::id() const {
    // SDL uses 0 for no window, so a closed window matches no event that names one.
    return _window ? SDL_GetWindowID(_window) : 0;
}

}  // namespace platform
