#include "platform/gl/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/BMFont.h"
#include "engine/ClippingNode.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "engine/Widget.h"
#include "engine/Widgets.h"
#include "platform/gl/TextRasterizer.h"
#include "platform/gl/Texture.h"

namespace platform {

namespace {

std::uint8_t mul(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(a * b / 255);
}

// Where a block of `size` sits in a box by the alignments (engine enum
// values: LEFT/TOP 0, CENTER 1, RIGHT/BOTTOM 2).
engine::Vec2 place(engine::Size size, engine::Size box, int h, int v) {
    float x = h == 1 ? (box.width - size.width) / 2 : h == 2 ? box.width - size.width : 0;
    float y = v == 0 ? box.height - size.height : v == 1 ? (box.height - size.height) / 2 : 0;
    return {x, y};
}

TexturedQuad moved(TexturedQuad q, engine::Vec2 by) {
    for (engine::Vec2& c : q.corners)
        c += by;
    return q;
}

}  // namespace

SceneRenderer::SceneRenderer(TextureCache& textures, TextRasterizer& text)
    : _textures(textures), _text(text) {}

SceneRenderer::~SceneRenderer() {
    if (_measurerInstalled) engine::setTextMeasurer({});
}

void SceneRenderer::installTextMeasurer() {
    _measurerInstalled = true;
    engine::setTextMeasurer([this](std::string_view font, float size, std::string_view text) {
        // Measured at the design size: fonts are sized in design units.
        return _text.measure(font, std::max(1, static_cast<int>(std::lround(size))), text);
    });
}

void SceneRenderer::draw(engine::Node* root, RenderQueue& queue) {
    _queue = &queue;
    _quadsDrawn = 0;
    _quadsCulled = 0;
    // What can be seen: the design area, narrowed by every open scissor.
    _visible.assign(1, engine::Rect(0, 0, _viewport.design.width, _viewport.design.height));
    if (root) visit(root, State{});
    if (_batching) queue.batch();
    _queue = nullptr;
    // Texts not drawn for a while (a score that moved on) give their
    // textures back.
    _text.trim();
}

void SceneRenderer::visit(engine::Node* node, const State& parent) {
    if (!node->isVisible()) return;
    State state;
    state.parentWorld = parent.world;
    state.world = parent.world * node->getNodeToParentTransform();
    // Cascading is the parent's choice; the root's parent is the screen.
    engine::Node* up = node->getParent();
    bool cascadeOpacity = !up || up->isCascadeOpacityEnabled();
    bool cascadeColor = !up || up->isCascadeColorEnabled();
    state.opacity = cascadeOpacity ? mul(node->getOpacity(), parent.opacity) : node->getOpacity();
    engine::Color3B own = node->getColor();
    state.color = cascadeColor
                      ? engine::Color3B{mul(own.r, parent.color.r), mul(own.g, parent.color.g),
                                        mul(own.b, parent.color.b)}
                      : own;

    // A transition shows one of its two scenes under its own children.
    const Kind kind = node->getDrawKind();
    if (kind == Kind::TRANSITION) {
        auto* transition = static_cast<engine::TransitionScene*>(node);
        engine::Scene* shown =
            transition->isInSceneShown() ? transition->getInScene() : transition->getOutScene();
        if (shown) visit(shown, State{});
    }

    const std::vector<engine::Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        visit(children[i], state);
    drawSelf(node, kind, state);
    Clip clip = i < children.size() ? beginClip(node, kind, state) : Clip::NONE;
    for (; i < children.size(); ++i)
        visit(children[i], state);
    endClip(clip);
}

void SceneRenderer::drawSelf(engine::Node* node, Kind kind, const State& state) {
    switch (kind) {
        case Kind::SPRITE:
            drawSprite(static_cast<engine::Sprite*>(node), state);
            break;
        case Kind::LAYER_COLOR:
            addQuad(_textures.white(), imageQuad(node->getContentSize()), state, tint(state));
            break;
        case Kind::LABEL:
            drawLabel(static_cast<engine::Label*>(node), state);
            break;
        case Kind::PROGRESS_TIMER:
            drawProgressTimer(static_cast<engine::ProgressTimer*>(node), state);
            break;
        case Kind::PARTICLES:
            drawParticles(static_cast<engine::ParticleSystem*>(node), state);
            break;
        case Kind::SKELETON:
            drawSkeleton(static_cast<engine::SkeletonAnimation*>(node), state);
            break;
        case Kind::NODE:
        case Kind::CLIPPING:
        case Kind::TRANSITION:
            break;
        default:
            if (isWidget(kind)) drawWidget(static_cast<engine::Widget*>(node), kind, state);
            break;
    }
}

// Clipping

SceneRenderer::Clip SceneRenderer::beginClip(engine::Node* node, Kind kind, const State& state) {
    if (kind == Kind::CLIPPING) {
        auto* clipper = static_cast<engine::ClippingNode*>(node);
        // No stencil clips nothing away (an inverted one hides nothing).
        if (!clipper->getStencil()) return Clip::NONE;
        _queue->beginMask(clipper->getAlphaThreshold(), clipper->isInverted());
        drawStencil(clipper, state);
        _queue->endMask();
        return Clip::MASK;
    }
    if (!isWidget(kind) || !static_cast<engine::Widget*>(node)->isClippingEnabled())
        return Clip::NONE;
    // Children clip to the widget's box: a scissor while the box stays
    // upright on screen, the stencil once it is turned.
    const engine::Size& size = node->getContentSize();
    const engine::Affine& w = state.world;
    if (w.b == 0 && w.c == 0) {
        engine::Rect box = w.applyRect({0, 0, size.width, size.height});
        _queue->pushScissor(box);
        const engine::Rect& outer = _visible.back();
        float x0 = std::max(outer.minX(), box.minX()), y0 = std::max(outer.minY(), box.minY());
        float x1 = std::min(outer.maxX(), box.maxX()), y1 = std::min(outer.maxY(), box.maxY());
        _visible.emplace_back(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        return Clip::SCISSOR;
    }
    _queue->beginMask(1.0f, false);
    addQuad(_textures.white(), imageQuad(size), state, {255, 255, 255, 255});
    _queue->endMask();
    return Clip::MASK;
}

void SceneRenderer::drawStencil(engine::ClippingNode* clipper, const State& state) {
    engine::Node* stencil = clipper->getStencil();
    // A stencil of its own is placed in the clipper's space; one that sits
    // elsewhere in the tree keeps its own place there.
    State base;
    if (engine::Node* up = stencil->getParent()) {
        base.world = up->getNodeToWorldTransform();
    } else {
        base.world = state.world;
    }
    bool was = _inStencil;
    _inStencil = true;
    visit(stencil, base);
    _inStencil = was;
}

void SceneRenderer::endClip(Clip clip) {
    if (clip == Clip::SCISSOR) {
        _queue->popScissor();
        if (_visible.size() > 1) _visible.pop_back();
    }
    if (clip == Clip::MASK) _queue->popMask();
}

// Helpers

engine::Color4B SceneRenderer::tint(const State& state, engine::Color4B own) const {
    return {mul(own.r, state.color.r), mul(own.g, state.color.g), mul(own.b, state.color.b),
            mul(own.a, state.opacity)};
}

float SceneRenderer::textScale() const {
    // Text is rasterised for the height it takes on screen; the stretch
    // policy then widens or narrows it like everything else.
    return std::max(0.05f, _viewport.scaleY());
}

void SceneRenderer::addQuad(const Texture* texture, const TexturedQuad& quad, const State& state,
                            engine::Color4B color, BlendMode blend, const ShaderEffect* effect) {
    // A stencil gives its shape whatever its colour or opacity.
    if (_inStencil) {
        color = {255, 255, 255, 255};
        blend = BlendMode::NORMAL;
        effect = nullptr;
    }
    if (!texture || color.a == 0) return;
    engine::Vec2 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = state.world.apply(quad.corners[i]);
    // A quad wholly outside what can be seen costs nothing (a long map
    // scrolled by, a list's hidden rows).
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const engine::Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    const engine::Rect& seen = _visible.back();
    if (x1 <= seen.minX() || x0 >= seen.maxX() || y1 <= seen.minY() || y0 >= seen.maxY()) {
        ++_quadsCulled;
        return;
    }
    _queue->addQuad(texture, corners, quad.uv, color, blend, effect);
    ++_quadsDrawn;
}

// Sprites and pictures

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
        _effect.fragmentFile = sprite->getShaderName();
        _effect.uniforms.clear();
        for (const auto& [name, value] : sprite->getUniforms()) {
            ShaderUniform u;
            u.name = name;
            for (int i = 0; i < 4; ++i)
                u.value[i] = value.v[i];
            u.count = value.size;
            _effect.uniforms.push_back(u);
        }
        effect = &_effect;
    }
    addQuad(texture, quad, state, tint(state), blend, effect);
}

void SceneRenderer::drawSkeleton(engine::SkeletonAnimation* skeleton, const State& state) {
    // Each slot's region is a sprite's quad moved by its bone: the frame's
    // content box through the quad's transform, then the node's.
    State part = state;
    for (const engine::SkeletonQuad& q : skeleton->getQuads()) {
        const Texture* texture = _textures.get(q.frame->textureFile);
        TexturedQuad quad;
        if (!texture || !frameQuad(*q.frame, texture->width, texture->height, false, false, quad))
            continue;
        part.world = state.world * q.transform;
        addQuad(texture, quad, part, tint(state, q.color),
                q.additive ? BlendMode::ADDITIVE : BlendMode::NORMAL);
    }
}

void SceneRenderer::drawFrame(const engine::SpriteFramePtr& frame, engine::Rect box,
                              const State& state, const engine::Rect* crop) {
    if (!frame) return;
    const Texture* texture = _textures.get(frame->textureFile);
    TexturedQuad quad;
    if (!texture || !frameQuad(*frame, texture->width, texture->height, false, false, quad)) return;
    // The frame's own box (its untrimmed size) stretched over the given box.
    engine::Size own = frame->originalSize;
    if (own.width <= 0 || own.height <= 0) return;
    float sx = box.size.width / own.width, sy = box.size.height / own.height;
    for (engine::Vec2& c : quad.corners)
        c = {box.origin.x + c.x * sx, box.origin.y + c.y * sy};
    if (crop) {
        // The crop is a fraction of the whole box; the trimmed quad covers
        // only part of it, so the fraction is mapped into the quad's own.
        engine::Vec2 lo = quad.corners[0], hi = quad.corners[3];
        float w = hi.x - lo.x, h = hi.y - lo.y;
        if (w <= 0 || h <= 0) return;
        float x0 =
            std::clamp((box.origin.x + crop->minX() * box.size.width - lo.x) / w, 0.0f, 1.0f);
        float x1 =
            std::clamp((box.origin.x + crop->maxX() * box.size.width - lo.x) / w, 0.0f, 1.0f);
        float y0 =
            std::clamp((box.origin.y + crop->minY() * box.size.height - lo.y) / h, 0.0f, 1.0f);
        float y1 =
            std::clamp((box.origin.y + crop->maxY() * box.size.height - lo.y) / h, 0.0f, 1.0f);
        if (x1 <= x0 || y1 <= y0) return;
        quad = cropQuad(quad, {x0, y0, x1 - x0, y1 - y0});
    }
    addQuad(texture, quad, state, tint(state));
}

void SceneRenderer::drawNineSlice(const engine::SpriteFramePtr& frame, const engine::Rect& insets,
                                  engine::Size box, const State& state) {
    const Texture* texture = frame ? _textures.get(frame->textureFile) : nullptr;
    if (!texture) return;
    const engine::Rect& r = frame->rect;
    float W = r.size.width, H = r.size.height;
    bool plain = !frame->rotated && frame->offset == engine::Vec2::ZERO &&
                 frame->originalSize == engine::Size(W, H);
    if (!plain || insets.size.width <= 0 || insets.size.height <= 0 || W <= 0 || H <= 0) {
        // Trimmed or turned pictures, or no centre: stretched whole.
        drawFrame(frame, {0, 0, box.width, box.height}, state);
        return;
    }
    // Columns and rows of the picture (left, centre, right; top, centre,
    // bottom) and of the box; caps shrink together when the box is smaller.
    float L = std::clamp(insets.origin.x, 0.0f, W), T = std::clamp(insets.origin.y, 0.0f, H);
    float R = std::max(0.0f, W - L - insets.size.width),
          B = std::max(0.0f, H - T - insets.size.height);
    float kx = L + R > box.width && L + R > 0 ? box.width / (L + R) : 1.0f;
    float ky = T + B > box.height && T + B > 0 ? box.height / (T + B) : 1.0f;
    const float srcX[4] = {0, L, W - R, W}, srcY[4] = {0, T, H - B, H};  // picture, y down
    const float dstX[4] = {0, L * kx, box.width - R * kx, box.width};
    const float dstY[4] = {box.height, box.height - T * ky, B * ky, 0};  // box, y up
    float pw = static_cast<float>(texture->width), ph = static_cast<float>(texture->height);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (dstX[col + 1] <= dstX[col] || dstY[row] <= dstY[row + 1]) continue;
            TexturedQuad q;
            q.corners[0] = {dstX[col], dstY[row + 1]};
            q.corners[1] = {dstX[col + 1], dstY[row + 1]};
            q.corners[2] = {dstX[col], dstY[row]};
            q.corners[3] = {dstX[col + 1], dstY[row]};
            float u0 = (r.minX() + srcX[col]) / pw, u1 = (r.minX() + srcX[col + 1]) / pw;
            float v0 = (r.minY() + srcY[row]) / ph, v1 = (r.minY() + srcY[row + 1]) / ph;
            q.uv[0] = {u0, v1};
            q.uv[1] = {u1, v1};
            q.uv[2] = {u0, v0};
            q.uv[3] = {u1, v0};
            addQuad(texture, q, state, tint(state));
        }
}

bool SceneRenderer::drawWidget(engine::Widget* widget, Kind kind, const State& state) {
    engine::Size size = widget->getContentSize();
    engine::Rect box{0, 0, size.width, size.height};
    if (kind == Kind::BUTTON) {
        auto* button = static_cast<engine::Button*>(widget);
        // The pressed zoom grows the picture about its centre.
        float s = button->getPressedScaleFactor();
        engine::Rect zoomed{size.width * (1 - s) / 2, size.height * (1 - s) / 2, size.width * s,
                            size.height * s};
        State dim = state;
        if (!button->isEnabled() && !button->getDisabledPicture().frame)
            dim.color = {mul(dim.color.r, 160), mul(dim.color.g, 160), mul(dim.color.b, 160)};
        drawFrame(button->getCurrentFrame(), zoomed, dim);
    } else if (kind == Kind::CHECK_BOX) {
        auto* check = static_cast<engine::CheckBox*>(widget);
        drawFrame(check->getBackgroundPicture().frame, box, state);
        if (check->isSelected()) drawFrame(check->getCrossPicture().frame, box, state);
    } else if (kind == Kind::IMAGE_VIEW) {
        auto* image = static_cast<engine::ImageView*>(widget);
        if (image->isScale9Enabled())
            drawNineSlice(image->getPicture().frame, image->getCapInsets(), size, state);
        else
            drawFrame(image->getPicture().frame, box, state);
    } else if (kind == Kind::LOADING_BAR) {
        auto* bar = static_cast<engine::LoadingBar*>(widget);
        float p = bar->getPercent() / 100.0f;
        engine::Rect crop = bar->getDirection() == engine::LoadingBar::Direction::LEFT
                                ? engine::Rect{0, 0, p, 1}
                                : engine::Rect{1 - p, 0, p, 1};
        if (p > 0) drawFrame(bar->getPicture().frame, box, state, &crop);
    } else if (kind == Kind::TEXT) {
        auto* text = static_cast<engine::Text*>(widget);
        drawTrueType(text->getFontName(), text->getFontSize(), text->getString(), size,
                     static_cast<int>(text->getTextHorizontalAlignment()),
                     static_cast<int>(text->getTextVerticalAlignment()), 0, text->getTextColor(),
                     state);
    } else if (kind == Kind::TEXT_BMFONT) {
        auto* bm = static_cast<engine::TextBMFont*>(widget);
        drawBitmapText(bm->getFntFile(), bm->getString(), size, 1, 1, 0, {255, 255, 255, 255},
                       state);
    } else if (kind == Kind::LAYOUT) {
        auto* layout = static_cast<engine::Layout*>(widget);
        if (layout->getBackGroundColorType() == engine::Layout::BackGroundColorType::SOLID) {
            engine::Color3B c = layout->getBackGroundColor();
            addQuad(_textures.white(), imageQuad(size), state,
                    tint(state, {c.r, c.g, c.b, layout->getBackGroundColorOpacity()}));
        }
    } else {
        return false;
    }
    return true;
}

void SceneRenderer::drawProgressTimer(engine::ProgressTimer* timer, const State& state) {
    engine::Sprite* sprite = timer->getSprite();
    if (!sprite || !sprite->getSpriteFrame() || timer->getPercentage() <= 0) return;
    const engine::SpriteFramePtr& frame = sprite->getSpriteFrame();
    const Texture* texture = _textures.get(frame->textureFile);
    TexturedQuad quad;
    if (!texture || !frameQuad(*frame, texture->width, texture->height, sprite->isFlippedX(),
                               sprite->isFlippedY(), quad))
        return;
    // The picture fills the timer's own box (the timer took the sprite's
    // size); the sprite's position is not used, its colour and opacity are.
    State inner = state;
    engine::Color3B own = sprite->getColor();
    inner.color = {mul(own.r, state.color.r), mul(own.g, state.color.g), mul(own.b, state.color.b)};
    inner.opacity = mul(sprite->getOpacity(), state.opacity);
    if (timer->getType() == engine::ProgressTimer::Type::BAR) {
        engine::Rect cut = timer->getBarRect();
        if (cut.size.width <= 0 || cut.size.height <= 0) return;
        // The cut is in the sprite's whole box; map it into the quad's own
        // part of that box (trimmed frames cover less than the box).
        engine::Size box = sprite->getContentSize();
        engine::Vec2 lo = quad.corners[0], hi = quad.corners[3];
        float w = hi.x - lo.x, h = hi.y - lo.y;
        if (w == 0 || h == 0 || box.width <= 0 || box.height <= 0) return;
        float x0 = std::clamp((cut.minX() * box.width - lo.x) / w, 0.0f, 1.0f);
        float x1 = std::clamp((cut.maxX() * box.width - lo.x) / w, 0.0f, 1.0f);
        float y0 = std::clamp((cut.minY() * box.height - lo.y) / h, 0.0f, 1.0f);
        float y1 = std::clamp((cut.maxY() * box.height - lo.y) / h, 0.0f, 1.0f);
        if (x0 > x1) std::swap(x0, x1);  // a flipped quad runs right to left
        if (y0 > y1) std::swap(y0, y1);
        if (x1 <= x0 || y1 <= y0) return;
        addQuad(texture, cropQuad(quad, {x0, y0, x1 - x0, y1 - y0}), inner, tint(inner));
        return;
    }
    drawRadialTimer(timer, texture, quad, inner);
}

void SceneRenderer::drawRadialTimer(engine::ProgressTimer* timer, const Texture* texture,
                                    const TexturedQuad& quad, const State& inner) {
    // Radial: a sweep from twelve o'clock, clockwise (or back), about the
    // midpoint, as a fan of triangles over the picture.
    float turn = std::clamp(timer->getPercentage(), 0.0f, 100.0f) / 100.0f;
    engine::Vec2 mid = timer->getMidpoint();
    std::vector<engine::Vec2> outline;  // 0..1 of the quad, y up
    // The square's edge seen from the midpoint, at an angle clockwise from up.
    auto edge = [&](float angle) {
        float dx = std::sin(angle), dy = std::cos(angle);
        float t = 1e9f;
        if (dx > 1e-6f) t = std::min(t, (1 - mid.x) / dx);
        if (dx < -1e-6f) t = std::min(t, -mid.x / dx);
        if (dy > 1e-6f) t = std::min(t, (1 - mid.y) / dy);
        if (dy < -1e-6f) t = std::min(t, -mid.y / dy);
        return engine::Vec2(mid.x + dx * t, mid.y + dy * t);
    };
    const float full = 2 * 3.14159265f;
    float sign = timer->isReverseDirection() ? -1.0f : 1.0f;
    float end = full * turn;
    // The fan's spokes: the start, the end, and every corner of the square
    // the sweep passes, so that each triangle lies along one straight edge.
    std::vector<float> sweep = {0.0f, end};
    for (engine::Vec2 corner :
         {engine::Vec2(0, 0), engine::Vec2(1, 0), engine::Vec2(0, 1), engine::Vec2(1, 1)}) {
        float a = std::atan2(corner.x - mid.x, corner.y - mid.y);  // clockwise from up
        if (sign < 0) a = -a;
        if (a < 0) a += full;
        if (a > 0 && a < end) sweep.push_back(a);
    }
    std::sort(sweep.begin(), sweep.end());
    for (float a : sweep)
        outline.push_back(edge(sign * a));
    for (size_t k = 0; k + 1 < outline.size(); ++k) {
        TexturedQuad tri;
        const engine::Vec2 pts[4] = {mid, outline[k], outline[k + 1], outline[k + 1]};
        for (int c = 0; c < 4; ++c) {
            TexturedQuad one = cropQuad(quad, {pts[c].x, pts[c].y, 0, 0});
            tri.corners[c] = one.corners[0];
            tri.uv[c] = one.uv[0];
        }
        addQuad(texture, tri, inner, tint(inner));
    }
}

const Texture* SceneRenderer::particleTexture(engine::ParticleSystem* system) {
    const std::string& name = system->getConfig().textureFile;
    if (!name.empty()) {
        // The texture is named beside the effect's file.
        const std::string& file = system->getFile();
        size_t slash = file.rfind('/');
        std::string path = slash == std::string::npos || name.find('/') != std::string::npos
                               ? name
                               : file.substr(0, slash + 1) + name;
        if (const Texture* t = _textures.get(path)) return t;
    }
    return _textures.softDot();
}

void SceneRenderer::drawParticles(engine::ParticleSystem* system, const State& state) {
    const engine::ParticleConfig& config = system->getConfig();
    const auto& particles = system->getSimulation().particles();
    if (particles.empty()) return;
    const Texture* texture = particleTexture(system);
    BlendMode blend = config.blendDestination == 1 ? BlendMode::ADDITIVE : BlendMode::NORMAL;
    // Where the particles live decides which transform places them.
    const engine::Affine* space = &state.world;
    engine::Affine identity;
    if (config.positionType == engine::ParticleConfig::POSITION_FREE) space = &identity;
    if (config.positionType == engine::ParticleConfig::POSITION_RELATIVE)
        space = &state.parentWorld;
    State placed = state;
    for (const engine::Particle& p : particles) {
        if (p.size <= 0) continue;
        engine::Vec2 at = p.startPosition + p.position;
        float half = p.size / 2;
        float a = -p.rotation * 3.14159265f / 180.0f;  // clockwise degrees
        float c = std::cos(a) * half, s = std::sin(a) * half;
        // The particle's own square, turned, at its place in its space.
        placed.world = *space * engine::Affine{c / half, s / half, -s / half, c / half, at.x, at.y};
        TexturedQuad q = imageQuad({p.size, p.size});
        for (engine::Vec2& corner : q.corners)
            corner -= engine::Vec2(half, half);
        auto channel = [](float v) {
            return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
        };
        engine::Color4B color{channel(p.color.r), channel(p.color.g), channel(p.color.b),
                              channel(p.color.a)};
        addQuad(texture, q, placed, tint(state, color), blend);
    }
}

// Text

void SceneRenderer::drawLabel(engine::Label* label, const State& state) {
    const std::string& text = label->getString();
    if (text.empty()) return;
    engine::Size box = label->getContentSize();
    int h = static_cast<int>(label->getHorizontalAlignment());
    int v = static_cast<int>(label->getVerticalAlignment());
    float wrap =
        label->getMaxLineWidth() > 0 ? label->getMaxLineWidth() : label->getDimensions().width;
    if (label->getFontKind() == engine::FontKind::BMFONT) {
        drawBitmapText(label->getFontFile(), text, box, h, v, wrap, label->getTextColor(), state);
        return;
    }
    // A system font is asked for by name ("Arial"); the desktop sets it in
    // its own system font rather than looking for a file of that name.
    std::string font =
        label->getFontKind() == engine::FontKind::SYSTEM ? std::string() : label->getFontFile();
    if (label->isShadowEnabled()) {
        State shadow = state;
        shadow.world =
            state.world *
            engine::Affine{1, 0, 0, 1, label->getShadowOffset().x, label->getShadowOffset().y};
        shadow.color = {255, 255, 255};
        drawTrueType(font, label->getFontSize(), text, box, h, v, wrap, label->getShadowColor(),
                     shadow);
    }
    if (int outline = label->getOutlineSize(); outline > 0) {
        // Eight copies around the text make a cheap outline that batches.
        auto d = static_cast<float>(outline);
        State ring = state;
        ring.color = {255, 255, 255};
        for (int i = 0; i < 8; ++i) {
            float a = static_cast<float>(i) * 3.14159265f / 4;
            ring.world = state.world * engine::Affine{1, 0, 0, 1, std::cos(a) * d, std::sin(a) * d};
            drawTrueType(font, label->getFontSize(), text, box, h, v, wrap,
                         label->getOutlineColor(), ring);
        }
    }
    drawTrueType(font, label->getFontSize(), text, box, h, v, wrap, label->getTextColor(), state);
}

void SceneRenderer::drawTrueType(const std::string& font, float fontSize, const std::string& text,
                                 engine::Size box, int hAlign, int vAlign, float wrap,
                                 engine::Color4B color, const State& state) {
    if (text.empty() || fontSize <= 0) return;
    float k = textScale();
    int px = std::max(1, static_cast<int>(std::lround(fontSize * k)));
    int wrapPx = wrap > 0 ? std::max(1, static_cast<int>(wrap * k)) : 0;
    TextAlign align = hAlign == 1   ? TextAlign::CENTER
                      : hAlign == 2 ? TextAlign::RIGHT
                                    : TextAlign::LEFT;
    const Texture* t = _text.render(font, px, text, wrapPx, align);
    if (!t) return;
    engine::Size size{static_cast<float>(t->width) / k, static_cast<float>(t->height) / k};
    engine::Vec2 at = place(size, box, hAlign, vAlign);
    TexturedQuad quad = moved(imageQuad(size), at);
    addQuad(t, quad, state, tint(state, color));
}

void SceneRenderer::drawBitmapText(const std::string& fntFile, const std::string& text,
                                   engine::Size box, int hAlign, int vAlign, float wrap,
                                   engine::Color4B color, const State& state) {
    if (text.empty() || fntFile.empty()) return;
    std::shared_ptr<const engine::BMFont> font = engine::BMFont::load(fntFile);
    if (!font) return;
    std::vector<const Texture*>& pages = _pageTextures;
    std::vector<engine::Size>& sizes = _pageSizes;
    pages.clear();
    sizes.clear();
    for (const std::string& page : font->pages()) {
        const Texture* t = _textures.get(page);
        pages.push_back(t);
        sizes.push_back(
            t ? engine::Size(static_cast<float>(t->width), static_cast<float>(t->height))
              : engine::Size());
    }
    _glyphs.clear();
    TextHAlign align = hAlign == 1   ? TextHAlign::CENTER
                       : hAlign == 2 ? TextHAlign::RIGHT
                                     : TextHAlign::LEFT;
    engine::Size size = layoutBitmapText(*font, text, sizes, align, wrap, _glyphs);
    // The block is aligned in the box like any text; with no wrap width the
    // lines were aligned within the widest one.
    engine::Vec2 at = place(size, box, hAlign, vAlign);
    engine::Color4B c = tint(state, color);
    for (const TexturedQuad& g : _glyphs)
        addQuad(pages[static_cast<size_t>(g.page)], moved(g, at), state, c);
}

}  // namespace platform
