#pragma once
// Sprite: a node that shows one picture, a frame of an atlas or a whole
// image file. It holds only what to draw; the renderer draws it.
//
// The content size is the frame's untrimmed size, so that a trimmed atlas
// frame lays out like the original image. A picture that cannot be found
// leaves an empty sprite (logged, size zero, nothing drawn) that still
// remembers the name it was asked for: screens keep working without art.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/ResourceLookup.h"
#include "engine/SpriteFrame.h"

namespace engine {

// A shader uniform: one to four floats.
struct UniformValue {
    float v[4] = {0, 0, 0, 0};
    uint8_t size = 1;
};

// How the renderer mixes a sprite's pixels into what lies below.
enum class BlendMode : uint8_t { NORMAL, ADDITIVE, PREMULTIPLIED };

class Sprite : public Node {
public:
    DrawKind getDrawKind() const override { return DrawKind::SPRITE; }
    // Creation (never null)
    static Sprite* create();
    // From an image file resource ("images/bg.png").
    static Sprite* create(std::string_view imageFile);
    // From a frame of an atlas already loaded into the frame cache.
    static Sprite* createWithSpriteFrameName(std::string_view frameName);
    static Sprite* createWithSpriteFrame(SpriteFramePtr frame);
    bool init() override;

    // The picture
    // Changes the picture; the content size follows the new frame. Null
    // empties the sprite.
    void setSpriteFrame(SpriteFramePtr frame);
    // By atlas frame name; false (picture unchanged) when none is cached.
    bool setSpriteFrame(std::string_view frameName);
    // By image file; false (picture unchanged) when the file is missing.
    bool setTexture(std::string_view imageFile);
    const SpriteFramePtr& getSpriteFrame() const { return _frame; }
    // The frame's name, or the name asked for when it was not found.
    const std::string& getResourceName() const { return _resourceName; }
    // Room for a name of `length` characters, so that a pooled sprite
    // dressed in a longer name later needs no memory then.
    void reserveResourceName(size_t length) { _resourceName.reserve(length); }
    // The page image the renderer binds, empty without a frame.
    std::string getTextureFile() const { return _frame ? _frame->textureFile : std::string(); }
    bool hasPicture() const { return _frame != nullptr; }

    // Drawing options
    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    void setBlendMode(BlendMode mode) { _blend = mode; }
    BlendMode getBlendMode() const { return _blend; }

    // A custom fragment program by name (empty: the default one) and its
    // uniforms; setting a uniform again replaces its value. Clearing the
    // program keeps the uniforms (a program switched back on finds them).
    void setShaderName(std::string_view name) { _shaderName = name; }
    // Room for a program name of nameLength characters and for `uniforms`
    // uniforms, taken now so that a program switched on later (a flourish
    // over pooled pieces) needs no memory then. Changes nothing that is set.
    void reserveShaderState(size_t nameLength, size_t uniforms);
    const std::string& getShaderName() const { return _shaderName; }
    void setUniform(std::string_view name, float value);
    void setUniform(std::string_view name, Vec2 value);
    // The first float of the value, or `fallback` when the uniform is not set.
    float getUniform(std::string_view name, float fallback = 0.0f) const;
    // The whole value, or null when not set.
    const UniformValue* findUniform(std::string_view name) const;
    const std::vector<std::pair<std::string, UniformValue>>& getUniforms() const {
        return _uniforms;
    }

protected:
    void applyFrame(SpriteFramePtr frame, std::string_view askedName);

private:
    SpriteFramePtr _frame;
    std::string _resourceName;
    std::string _shaderName;
    void putUniform(std::string_view name, const UniformValue& value);
    std::vector<std::pair<std::string, UniformValue>> _uniforms;
    BlendMode _blend = BlendMode::NORMAL;
    bool _flippedX = false;
    bool _flippedY = false;
};

}  // namespace engine
