#include "candy/CandyArt.h"

#include <string>

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ProgressBar.h"
#include "engine/SceneReader.h"
#include "engine/Sprite.h"
#include "engine/Timeline.h"

namespace candyart {

bool setFrame(engine::Sprite* sprite, std::string_view frameName) {
    if (!sprite) return false;
    if (sprite->setSpriteFrame(frameName)) return true;
    // A piece reused with another kind must not keep its old picture.
    sprite->setSpriteFrame(engine::SpriteFramePtr());
    return false;
}

bool setImageFile(engine::Sprite* sprite, std::string_view file) {
    if (!sprite) return false;
    if (sprite->setTexture(file)) return true;
    sprite->setSpriteFrame(engine::SpriteFramePtr());
    return false;
}

engine::Sprite* createFrameSprite(std::string_view frameName) {
    return engine::Sprite::createWithSpriteFrameName(frameName);
}

engine::Node* loadScene(std::string_view file) { return engine::SceneReader::createNode(file); }

engine::Timeline* loadTimeline(std::string_view file) {
    return engine::SceneReader::createTimeline(file);
}

engine::Label* createBitmapLabel(std::string_view font, std::string_view text) {
    return engine::Label::createWithBMFont(font, text);
}

void setLabelText(engine::Label* label, std::string_view text) {
    if (label) label->setString(text);
}

void setBarPercent(engine::ProgressBar* bar, float percent) {
    if (bar) bar->setPercent(percent);
}

}  // namespace candyart
