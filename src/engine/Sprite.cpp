/*
 * Gives a sprite its picture and keeps its named shader uniforms. Pictures come from an image
 * file, a frame name or a ready frame, and each route ends in applyFrame, which sets name, frame
 * and content size together. The create functions return a sprite even when no frame is found,
 * while the setters that look up a name report failure and keep the old picture.
 */
#include "engine/Sprite.h"

namespace engine {

// Creation

Sprite* Sprite::create() {
    return createAndInit<Sprite>();
}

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
    std::string_view name = frame ? std::string_view(frame->name) : std::string_view();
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
    // A null frame leaves the sprite with zero size, but the name that was asked for is still
    // stored.
    setContentSize(_frame ? _frame->originalSize : Size::ZERO);
}

void Sprite::setSpriteFrame(SpriteFramePtr frame) {
    // The name is read from the frame itself, which stays alive through the
    // move into _frame: no copy, so re-dressing a pooled piece allocates
    // nothing.
    std::string_view name = frame ? std::string_view(frame->name) : std::string_view();
    applyFrame(std::move(frame), name);
}

bool Sprite::setSpriteFrame(std::string_view frameName) {
    SpriteFramePtr frame = lookupFrame(frameName, TextureResType::PLIST);
    // Returning before applyFrame leaves the current picture, name and size as they were.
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

void Sprite::reserveShaderState(size_t nameLength, size_t uniforms) {
    // Reserving early lets later changes within these sizes reuse the storage; a new uniform's
    // name may still allocate.
    _shaderName.reserve(nameLength);
    _uniforms.reserve(uniforms);
}

void Sprite::putUniform(std::string_view name, const UniformValue& value) {
    // Overwrites an existing entry, so each name appears once and a repeated set doesn't grow the
    // list.
    for (auto& [key, v] : _uniforms)
        if (key == name) {
            v = value;
            return;
        }
    _uniforms.emplace_back(std::string(name), value);
}

void Sprite::setUniform(std::string_view name, float value) {
    UniformValue u;
    u.v[0] = value;
    putUniform(name, u);
}

void Sprite::setUniform(std::string_view name, Vec2 value) {
    UniformValue u;
    u.v[0] = value.x;
    u.v[1] = value.y;
    u.size = 2;
    putUniform(name, u);
}

// The pointer refers into _uniforms, so adding another uniform may invalidate it.
const UniformValue* Sprite::findUniform(std::string_view name) const {
    for (const auto& [key, v] : _uniforms)
        if (key == name) return &v;
    return nullptr;
}

float Sprite::getUniform(std::string_view name, float fallback) const {
    const UniformValue* u = findUniform(name);
    // Reads the first component only: for a Vec2 uniform that is x.
    return u ? u->v[0] : fallback;
}

}  // namespace engine
