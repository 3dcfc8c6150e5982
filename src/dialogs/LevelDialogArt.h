#pragma once
// Pictures and placement shared by the level-flow dialogs: the target
// icons and the row they stand in.

#include "engine/Geometry.h"

namespace engine {
class ImageView;
class Sprite;
}  // namespace engine

class LevelDialogArt {
public:
    // Target j (from 0) of n in a row centred on p: x = p.x - spacing *
    // (n - 1) / 2 + spacing * j, y = p.y.
    static engine::Vec2 targetPosition(engine::Vec2 p, int n, int j, float spacing);
    // The icon of a target code: the atlas frame of its gTargetSpriteNames
    // entry, else the image file of that name. A code without a picture (or
    // a picture that is missing) gives an empty sprite and one warning.
    static engine::Sprite* createTargetSprite(int code);
    // The same picture in an image view; null does nothing.
    static void showTargetPicture(engine::ImageView* view, int code);
    // The name of a code's picture; empty outside the table.
    static const char* targetPictureName(int code);
};
