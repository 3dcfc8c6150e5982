#include "engine/ResourceLookup.h"

#include <string>

#include "engine/Log.h"

#if __has_include("engine/SpriteFrameCache.h")
#include "engine/SpriteFrameCache.h"
#define SUGARLOOM_HAS_FRAME_CACHE 1
#endif
#if __has_include("engine/BMFont.h")
#include "engine/BMFont.h"
#define SUGARLOOM_HAS_BMFONT 1
#endif

namespace engine {

SpriteFramePtr lookupFrame(std::string_view name, TextureResType type) {
    if (name.empty()) return nullptr;
#ifdef SUGARLOOM_HAS_FRAME_CACHE
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    SpriteFramePtr frame = type == TextureResType::PLIST ? cache->findSpriteFrame(name)
                                                         : cache->getImageFrame(name);
    if (!frame)
        logWarning("no %s \"%.*s\"", type == TextureResType::PLIST ? "sprite frame" : "image",
                   static_cast<int>(name.size()), name.data());
    return frame;
#else
    (void)type;
    logWarning("no image \"%.*s\" (no frame cache)", static_cast<int>(name.size()), name.data());
    return nullptr;
#endif
}

SpriteFramePtr lookupFrameAnyKind(std::string_view name) {
    if (name.empty()) return nullptr;
#ifdef SUGARLOOM_HAS_FRAME_CACHE
    if (SpriteFramePtr frame = SpriteFrameCache::getInstance()->findSpriteFrame(name)) return frame;
#endif
    return lookupFrame(name, TextureResType::LOCAL);
}

bool measureBitmapText(std::string_view fontFile, std::string_view text, Size& size) {
#ifdef SUGARLOOM_HAS_BMFONT
    auto font = BMFont::load(fontFile);
    if (!font) return false;
    size = font->measure(text);
    return true;
#else
    (void)fontFile;
    (void)text;
    (void)size;
    return false;
#endif
}

}  // namespace engine
