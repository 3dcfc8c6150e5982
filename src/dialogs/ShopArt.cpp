/*
 * Maps booster codes to picture names and puts a picture, from the atlas or from a file, into
 * whichever kind of node the scene uses.
 */
#include "dialogs/ShopArt.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Widgets.h"
#include "level/Vocabulary.h"

std::string ShopArt::boosterPictureName(int code) {
    if (code < 0 || code >= BOOSTER_COUNT) return std::string();
    // File numbers start at 1: code 0 gives "images/game/booster_1.png".
    return "images/game/booster_" + std::to_string(code + 1) + ".png";
}

void ShopArt::showPicture(engine::Node* node, const std::string& name) {
    if (node == nullptr || name.empty()) return;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    engine::SpriteFramePtr frame = cache->findSpriteFrame(name);
    // Noted before the fallback replaces frame, since an image view loads by name and must be told
    // which source holds it.
    const bool inAtlas = frame != nullptr;
    if (frame == nullptr) frame = cache->getImageFrame(name);
    if (frame == nullptr) {
        engine::logWarning("shop: no picture \"%s\"", name.c_str());
        return;
    }
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        sprite->setSpriteFrame(frame);
    } else if (auto* view = dynamic_cast<engine::ImageView*>(node)) {
        view->loadTexture(name,
                          inAtlas ? engine::TextureResType::PLIST : engine::TextureResType::LOCAL);
    }
}
