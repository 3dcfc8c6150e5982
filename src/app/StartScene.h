#pragma once
// StartScene: the title screen, the first thing the player sees. Its scene
// file shows the background, the game's logo and the play button on a
// looping timeline; the mascot (a skeletal animation playing "start" in a
// loop) stands at the centre of the canvas, under the play button.
//
// The play button plays the button sound and the press effect, then fades
// to the next scene in 1.0 s and asks the host for its pop-up. Only the
// first press counts: the button stops answering once pressed, so a double
// tap fades once. What the next scene is, the application says
// (setNextScene); without one, or when it cannot be made, the press is
// logged and the title stays, ready to be pressed again.

#include <functional>

#include "engine/Scene.h"

namespace engine {
class SkeletonAnimation;
class Widget;
}  // namespace engine

class StartScene : public engine::Layer {
public:
    using SceneFactory = std::function<engine::Scene*()>;

    static constexpr const char* SCENE_FILE = "scene/StartScene.csb";
    static constexpr const char* SKELETON_FILE = "animation/skeleton.json";
    static constexpr const char* SKELETON_ATLAS = "animation/skeleton.atlas";
    static constexpr const char* SKELETON_ANIMATION = "start";
    static constexpr float PLAY_FADE = 1.0f;

    // A new scene holding one title layer (never null: missing art is
    // logged and left out).
    static engine::Scene* createScene();
    static StartScene* create();
    bool init() override;

    // Where the play button leads; an empty factory leads nowhere.
    static void setNextScene(SceneFactory factory);

    // The parts, found by name (null when the art is missing).
    engine::Widget* getPlayButton() const;
    engine::SkeletonAnimation* getMascot() const;

private:
    StartScene() = default;
    void onPlay();
    void leave();
};
