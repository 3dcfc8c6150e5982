/*
 * Turns atlas property lists and single image files into shared frames that can be looked up by
 * name. Loading an atlas parses its list, works out the page image, has a short-lived reader check
 * each description, and tests the result against the page's size. An accepted frame goes into the
 * name table and also into a record of what that atlas added, so that removing the atlas takes
 * back only its own. Whole-image frames join the same table on first request. Looking up a name
 * never loads an atlas, so the atlas has to be added first.
 */
#include "engine/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/FileService.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Plist.h"

namespace engine {

namespace {

// Handed out by reference so that getInstance can fill the pointer and resetInstance can empty it.
// The static is built on the first call, whatever the order of other static objects.
std::unique_ptr<SpriteFrameCache>& sharedInstance() {
    static std::unique_ptr<SpriteFrameCache> instance;
    return instance;
}

// Reads exactly `count` numbers from text such as "{{1,2},{3,4}}": braces,
// commas and spaces separate them, anything else is an error.
bool readNumbers(const std::string& text, float* out, int count) {
    const char* p = text.c_str();
    int found = 0;
    while (*p) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        // Tested before the write, so `out` never gets more than `count` values; a fifth number in
        // a rectangle is an error.
        if (found == count) return false;
        char* end = nullptr;
        double value = std::strtod(p, &end);
        // When no number starts here strtod leaves `end` at `p`, and without this test the loop
        // would stand still. It also accepts "inf" and "nan", which are refused here.
        if (end == p || !std::isfinite(value)) return false;
        out[found++] = static_cast<float>(value);
        p = end;
    }
    // Too few numbers fail as well, empty text among them. `out` may then be partly written, so
    // callers use it only on success.
    return found == count;
}

// Holds references only, so it must not outlive the atlas name and frame name it was made with;
// the loader makes a temporary one per frame.
struct FrameReader {
    const std::string& atlas;
    const std::string& name;

    // The result is false throughout, so that a reader can log and give up in one return
    // statement.
    bool warn(const char* what) const {
        logWarning("atlas \"%s\": frame \"%s\": %s; frame skipped", atlas.c_str(), name.c_str(),
                   what);
        return false;
    }

    bool rectFrom(const PlistValue& dict, const char* key, Rect& rect) const {
        float n[4];
        if (!readNumbers(dict.stringFor(key), n, 4)) return warn("bad or missing rectangle");
        rect = Rect(n[0], n[1], n[2], n[3]);
        return true;
    }
    // A missing offset is fine and leaves `point` untouched, but one that is present and malformed
    // costs the whole frame.
    bool pointFrom(const PlistValue& dict, const char* key, Vec2& point) const {
        if (!dict.find(key)) return true;  // no offset: centred
        float n[2];
        if (!readNumbers(dict.stringFor(key), n, 2)) return warn("bad offset");
        point = Vec2(n[0], n[1]);
        return true;
    }
    bool sizeFrom(const PlistValue& dict, const char* key, Size& size) const {
        float n[2];
        if (!readNumbers(dict.stringFor(key), n, 2)) return warn("bad or missing source size");
        size = Size(n[0], n[1]);
        return true;
    }

    // Fills in the geometry; the caller sets the names. On false the offset and original size may
    // already be written, so the caller must drop the frame.
    bool read(const PlistValue& dict, int format, SpriteFrame& frame) const {
        if (!dict.isDict()) return warn("not a dictionary");
        Rect rect;
        switch (format) {
            case 0:
                // These four keys are required; the offsets and original size read below are
                // optional.
                for (const char* key : {"x", "y", "width", "height"}) {
                    if (!dict.find(key) || !dict.find(key)->isNumber()) {
                        return warn("missing position or size");
                    }
                }
                rect = Rect(static_cast<float>(dict.realFor("x")),
                            static_cast<float>(dict.realFor("y")),
                            static_cast<float>(dict.realFor("width")),
                            static_cast<float>(dict.realFor("height")));
                frame.offset = Vec2(static_cast<float>(dict.realFor("offsetX")),
                                    static_cast<float>(dict.realFor("offsetY")));
                // Without an original size the frame counts as untrimmed and takes its own. The
                // absolute value turns a size of -64 into 64, so the negative check further down
                // does not reject it.
                frame.originalSize = Size(
                    std::abs(static_cast<float>(dict.realFor("originalWidth", rect.size.width))),
                    std::abs(static_cast<float>(dict.realFor("originalHeight", rect.size.height))));
                break;
            case 1:
            case 2:
            case 3:
                // Packers do not agree which key set goes with which format
                // number, so a frame is read by the keys it has.
                if (dict.find("textureRect")) {
                    if (!rectFrom(dict, "textureRect", rect) ||
                        !pointFrom(dict, "spriteOffset", frame.offset) ||
                        !sizeFrom(dict, "spriteSourceSize", frame.originalSize)) {
                        return false;
                    }
                    frame.rotated = dict.boolFor("textureRotated");
                } else {
                    if (!rectFrom(dict, "frame", rect) ||
                        !pointFrom(dict, "offset", frame.offset) ||
                        !sizeFrom(dict, "sourceSize", frame.originalSize)) {
                        return false;
                    }
                    // Format 1 has no rotation, so a "rotated" key found there is ignored.
                    frame.rotated = format >= 2 && dict.boolFor("rotated");
                }
                break;
            default:
                return warn("unknown format");
        }
        // Format 0 reads plain numbers, and "<real>nan</real>" is one.
        for (float v :
             {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height, frame.offset.x,
              frame.offset.y, frame.originalSize.width, frame.originalSize.height}) {
            // Must come before the sign test: NaN compares false with everything and would slip
            // through `< 0`.
            if (!std::isfinite(v)) return warn("a number that is not finite");
        }
        if (rect.origin.x < 0 || rect.origin.y < 0 || rect.size.width < 0 || rect.size.height < 0 ||
            frame.originalSize.width < 0 || frame.originalSize.height < 0) {
            return warn("negative position or size");
        }
        // The file gives the picture's own size, the rect the area on the page: a rotated 40x100
        // picture covers 100x40. This has to happen before the page bounds are tested. The
        // original size is not swapped.
        if (frame.rotated) std::swap(rect.size.width, rect.size.height);
        frame.rect = rect;
        return true;
    }
};

// In double, so that a huge width cannot round back onto the page; a
// hundredth of a pixel of slack for packers that write fractions.
bool liesOn(const Rect& rect, const Size& page) {
    // Only the right and bottom edges need testing, since the reader has already refused negative
    // origins and sizes. On a page 512 wide, a right edge at 512.005 passes and one at 512.02 does
    // not.
    const double right = static_cast<double>(rect.origin.x) + rect.size.width;
    const double bottom = static_cast<double>(rect.origin.y) + rect.size.height;
    return right <= page.width + 0.01 && bottom <= page.height + 0.01;
}

// Keeps the slash, so "images/candy.plist" gives "images/"; a name without a slash gives an empty
// folder.
std::string folderOf(std::string_view file) {
    size_t slash = file.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(file.substr(0, slash + 1));
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    auto& instance = sharedInstance();
    // Also makes a fresh, empty cache after resetInstance. The static keeps ownership, so a
    // pointer kept from before a reset must not be used.
    if (!instance) instance = std::make_unique<SpriteFrameCache>();
    return instance.get();
}

void SpriteFrameCache::resetInstance() {
    sharedInstance().reset();
}

bool SpriteFrameCache::addSpriteFramesWithFile(std::string_view plist) {
    std::string atlas(plist);
    // Matched by the exact text of the name. A failed load leaves no entry, so it can be tried
    // again.
    if (_atlases.count(atlas)) return true;
    PlistValue root;
    if (!readPlistFile(atlas, root)) return false;
    const PlistValue* frames = root.find("frames");
    if (!root.isDict() || !frames || !frames->isDict()) {
        logError("atlas \"%s\": no \"frames\" dictionary", atlas.c_str());
        return false;
    }
    // Stands in for missing metadata, so that the lookups below fall back to format 0 and the
    // atlas's own name.
    const PlistValue empty;
    const PlistValue* metadata = root.find("metadata");
    if (!metadata) metadata = &empty;
    std::int64_t format = metadata->integerFor("format", 0);
    // Checked at 64 bits, before the cast to int below, so a huge number cannot wrap round into
    // the valid range.
    if (format < 0 || format > 3) {
        // One line for the atlas rather than one per frame: nothing in it
        // could be read.
        logError("atlas \"%s\": unknown format %lld", atlas.c_str(),
                 static_cast<long long>(format));
        return false;
    }

    // The page image: named in the metadata relative to the atlas, or else
    // the atlas's own name with ".png".
    std::string page = metadata->stringFor("textureFileName");
    if (page.empty()) page = metadata->stringFor("realTextureFileName");
    if (page.empty()) {
        // "ui/main.plist" gives "ui/main.png", already with its folder.
        page = atlas.substr(0, atlas.rfind('.')) + ".png";
    } else {
        page = folderOf(atlas) + page;
    }

    // The frames still load without their page (headless tools need only
    // their sizes), but the picture would be missing on screen.
    // A frame that reaches past its page would be drawn from outside the
    // picture (blank, or whatever lies beyond), so it is skipped with a
    // warning; a page that cannot be measured leaves the frames as they are.
    Size pageSize(-1, -1);
    if (!FileService::getInstance()->isFileExist(page)) {
        logWarning("atlas \"%s\": page image \"%s\" not found", atlas.c_str(), page.c_str());
    } else {
        readImageSize(page, pageSize);
    }

    // Entered before the loop, so an atlas counts as loaded even when all its frames are skipped.
    auto& added = _atlases[atlas];
    for (const auto& [name, description] : frames->entries()) {
        SpriteFrame frame;
        frame.name = name;
        frame.textureFile = page;
        if (!FrameReader{atlas, name}.read(description, static_cast<int>(format), frame)) continue;
        // A negative width means the page was not measured, and the bounds test is left out.
        if (pageSize.width >= 0 && !liesOn(frame.rect, pageSize)) {
            logWarning(
                "atlas \"%s\": frame \"%s\" (%.0f,%.0f %.0fx%.0f) lies outside its "
                "%.0fx%.0f page \"%s\"; frame skipped",
                atlas.c_str(), name.c_str(), frame.rect.origin.x, frame.rect.origin.y,
                frame.rect.size.width, frame.rect.size.height, pageSize.width, pageSize.height,
                page.c_str());
            continue;
        }
        // One object goes into both tables; removal later compares these pointers to tell whose
        // frame is cached.
        auto shared = std::make_shared<const SpriteFrame>(frame);
        _frames[name] = shared;
        added.emplace_back(name, shared);
        // Format 3 may list other names for the same picture.
        if (const PlistValue* aliases = description.find("aliases")) {
            // Aliases share the frame object, whose `name` stays the main one. Each is recorded
            // too, or removing the atlas would leave it behind.
            for (const PlistValue& alias : aliases->items()) {
                if (alias.type() != PlistValue::PLIST_STRING || alias.asString().empty()) continue;
                _frames[alias.asString()] = shared;
                added.emplace_back(alias.asString(), shared);
            }
        }
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(std::string_view plist) const {
    return _atlases.count(std::string(plist)) != 0;
}

// Frames added here belong to no atlas record, so removing an atlas does not take them away.
void SpriteFrameCache::addSpriteFrame(SpriteFramePtr frame, std::string_view name) {
    if (!frame || name.empty()) return;
    _frames[std::string(name)] = std::move(frame);
}

SpriteFramePtr SpriteFrameCache::findSpriteFrame(std::string_view name) const {
    auto found = _frames.find(name);
    return found == _frames.end() ? nullptr : found->second;
}

SpriteFramePtr SpriteFrameCache::getSpriteFrameByName(std::string_view name) const {
    SpriteFramePtr frame = findSpriteFrame(name);
    if (!frame) {
        // The length is passed because a string_view need not end in a null character.
        logWarning("sprite frame \"%.*s\" not found", static_cast<int>(name.size()), name.data());
    }
    return frame;
}

SpriteFramePtr SpriteFrameCache::getImageFrame(std::string_view imageFile) {
    // Whatever is cached under this name wins, and the image file is then not read.
    if (SpriteFramePtr frame = findSpriteFrame(imageFile)) return frame;
    Size size;
    // A failure is not remembered, so the next request reads the file again.
    if (!readImageSize(imageFile, size)) return nullptr;
    auto frame = std::make_shared<SpriteFrame>();
    // Name, texture file and table key are all the same text, which is how
    // removeUnusedSpriteFrames recognises a whole-image frame.
    frame->name = imageFile;
    frame->textureFile = imageFile;
    frame->rect = Rect(Vec2::ZERO, size);
    frame->originalSize = size;
    _frames[frame->name] = frame;
    return frame;
}

// An atlas that added the frame still counts as loaded and still holds it; to get the name back
// from the file, remove the atlas first and then add it again.
void SpriteFrameCache::removeSpriteFrameByName(std::string_view name) {
    _frames.erase(std::string(name));
}

void SpriteFrameCache::removeSpriteFramesFromFile(std::string_view plist) {
    auto found = _atlases.find(std::string(plist));
    if (found == _atlases.end()) return;
    for (const auto& [name, frame] : found->second) {
        // A later atlas may have replaced the frame; leave its one alone.
        auto cached = _frames.find(name);
        // If atlas A added "x" and atlas B replaced it, removing A finds a different pointer and
        // keeps B's frame. Removing B afterwards does not bring A's back.
        if (cached != _frames.end() && cached->second == frame) _frames.erase(cached);
    }
    // Comes last, because the loop above walks the list stored in this entry.
    _atlases.erase(found);
}

int SpriteFrameCache::removeUnusedSpriteFrames() {
    int removed = 0;
    for (auto it = _frames.begin(); it != _frames.end();) {
        // Only whole-image frames are named after their own picture file.
        const SpriteFrame& frame = *it->second;
        const bool wholeImage = frame.name == frame.textureFile && it->first == frame.name;
        // A count of one means that the table holds the only reference.
        if (wholeImage && it->second.use_count() == 1) {
            // erase returns the next entry, so the loop moves on without the increment; `frame`
            // must not be used after this.
            it = _frames.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    // Both tables go together: with the records left, adding an atlas again would return early and
    // its frames would stay missing.
    _atlases.clear();
}

}  // namespace engine
