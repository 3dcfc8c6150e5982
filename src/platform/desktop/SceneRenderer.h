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
#include <string>
#include <vector>

#include "engine/Affine.h"
#include "engine/Geometry.h"
#include "platform/desktop/RenderQueue.h"
#include "platform/desktop/SpriteGeometry.h"
#include "platform/desktop/Viewport.h"

namespace engine {
class Node;
class Sprite;
class LayerColor;
}  // namespace engine

namespace platform {

class TextureCache;
class TextRenderer;

class SceneRenderer {
public:
    SceneRenderer(TextureCache& textures, TextRenderer& text);

    // The viewport decides how finely text is rasterised (on-screen pixels,
    // not design units, so a label is sharp in any window).
    void setViewport(const Viewport& viewport) { _viewport = viewport; }

    // Appends the picture of the tree under root (null draws nothing).
    void draw(engine::Node* root, RenderQueue& queue);

    // Nodes drawn in the last draw() (for benchmarks and tests).
    size_t nodesDrawn() const { return _nodesDrawn; }

private:
    struct State {
        engine::Affine world;
        std::uint8_t opacity = 255;
        engine::Color3B color;
    };

    void visit(engine::Node* node, const State& parent);
    void drawSelf(engine::Node* node, const State& state);
    void drawSprite(engine::Sprite* sprite, const State& state);
    void drawLayerColor(engine::LayerColor* layer, const State& state);

    // Helpers
    void addQuad(const Texture* texture, const TexturedQuad& quad, const State& state,
                 BlendMode blend = BlendMode::NORMAL, const ShaderEffect* effect = nullptr);
    engine::Color4B tint(const State& state) const;

    TextureCache& _textures;
    TextRenderer& _text;
    Viewport _viewport;
    RenderQueue* _queue = nullptr;
    size_t _nodesDrawn = 0;
    ShaderEffect _effect;  // scratch for one sprite's shader
};

}  // namespace platform
