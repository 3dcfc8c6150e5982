#pragma once
// Draws a RenderQueue with OpenGL: the shaders, the vertex upload, the
// stencil and scissor state, and the count of draw calls per frame.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"
#include "platform/gl/Gl.h"
#include "platform/gl/RenderQueue.h"
#include "platform/gl/Viewport.h"

namespace platform {

// The names the standard vertex shader passes on, for custom fragment
// shaders ("effects/blur.fsh"):
//   varying vec4 v_color;       premultiplied vertex colour
//   varying vec2 v_texCoord;    0..1, v down the image
//   uniform sampler2D u_texture;
// They write gl_FragColor, premultiplied. Uniforms are set by the type the
// shader declares: a float, or a vecN filled from the components given
// ("resolution" with two values, or "resolution.x" and "resolution.y"; a
// single value fills every component). Uniforms the shader does not declare
// are ignored. A shader that declares `uniform vec2 u_texelSize;` gets the
// size of one texel of the page it samples (1 / width, 1 / height), so a
// blur can step by pixels of the picture wherever the atlas put it.
//
// A custom shader's own float and vecN uniforms travel with the vertices
// (carryUniformsPerVertex), so one draw call serves its quads of any uniform
// values and the plain quads the queue put in with them. A uniform a quad's
// effect does not give is 0. A shader whose uniforms cannot travel so (an
// array, too many floats) gets them set per call instead: the command's
// quads are then drawn in runs of one effect each, one call per run.
class GlRenderer {
public:
    // Reads a custom shader's source by resource name; false when missing.
    using SourceReader = std::function<bool(std::string_view, std::string&)>;

    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds the standard shaders and buffers on the current context. False,
    // with the reason logged, when they do not compile.
    bool init(SourceReader reader);
    void shutdown();

    // Clears the drawable and draws the queue over the viewport. With a
    // kept picture and areas (design units) that cover at most a quarter of
    // the window together, the frame goes through the picture: when the
    // picture holds the last frame at this size, only the pixels that cover
    // the areas are cleared and drawn again (the queue once per area, each
    // pass clipped to it and given only the quads that reach it), the rest
    // staying as the last frame left them, else it is drawn whole; then the
    // picture is copied to the window. No areas at all redraw nothing and
    // copy the picture again. Without a kept picture, without areas or with
    // larger ones, the whole frame is drawn straight to the window.
    // `windowHoldsLast` says that the window's back buffer still shows the
    // last frame (the presenter knows): small areas are then drawn straight
    // into it, and no picture is copied.
    void render(const RenderQueue& queue, const Viewport& viewport, engine::Color4F clear,
                const std::vector<engine::Rect>* areas = nullptr, bool windowHoldsLast = false);

    // Kept picture. On, frames are drawn into a picture of the renderer's own
    // and copied whole to the window, so a frame may redraw only what changed
    // however old the window's back buffer is (swapping leaves one of one,
    // two or three frames before, by the driver's choice). False, with the
    // reason logged once, when the context cannot make one: frames then go
    // straight to the window, whole. Off by default.
    bool setKeptPicture(bool on);
    bool hasKeptPicture() const { return _keep; }

    // Custom shaders combined with the standard one (on, the default) or
    // each by itself with its uniforms set per call, its quads drawn in runs
    // of one effect: the same pixels, for comparing pictures and costs.
    void setCombinedEffects(bool on) { _combine = on; }

    // Draw calls of the last render().
    size_t drawCalls() const { return _drawCalls; }
    // Drawable pixels the last render() cleared and drew again.
    size_t redrawnPixels() const { return _redrawnPixels; }
    // The rectangles of the window's back buffer the last render() wrote;
    // empty when it wrote all of it (a whole frame, or the kept picture
    // copied).
    const std::vector<PixelRect>& windowAreas() const { return _windowAreas; }
    // True when the last render() was given areas small enough to redraw
    // only them (whether or not it could).
    bool wasSmallChange() const { return _smallChange; }

    // The drawable's pixels, top row first, RGBA, alpha forced opaque (the
    // screen has no transparency).
    std::vector<std::uint8_t> readPixels(int width, int height) const;

private:
    struct Program {
        GLuint id = 0;
        GLint projection = -1;
        GLint texture = -1;
        GLint threshold = -1;
        // Custom uniforms as the shader declares them: location and number
        // of float components (1 for float, 2 for vec2 ...).
        std::map<std::string, std::pair<GLint, int>, std::less<>> uniforms;
        // The uniforms that travel with the vertices instead.
        std::vector<CarriedUniform> carried;
    };
    // One custom fragment shader, made on first use.
    struct CustomShader {
        Program combined;  // with the standard shader, uniforms per vertex; id 0: none
        Program alone;     // by itself, uniforms per call
        bool bad = false;  // missing or broken: its quads are drawn plainly
    };

    bool build(Program& program, std::string_view vertex, std::string_view fragment,
               const std::string& what, bool quiet = false);
    CustomShader& customFor(const std::string& fragmentFile);
    void drawEffectRuns(const RenderQueue& queue, const DrawCommand& command,
                        const std::string& fragmentFile, const engine::Size& design);
    void setTexelSize(const Program& program, const Texture& page);
    void uploadEffectValues(const RenderQueue& queue);
    void use(const Program& program, const engine::Size& design);
    void drawQuads(const DrawCommand& command);
    void drawQuadRange(const DrawCommand& command, std::uint32_t first, std::uint32_t count);
    void drawBatch(const RenderQueue& queue, const DrawCommand& command,
                   const engine::Size& design);
    void drawWholeArea();
    struct PixelArea {
        int x, y, w, h;  // w < 0: the whole drawable
    };
    void uploadQueue(const RenderQueue& queue, const Viewport& viewport);
    void drawPass(const RenderQueue& queue, const Viewport& viewport, engine::Color4F clear,
                  const PixelArea& area);
    void execute(const RenderQueue& queue, const DrawCommand& command, const Viewport& viewport);
    void setUniforms(const Program& program, const ShaderEffect& effect);
    void setBlend(BlendMode mode);
    void applyScissor(const Viewport& viewport);
    bool makePicture(int width, int height);
    void dropPicture();
    void copyPictureToWindow(const Viewport& viewport);
    void clearStencil(const Viewport& viewport);
    void applyMaskedDraw(const RenderQueue& queue, const DrawCommand& command, bool undo,
                         const engine::Size& design);

    SourceReader _reader;
    Program _standard;
    Program _mask;
    std::map<std::string, CustomShader, std::less<>> _custom;
    GLuint _vertexBuffer = 0;
    // The effect values of the queue's vertices, eight floats each (see
    // carryUniformsPerVertex); sent only in frames that have effects.
    GLuint _effectBuffer = 0;
    size_t _effectCapacity = 0;
    std::vector<float> _effectValues;
    std::vector<float> _packedEffects;  // eight floats per effect of the queue
    bool _effectArrays = false;         // drawing with a combined program
    bool _combine = true;
    GLuint _indexBuffer = 0;
    GLuint _vertexArray = 0;
    size_t _vertexCapacity = 0;
    size_t _drawCalls = 0;
    size_t _redrawnPixels = 0;
    std::vector<PixelRect> _windowAreas;
    bool _smallChange = false;
    bool _ready = false;
    // The kept picture: a colour texture and a stencil buffer on a
    // framebuffer, at the drawable's size; `_pictureValid` once it holds a
    // whole frame.
    bool _keep = false;
    GLuint _framebuffer = 0;
    GLuint _stencilBuffer = 0;
    std::unique_ptr<Texture> _picture;
    bool _pictureValid = false;
    bool _pictureRefused = false;  // logged once
    // Drawable pixels this frame may touch (x, y, w, h; w < 0: all of them).
    int _area[4] = {0, 0, -1, -1};
    std::vector<PixelArea> _pixelAreas;  // this frame's passes
    // A partial frame's queue and its area in design units, for leaving out
    // the quads that cannot reach it (null: a whole frame).
    const RenderQueue* _cullQueue = nullptr;
    engine::Rect _cullArea;
    std::unique_ptr<Texture> _white;  // for the whole-area quad
    std::uint32_t _wholeQuad = 0;     // its index after the frame's quads

    // Per-frame state
    const Program* _current = nullptr;
    std::vector<int> _stencilRefs;  // the reference each open mask draws its content with
    bool _inMask = false;           // between a mask's begin and end
    int _stencilDepth = 0;
    std::vector<engine::Rect> _scissors;
    BlendMode _blend = BlendMode::NORMAL;
};

}  // namespace platform
