#pragma once
// The engine's director as the desktop loop's client: SDL input becomes
// engine touches and keys, time runs the director's frame, and the running
// scene is drawn by the scene renderer.
//
// Going to the background stops the director's frame loop and pauses all
// sound; coming back starts both again. Then the game's application object
// (when one is live) hears the same moment and adds its own rules (which
// music comes back).

#include <functional>

#include "engine/Input.h"
#include "platform/desktop/FrameClient.h"
#include "platform/gl/SceneRenderer.h"

namespace platform {

// The engine's key for an SDL key; KEY_NONE for keys the game has no use for.
engine::KeyCode engineKey(SDL_Keycode key);

class EngineClient : public FrameClient {
public:
    explicit EngineClient(SceneRenderer& renderer);

    // Tells the engine the frame's size in pixels (the view's frame size)
    // and the renderer how fine to rasterise text.
    void viewportChanged(const Viewport& viewport) override;
    // The director's design resolution.
    engine::Size designSize() const override;
    void handleInput(const InputEvent& event) override;
    void advance(float dt) override;
    void draw(RenderQueue& queue) override;
    bool isAnimating() const override;
    // The director's next timer or wake-up request.
    double secondsUntilWakeUp() const override;
    bool wantsToQuit() const override;

private:
    SceneRenderer& _renderer;
};

}  // namespace platform
