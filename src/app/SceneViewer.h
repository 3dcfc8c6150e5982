#pragma once
// The scene viewer: one scene file shown on its own, so that artists and
// effect authors can look at a file (and one of its animations, looping)
// without playing the game to the moment it appears.
//
//   sugarloom --view effects/board_effect.csb --play fivefive
//
// Effects are drawn around their own origin and are placed in the middle of
// the design area; files already laid out in design coordinates (banners,
// screens, dialogs) are shown where they stand.

#include <string>

namespace engine {
class Scene;
}

// The scene showing `file` with `animation` looping (empty: the file's first
// animation, or the whole timeline when it names none). Null, with the
// reason in error, when the file cannot be built or has no such animation.
engine::Scene* createSceneViewer(const std::string& file, const std::string& animation,
                                 std::string& error);
