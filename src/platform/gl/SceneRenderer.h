#pragma once
// Reads the engine's node tree and turns it into a RenderQueue: every
// visible node in drawing order (children with negative z-order, the node,
// the other children), each with its world transform, its displayed
// opacity and colour (cascaded from its parents), through the node kind's
// own geometry. The tree is only read, never changed.
//
// Missing pictures and fonts were logged by the engine or by the caches
// once; here they simply draw nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Affine.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "platform/gl/RenderQueue.h"
#include "platform/gl/SpriteGeometry.h"
#include "platform/gl/Viewport.h"

namespace engine {
class Sprite;
class LayerColor;
class Label;
class Widget;
class BMFont;
class ClippingNode;
class ProgressTimer;
class ParticleSystem;
class SkeletonAnimation;
}  // namespace engine

namespace platform {

class TextureCache;
class TextRasterizer;

class SceneRenderer {
public:
    SceneRenderer(TextureCache& textures, TextRasterizer& text);
    ~SceneRenderer();

    // The viewport decides how finely text is rasterised (on-screen pixels,
    // not design units, so a label is sharp in any window).
    void setViewport(const Viewport& viewport) { _viewport = viewport; }

    // Appends the picture of the tree under root (null draws nothing), then
    // batches the queue (RenderQueue::batch) unless batching is off: the
    // same pixels either way, only the draw calls differ.
    void draw(engine::Node* root, RenderQueue& queue);
    void setBatching(bool on) { _batching = on; }

    // Quads added in the last draw(), and quads left out because they lay
    // wholly outside the design area or their scissor (benchmarks, tests).
    size_t quadsDrawn() const { return _quadsDrawn; }
    size_t quadsCulled() const { return _quadsCulled; }

    // Installs the engine's text measurer for TrueType and system fonts, so
    // that labels lay out by the sizes the renderer will draw. Removed again
    // when this renderer goes.
    void installTextMeasurer();

private:
    using Kind = engine::Node::DrawKind;
    static bool isWidget(Kind kind) { return kind >= Kind::WIDGET && kind <= Kind::LAYOUT; }
    struct State {
        engine::Affine world;
        engine::Affine parentWorld;
        std::uint8_t opacity = 255;
        engine::Color3B color;
    };

    void visit(engine::Node* node, const State& parent);
    void drawSelf(engine::Node* node, Kind kind, const State& state);

    // Node kinds
    void drawSprite(engine::Sprite* sprite, const State& state);
    void drawProgressTimer(engine::ProgressTimer* timer, const State& state);
    void drawRadialTimer(engine::ProgressTimer* timer, const Texture* texture,
                         const TexturedQuad& quad, const State& inner);
    void drawParticles(engine::ParticleSystem* system, const State& state);
    void drawSkeleton(engine::SkeletonAnimation* skeleton, const State& state);
    bool drawWidget(engine::Widget* widget, Kind kind, const State& state);
    void drawLabel(engine::Label* label, const State& state);
    void drawTrueType(const std::string& font, float fontSize, const std::string& text,
                      engine::Size box, int hAlign, int vAlign, float wrap, engine::Color4B color,
                      const State& state);
    void drawBitmapText(const std::string& fntFile, const std::string& text, engine::Size box,
                        int hAlign, int vAlign, float wrap, engine::Color4B color,
                        const State& state);
    // A frame stretched over a box (a widget's picture).
    void drawFrame(const engine::SpriteFramePtr& frame, engine::Rect box, const State& state,
                   const engine::Rect* crop = nullptr);
    void drawNineSlice(const engine::SpriteFramePtr& frame, const engine::Rect& insets,
                       engine::Size box, const State& state);

    // Clipping of a node's children to its box
    enum class Clip { NONE, SCISSOR, MASK };
    Clip beginClip(engine::Node* node, Kind kind, const State& state);
    void drawStencil(engine::ClippingNode* clipper, const State& state);
    void endClip(Clip clip);

    // Helpers
    void addQuad(const Texture* texture, const TexturedQuad& quad, const State& state,
                 engine::Color4B color, BlendMode blend = BlendMode::NORMAL,
                 const ShaderEffect* effect = nullptr);
    engine::Color4B tint(const State& state, engine::Color4B own = {255, 255, 255, 255}) const;
    float textScale() const;
    const Texture* particleTexture(engine::ParticleSystem* system);

    TextureCache& _textures;
    TextRasterizer& _text;
    Viewport _viewport;
    RenderQueue* _queue = nullptr;
    size_t _quadsDrawn = 0;
    size_t _quadsCulled = 0;
    std::vector<engine::Rect> _visible;  // the design area, then each open scissor
    bool _measurerInstalled = false;
    bool _batching = true;
    bool _inStencil = false;            // drawing a clipping node's stencil: shape, not colour
    ShaderEffect _effect;               // scratch for one sprite's shader
    std::vector<TexturedQuad> _glyphs;  // scratch for one bitmap text
    std::vector<const Texture*> _pageTextures;  // and its font's pages
    std::vector<engine::Size> _pageSizes;
};

}  // namespace platform
