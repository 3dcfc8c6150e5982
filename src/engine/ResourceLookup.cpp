/*
 * Finds sprite frames by name in the shared frame cache and measures text with a loaded bitmap
 * font. Empty picture names return null before the cache is asked.
 */
#include "engine/ResourceLookup.h"

#include "engine/BMFont.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace engine {

SpriteFramePtr lookupFrame(std::string_view name, TextureResType type) {
    if (name.empty()) return nullptr;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    SpriteFramePtr frame =
        type == TextureResType::PLIST ? cache->findSpriteFrame(name) : cache->getImageFrame(name);
    if (!frame)
        logWarning("no %s \"%.*s\"", type == TextureResType::PLIST ? "sprite frame" : "image",
                   static_cast<int>(name.size()), name.data());
    return frame;
}

SpriteFramePtr lookupFrameAnyKind(std::string_view name) {
    if (name.empty()) return nullptr;
    // Asks the atlas first, without a warning on a miss. A name found in neither place is then
    // reported by lookupFrame as a missing "image".
    if (SpriteFramePtr frame = SpriteFrameCache::getInstance()->findSpriteFrame(name)) return frame;
    return lookupFrame(name, TextureResType::LOCAL);
}

bool measureBitmapText(std::string_view fontFile, std::string_view text, Size& size) {
    auto font = BMFont::load(fontFile);
    if (!font) return false;
    size = font->measure(text);
    return true;
}

}  // namespace engine
