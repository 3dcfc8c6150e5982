#include "platform/gl/Gl.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "engine/Log.h"

namespace platform {

GlApi& gl() {
    static GlApi api;
    return api;
}

bool GlApi::load(GlFlavor wanted, GlProcLoader loader) {
    if (!loader) {
        engine::logError("OpenGL: no loader for the entry points");
        return false;
    }
    flavor = wanted;
#define PLATFORM_GL_LOAD(type, name)                               \
    name = reinterpret_cast<type>(loader("gl" #name));             \
    if (!name) {                                                   \
        engine::logError("OpenGL: the context lacks gl%s", #name); \
        return false;                                              \
    }
    PLATFORM_GL_FUNCTIONS(PLATFORM_GL_LOAD)
#undef PLATFORM_GL_LOAD
    if (flavor == GlFlavor::CORE33) {
        GenVertexArrays = reinterpret_cast<decltype(GenVertexArrays)>(loader("glGenVertexArrays"));
        BindVertexArray = reinterpret_cast<decltype(BindVertexArray)>(loader("glBindVertexArray"));
        DeleteVertexArrays =
            reinterpret_cast<decltype(DeleteVertexArrays)>(loader("glDeleteVertexArrays"));
        if (!GenVertexArrays || !BindVertexArray || !DeleteVertexArrays) {
            engine::logError("OpenGL: the core context lacks vertex array objects");
            return false;
        }
    }
    hasFramebuffers = true;
#define PLATFORM_GL_LOAD_OPTIONAL(type, name)          \
    name = reinterpret_cast<type>(loader("gl" #name)); \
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

namespace {

// A word or a mark of GLSL outside comments and preprocessor lines, with
// where it starts in the source.
struct Token {
    std::string_view text;
    size_t at;
};

bool isWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::vector<Token> glslTokens(std::string_view s) {
    std::vector<Token> tokens;
    bool lineStart = true;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#' && lineStart) {
            // A directive runs to the end of its line, or further after a
            // backslash.
            while (i < s.size() && s[i] != '\n')
                i += s[i] == '\\' && i + 1 < s.size() ? 2 : 1;
        } else if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? s.size() : end + 2;
        } else {
            lineStart = false;
            size_t end = i + 1;
            if (isWordChar(c)) {
                while (end < s.size() && isWordChar(s[end]))
                    ++end;
            }
            tokens.push_back({s.substr(i, end - i), i});
            i = end;
        }
    }
    return tokens;
}

int floatComponents(std::string_view type) {
    if (type == "float") return 1;
    if (type == "vec2") return 2;
    if (type == "vec3") return 3;
    if (type == "vec4") return 4;
    return 0;
}

bool isPrecision(std::string_view word) {
    return word == "lowp" || word == "mediump" || word == "highp";
}

// The varying component that carries float `slot` of a vertex's eight.
std::string carriedFloat(int slot) {
    return std::string("sugarloom_whole(") +
           (slot < 4 ? "sugarloom_effect0." : "sugarloom_effect1.") + "xyzw"[slot % 4] + ")";
}

// The varyings, in full precision where the fragment shader has it, and the
// guard that keeps whole numbers whole: the corners of a quad carry one
// value, which a rasteriser may still interpolate a hair off it, and a
// shader that counts its taps with floor() would lose one.
const char* kCarriedDeclarations = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
#define SUGARLOOM_CARRIED highp
#else
#define SUGARLOOM_CARRIED mediump
#endif
varying SUGARLOOM_CARRIED vec4 sugarloom_effect0;
varying SUGARLOOM_CARRIED vec4 sugarloom_effect1;
float sugarloom_whole(SUGARLOOM_CARRIED float x) {
    float n = floor(x + 0.5);
    return abs(x - n) < 0.0001 * max(1.0, abs(x)) ? n : x;
}
)";

}  // namespace

bool carryUniformsPerVertex(std::string_view source, std::string_view plainColor, std::string& out,
                            std::vector<CarriedUniform>& carried) {
    out.clear();
    carried.clear();
    auto refuse = [&] {
        carried.clear();
        return false;
    };
    const std::vector<Token> tokens = glslTokens(source);
    std::vector<size_t> dropped;  // where a carried declaration's "uniform" starts
    std::vector<size_t> mains;    // where "main" is named
    int depth = 0;
    int used = 0;
    for (size_t t = 0; t < tokens.size(); ++t) {
        const std::string_view word = tokens[t].text;
        if (word == "{") ++depth;
        if (word == "}") --depth;
        if (word == "main") mains.push_back(tokens[t].at);
        if (word != "uniform" || depth != 0) continue;
        size_t k = t + 1;
        if (k < tokens.size() && isPrecision(tokens[k].text)) ++k;
        const int components = k < tokens.size() ? floatComponents(tokens[k].text) : 0;
        if (components == 0) continue;  // samplers, matrices, integers stay uniforms
        // The names: one or more, separated by commas, up to the semicolon.
        bool own = false, custom = false;
        for (++k; k < tokens.size(); ++k) {
            const std::string_view name = tokens[k].text;
            if (!isWordStart(name[0])) return refuse();
            const bool renderers = name.rfind("u_", 0) == 0;
            own = own || renderers;
            custom = custom || !renderers;
            if (!renderers) {
                auto same = std::find_if(carried.begin(), carried.end(),
                                         [&](const CarriedUniform& u) { return u.name == name; });
                if (same == carried.end()) {
                    if (used + components > kCarriedFloats) return refuse();
                    carried.push_back({std::string(name), components, used + 1});
                    used += components;
                } else if (same->components != components) {
                    return refuse();
                }
            }
            // An array, an initialiser or anything but a list: not carried.
            if (++k >= tokens.size() || (tokens[k].text != "," && tokens[k].text != ";"))
                return refuse();
            if (tokens[k].text == ";") break;
        }
        // One declaration must not mix the renderer's uniforms and the
        // shader's own: only the latter lose their "uniform".
        if (own && custom) return refuse();
        if (custom) dropped.push_back(tokens[t].at);
        t = k;
    }
    // The source with its carried uniforms made globals and its main renamed.
    size_t from = 0;
    size_t d = 0, m = 0;
    while (d < dropped.size() || m < mains.size()) {
        const bool drop = m >= mains.size() || (d < dropped.size() && dropped[d] < mains[m]);
        const size_t at = drop ? dropped[d++] : mains[m++];
        out.append(source.substr(from, at - from));
        out += drop ? "" : "sugarloom_effectMain";
        from = at + (drop ? std::string_view("uniform").size() : std::string_view("main").size());
    }
    out.append(source.substr(from));
    out += kCarriedDeclarations;
    out += "void main() {\n    if (sugarloom_effect0.x < 0.5) {\n        gl_FragColor = ";
    out.append(plainColor);
    out += ";\n    } else {\n";
    for (const CarriedUniform& u : carried) {
        out += "        " + u.name + " = ";
        if (u.components == 1) {
            out += carriedFloat(u.slot);
        } else {
            out += "vec" + std::to_string(u.components) + "(";
            for (int c = 0; c < u.components; ++c)
                out += (c ? ", " : "") + carriedFloat(u.slot + c);
            out += ")";
        }
        out += ";\n";
    }
    out += "        sugarloom_effectMain();\n    }\n}\n";
    return true;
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
