// Every platform test runs without a display or a sound card: Mesa's
// software GL behind SDL's offscreen video driver, and SDL's silent audio
// driver. Set before main so that no test can open a real device first.
#include <dirent.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <initializer_list>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SUGARLOOM_LEAK_CHECKED 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define SUGARLOOM_LEAK_CHECKED 1
#endif
#ifdef SUGARLOOM_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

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

#ifdef SUGARLOOM_LEAK_CHECKED
int threadCount() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return 1;
    int n = 0;
    while (const dirent* entry = ::readdir(tasks))
        if (entry->d_name[0] != '.') ++n;
    ::closedir(tasks);
    return n;
}

// The leak checker stops every thread to look at the heap, and a thread
// that is ending at that moment (the driver's or SDL's, after the last
// window closed) makes it crash now and then. So the check runs once the
// tests are over and the other threads are gone (or after a second), and
// the checker's own check at exit, which would race them, is then skipped.
class LeakCheckWhenQuiet : public ::testing::Environment {
public:
    void TearDown() override {
        for (int i = 0; i < 200 && threadCount() > 1; ++i)
            ::usleep(5000);
        __lsan_do_leak_check();
    }
};

const auto* leakCheck = ::testing::AddGlobalTestEnvironment(new LeakCheckWhenQuiet);
#endif

}  // namespace

// Leaks inside the system's GL, LLVM and SDL libraries are theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL\nleak:libGLESv2\nleak:libGLdispatch\nleak:_dri.so\nleak:libLLVM\n"
           "leak:libSDL2\nleak:libdbus\nleak:libX11\nleak:libfontconfig\nleak:libglapi\n";
}
