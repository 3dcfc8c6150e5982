#pragma once
// Small helpers shared by every dialog.

#include <functional>

namespace engine {
class Node;
}

class Util {
public:
    // Button press feedback
    // The node grows to 1.05 times its own scale in 0.05 s (sine out) and
    // comes back to it in 0.05 s (back out); then callback runs (an empty one
    // is skipped). The callback always runs with the node back at exactly its
    // own scale. The effect plays no sound: the button handlers do that.
    //
    // A press while the node's effect is still playing starts no second
    // effect (it would start from the enlarged scale and leave the node
    // enlarged): its callback joins the running effect and runs after the
    // earlier ones when that effect ends. Buttons that must act once (a
    // dialog's closing buttons) also refuse the later presses themselves; see
    // Popup::addClosingButton. A null node runs the callback at once.
    static void doButtonClick(engine::Node* node, std::function<void()> callback);
    // True while node plays the press effect (false for null).
    static bool isButtonClickPlaying(const engine::Node* node);

    // The tag of the press effect's action on its node.
    static constexpr int PRESS_EFFECT_TAG = 0x50524553;
    static constexpr float PRESS_SCALE = 1.05f;
    static constexpr float PRESS_HALF_DURATION = 0.05f;
};
