#pragma once
// BgSegment: one repeating piece of the level map, its level buttons (bottom
// to top, in the order of the scene file) and its decorations.
//
// A piece shows a run of consecutive levels starting at `firstLevel`; the
// map moves pieces up and down as the player scrolls and hands each a new
// first level, and refresh() renumbers the buttons only when that changed
// (or when forced, after the progress changed). Level numbers outside the
// level file hide their level nodes, so a piece past the last level shows
// only its ground.
//
// Its height is its content height times its vertical scale; a button's
// place in it is its level node's position times the piece's scale.

#include <memory>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "meta/LevelButton.h"

namespace engine {
class Node;
class Timeline;
}  // namespace engine

class BgSegment {
public:
    // Builds the piece around node (retained while the piece lives): the
    // level nodes of its "level" container, or, without one, every direct
    // child of node that has a "button"; and each child of "ani" with the
    // timeline of the file it was made from. Every button calls
    // LevelSelectScene::_instance's onSelectLevel.
    BgSegment(int typeIndex, engine::Node* node);
    ~BgSegment();
    BgSegment(const BgSegment&) = delete;
    BgSegment& operator=(const BgSegment&) = delete;

    // Renumbers the buttons from firstLevel when it is above 0 and changed
    // (or force), and restarts every decoration that runs no action from
    // frame 0, looping.
    void refresh(bool force);

    // Layout
    float getHeight() const;
    float getWidth() const;
    int getButtonCount() const { return static_cast<int>(buttons.size()); }
    // Button index (from 0, bottom first) within the piece, from its
    // lower-left corner, in scroll-content units. (0, 0) for a bad index.
    engine::Vec2 getButtonPosition(int index) const;

    int typeIndex = 0;
    int shownFirstLevel = 0;
    int firstLevel = 0;
    engine::Node* node = nullptr;
    std::vector<std::unique_ptr<LevelButton>> buttons;
    // A decoration and the timeline of its file (null when it has none).
    std::vector<std::pair<engine::Node*, engine::Timeline*>> animations;
};
