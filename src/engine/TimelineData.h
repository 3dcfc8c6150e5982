#pragma once
// The animation part of a scene file, as data: key frames per node and
// property, named animations as frame ranges, and frame events. The Timeline
// action plays it on a built node tree; this file only says what the value
// of a property is at a frame.
//
// Frames are whole numbers at 60 frames a second (the file may say another
// rate). A key frame's easing shapes the way from it to the next key frame;
// before the first key a track holds the first value, after the last key the
// last value. Visibility and sprite frames never blend: they switch at their
// key frame.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

// The curves a key frame may ask for. The names in files are the lower camel
// case forms ("linear", "sineIn", "elasticInOut", "constant"); "constant"
// holds the key's value until the next key.
enum class TimelineEase : std::uint8_t {
    LINEAR,
    SINE_IN,
    SINE_OUT,
    SINE_IN_OUT,
    QUAD_IN,
    QUAD_OUT,
    QUAD_IN_OUT,
    CUBIC_IN,
    CUBIC_OUT,
    CUBIC_IN_OUT,
    QUART_IN,
    QUART_OUT,
    QUART_IN_OUT,
    QUINT_IN,
    QUINT_OUT,
    QUINT_IN_OUT,
    EXPO_IN,
    EXPO_OUT,
    EXPO_IN_OUT,
    CIRC_IN,
    CIRC_OUT,
    CIRC_IN_OUT,
    ELASTIC_IN,
    ELASTIC_OUT,
    ELASTIC_IN_OUT,
    BACK_IN,
    BACK_OUT,
    BACK_IN_OUT,
    BOUNCE_IN,
    BOUNCE_OUT,
    BOUNCE_IN_OUT,
    CONSTANT,
};

// The file name of a curve and back; false / null for a name not listed.
bool timelineEaseFromName(std::string_view name, TimelineEase& out);
const char* timelineEaseName(TimelineEase ease);

enum class TimelineProperty : std::uint8_t {
    POSITION,  // Vec2
    SCALE,     // Vec2 (x, y)
    ROTATION,  // degrees, clockwise
    OPACITY,   // 0..255
    COLOR,     // r, g, b 0..255
    VISIBLE,   // switches
    FRAME,     // picture name (sprite frame or image file); switches
};
bool timelinePropertyFromName(std::string_view name, TimelineProperty& out);
const char* timelinePropertyName(TimelineProperty property);

// One key frame. Which members carry the value depends on the property:
// `vec` for position and scale, `number` for rotation and opacity, `color`,
// `flag` for visibility, `text` for the sprite frame.
struct TimelineKey {
    int frame = 0;
    TimelineEase ease = TimelineEase::LINEAR;
    float easeParam = 0.0f;  // elastic period; 0 = the curve's default
    Vec2 vec;
    float number = 0.0f;
    Color3B color;
    bool flag = true;
    std::string text;
};

struct TimelineTrack {
    std::string nodePath;  // names from the file's root, '/'-separated; "" is the root
    TimelineProperty property = TimelineProperty::POSITION;
    std::vector<TimelineKey> keys;  // ascending frames, at least one

    // Where a frame falls: between `from` and `to` at linear fraction `t`
    // (0 at from, towards 1 at to). Before the first key, on a key, or
    // after the last, `from` == `to` and t is 0. Keys is never empty.
    struct Span {
        const TimelineKey* from = nullptr;
        const TimelineKey* to = nullptr;
        float t = 0.0f;
    };
    Span locate(float frame) const;
};

// The value between two keys at an already eased fraction. Switching
// properties and "constant" keys give `from`'s value until the next key.
TimelineKey blendKeys(TimelineProperty property, const TimelineKey& from, const TimelineKey& to,
                      float easedT);

struct TimelineAnimation {
    std::string name;
    int startFrame = 0;
    int endFrame = 0;  // inclusive
};

struct TimelineEvent {
    int frame = 0;
    std::string name;
};

struct TimelineData {
    static constexpr int kDefaultFrameRate = 60;

    int frameRate = kDefaultFrameRate;
    int duration = 0;  // the last frame; a timeline runs frames 0..duration
    std::vector<TimelineAnimation> animations;
    std::vector<TimelineTrack> tracks;
    std::vector<TimelineEvent> events;  // ascending frames

    bool empty() const { return tracks.empty() && animations.empty() && events.empty(); }
    // The animation of that name, null when none.
    const TimelineAnimation* findAnimation(std::string_view name) const;
};

}  // namespace engine
