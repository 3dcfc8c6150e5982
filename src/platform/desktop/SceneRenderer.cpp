/*
 * Walks the node tree depth first and queues quads for sprites and colour layers. draw() lends the
 * queue to the walk through _queue. visit() works out a node's State from its parent's, hands it
 * to the children by reference, and calls drawSelf() between the children below and those above.
 * Both drawable kinds end in addQuad(), which applies the world transform and the tint.
 */
#include "platform/desktop/SceneRenderer.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "platform/desktop/TextRenderer.h"
#include "platform/desktop/Texture.h"

namespace platform {

SceneRenderer::SceneRenderer(TextureCache& textures, TextRenderer& text)
    : _textures(textures), _text(text) {}

// _queue is set just for the length of this call, so the drawing helpers may run only from inside
// it. The count starts again here and goes up once per queued quad.
void SceneRenderer::draw(engine::Node* root, RenderQueue& queue) {
    _queue = &queue;
    _nodesDrawn = 0;
    if (root) visit(root, State{});
    _queue = nullptr;
}

// Returning before the children are reached hides the whole subtree along with an invisible node.
void SceneRenderer::visit(engine::Node* node, const State& parent) {
    if (!node->isVisible()) return;
    State state;
    state.world = parent.world * node->getNodeToParentTransform();
    // Cascading is the parent's choice; the root's parent is the screen.
    engine::Node* up = node->getParent();
    bool cascadeOpacity = !up || up->isCascadeOpacityEnabled();
    bool cascadeColor = !up || up->isCascadeColorEnabled();
    // The product is computed as int, so it does not overflow eight bits: opacity 128 under a
    // parent at 128 gives 16384 / 255, cut to 64.
    state.opacity = cascadeOpacity
                        ? static_cast<std::uint8_t>(node->getOpacity() * parent.opacity / 255)
                        : node->getOpacity();
    engine::Color3B own = node->getColor();
    state.color = cascadeColor
                      ? engine::Color3B{static_cast<std::uint8_t>(own.r * parent.color.r / 255),
                                        static_cast<std::uint8_t>(own.g * parent.color.g / 255),
                                        static_cast<std::uint8_t>(own.b * parent.color.b / 255)}
                      : own;

    // A transition shows one of its two scenes under its own children.
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(node)) {
        engine::Scene* shown =
            transition->isInSceneShown() ? transition->getInScene() : transition->getOutScene();
        // The shown scene starts from a fresh State, so the transition's own transform, opacity
        // and colour do not reach it.
        if (shown) visit(shown, State{});
    }

    // Relies on children being sorted by ascending z-order: the first loop stops at the first one
    // that is not negative, and the rest are drawn above the node.
    const std::vector<engine::Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        visit(children[i], state);
    drawSelf(node, state);
    for (; i < children.size(); ++i)
        visit(children[i], state);
}

void SceneRenderer::drawSelf(engine::Node* node, const State& state) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        drawSprite(sprite, state);
    } else if (auto* layer = dynamic_cast<engine::LayerColor*>(node)) {
        drawLayerColor(layer, state);
    }
}

engine::Color4B SceneRenderer::tint(const State& state) const {
    return {state.color.r, state.color.g, state.color.b, state.opacity};
}

void SceneRenderer::addQuad(const Texture* texture, const TexturedQuad& quad, const State& state,
                            BlendMode blend, const ShaderEffect* effect) {
    // A fully transparent node queues nothing, but its children are still visited, since they may
    // not take over its opacity.
    if (!texture || state.opacity == 0) return;
    engine::Vec2 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = state.world.apply(quad.corners[i]);
    _queue->addQuad(texture, corners, quad.uv, tint(state), blend, effect);
    ++_nodesDrawn;
}

void SceneRenderer::drawSprite(engine::Sprite* sprite, const State& state) {
    const engine::SpriteFramePtr& frame = sprite->getSpriteFrame();
    if (!frame) return;
    const Texture* texture = _textures.get(frame->textureFile);
    if (!texture) return;
    TexturedQuad quad;
    if (!frameQuad(*frame, texture->width, texture->height, sprite->isFlippedX(),
                   sprite->isFlippedY(), quad))
        return;
    BlendMode blend = sprite->getBlendMode() == engine::BlendMode::ADDITIVE ? BlendMode::ADDITIVE
                                                                            : BlendMode::NORMAL;
    const ShaderEffect* effect = nullptr;
    if (!sprite->getShaderName().empty()) {
        // _effect is one scratch object that the next sprite with a shader overwrites, so the
        // pointer passed on describes this sprite only until then.
        _effect.fragmentFile = sprite->getShaderName();
        _effect.uniforms.clear();
        for (const auto& [name, value] : sprite->getUniforms()) {
            ShaderUniform u;
            u.name = name;
            u.value[0] = value;
            _effect.uniforms.push_back(u);
        }
        effect = &_effect;
    }
    addQuad(texture, quad, state, blend, effect);
}

void SceneRenderer::drawLayerColor(engine::LayerColor* layer, const State& state) {
    addQuad(_textures.white(), imageQuad(layer->getContentSize()), state);
}

}  // namespace platform
