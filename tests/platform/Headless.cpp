// Every platform test runs without a display or a sound card: Mesa's
// software GL behind SDL's offscreen video driver, and SDL's silent audio
// driver. Set before main so that no test can open a real device first.
#include <dlfcn.h>
#include <stdlib.h>

#include <initializer_list>

namespace {

const bool headless = [] {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Mesa's choice of software rasteriser must not depend on the machine,
    // and it rasterises on the calling thread: its worker threads would be
    // ending while the leak checker stops the process at exit, which the
    // checker does not survive.
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("LP_NUM_THREADS", "0", 1);
    // No shader cache: no cache thread either, and nothing written to the
    // home folder by a test.
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    // The GL driver keeps caches for the life of the process that the leak
    // checker can only attribute (and so only excuse, below) while the
    // driver is still mapped; closing the last window would unmap it.
    for (const char* library :
         {"libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2", "libGLdispatch.so.0",
          "libgallium_dri.so", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libLLVM-15.so.1"})
        ::dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    return true;
}();

}  // namespace

// The leak checker also reads the thread-local storage of every loaded
// library, and once the GL driver has been loaded and a window reopened, one
// of its dynamic entries points at nothing: the checker crashes reading it
// (always, for a given build and layout). Thread-local roots are not read
// here, so nothing of ours may be kept only in thread-local storage.
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}

// Leaks inside the system's GL, LLVM, SDL, GLib and loader libraries are
// theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL\nleak:libGLESv2\nleak:libGLdispatch\nleak:_dri.so\nleak:libLLVM\n"
           "leak:libSDL2\nleak:libdbus\nleak:libX11\nleak:libfontconfig\nleak:libglapi\n"
           "leak:libglib-2.0\nleak:_dl_map_object_deps\nleak:add_to_global_resize\n";
}
