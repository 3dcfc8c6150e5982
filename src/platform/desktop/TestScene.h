#pragma once
// A scene made of every node kind the renderer draws, shown by the program
// until the game's own scenes run, so the renderer can be seen and checked:
// sprites from atlas frames and image files, labels in English and Chinese
// (TrueType and bitmap fonts), a clipped board of candies, a loading bar, a
// nine-slice panel, a button, the blur shader, additive light and running
// actions. It uses the shipped assets; a missing one is logged and left out.

namespace engine {
class Scene;
}

namespace platform {

// A new scene (autoreleased, like every created node).
engine::Scene* createTestScene();

}  // namespace platform
