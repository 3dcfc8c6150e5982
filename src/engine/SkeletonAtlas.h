#pragma once
// SkeletonAtlas: the pictures of a skeletal animation, read from a text atlas
// (docs/skeleton-format.md): one or more pages, each an image file followed
// by its regions, each region a name with indented "key: value" lines
// (rotate, xy, size, orig, offset, index).
//
// Every region becomes a SpriteFrame on its page, so the renderer draws a
// skeleton's parts exactly as it draws sprites: trimmed regions keep their
// untrimmed box, rotated ones are turned back upright.
//
// A bad atlas (a region outside its page, a number that is not one, more
// pages or regions than the caps, a property before any region) is refused
// whole with one line naming the file, the line and what is wrong.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/SpriteFrame.h"

namespace engine {

class SkeletonAtlas {
public:
    // Caps that only a damaged or hostile file reaches.
    static constexpr int kMaxPages = 64;
    static constexpr int kMaxRegions = 4096;
    static constexpr int kMaxPixels = 16384;  // a coordinate or size on a page

    // Reading
    // Parses atlas text; `file` is the atlas's resource name, used in
    // messages and to place the page images beside it ("animation/x.atlas"
    // with page "x.png" gives "animation/x.png"). Null with `problem` set
    // ("animation/x.atlas:12: ...") when the text is refused.
    static std::shared_ptr<const SkeletonAtlas> parse(std::string_view text, std::string_view file,
                                                      std::string& problem);
    // Reads a resource through the file service (capped as an atlas). Null,
    // with `problem` set, when it is missing, too large or refused.
    static std::shared_ptr<const SkeletonAtlas> load(std::string_view file, std::string& problem);

    // Lookup
    // The region of that name; with several of one name (a sequence, told
    // apart by index), the one read first. Null when there is none.
    SpriteFramePtr findRegion(std::string_view name) const;
    // Every region in file order.
    const std::vector<SpriteFramePtr>& regions() const { return _regions; }
    // The page images, as resource names, in file order.
    const std::vector<std::string>& pages() const { return _pages; }
    const std::string& file() const { return _file; }

private:
    std::string _file;
    std::vector<std::string> _pages;
    std::vector<SpriteFramePtr> _regions;
    std::unordered_map<std::string, SpriteFramePtr> _byName;

    friend class SkeletonAtlasReader;
};

}  // namespace engine
