#include "engine/Sprite.h"

namespace engine {

// Creation

Sprite* Sprite::create() { return createAndInit<Sprite>(); }

Sprite* Sprite::create(std::string_view imageFile) {
    Sprite* s = create();
    s->applyFrame(lookupFrame(imageFile, TextureResType::LOCAL), imageFile);
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(std::string_view frameName) {
    Sprite* s = create();
    s->applyFrame(lookupFrame(frameName, TextureResType::PLIST), frameName);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFramePtr frame) {
    Sprite* s = create();
    std::string name = frame ? frame->name : std::string();
    s->applyFrame(std::move(frame), name);
    return s;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

// The picture

void Sprite::applyFrame(SpriteFramePtr frame, std::string_view askedName) {
    _resourceName = askedName;
    _frame = std::move(frame);
    setContentSize(_frame ? _frame->originalSize : Size::ZERO);
}

void Sprite::setSpriteFrame(SpriteFramePtr frame) {
    std::string name = frame ? frame->name : std::string();
    applyFrame(std::move(frame), name);
}

bool Sprite::setSpriteFrame(std::string_view frameName) {
    SpriteFramePtr frame = lookupFrame(frameName, TextureResType::PLIST);
    if (!frame) return false;
    applyFrame(std::move(frame), frameName);
    return true;
}

bool Sprite::setTexture(std::string_view imageFile) {
    SpriteFramePtr frame = lookupFrame(imageFile, TextureResType::LOCAL);
    if (!frame) return false;
    applyFrame(std::move(frame), imageFile);
    return true;
}

// Drawing options

void Sprite::setUniform(std::string_view name, float value) {
    for (auto& [key, v] : _uniforms)
        if (key == name) {
            v = value;
            return;
        }
    _uniforms.emplace_back(std::string(name), value);
}

float Sprite::getUniform(std::string_view name, float fallback) const {
    for (const auto& [key, v] : _uniforms)
        if (key == name) return v;
    return fallback;
}

}  // namespace engine
