#pragma once
// A developer's overlay over any client: F3 shows or hides a line in the
// top-left corner with the frame rate, the draw calls and quads of the
// last drawn frame and how many frames were drawn at all ("58 fps  19 draw
// calls  223 quads  41% drawn"). Every other input goes to the client.

#include <string>

#include "platform/desktop/FrameClient.h"
#include "platform/desktop/TextRenderer.h"
#include "platform/gl/Texture.h"

namespace platform {

class FrameLoop;

class StatsOverlay : public FrameClient {
public:
    StatsOverlay(FrameClient& client, TextureCache& textures, TextRenderer& text);

    // The loop whose figures are shown (set once the loop exists).
    void setLoop(const FrameLoop* loop) { _loop = loop; }
    bool isShown() const { return _shown; }
    // The line as it stands (empty while hidden).
    const std::string& line() const { return _line; }

    void handleInput(const InputEvent& event) override;
    void advance(float dt) override;
    void draw(RenderQueue& queue) override;
    bool isAnimating() const override { return _client.isAnimating(); }
    double secondsUntilWakeUp() const override { return _client.secondsUntilWakeUp(); }
    bool wantsToQuit() const override { return _client.wantsToQuit(); }
    engine::Size designSize() const override { return _client.designSize(); }
    void viewportChanged(const Viewport& viewport) override;

private:
    FrameClient& _client;
    TextureCache& _textures;
    TextRenderer& _text;
    const FrameLoop* _loop = nullptr;
    Viewport _viewport;
    bool _shown = false;
    std::string _line;
    // The rate is counted over whole seconds, so the line changes (and the
    // frame is drawn again) once a second, not every frame.
    float _clock = 0.0f;
    std::uint64_t _framesAtStart = 0, _renderedAtStart = 0;
};

}  // namespace platform
