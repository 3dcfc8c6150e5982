#pragma once
// A picture drawn straight into the render queue, with no engine: colour
// bars, translucent and additive boxes, English and Chinese text, a stencil
// clip and a scissor. The program shows it when it has no scene to run, so
// the window, the context and the renderer can be checked on their own.

#include "platform/desktop/FrameClient.h"
#include "platform/desktop/TextRenderer.h"
#include "platform/desktop/Texture.h"

namespace platform {

class TestCard : public FrameClient {
public:
    TestCard(TextureCache& textures, TextRenderer& text) : _textures(textures), _text(text) {}

    void handleInput(const InputEvent& event) override;
    void advance(float dt) override { _time += dt; }
    void draw(RenderQueue& queue) override;
    bool isAnimating() const override { return true; }
    bool wantsToQuit() const override { return _quit; }

private:
    void box(RenderQueue& q, engine::Rect r, engine::Color4B c,
             BlendMode blend = BlendMode::NORMAL);
    void text(RenderQueue& q, const char* utf8, engine::Vec2 centre, int size,
              engine::Color4B color);

    TextureCache& _textures;
    TextRenderer& _text;
    float _time = 0.0f;
    engine::Vec2 _touch{-100, -100};
    bool _quit = false;
};

}  // namespace platform
