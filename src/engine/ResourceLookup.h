#pragma once
// The few resource look-ups the node kinds make: frames for sprites and
// widgets, and text sizes for labels. One place, so that every node kind
// treats a missing picture or font the same way: a logged line naming the
// resource, and an empty result the caller can still show (nothing drawn,
// size zero) instead of a null that would crash the screen building it.

#include <string_view>

#include "engine/Geometry.h"
#include "engine/SpriteFrame.h"

namespace engine {

// Where a widget's picture comes from: an image file, or a frame of a loaded
// atlas.
enum class TextureResType { LOCAL, PLIST };

// The frame for a picture: an image file (LOCAL) or an atlas frame name
// (PLIST). An empty name gives null quietly; a missing one logs and gives null.
SpriteFramePtr lookupFrame(std::string_view name, TextureResType type);
// An atlas frame if one is cached under the name, else the image file.
SpriteFramePtr lookupFrameAnyKind(std::string_view name);

// The size of UTF-8 text set in a bitmap font, lines split at '\n'. False
// (size untouched) when the font cannot be loaded.
bool measureBitmapText(std::string_view fontFile, std::string_view text, Size& size);

}  // namespace engine
