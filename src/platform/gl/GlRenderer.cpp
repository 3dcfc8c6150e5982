#include "platform/gl/GlRenderer.h"

#include <algorithm>
#include <cstring>

#include "engine/Log.h"
#include "platform/gl/Texture.h"

namespace platform {

namespace {

// Quads per draw call: indices are 16 bits, so 16384 quads of 4 vertices.
constexpr size_t kQuadsPerCall = 16384;

// The largest share of the window a frame may change and still be drawn
// through the kept picture (see render()).
constexpr double kKeptShare = 0.25;
// The same for a frame drawn straight into a back buffer that the window
// keeps: with no copy to pay for, only the passes' repeated draw calls, a
// partial frame gains up to a larger share.
constexpr double kDirectShare = 0.5;

constexpr GLuint ATTR_POSITION = 0;
constexpr GLuint ATTR_TEXCOORD = 1;
constexpr GLuint ATTR_COLOR = 2;
// A combined program's two vec4s of effect values (see carryUniformsPerVertex).
constexpr GLuint ATTR_EFFECT0 = 3;
constexpr GLuint ATTR_EFFECT1 = 4;
constexpr size_t kEffectFloats = 8;  // per vertex: the on flag and seven values

const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// The standard vertex shader passing the effect values on as well.
const char* kCombinedVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute vec4 a_effect0;
attribute vec4 a_effect1;
uniform mat4 u_projection;
varying vec4 v_color;
varying vec2 v_texCoord;
varying vec4 sugarloom_effect0;
varying vec4 sugarloom_effect1;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
    sugarloom_effect0 = a_effect0;
    sugarloom_effect1 = a_effect1;
}
)";

// A plain quad's colour; a combined program draws its plain quads with the
// very same expression, so they come out as the standard shader draws them.
#define PLATFORM_PLAIN_COLOR "v_color * texture2D(u_texture, v_texCoord)"
const char* kPlainColor = PLATFORM_PLAIN_COLOR;

const char* kStandardFragment = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = )" PLATFORM_PLAIN_COLOR R"(;
}
)";
#undef PLATFORM_PLAIN_COLOR

// Mask shapes: a pixel joins the mask only where the picture is opaque
// enough, so a round stencil sprite clips round.
const char* kMaskFragment = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    if (u_alphaThreshold < 1.0 && c.a <= u_alphaThreshold) discard;
    gl_FragColor = c;
}
)";

GLuint compile(GLenum type, const std::string& source, const std::string& what, bool quiet) {
    GlApi& g = gl();
    GLuint shader = g.CreateShader(type);
    const char* text = source.c_str();
    g.ShaderSource(shader, 1, &text, nullptr);
    g.CompileShader(shader);
    GLint ok = 0;
    g.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        g.GetShaderInfoLog(shader, sizeof info, nullptr, info);
        if (!quiet)
            engine::logError("shader %s: %s does not compile: %s", what.c_str(),
                             type == GL_VERTEX_SHADER ? "vertex part" : "fragment part", info);
        g.DeleteShader(shader);
        return 0;
    }
    return shader;
}

void orthoProjection(const engine::Size& design, float out[16]) {
    std::fill(out, out + 16, 0.0f);
    out[0] = 2.0f / design.width;
    out[5] = 2.0f / design.height;
    out[10] = -1.0f;
    out[12] = -1.0f;
    out[13] = -1.0f;
    out[15] = 1.0f;
}

// One value of a uniform as an effect gives it: the whole ("resolution",
// up to four floats) or by component ("resolution.x"); components not given
// repeat the last one given. How many were given; 0 leaves `v` alone.
int givenValue(const ShaderEffect& effect, std::string_view name, float v[4]) {
    int given = 0;
    for (const ShaderUniform& u : effect.uniforms) {
        if (u.name == name) {
            for (int k = 0; k < std::clamp(u.count, 1, 4); ++k)
                v[k] = u.value[k];
            given = std::max(given, std::clamp(u.count, 1, 4));
        } else if (u.name.size() == name.size() + 2 && u.name.compare(0, name.size(), name) == 0 &&
                   u.name[name.size()] == '.') {
            static const char axes[] = "xyzw";
            const char* axis = std::strchr(axes, u.name.back());
            if (!axis || !*axis) continue;
            auto k = static_cast<int>(axis - axes);
            v[k] = u.value[0];
            given = std::max(given, k + 1);
        }
    }
    for (int k = given; given > 0 && k < 4; ++k)
        v[k] = v[given - 1];
    return given;
}

}  // namespace

GlRenderer::~GlRenderer() {
    shutdown();
}

bool GlRenderer::build(Program& program, std::string_view vertex, std::string_view fragment,
                       const std::string& what, bool quiet) {
    GlApi& g = gl();
    GLuint vs = compile(GL_VERTEX_SHADER, shaderSource(g.flavor, false, vertex), what, quiet);
    GLuint fs = compile(GL_FRAGMENT_SHADER, shaderSource(g.flavor, true, fragment), what, quiet);
    if (!vs || !fs) {
        if (vs) g.DeleteShader(vs);
        if (fs) g.DeleteShader(fs);
        return false;
    }
    GLuint id = g.CreateProgram();
    g.AttachShader(id, vs);
    g.AttachShader(id, fs);
    g.BindAttribLocation(id, ATTR_POSITION, "a_position");
    g.BindAttribLocation(id, ATTR_TEXCOORD, "a_texCoord");
    g.BindAttribLocation(id, ATTR_COLOR, "a_color");
    g.BindAttribLocation(id, ATTR_EFFECT0, "a_effect0");
    g.BindAttribLocation(id, ATTR_EFFECT1, "a_effect1");
    g.LinkProgram(id);
    g.DeleteShader(vs);
    g.DeleteShader(fs);
    GLint ok = 0;
    g.GetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        g.GetProgramInfoLog(id, sizeof info, nullptr, info);
        if (!quiet) engine::logError("shader %s does not link: %s", what.c_str(), info);
        g.DeleteProgram(id);
        return false;
    }
    program.id = id;
    program.projection = g.GetUniformLocation(id, "u_projection");
    program.texture = g.GetUniformLocation(id, "u_texture");
    program.threshold = g.GetUniformLocation(id, "u_alphaThreshold");
    GLint count = 0;
    g.GetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        g.GetActiveUniform(id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        int components = type == GL_FLOAT        ? 1
                         : type == GL_FLOAT_VEC2 ? 2
                         : type == GL_FLOAT_VEC3 ? 3
                         : type == GL_FLOAT_VEC4 ? 4
                                                 : 0;
        if (components > 0) program.uniforms[name] = {g.GetUniformLocation(id, name), components};
    }
    return true;
}

bool GlRenderer::init(SourceReader reader) {
    shutdown();
    _reader = std::move(reader);
    if (!build(_standard, kVertexShader, kStandardFragment, "standard") ||
        !build(_mask, kVertexShader, kMaskFragment, "mask"))
        return false;
    GlApi& g = gl();
    if (g.flavor == GlFlavor::CORE33) {
        g.GenVertexArrays(1, &_vertexArray);
        g.BindVertexArray(_vertexArray);
    }
    g.GenBuffers(1, &_vertexBuffer);
    g.GenBuffers(1, &_effectBuffer);
    g.GenBuffers(1, &_indexBuffer);
    std::vector<GLushort> indices(kQuadsPerCall * 6);
    for (size_t q = 0; q < kQuadsPerCall; ++q) {
        auto base = static_cast<GLushort>(q * 4);
        // bottom-left, bottom-right, top-left, top-right: two triangles.
        GLushort quad[6] = {base,
                            GLushort(base + 1),
                            GLushort(base + 2),
                            GLushort(base + 2),
                            GLushort(base + 1),
                            GLushort(base + 3)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    g.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    g.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    _white = Texture::fromPixels(1, 1, white);
    _ready = true;
    return true;
}

void GlRenderer::shutdown() {
    GlApi& g = gl();
    if (!g.DeleteProgram) return;
    for (Program* p : {&_standard, &_mask}) {
        if (p->id) g.DeleteProgram(p->id);
        *p = Program{};
    }
    for (auto& [name, shader] : _custom) {
        if (shader.combined.id) g.DeleteProgram(shader.combined.id);
        if (shader.alone.id) g.DeleteProgram(shader.alone.id);
    }
    _custom.clear();
    if (_vertexBuffer) g.DeleteBuffers(1, &_vertexBuffer);
    if (_effectBuffer) g.DeleteBuffers(1, &_effectBuffer);
    _effectBuffer = 0;
    _effectCapacity = 0;
    _effectArrays = false;
    if (_indexBuffer) g.DeleteBuffers(1, &_indexBuffer);
    if (_vertexArray) g.DeleteVertexArrays(1, &_vertexArray);
    _vertexBuffer = _indexBuffer = _vertexArray = 0;
    _white.reset();
    dropPicture();
    _keep = false;
    _vertexCapacity = 0;
    _ready = false;
}

GlRenderer::CustomShader& GlRenderer::customFor(const std::string& fragmentFile) {
    auto [it, added] = _custom.try_emplace(fragmentFile);
    CustomShader& shader = it->second;
    if (!added) return shader;
    std::string source;
    if (!_reader || !_reader(fragmentFile, source)) {
        engine::logWarning("shader \"%s\" is missing; drawing without it", fragmentFile.c_str());
        shader.bad = true;
        return shader;
    }
    // The shader by itself first: its build reports what is wrong with it,
    // and a broken one is not tried again combined.
    const std::string what = "\"" + fragmentFile + "\"";
    if (!build(shader.alone, kVertexShader, source, what)) {
        shader.bad = true;
        return shader;
    }
    std::string combined;
    std::vector<CarriedUniform> carried;
    if (carryUniformsPerVertex(source, kPlainColor, combined, carried) &&
        build(shader.combined, kCombinedVertexShader, combined, what, true))
        shader.combined.carried = std::move(carried);
    return shader;
}

void GlRenderer::use(const Program& program, const engine::Size& design) {
    if (_current == &program) return;
    GlApi& g = gl();
    g.UseProgram(program.id);
    float projection[16];
    orthoProjection(design, projection);
    g.UniformMatrix4fv(program.projection, 1, GL_FALSE, projection);
    g.Uniform1i(program.texture, 0);
    _current = &program;
}

void GlRenderer::setUniforms(const Program& program, const ShaderEffect& effect) {
    GlApi& g = gl();
    for (const auto& [name, slot] : program.uniforms) {
        auto [location, components] = slot;
        float v[4] = {0, 0, 0, 0};
        if (givenValue(effect, name, v) == 0) continue;
        switch (components) {
            case 1:
                g.Uniform1f(location, v[0]);
                break;
            case 2:
                g.Uniform2f(location, v[0], v[1]);
                break;
            case 3:
                g.Uniform3f(location, v[0], v[1], v[2]);
                break;
            default:
                g.Uniform4f(location, v[0], v[1], v[2], v[3]);
                break;
        }
    }
}

void GlRenderer::setBlend(BlendMode mode) {
    if (mode == _blend) return;
    _blend = mode;
    gl().BlendFunc(GL_ONE, mode == BlendMode::ADDITIVE ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::drawQuads(const DrawCommand& command) {
    if (!_cullQueue) {
        drawQuadRange(command, command.firstQuad, command.quadCount);
        return;
    }
    // A partial frame sends only the quads that reach its area, in runs of
    // neighbours: a quad wholly outside the scissor colours no pixel and
    // raises no stencil value, but costs the software rasteriser its setup.
    const std::vector<Vertex>& vertices = _cullQueue->vertices();
    const std::uint32_t quads = static_cast<std::uint32_t>(vertices.size() / 4);
    std::uint32_t run = 0, runLength = 0;
    for (std::uint32_t q = command.firstQuad; q < command.firstQuad + command.quadCount; ++q) {
        bool reaches = q >= quads;  // the whole-area quad after the queue's own
        if (!reaches) {
            const Vertex* v = &vertices[static_cast<size_t>(q) * 4];
            float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
            for (int i = 1; i < 4; ++i) {
                x0 = std::min(x0, v[i].x);
                x1 = std::max(x1, v[i].x);
                y0 = std::min(y0, v[i].y);
                y1 = std::max(y1, v[i].y);
            }
            // NaN corners fail every comparison: such a quad is sent.
            reaches = !(x1 < _cullArea.minX() || x0 > _cullArea.maxX() || y1 < _cullArea.minY() ||
                        y0 > _cullArea.maxY());
        }
        if (reaches) {
            if (runLength == 0) run = q;
            ++runLength;
        } else if (runLength > 0) {
            drawQuadRange(command, run, runLength);
            runLength = 0;
        }
    }
    if (runLength > 0) drawQuadRange(command, run, runLength);
}

void GlRenderer::drawQuadRange(const DrawCommand& command, std::uint32_t first,
                               std::uint32_t quadCount) {
    GlApi& g = gl();
    setBlend(command.blend);
    g.BindTexture(GL_TEXTURE_2D, command.texture->id);
    for (size_t done = 0; done < quadCount; done += kQuadsPerCall) {
        size_t count = std::min(kQuadsPerCall, quadCount - done);
        // ES 2 has no base vertex: the attribute pointers move instead.
        auto offset = static_cast<uintptr_t>((first + done) * 4 * sizeof(Vertex));
        g.VertexAttribPointer(ATTR_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset + offsetof(Vertex, x)));
        g.VertexAttribPointer(ATTR_TEXCOORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset + offsetof(Vertex, u)));
        g.VertexAttribPointer(ATTR_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset + offsetof(Vertex, r)));
        if (_effectArrays) {
            const auto values =
                static_cast<uintptr_t>((first + done) * 4 * kEffectFloats * sizeof(float));
            const auto stride = static_cast<GLsizei>(kEffectFloats * sizeof(float));
            g.BindBuffer(GL_ARRAY_BUFFER, _effectBuffer);
            g.VertexAttribPointer(ATTR_EFFECT0, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(values));
            g.VertexAttribPointer(ATTR_EFFECT1, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(values + 4 * sizeof(float)));
            g.BindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        }
        g.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++_drawCalls;
    }
}

void GlRenderer::applyScissor(const Viewport& viewport) {
    GlApi& g = gl();
    const bool partial = _area[2] >= 0;
    if (_scissors.empty() && !partial) {
        g.Disable(GL_SCISSOR_TEST);
        return;
    }
    int x = 0, y = 0, w = viewport.drawableWidth, h = viewport.drawableHeight;
    if (!_scissors.empty()) {
        // Nested scroll views clip to the overlap of every open rectangle.
        engine::Rect r = _scissors.front();
        for (const engine::Rect& s : _scissors) {
            float x0 = std::max(r.minX(), s.minX()), y0 = std::max(r.minY(), s.minY());
            float x1 = std::min(r.maxX(), s.maxX()), y1 = std::min(r.maxY(), s.maxY());
            r = engine::Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        }
        viewport.designRectToDrawable(r, x, y, w, h);
    }
    if (partial) {
        // A partial frame draws nothing outside its area, clipped or not.
        int x0 = std::max(x, _area[0]), y0 = std::max(y, _area[1]);
        int x1 = std::min(x + w, _area[0] + _area[2]), y1 = std::min(y + h, _area[1] + _area[3]);
        x = x0;
        y = y0;
        w = std::max(0, x1 - x0);
        h = std::max(0, y1 - y0);
    }
    g.Enable(GL_SCISSOR_TEST);
    g.Scissor(x, y, w, h);
}

// Kept picture

bool GlRenderer::setKeptPicture(bool on) {
    if (!on) {
        dropPicture();
        _keep = false;
        return true;
    }
    if (!gl().hasFramebuffers) {
        if (!_pictureRefused)
            engine::logWarning("OpenGL: no framebuffer objects; every frame is drawn whole");
        _pictureRefused = true;
        return false;
    }
    _keep = true;
    return true;
}

bool GlRenderer::makePicture(int width, int height) {
    if (_picture && _picture->width == width && _picture->height == height) return true;
    dropPicture();
    GlApi& g = gl();
    _picture = Texture::fromPixels(width, height, nullptr);
    // Copied pixel for pixel: no filtering may blend neighbours.
    g.BindTexture(GL_TEXTURE_2D, _picture->id);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    g.GenFramebuffers(1, &_framebuffer);
    g.BindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    g.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _picture->id, 0);
    g.GenRenderbuffers(1, &_stencilBuffer);
    g.BindRenderbuffer(GL_RENDERBUFFER, _stencilBuffer);
    // A stencil-only buffer where the driver takes one, else depth and
    // stencil packed together (the depth part goes unused).
    constexpr GLenum kDepth24Stencil8 = 0x88F0;
    g.RenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    g.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              _stencilBuffer);
    bool complete = g.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
        g.RenderbufferStorage(GL_RENDERBUFFER, kDepth24Stencil8, width, height);
        g.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  _stencilBuffer);
        g.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  _stencilBuffer);
        complete = g.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    g.BindRenderbuffer(GL_RENDERBUFFER, 0);
    g.BindFramebuffer(GL_FRAMEBUFFER, 0);
    takeGlError();
    if (!complete) {
        engine::logWarning("OpenGL: no %d x %d picture with a stencil; every frame is drawn whole",
                           width, height);
        dropPicture();
        _keep = false;
        _pictureRefused = true;
        return false;
    }
    return true;
}

void GlRenderer::dropPicture() {
    GlApi& g = gl();
    if (_framebuffer && g.DeleteFramebuffers) g.DeleteFramebuffers(1, &_framebuffer);
    if (_stencilBuffer && g.DeleteRenderbuffers) g.DeleteRenderbuffers(1, &_stencilBuffer);
    _framebuffer = _stencilBuffer = 0;
    _picture.reset();
    _pictureValid = false;
}

void GlRenderer::copyPictureToWindow(const Viewport& viewport) {
    GlApi& g = gl();
    g.BindFramebuffer(GL_FRAMEBUFFER, 0);
    g.Viewport(0, 0, viewport.drawableWidth, viewport.drawableHeight);
    g.Disable(GL_SCISSOR_TEST);
    g.Disable(GL_STENCIL_TEST);
    g.Disable(GL_BLEND);
    g.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The picture's rows run bottom-up like the window's: texture
    // coordinates straight from its corners.
    const engine::Size design = viewport.design;
    const Vertex quad[4] = {{0, 0, 0, 0, 255, 255, 255, 255},
                            {design.width, 0, 1, 0, 255, 255, 255, 255},
                            {0, design.height, 0, 1, 255, 255, 255, 255},
                            {design.width, design.height, 1, 1, 255, 255, 255, 255}};
    if (_vertexArray) g.BindVertexArray(_vertexArray);
    g.BindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    g.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    if (_vertexCapacity < sizeof quad) {
        _vertexCapacity = 4 * sizeof quad;
        g.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertexCapacity), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    g.BufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
    for (GLuint a : {ATTR_POSITION, ATTR_TEXCOORD, ATTR_COLOR})
        g.EnableVertexAttribArray(a);
    use(_standard, design);
    DrawCommand copy;
    copy.texture = _picture.get();
    copy.firstQuad = 0;
    copy.quadCount = 1;
    // The copy is the kept picture's price, not the frame's.
    const size_t calls = _drawCalls;
    drawQuads(copy);
    _drawCalls = calls;
    g.Enable(GL_BLEND);
}

void GlRenderer::applyMaskedDraw(const RenderQueue& queue, const DrawCommand& command, bool undo,
                                 const engine::Size& design) {
    GlApi& g = gl();
    use(_mask, design);
    g.Uniform1f(_mask.threshold, command.alphaThreshold);
    g.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    g.Enable(GL_STENCIL_TEST);
    g.StencilMask(0xFF);
    g.StencilFunc(GL_EQUAL, _stencilDepth, 0xFF);
    g.StencilOp(GL_KEEP, GL_KEEP, undo ? GL_DECR : GL_INCR);
    if (undo && command.inverted) {
        // The whole area had been raised and the shape lowered back: lowering
        // what is still raised undoes both.
        drawWholeArea();
    } else if (undo) {
        // Replays the mask's quads; nested masks inside it were undone already.
        int nested = 0;
        for (std::uint32_t i = command.maskBegin; i < command.maskEnd; ++i) {
            const DrawCommand& c = queue.commands()[i];
            if (c.kind == DrawCommand::MASK_BEGIN) ++nested;
            if (c.kind == DrawCommand::MASK_POP) --nested;
            if (c.kind == DrawCommand::QUADS && nested == 0) drawQuads(c);
        }
    }
}

void GlRenderer::clearStencil(const Viewport& viewport) {
    // Undoing the outermost mask leaves no pixel raised, which one clear
    // does without drawing the mask again; it keeps to a partial frame's area
    // only, since every pixel in it is to be 0.
    GlApi& g = gl();
    if (_area[2] >= 0) {
        g.Enable(GL_SCISSOR_TEST);
        g.Scissor(_area[0], _area[1], _area[2], _area[3]);
    } else {
        g.Disable(GL_SCISSOR_TEST);
    }
    g.StencilMask(0xFF);
    g.ClearStencil(0);
    g.Clear(GL_STENCIL_BUFFER_BIT);
    applyScissor(viewport);
}

void GlRenderer::drawWholeArea() {
    DrawCommand whole;
    whole.texture = _white.get();
    whole.firstQuad = _wholeQuad;
    whole.quadCount = 1;
    drawQuads(whole);
}

void GlRenderer::drawBatch(const RenderQueue& queue, const DrawCommand& c,
                           const engine::Size& design) {
    if (_inMask) {
        drawQuads(c);
        return;
    }
    if (c.effect < 0 || c.effect >= static_cast<int>(queue.effects().size())) {
        use(_standard, design);
        drawQuads(c);
        return;
    }
    const std::string& file = queue.effects()[static_cast<size_t>(c.effect)].fragmentFile;
    const CustomShader& shader = customFor(file);
    if (!shader.combined.id || !_combine) {
        drawEffectRuns(queue, c, file, design);
        return;
    }
    use(shader.combined, design);
    setTexelSize(shader.combined, *c.texture);
    GlApi& g = gl();
    g.EnableVertexAttribArray(ATTR_EFFECT0);
    g.EnableVertexAttribArray(ATTR_EFFECT1);
    _effectArrays = true;
    drawQuads(c);
    _effectArrays = false;
    g.DisableVertexAttribArray(ATTR_EFFECT0);
    g.DisableVertexAttribArray(ATTR_EFFECT1);
}

void GlRenderer::drawEffectRuns(const RenderQueue& queue, const DrawCommand& c,
                                const std::string& fragmentFile, const engine::Size& design) {
    const CustomShader& shader = customFor(fragmentFile);
    // Quads of one draw call overlap nothing they were moved past, so runs
    // in the same order draw the same pixels.
    const std::vector<std::int32_t>& effects = queue.quadEffects();
    const std::uint32_t end = c.firstQuad + c.quadCount;
    for (std::uint32_t first = c.firstQuad; first < end;) {
        const std::int32_t effect = effects[first];
        std::uint32_t last = first + 1;
        while (last < end && effects[last] == effect)
            ++last;
        DrawCommand run = c;
        run.firstQuad = first;
        run.quadCount = last - first;
        if (effect < 0 || shader.bad) {
            use(_standard, design);
        } else {
            use(shader.alone, design);
            setUniforms(shader.alone, queue.effects()[static_cast<size_t>(effect)]);
            setTexelSize(shader.alone, *c.texture);
        }
        drawQuads(run);
        first = last;
    }
}

void GlRenderer::setTexelSize(const Program& program, const Texture& page) {
    // One texel of the page, for shaders that step across a picture whatever
    // atlas it sits on.
    auto texel = program.uniforms.find("u_texelSize");
    if (texel != program.uniforms.end() && page.width > 0 && page.height > 0)
        gl().Uniform2f(texel->second.first, 1.0f / static_cast<float>(page.width),
                       1.0f / static_cast<float>(page.height));
}

// Stencil values: outside every mask 0; each mask raises the value of the
// pixels its content may cover by one, so the content of the mask at depth
// d draws where the value is d. A plain mask raises its own shape; an
// inverted one raises the whole area and lowers its shape back. Undone, a
// nested mask lowers again what it raised; the outermost one clears.
void GlRenderer::execute(const RenderQueue& queue, const DrawCommand& c, const Viewport& viewport) {
    GlApi& g = gl();
    const engine::Size& design = viewport.design;
    switch (c.kind) {
        case DrawCommand::QUADS:
            drawBatch(queue, c, design);
            break;
        case DrawCommand::MASK_BEGIN:
            applyMaskedDraw(queue, c, false, design);
            if (c.inverted) {
                drawWholeArea();
                g.StencilFunc(GL_EQUAL, _stencilDepth + 1, 0xFF);
                g.StencilOp(GL_KEEP, GL_KEEP, GL_DECR);
            }
            _inMask = true;
            break;
        case DrawCommand::MASK_END:
            _inMask = false;
            ++_stencilDepth;
            _stencilRefs.push_back(_stencilDepth);
            g.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            g.StencilFunc(GL_EQUAL, _stencilDepth, 0xFF);
            g.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
        case DrawCommand::MASK_POP:
            if (_stencilRefs.empty()) break;
            _stencilRefs.pop_back();
            if (_stencilRefs.empty())
                clearStencil(viewport);
            else
                applyMaskedDraw(queue, c, true, design);
            --_stencilDepth;
            g.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            g.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            if (_stencilRefs.empty())
                g.Disable(GL_STENCIL_TEST);
            else
                g.StencilFunc(GL_EQUAL, _stencilRefs.back(), 0xFF);
            break;
        case DrawCommand::SCISSOR_PUSH:
            _scissors.push_back(c.rect);
            applyScissor(viewport);
            break;
        case DrawCommand::SCISSOR_POP:
            if (!_scissors.empty()) _scissors.pop_back();
            applyScissor(viewport);
            break;
    }
}

void GlRenderer::render(const RenderQueue& queue, const Viewport& viewport, engine::Color4F clear,
                        const std::vector<engine::Rect>* areas, bool windowHoldsLast) {
    _drawCalls = 0;
    _redrawnPixels = 0;
    _smallChange = false;
    _windowAreas.clear();
    if (!_ready) return;
    GlApi& g = gl();
    const int width = viewport.drawableWidth, height = viewport.drawableHeight;
    // One pixel more on every side of each area: a quad's edge pixels blend
    // with what lies under them.
    _pixelAreas.clear();
    size_t changed = 0;
    if (areas) {
        for (const engine::Rect& area : *areas) {
            int x, y, w, h;
            viewport.designRectToDrawable(area, x, y, w, h);
            int x0 = std::clamp(x - 1, 0, width), y0 = std::clamp(y - 1, 0, height);
            int x1 = std::clamp(x + w + 1, 0, width), y1 = std::clamp(y + h + 1, 0, height);
            if (x1 <= x0 || y1 <= y0) continue;
            _pixelAreas.push_back({x0, y0, x1 - x0, y1 - y0});
            changed += static_cast<size_t>(x1 - x0) * (y1 - y0);
        }
    }
    // A frame goes through the kept picture only when it changes a small
    // part: copying the picture to the window costs about one pass over the
    // whole window, so a frame that changes much more is drawn straight to
    // the window, whole, and the picture is made again when small changes
    // come back.
    const size_t all = static_cast<size_t>(std::max(0, width)) * std::max(0, height);
    const double share = windowHoldsLast || !_keep ? kDirectShare : kKeptShare;
    _smallChange = areas && static_cast<double>(changed) <= share * all;
    // A window whose back buffer still shows the last frame takes the areas
    // straight; the kept picture then falls behind and is made whole again
    // when it is next needed.
    const bool direct = _smallChange && windowHoldsLast;
    const bool kept = !direct && _keep && _smallChange && makePicture(width, height);
    if (direct) {
        _pictureValid = false;
        for (const PixelArea& a : _pixelAreas)
            _windowAreas.push_back(PixelRect{a.x, a.y, a.w, a.h});
    } else if (!kept || !_pictureValid) {
        _pictureValid = false;
        _pixelAreas.assign(1, PixelArea{0, 0, -1, -1});  // the whole frame
        changed = all;
    }
    g.BindFramebuffer(GL_FRAMEBUFFER, kept ? _framebuffer : 0);
    g.Viewport(0, 0, width, height);
    g.Disable(GL_DEPTH_TEST);
    if (!queue.vertices().empty()) uploadQueue(queue, viewport);
    for (const PixelArea& area : _pixelAreas)
        drawPass(queue, viewport, clear, area);
    _redrawnPixels = changed;
    g.Disable(GL_STENCIL_TEST);
    g.Disable(GL_SCISSOR_TEST);
    g.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    _area[2] = _area[3] = -1;
    _cullQueue = nullptr;
    if (kept) {
        _pictureValid = true;
        copyPictureToWindow(viewport);
    }
}

void GlRenderer::drawPass(const RenderQueue& queue, const Viewport& viewport, engine::Color4F clear,
                          const PixelArea& area) {
    GlApi& g = gl();
    _area[0] = area.x;
    _area[1] = area.y;
    _area[2] = area.w;
    _area[3] = area.h;
    _cullQueue = nullptr;
    if (area.w >= 0) {
        // The same pixels in design units, a little wider: sending a quad
        // too many is harmless, one too few is not.
        const float sx = viewport.scaleX() > 0 ? viewport.scaleX() : 1.0f;
        const float sy = viewport.scaleY() > 0 ? viewport.scaleY() : 1.0f;
        _cullArea = engine::Rect((area.x - 1) / sx, (area.y - 1) / sy, (area.w + 2) / sx,
                                 (area.h + 2) / sy);
        _cullQueue = &queue;
    }
    g.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    g.StencilMask(0xFF);
    g.Disable(GL_STENCIL_TEST);
    _scissors.clear();
    applyScissor(viewport);  // the clear, too, keeps to a partial frame's area
    g.ClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, 1.0f);
    g.ClearStencil(0);
    g.Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g.Enable(GL_BLEND);
    _blend = BlendMode::NORMAL;
    g.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g.ActiveTexture(GL_TEXTURE0);
    _current = nullptr;
    _stencilRefs.clear();
    _stencilDepth = 0;
    _inMask = false;
    if (queue.vertices().empty()) return;
    for (const DrawCommand& c : queue.commands())
        execute(queue, c, viewport);
    g.Disable(GL_STENCIL_TEST);
}

void GlRenderer::uploadQueue(const RenderQueue& queue, const Viewport& viewport) {
    GlApi& g = gl();
    const engine::Size design = viewport.design;
    // Upload: the buffer grows, never shrinks, so a steady frame allocates nothing.
    if (_vertexArray) g.BindVertexArray(_vertexArray);
    g.BindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    g.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    // After the queue's quads comes one over the whole design area, for
    // inverted masks.
    size_t bytes = queue.vertices().size() * sizeof(Vertex);
    size_t needed = bytes + 4 * sizeof(Vertex);
    if (needed > _vertexCapacity) {
        _vertexCapacity = std::max(needed, _vertexCapacity * 2);
        g.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertexCapacity), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    g.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), queue.vertices().data());
    const Vertex whole[4] = {{0, 0, 0, 0, 255, 255, 255, 255},
                             {design.width, 0, 0, 0, 255, 255, 255, 255},
                             {0, design.height, 0, 0, 255, 255, 255, 255},
                             {design.width, design.height, 0, 0, 255, 255, 255, 255}};
    g.BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(bytes), sizeof whole, whole);
    _wholeQuad = static_cast<std::uint32_t>(queue.quadCount());
    for (GLuint a : {ATTR_POSITION, ATTR_TEXCOORD, ATTR_COLOR})
        g.EnableVertexAttribArray(a);
    uploadEffectValues(queue);
}

void GlRenderer::uploadEffectValues(const RenderQueue& queue) {
    const std::vector<std::int32_t>& effects = queue.quadEffects();
    if (queue.effects().empty() || !_combine) return;
    // Each effect's eight floats once, laid out as its combined program
    // reads them; then each quad's four vertices take its effect's.
    _packedEffects.assign(queue.effects().size() * kEffectFloats, 0.0f);
    for (size_t e = 0; e < queue.effects().size(); ++e) {
        const ShaderEffect& effect = queue.effects()[e];
        const CustomShader& shader = customFor(effect.fragmentFile);
        if (!shader.combined.id) continue;
        float* packed = &_packedEffects[e * kEffectFloats];
        packed[0] = 1.0f;
        for (const CarriedUniform& u : shader.combined.carried) {
            float v[4] = {0, 0, 0, 0};
            givenValue(effect, u.name, v);
            for (int k = 0; k < u.components; ++k)
                packed[u.slot + k] = v[k];
        }
    }
    _effectValues.assign(effects.size() * 4 * kEffectFloats, 0.0f);
    for (size_t q = 0; q < effects.size(); ++q) {
        if (effects[q] < 0) continue;
        const float* packed = &_packedEffects[static_cast<size_t>(effects[q]) * kEffectFloats];
        for (size_t v = 0; v < 4; ++v)
            std::copy(packed, packed + kEffectFloats, &_effectValues[(q * 4 + v) * kEffectFloats]);
    }
    // Grows, never shrinks, like the vertex buffer.
    GlApi& g = gl();
    const size_t bytes = _effectValues.size() * sizeof(float);
    g.BindBuffer(GL_ARRAY_BUFFER, _effectBuffer);
    if (bytes > _effectCapacity) {
        _effectCapacity = std::max(bytes, _effectCapacity * 2);
        g.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_effectCapacity), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    g.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _effectValues.data());
    g.BindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
}

std::vector<std::uint8_t> GlRenderer::readPixels(int width, int height) const {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    if (width <= 0 || height <= 0 || !gl().ReadPixels) return pixels;
    GlApi& g = gl();
    g.PixelStorei(GL_PACK_ALIGNMENT, 1);
    g.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom-up; images run top-down.
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = pixels.data() + static_cast<size_t>(y) * row;
        std::uint8_t* b = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
        std::swap_ranges(a, a + row, b);
    }
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return pixels;
}

}  // namespace platform
