#pragma once
// The shared table of named sprite frames, filled from atlas files.
//
// Atlases are XML property lists as texture packers write them for 2D
// engines: a "frames" dictionary from frame name to its description, and a
// "metadata" dictionary with the page image ("textureFileName", a name
// relative to the atlas file) and the "format":
//   0  x, y, width, height, offsetX, offsetY, originalWidth, originalHeight
//   1  frame "{{x,y},{w,h}}", offset "{x,y}", sourceSize "{w,h}"
//   2  as 1, plus rotated (true/false)
//   3  textureRect, textureRotated, spriteOffset, spriteSourceSize, aliases
// Formats 1 to 3 read a frame by the keys it has (packers mix the sets):
// "textureRect" selects the format 3 keys, otherwise the format 2 keys.
// The sizes in the file are the picture's own; a rotated frame covers the
// page turned a quarter clockwise, so its SpriteFrame::rect has them swapped.
// A frame with a bad description is skipped with a warning naming the atlas
// and the frame; the rest of the atlas still loads.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void resetInstance();

    // Loading
    // Loads every frame of an atlas resource. Loading the same file again
    // does nothing. A frame named like one already cached replaces it. False,
    // with an error naming the file, when the file is missing or unreadable;
    // true when it loaded, even if some frames were skipped.
    bool addSpriteFramesWithFile(std::string_view plist);
    bool isSpriteFramesWithFileLoaded(std::string_view plist) const;
    // Adds (or replaces) one frame under a name.
    void addSpriteFrame(SpriteFramePtr frame, std::string_view name);

    // Lookup
    // The frame of that name, null (and a warning) when none is cached.
    SpriteFramePtr getSpriteFrameByName(std::string_view name) const;
    // As above, but quiet: for callers that only ask.
    SpriteFramePtr findSpriteFrame(std::string_view name) const;
    // A frame showing a whole image file, made on first request from the
    // PNG's size and kept under the file's name. Null when the image is
    // missing or not a PNG.
    SpriteFramePtr getImageFrame(std::string_view imageFile);

    // Removal (frames already handed out stay valid: they are shared)
    void removeSpriteFrameByName(std::string_view name);
    // Removes the frames that this atlas added and forgets it was loaded.
    void removeSpriteFramesFromFile(std::string_view plist);
    void removeSpriteFrames();
    // Drops the whole-image frames that nothing outside the cache holds any
    // more (a screen that has gone), so their pictures can be let go; atlas
    // frames stay until their atlas is removed. Returns how many went.
    int removeUnusedSpriteFrames();

private:
    // Looked up by string_view without building a string: a piece is
    // re-dressed every time the pool hands it out.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const noexcept {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::unordered_map<std::string, SpriteFramePtr, NameHash, std::equal_to<>> _frames;
    // Atlas resource name -> the frames it added, under their names.
    std::unordered_map<std::string, std::vector<std::pair<std::string, SpriteFramePtr>>> _atlases;
};

}  // namespace engine
