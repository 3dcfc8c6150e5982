#pragma once
// The OpenGL entry points the renderer uses, loaded at run time from the
// current context through the platform's loader, so the same code runs over
// an OpenGL ES 2.0 context (the phone's API, Mesa's under X or with no
// display at all, and the browser's WebGL 1) and over a desktop 3.3 core or
// 2.1 context where ES is not offered.
//
// Shaders are written once in GLSL ES 1.00; shaderSource() puts the header in
// front that the running API needs.

// No prototypes: every call goes through the loaded table (a file that
// names the functions themselves includes the header with them first).
#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES2/gl2.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class GlFlavor {
    ES2,     // OpenGL ES 2.0 or later
    CORE33,  // desktop 3.3 core: needs a vertex array object, `in`/`out` GLSL
    GL21,    // desktop 2.1: GLSL 1.20, no precision statements
};

// The whole table; every pointer is set after a successful load().
#define PLATFORM_GL_FUNCTIONS(X)                                   \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                       \
    X(PFNGLATTACHSHADERPROC, AttachShader)                         \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)             \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                   \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                           \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                               \
    X(PFNGLBUFFERDATAPROC, BufferData)                             \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                       \
    X(PFNGLCLEARPROC, Clear)                                       \
    X(PFNGLCLEARCOLORPROC, ClearColor)                             \
    X(PFNGLCLEARSTENCILPROC, ClearStencil)                         \
    X(PFNGLCOLORMASKPROC, ColorMask)                               \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                       \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                       \
    X(PFNGLCREATESHADERPROC, CreateShader)                         \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                       \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                       \
    X(PFNGLDELETESHADERPROC, DeleteShader)                         \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                     \
    X(PFNGLDISABLEPROC, Disable)                                   \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                         \
    X(PFNGLENABLEPROC, Enable)                                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)   \
    X(PFNGLFINISHPROC, Finish)                                     \
    X(PFNGLFLUSHPROC, Flush)                                       \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                             \
    X(PFNGLGENTEXTURESPROC, GenTextures)                           \
    X(PFNGLGETACTIVEUNIFORMPROC, GetActiveUniform)                 \
    X(PFNGLGETERRORPROC, GetError)                                 \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                           \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)               \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                 \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                           \
    X(PFNGLGETSTRINGPROC, GetString)                               \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)             \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                           \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                           \
    X(PFNGLREADPIXELSPROC, ReadPixels)                             \
    X(PFNGLSCISSORPROC, Scissor)                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                         \
    X(PFNGLSTENCILFUNCPROC, StencilFunc)                           \
    X(PFNGLSTENCILMASKPROC, StencilMask)                           \
    X(PFNGLSTENCILOPPROC, StencilOp)                               \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                             \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                       \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                       \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                               \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                               \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                               \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                               \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                               \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                 \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)           \
    X(PFNGLVIEWPORTPROC, Viewport)

// Framebuffer objects, for a picture kept by the renderer itself. Core in
// OpenGL ES 2.0 and desktop 3.3, an extension on 2.1: loaded when present,
// and the renderer draws straight to the window without them.
#define PLATFORM_GL_FRAMEBUFFER_FUNCTIONS(X)                   \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)               \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)         \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)     \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus) \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)             \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)       \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)             \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)       \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)

// Finds one GL function by name ("glDrawElements"); null when there is none.
// SDL_GL_GetProcAddress on the desktop, a table of WebGL's symbols on the web.
using GlProcLoader = void* (*)(const char* name);

struct GlApi {
#define PLATFORM_GL_DECLARE(type, name) type name = nullptr;
    PLATFORM_GL_FUNCTIONS(PLATFORM_GL_DECLARE)
#undef PLATFORM_GL_DECLARE
    // Vertex array objects exist only on the desktop core path.
    void(GL_APIENTRY* GenVertexArrays)(GLsizei, GLuint*) = nullptr;
    void(GL_APIENTRY* BindVertexArray)(GLuint) = nullptr;
    void(GL_APIENTRY* DeleteVertexArrays)(GLsizei, const GLuint*) = nullptr;
#define PLATFORM_GL_DECLARE(type, name) type name = nullptr;
    PLATFORM_GL_FRAMEBUFFER_FUNCTIONS(PLATFORM_GL_DECLARE)
#undef PLATFORM_GL_DECLARE
    // Every framebuffer entry point above is set.
    bool hasFramebuffers = false;

    GlFlavor flavor = GlFlavor::ES2;

    // Loads every entry point through the platform's loader (the context must
    // be current). False, with the missing name logged, if one is absent.
    bool load(GlFlavor flavor, GlProcLoader loader);
};

// The table of the current context.
GlApi& gl();

// A GLSL ES 1.00 shader turned into one the flavour accepts: the version
// line, and for the desktop the qualifiers and built-ins that changed.
// Precision statements are dropped where the language has none.
std::string shaderSource(GlFlavor flavor, bool fragment, std::string_view body);

// Custom fragment shaders whose uniforms travel with the vertices, so that
// one draw call serves quads of several uniform values and plain quads.
//
// carryUniformsPerVertex() rewrites the GLSL ES source of such a shader:
// its float and vecN uniforms (but those named u_..., which the renderer
// sets itself) become plain globals, its main() is renamed, and a main() of
// its own follows that fills them from two varyings, `sugarloom_effect0` and
// `sugarloom_effect1`, and calls the shader's. A value within a hair of a
// whole number is taken as that number. Their eight floats per vertex
// are an on flag (0 draws the quad plainly: gl_FragColor = `plainColor`,
// an expression of the shader's own v_color, v_texCoord and u_texture) and
// up to kCarriedFloats floats of the uniforms, each at its `slot` (1..7).
// False, leaving `out` and `carried` empty, when a custom uniform is an
// array or the uniforms need more floats: such a shader keeps its uniforms
// and its quads their own draw calls. Comments and preprocessor lines are
// kept as they are.
constexpr int kCarriedFloats = 7;
struct CarriedUniform {
    std::string name;
    int components = 1;  // 1 for float, 2 for vec2, ...
    int slot = 1;
    bool operator==(const CarriedUniform&) const = default;
};
bool carryUniformsPerVertex(std::string_view source, std::string_view plainColor, std::string& out,
                            std::vector<CarriedUniform>& carried);

// The first GL error since the last call, as text ("GL_INVALID_ENUM"), or
// empty when there was none.
std::string takeGlError();

}  // namespace platform
