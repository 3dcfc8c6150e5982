#pragma once
// The few engine calls that turn names into pictures, scene nodes, timelines
// and labels, in one place. Asset files come from outside: a missing atlas
// frame, image, scene file or timeline is logged once per call (naming the
// file) and gives a blank picture or null, never a crash, so the rules run
// headless without any asset.

#include <string_view>

namespace engine {
class Label;
class Node;
class ProgressBar;
class Sprite;
class Timeline;
}  // namespace engine

namespace candyart {

// The sprite shows the atlas frame `frameName`; false (picture left blank)
// when no atlas holds it.
bool setFrame(engine::Sprite* sprite, std::string_view frameName);
// The sprite shows the whole image file; false (blank) when it is missing.
bool setImageFile(engine::Sprite* sprite, std::string_view file);
// A new sprite (autoreleased) showing the frame; a blank sprite when missing.
engine::Sprite* createFrameSprite(std::string_view frameName);

// The node tree of a scene file (autoreleased), or null.
engine::Node* loadScene(std::string_view file);
// A fresh timeline of a scene file (autoreleased), or null.
engine::Timeline* loadTimeline(std::string_view file);

// A bitmap-font label (autoreleased), centred; a label without glyphs when
// the font is missing.
engine::Label* createBitmapLabel(std::string_view font, std::string_view text);
void setLabelText(engine::Label* label, std::string_view text);
// Percent 0..100 of a bar; null does nothing.
void setBarPercent(engine::ProgressBar* bar, float percent);

}  // namespace candyart
