#pragma once
// LevelButton: one level on the map, a level node of a map piece with its
// clickable "button", its number "label" and its "star" picture.
//
// The button's tag is the level it shows, so one click handler serves every
// button. The top level pulses around `baseScale`; any other level, and a
// button given a new level mid-pulse, stands at exactly `baseScale`.

#include <functional>
#include <memory>

namespace engine {
class Button;
class Node;
class Ref;
class Sprite;
}  // namespace engine

class LevelButton {
public:
    static constexpr float PULSE_SCALE = 1.2f;
    static constexpr float PULSE_SECONDS = 1.0f;
    static constexpr int PULSE_TAG = 0x4c42;
    static constexpr const char* STAR_FRAME = "images/map/star%d.png";

    // The parts of levelNode; its "button", "label" and "star" are scaled by
    // containerScale (the scale of the container the editor grouped the
    // level nodes in) and baseScale is the button's scale after that. Null
    // when the node has no "button"; a missing label or star is skipped.
    static std::unique_ptr<LevelButton> create(engine::Node* levelNode, float containerScale);

    // Levels
    // Below 1 or above the level count: the level node is hidden and
    // nothing else changes. Otherwise it shows level's number; a locked
    // level (above topLevel) has a disabled button and no star, an open one
    // its stars (none for 0), and the top level pulses.
    void setLevel(int level);
    // The level shown (the button's tag); -1 before the first setLevel.
    int getLevel() const;
    void setListener(std::function<void(engine::Ref* sender)> handler);

    engine::Node* getNode() const { return _node; }
    engine::Button* getButton() const { return _button; }
    engine::Node* getLabel() const { return _label; }
    engine::Sprite* getStar() const { return _star; }
    float getBaseScale() const { return baseScale; }

    float baseScale = 1.0f;

private:
    LevelButton() = default;

    // Plain pointers: the piece's node owns the tree and outlives its buttons.
    engine::Node* _node = nullptr;
    engine::Button* _button = nullptr;
    engine::Node* _label = nullptr;
    engine::Sprite* _star = nullptr;
};
