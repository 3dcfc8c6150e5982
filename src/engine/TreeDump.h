#pragma once
// A text picture of a node tree, for logs, failing tests and the headless
// tools: one line per node, indented by depth, in drawing order.
//
//   Scene "" pos (0, 0) size 720x1280
//     Sprite "logo" pos (360, 900) size 256x128 frame "images/logo.png"
//     Button "btn_play" pos (360, 400) size 200x80 title "Play" [hidden]
//
// Flags in brackets appear only when they differ from a fresh node: hidden,
// paused, opacity, scale, rotation, z-order, tag, running actions.

#include <string>

namespace engine {

class Node;

// Null gives "". maxDepth below 0 means the whole tree.
std::string dumpTree(const Node* root, int maxDepth = -1);

}  // namespace engine
