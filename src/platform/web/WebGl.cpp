// Prototypes on: this file names the functions themselves.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "platform/web/WebGl.h"

#include <cstring>

#include "platform/gl/Gl.h"

namespace platform::web {

void* webGlProc(const char* name) {
// Each listed name becomes one string test and return, tried in list order. Text and address come
// from the same fn token, so they cannot disagree.
#define PLATFORM_WEB_GL_ENTRY(type, fn) \
    if (std::strcmp(name, "gl" #fn) == 0) return reinterpret_cast<void*>(&gl##fn);
    PLATFORM_GL_FUNCTIONS(PLATFORM_WEB_GL_ENTRY)
    PLATFORM_GL_FRAMEBUFFER_FUNCTIONS(PLATFORM_WEB_GL_ENTRY)
#undef PLATFORM_WEB_GL_ENTRY
    return nullptr;
}

}  // namespace platform::web
