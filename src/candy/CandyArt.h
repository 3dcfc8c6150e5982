#pragma once
// The engine calls that turn names into pictures, scene nodes, timelines and
// labels, in one place, so the pieces and effects speak only of nodes and
// actions. Asset files come from outside: a missing atlas frame, image,
// scene file, font or timeline gives a blank picture, an empty label or null
// (the engine or this file logs the name once), never a crash, so the rules
// run headless without any asset.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Function.h"
#include "engine/Geometry.h"

namespace engine {
class Action;
class ActionInterval;
class Node;
class Sprite;
}  // namespace engine

namespace candyart {

// Pictures
// The sprite shows the atlas frame; false (picture left blank) when no
// loaded atlas holds it.
bool setFrame(engine::Sprite* sprite, std::string_view frameName);
// The sprite shows the whole image file; false (blank) when it is missing.
bool setImageFile(engine::Sprite* sprite, std::string_view file);
// A new sprite (autoreleased) showing the frame; blank when it is missing.
engine::Sprite* createFrameSprite(std::string_view frameName);

// Scene files and their timelines
// The node tree of a scene file (autoreleased), or null.
engine::Node* loadScene(std::string_view file);
// A fresh timeline of a scene file as an action (autoreleased), or null.
// Run it on the node the scene file was loaded into.
engine::Action* loadTimeline(std::string_view file);
// Null timelines are ignored by all of these.
void timelinePauseAt(engine::Action* timeline, int frame);
void timelinePlayFromStart(engine::Action* timeline, bool loop);
// Plays the named animation (a frame range of the file); false when the
// file has no such animation (nothing plays, no last-frame call-back).
bool timelinePlay(engine::Action* timeline, std::string_view animation, bool loop);
// Takes, once, the handles the timeline's tracks need on the nodes under
// `node` (the node the timeline will run on) without playing it, so that
// its first run makes none. Null timeline or node: nothing.
void timelineBind(engine::Action* timeline, engine::Node* node);
// Called when the playing animation reaches its last frame.
void timelineOnLastFrame(engine::Action* timeline, engine::Callback call);

// Labels and bars (as nodes; null is ignored)
// A bitmap-font label (autoreleased), centred.
engine::Node* createBitmapLabel(std::string_view font, std::string_view text);
void setLabelText(engine::Node* label, std::string_view text);
// The label's text; empty for null or a node that is not a label.
std::string getLabelText(const engine::Node* label);
// The direct child of that name when it is a label, else null.
engine::Node* findLabel(const engine::Node* parent, std::string_view name);
// The direct child of that name when it is a progress bar, else null.
engine::Node* findBar(const engine::Node* parent, std::string_view name);
void setBarPercent(engine::Node* bar, float percent);
float getBarPercent(const engine::Node* bar);

// Motion
// The arc of the flights to the HUD: from `from` to `to` with its turning
// point at height peakY.
engine::ActionInterval* parabolicArc(float duration, engine::Vec2 from, engine::Vec2 to,
                                     float peakY);

}  // namespace candyart
