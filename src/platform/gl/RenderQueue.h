#pragma once
// One frame's drawing, recorded on the CPU before anything reaches GL.
//
// The tree walk appends quads in painter's order; consecutive quads that
// share texture and blending merge into one command, which is one draw call,
// when their shader effects go together: the same effect, none, or the same
// fragment shader with other uniforms. Each quad keeps its own effect (the
// renderer carries the uniforms per vertex), so blurred pieces and plain
// quads around them share a call (a plain quad still prefers a plain call:
// a rasteriser that runs both sides of a branch, as Mesa's software one
// does, pays the effect's price for its pixels there). batch() then merges
// further by moving quads past others that they do not overlap, which leaves
// every pixel as it was. Clipping is recorded as commands around the quads it
// clips: a stencil mask (quads drawn into the stencil buffer only, then the
// content, then the mask undone) or an axis-aligned scissor rectangle.
//
// Two queues that compare equal draw the same pixels, which is how the loop
// knows that a frame needs no redraw.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace platform {

struct Texture;

// Positions are design units, texture coordinates 0..1 with v down the
// image, colour premultiplied by its alpha.
struct Vertex {
    float x, y;
    float u, v;
    std::uint8_t r, g, b, a;
};

enum class BlendMode : std::uint8_t {
    NORMAL,    // premultiplied "over"
    ADDITIVE,  // light effects: adds colour, keeps what is below
};

struct ShaderUniform {
    std::string name;
    float value[4] = {0, 0, 0, 0};
    int count = 1;  // 1..4 floats
    bool operator==(const ShaderUniform&) const = default;
};

// A custom fragment shader on the standard vertex shader, with its uniforms.
struct ShaderEffect {
    std::string fragmentFile;  // resource name ("effects/blur.fsh")
    std::vector<ShaderUniform> uniforms;
    bool operator==(const ShaderEffect&) const = default;
};

struct DrawCommand {
    enum Kind : std::uint8_t {
        QUADS,         // firstQuad, quadCount with texture, effect, blend
        MASK_BEGIN,    // following quads up to MASK_END shape the stencil mask
        MASK_END,      // the mask is made; what follows is clipped by it
        MASK_POP,      // undoes the mask of commands [maskBegin, maskEnd)
        SCISSOR_PUSH,  // rect, in design units
        SCISSOR_POP,
    };
    Kind kind = QUADS;
    const Texture* texture = nullptr;
    std::uint64_t textureSerial = 0;
    // The program: the first of RenderQueue::effects with the fragment shader
    // of the command's effect quads, or -1 when every quad is plain (the
    // standard shader). Each quad's own effect is in quadEffects().
    int effect = -1;
    BlendMode blend = BlendMode::NORMAL;
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
    // MASK_BEGIN: a mask pixel counts where the picture's alpha is above the
    // threshold; 1 or more takes whole quads. Inverted clips to the outside.
    float alphaThreshold = 1.0f;
    bool inverted = false;
    engine::Rect rect;
    std::uint32_t maskBegin = 0, maskEnd = 0;

    bool operator==(const DrawCommand& o) const;
};

class RenderQueue {
public:
    void clear();

    // corners: bottom-left, bottom-right, top-left, top-right, in design
    // units; uv in the same order. A null texture draws nothing.
    void addQuad(const Texture* texture, const engine::Vec2 corners[4], const engine::Vec2 uv[4],
                 engine::Color4B color, BlendMode blend = BlendMode::NORMAL,
                 const ShaderEffect* effect = nullptr);

    // Stencil clipping: begin, the mask's quads, end, the content, pop.
    // Unbalanced calls are tolerated: pops without a push do nothing, and
    // the renderer closes what is left open at the end of the frame.
    void beginMask(float alphaThreshold, bool inverted);
    void endMask();
    void popMask();
    void pushScissor(const engine::Rect& designRect);
    void popScissor();

    // Batching
    // Moves each quad back into the latest earlier command of its texture
    // and blending whose effects go with its own (see above) when no quad in
    // the commands between overlaps it, then each command that is left
    // forward into the next one of its kind, under that one's quads, when
    // none of its quads overlaps a quad between. So a frame costs fewer draw
    // calls and the same pixels: two quads swap only where their screen
    // rectangles do not intersect (quads that merely touch share no pixel).
    // Quads never cross a mask or scissor command. Deterministic: the same
    // queue always batches the same way.
    void batch();

    const std::vector<Vertex>& vertices() const { return _vertices; }
    const std::vector<DrawCommand>& commands() const { return _commands; }
    const std::vector<ShaderEffect>& effects() const { return _effects; }
    // Per quad, its index into effects(), or -1 for a plain quad.
    const std::vector<std::int32_t>& quadEffects() const { return _quadEffects; }
    size_t quadCount() const { return _vertices.size() / 4; }
    // Draw calls this queue costs (one per quad command).
    size_t drawCallCount() const;

    bool operator==(const RenderQueue& o) const;

private:
    int effectIndex(const ShaderEffect* effect);
    // The program of an effect: the first effect with its fragment shader.
    int programOf(int effect) const;
    void batchRun(std::uint32_t first, std::uint32_t last);
    struct Batch;
    bool batchesOverlap(const Batch& a, const Batch& b) const;
    void joinLaterBatches();

    std::vector<Vertex> _vertices;
    std::vector<std::int32_t> _quadEffects;
    std::vector<DrawCommand> _commands;
    std::vector<ShaderEffect> _effects;
    std::vector<std::int32_t> _programs;  // per effect, programOf() it
    // Open masks: index of their MASK_BEGIN command.
    std::vector<std::uint32_t> _openMasks;
    int _openScissors = 0;

    // batch()'s scratch, kept so that a frame allocates nothing once warm.
    struct Batch {
        std::uint32_t command;  // the command whose texture and blend it has
        int effect;             // its program: the first effect quad's, else -1
        std::uint32_t head, tail;
        engine::Rect bounds;
    };
    std::vector<Batch> _batches;
    std::vector<std::uint32_t> _nextQuad;  // the following quad of its batch, per quad
    std::vector<engine::Rect> _quadBounds;
    std::vector<Vertex> _batchedVertices;
    std::vector<std::int32_t> _batchedQuadEffects;
    std::vector<DrawCommand> _batchedCommands;
    std::vector<std::uint32_t> _commandMoved;  // old command index -> new
};

// The design areas in which `after` draws other pixels than `before`: the
// old and the new bounds of every quad whose corners, texture coordinates,
// colour or effect changed, overlapping ones merged, and at most `maxAreas` (the
// pairs that grow least merged first). False when the queues differ in more
// than that (quads added, removed or reordered, other textures, shaders,
// masks or scissors): only a whole redraw is sure then. True with no areas
// when they draw alike.
bool changedAreas(const RenderQueue& before, const RenderQueue& after,
                  std::vector<engine::Rect>& areas, size_t maxAreas = 4);

}  // namespace platform
