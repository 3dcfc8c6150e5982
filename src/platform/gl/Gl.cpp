#include "platform/gl/Gl.h"

#include <SDL2/SDL.h>

#include <sstream>

#include "engine/Log.h"

namespace platform {

GlApi& gl() {
    static GlApi api;
    return api;
}

bool GlApi::load(GlFlavor wanted) {
    flavor = wanted;
#define PLATFORM_GL_LOAD(type, name)                                  \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                      \
        engine::logError("OpenGL: the context lacks gl%s", #name);    \
        return false;                                                 \
    }
    PLATFORM_GL_FUNCTIONS(PLATFORM_GL_LOAD)
#undef PLATFORM_GL_LOAD
    if (flavor == GlFlavor::CORE33) {
        GenVertexArrays =
            reinterpret_cast<decltype(GenVertexArrays)>(SDL_GL_GetProcAddress("glGenVertexArrays"));
        BindVertexArray =
            reinterpret_cast<decltype(BindVertexArray)>(SDL_GL_GetProcAddress("glBindVertexArray"));
        DeleteVertexArrays = reinterpret_cast<decltype(DeleteVertexArrays)>(
            SDL_GL_GetProcAddress("glDeleteVertexArrays"));
        if (!GenVertexArrays || !BindVertexArray || !DeleteVertexArrays) {
            engine::logError("OpenGL: the core context lacks vertex array objects");
            return false;
        }
    }
    hasFramebuffers = true;
#define PLATFORM_GL_LOAD_OPTIONAL(type, name)                         \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) hasFramebuffers = false;
    PLATFORM_GL_FRAMEBUFFER_FUNCTIONS(PLATFORM_GL_LOAD_OPTIONAL)
#undef PLATFORM_GL_LOAD_OPTIONAL
    return true;
}

namespace {

bool isPrecisionStatement(std::string_view line) {
    size_t start = line.find_first_not_of(" \t");
    return start != std::string_view::npos && line.substr(start).rfind("precision ", 0) == 0;
}

}  // namespace

std::string shaderSource(GlFlavor flavor, bool fragment, std::string_view body) {
    // A shader file may name its own version; the header below names the
    // one the context needs, and a second #version would not compile.
    size_t first = body.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && body.substr(first, 8) == "#version") {
        size_t end = body.find('\n', first);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    }
    std::string out;
    switch (flavor) {
        case GlFlavor::ES2:
            out = "#version 100\n";
            // Fragment shaders have no default float precision in ES.
            if (fragment)
                out +=
                    "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n"
                    "#else\nprecision mediump float;\n#endif\n";
            out += "#line 1\n";
            out.append(body);
            return out;
        case GlFlavor::CORE33:
            out = "#version 330 core\n#define texture2D texture\n";
            if (fragment) {
                out +=
                    "#define varying in\nout vec4 sugarloom_FragColor;\n"
                    "#define gl_FragColor sugarloom_FragColor\n";
            } else {
                out += "#define attribute in\n#define varying out\n";
            }
            break;
        case GlFlavor::GL21:
            out = "#version 120\n#define lowp\n#define mediump\n#define highp\n";
            break;
    }
    // Desktop GLSL keeps GL_ES undefined, so "#ifdef GL_ES" blocks drop out by
    // themselves; bare precision statements are removed here.
    out += "#line 1\n";
    std::istringstream lines{std::string(body)};
    std::string line;
    while (std::getline(lines, line)) {
        if (flavor == GlFlavor::GL21 && isPrecisionStatement(line)) line.clear();
        out += line;
        out += '\n';
    }
    return out;
}

std::string takeGlError() {
    if (!gl().GetError) return {};
    GLenum error = gl().GetError();
    switch (error) {
        case GL_NO_ERROR:
            return {};
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        default:
            return "GL error " + std::to_string(error);
    }
}

}  // namespace platform
