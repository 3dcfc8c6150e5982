/*
 * Turns a target code into a picture name and that name into a sprite or an image view's texture.
 * Both ways try the sprite atlas first and fall back to an image file of the same name.
 */
#include "dialogs/LevelDialogArt.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Widgets.h"
#include "level/Vocabulary.h"

// With p.x = 300, spacing 100 and n = 3 the targets stand at 200, 300 and 400; a single target
// stands on p itself.
engine::Vec2 LevelDialogArt::targetPosition(engine::Vec2 p, int n, int j, float spacing) {
    return {p.x - spacing * static_cast<float>(n - 1) / 2.0f + spacing * static_cast<float>(j),
            p.y};
}

// Gives "" and not null for a code outside the table, so callers can test name[0] directly.
const char* LevelDialogArt::targetPictureName(int code) {
    if (code < 1 || code > TARGET_CODE_MAX) return "";
    return gTargetSpriteNames[code];
}

engine::Sprite* LevelDialogArt::createTargetSprite(int code) {
    const char* name = targetPictureName(code);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    engine::SpriteFramePtr frame = name[0] != '\0' ? cache->findSpriteFrame(name) : nullptr;
    if (frame == nullptr && name[0] != '\0') frame = cache->getImageFrame(name);
    if (frame == nullptr) {
        engine::logWarning("target %d: no picture \"%s\"", code, name);
        // Not null, so a caller can place and scale the result without a check.
        return engine::Sprite::create();
    }
    return engine::Sprite::createWithSpriteFrame(frame);
}

void LevelDialogArt::showTargetPicture(engine::ImageView* view, int code) {
    if (view == nullptr) return;
    const char* name = targetPictureName(code);
    if (name[0] == '\0') {
        engine::logWarning("target %d: no picture", code);
        return;
    }
    const bool inAtlas = engine::SpriteFrameCache::getInstance()->findSpriteFrame(name) != nullptr;
    view->loadTexture(name,
                      inAtlas ? engine::TextureResType::PLIST : engine::TextureResType::LOCAL);
}
