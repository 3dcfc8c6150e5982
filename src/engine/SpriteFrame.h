#pragma once
// One named picture inside an atlas page (or a whole image file).
//
// `rect` is the frame's area on the page in pixels as stored: for a rotated
// frame it is the area after the 90° clockwise turn the packer made, so its
// width and height are swapped against the picture. `offset` is how far the
// trimmed picture's centre lies from the centre of the untrimmed one (y up),
// and `originalSize` is the untrimmed size, which is what a sprite shows as
// its content size.

#include <memory>
#include <string>

#include "engine/Geometry.h"

namespace engine {

struct SpriteFrame {
    std::string name;         // the frame's name in its atlas ("images/candy/simple_1.png")
    std::string textureFile;  // the page image, as a resource name
    Rect rect;                // on the page, in pixels, top-left origin
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

using SpriteFramePtr = std::shared_ptr<const SpriteFrame>;

}  // namespace engine
