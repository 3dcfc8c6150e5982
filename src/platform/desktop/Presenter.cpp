#include "platform/desktop/Presenter.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <string_view>

#include "engine/Log.h"
#include "platform/desktop/Window.h"
#include "platform/gl/Gl.h"

#if defined(__unix__)
#include <dlfcn.h>
#endif

namespace platform {

namespace {

#if defined(__unix__)

// Only the few window-system calls used here, declared by hand: the
// program links neither libEGL nor libGL itself (SDL loads whichever it
// uses), and the X headers are not needed for four calls.
using EglDisplay = void*;
using EglSurface = void*;
using EglInt = std::int32_t;
constexpr EglInt EGL_DRAW = 0x3059;
constexpr EglInt EGL_LARGEST_PBUFFER = 0x3058;
constexpr EglInt EGL_SWAP_BEHAVIOR = 0x3093;
constexpr EglInt EGL_BUFFER_PRESERVED = 0x3094;

using GlxDisplay = void*;
using GlxDrawable = unsigned long;
using GlxContext = void*;
constexpr int GLX_SCREEN = 0x800C;

// A library the process has loaded already (by SDL), or null; never loads one.
void* loadedLibrary(const char* const* names) {
    for (const char* const* n = names; *n; ++n)
        if (void* handle = ::dlopen(*n, RTLD_NOW | RTLD_NOLOAD)) return handle;
    return nullptr;
}

template <typename F>
F symbol(void* library, const char* name) {
    return library ? reinterpret_cast<F>(::dlsym(library, name)) : nullptr;
}

bool hasWord(const char* list, std::string_view word) {
    if (!list) return false;
    for (std::string_view rest = list; !rest.empty();) {
        size_t end = rest.find(' ');
        if (rest.substr(0, end) == word) return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

enum class EglKeeps { NO, PIXEL_BUFFER, SWAP_PRESERVES };

// EGL: a pixel buffer's swap does nothing, and a window surface may swap by
// copying. Whether and how the current surface keeps its back buffer.
EglKeeps eglKeepsBackBuffer() {
    static const char* const names[] = {"libEGL.so.1", "libEGL.so", nullptr};
    void* egl = loadedLibrary(names);
    auto currentContext = symbol<void* (*)()>(egl, "eglGetCurrentContext");
    auto currentDisplay = symbol<EglDisplay (*)()>(egl, "eglGetCurrentDisplay");
    auto currentSurface = symbol<EglSurface (*)(EglInt)>(egl, "eglGetCurrentSurface");
    auto querySurface =
        symbol<unsigned (*)(EglDisplay, EglSurface, EglInt, EglInt*)>(egl, "eglQuerySurface");
    if (!currentContext || !currentDisplay || !currentSurface || !querySurface) return EglKeeps::NO;
    if (!currentContext()) return EglKeeps::NO;  // SDL draws through GLX, not EGL
    EglDisplay display = currentDisplay();
    EglSurface surface = currentSurface(EGL_DRAW);
    if (!display || !surface) return EglKeeps::NO;
    // Only a pixel buffer answers this; other surfaces leave the value alone.
    EglInt largest = -1;
    if (querySurface(display, surface, EGL_LARGEST_PBUFFER, &largest) && largest != -1)
        return EglKeeps::PIXEL_BUFFER;
    EglInt behaviour = 0;
    if (querySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) &&
        behaviour == EGL_BUFFER_PRESERVED)
        return EglKeeps::SWAP_PRESERVES;
    return EglKeeps::NO;
}

// GLX with MESA_copy_sub_buffer: the copy of a rectangle to the screen.
std::function<void(const PixelRect&)> glxCopySubBuffer() {
    static const char* const names[] = {"libGL.so.1", "libGLX.so.0", "libGL.so", nullptr};
    void* glx = loadedLibrary(names);
    auto currentContext = symbol<GlxContext (*)()>(glx, "glXGetCurrentContext");
    auto currentDisplay = symbol<GlxDisplay (*)()>(glx, "glXGetCurrentDisplay");
    auto currentDrawable = symbol<GlxDrawable (*)()>(glx, "glXGetCurrentDrawable");
    auto queryContext = symbol<int (*)(GlxDisplay, GlxContext, int, int*)>(glx, "glXQueryContext");
    auto extensions = symbol<const char* (*)(GlxDisplay, int)>(glx, "glXQueryExtensionsString");
    if (!currentContext || !currentDisplay || !currentDrawable || !queryContext || !extensions)
        return {};
    GlxContext context = currentContext();
    GlxDisplay display = context ? currentDisplay() : nullptr;
    GlxDrawable drawable = display ? currentDrawable() : 0;
    if (!drawable) return {};
    int screen = 0;
    if (queryContext(display, context, GLX_SCREEN, &screen) != 0) screen = 0;
    if (!hasWord(extensions(display, screen), "GLX_MESA_copy_sub_buffer")) return {};
    using Copy = void (*)(GlxDisplay, GlxDrawable, int, int, int, int);
    auto copy = reinterpret_cast<Copy>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!copy) return {};
    return [copy, display, drawable](const PixelRect& r) {
        copy(display, drawable, r.x, r.y, r.w, r.h);
    };
}

#endif

}  // namespace

const char* presenterKindName(Presenter::Kind kind) {
    switch (kind) {
        case Presenter::Kind::SWAP:
            return "whole swaps (partial frames through a kept picture)";
        case Presenter::Kind::PRESERVED:
            return "swaps that keep the back buffer";
        case Presenter::Kind::COPY_SUB_BUFFER:
            return "copies of the changed rectangles";
    }
    return "?";
}

Presenter Presenter::forWindow(Window& window) {
    Backend backend;
    backend.swap = [&window] { window.swap(); };
    Kind kind = Kind::SWAP;
#if defined(__unix__)
    if (window.isOpen()) {
        const EglKeeps egl = eglKeepsBackBuffer();
        if (egl == EglKeeps::PIXEL_BUFFER) {
            // Its swap does nothing, not even the flush a window's swap
            // implies: unflushed, Mesa's software rasteriser lets the frames
            // pile up and pays for them several times over later.
            backend.swap = [&window] {
                window.swap();
                gl().Flush();
            };
            kind = Kind::PRESERVED;
        } else if (egl == EglKeeps::SWAP_PRESERVES) {
            kind = Kind::PRESERVED;
        } else if (auto copy = glxCopySubBuffer()) {
            backend.copy = std::move(copy);
            kind = Kind::COPY_SUB_BUFFER;
        }
    }
#endif
    engine::logInfo("presenting frames by %s", presenterKindName(kind));
    return Presenter(kind, std::move(backend));
}

bool Presenter::present(const std::vector<PixelRect>* redrawn, bool keepBack, int width,
                        int height) {
    const bool whole = !redrawn || redrawn->empty();
    switch (_kind) {
        case Kind::PRESERVED:
            if (_backend.swap) _backend.swap();
            _backHeld = true;
            return true;
        case Kind::COPY_SUB_BUFFER:
            if (!whole && _backHeld) {
                for (const PixelRect& r : *redrawn)
                    _backend.copy(r);
                return false;
            }
            if (keepBack) {
                _backend.copy(PixelRect{0, 0, width, height});
                _backHeld = true;
                return false;
            }
            break;
        case Kind::SWAP:
            break;
    }
    if (_backend.swap) _backend.swap();
    _backHeld = false;
    return true;
}

}  // namespace platform
