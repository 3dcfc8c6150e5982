// Every platform test runs without a display or a sound card: Mesa's
// software GL behind SDL's offscreen video driver, and SDL's silent audio
// driver. Set before main so that no test can open a real device first.
#include <stdlib.h>

namespace {

const bool headless = [] {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Mesa's choice of software rasteriser must not depend on the machine.
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    return true;
}();

}  // namespace
