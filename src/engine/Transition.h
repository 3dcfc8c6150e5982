#pragma once
// Scene transitions. A transition is itself a scene that the Director runs in
// place of the new one while it plays; input is off until it ends.
//
// Life cycle: when it starts, the old scene gets onExitTransitionDidStart and
// the new scene onEnter; when it ends, the Director runs the new scene, the
// old one gets onExit and the new one onEnterTransitionDidFinish. Replaced
// before it ends (another scene change), both scenes exit with it and input
// comes back on.

#include "engine/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    DrawKind getDrawKind() const override { return DrawKind::TRANSITION; }
    ~TransitionScene() override;

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    // Which of the two scenes the renderer draws under the transition's own
    // children.
    bool isInSceneShown() const { return _inSceneShown; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    TransitionScene() = default;

protected:
    bool initWithScene(float duration, Scene* scene);
    // Subclasses start their actions here and call finish() at the end.
    virtual void startTransition() = 0;
    void showInScene() { _inSceneShown = true; }
    void finish();

private:
    friend class Director;
    // The scene being left; `replaced` says whether it ends with the
    // transition (false when the new scene is pushed over it).
    void setOutScene(Scene* scene, bool replaced);

    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0.0f;
    bool _inSceneShown = false;
    bool _outSceneReplaced = true;  // cleaned up at the end (false when pushed over)
};

// Fades the old scene out to a colour over the first half, then the new one
// in over the second half.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, Color3B color = Color3B::BLACK);
    using Scene::init;
    bool init(float duration, Scene* scene, Color3B color);
    LayerColor* getOverlay() const { return _overlay; }
    TransitionFade() = default;

protected:
    void startTransition() override;

private:
    LayerColor* _overlay = nullptr;  // a child
};

}  // namespace engine
