#pragma once
// A scene made of every node kind the renderer draws, shown by the program
// until the game's own scenes run, so the renderer can be seen and checked:
// sprites from atlas frames and image files, labels in English and Chinese
// (TrueType and bitmap fonts), a clipped board of candies, a loading bar, a
// nine-slice panel, a button, the blur shader, additive light and running
// actions. It uses the shipped assets; a missing one is logged and left out.
// The viewer below shows any one scene file instead, for the people who make
// them.

#include <string_view>

namespace engine {
class Scene;
}

namespace platform {

// A new scene (autoreleased, like every created node).
engine::Scene* createTestScene();

// A scene showing one scene file of the assets, its timeline looping (the
// named animation, or the whole timeline from the first frame), with every
// atlas under "images/" loaded first (scene files name atlas frames). Null,
// with the reason logged by the loader naming the file and the node, when
// the file cannot be built; an unknown animation is logged and the whole
// timeline plays.
engine::Scene* createSceneFileViewer(std::string_view file, std::string_view animation = {});

}  // namespace platform
