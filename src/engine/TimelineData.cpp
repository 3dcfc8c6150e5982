/*
 * Finds the value of a property at a frame in two steps. TimelineTrack::locate picks the keys
 * around the frame and a linear fraction between them, and blendKeys mixes those two keys at a
 * fraction that has already been eased. The two name tables translate curves and properties to and
 * from their text forms, and findAnimation looks up a frame range by name. The data is only read,
 * and the pointers handed out point into its vectors, so they last only as long as those vectors
 * stay unchanged.
 */
#include "engine/TimelineData.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

namespace {

struct EaseName {
    TimelineEase ease;
    const char* name;
};

// Searched in both directions, so a curve without a row can neither be read from a name nor turned
// back into one. Names match exactly, including case.
constexpr EaseName kEaseNames[] = {
    {TimelineEase::LINEAR, "linear"},
    {TimelineEase::SINE_IN, "sineIn"},
    {TimelineEase::SINE_OUT, "sineOut"},
    {TimelineEase::SINE_IN_OUT, "sineInOut"},
    {TimelineEase::QUAD_IN, "quadIn"},
    {TimelineEase::QUAD_OUT, "quadOut"},
    {TimelineEase::QUAD_IN_OUT, "quadInOut"},
    {TimelineEase::CUBIC_IN, "cubicIn"},
    {TimelineEase::CUBIC_OUT, "cubicOut"},
    {TimelineEase::CUBIC_IN_OUT, "cubicInOut"},
    {TimelineEase::QUART_IN, "quartIn"},
    {TimelineEase::QUART_OUT, "quartOut"},
    {TimelineEase::QUART_IN_OUT, "quartInOut"},
    {TimelineEase::QUINT_IN, "quintIn"},
    {TimelineEase::QUINT_OUT, "quintOut"},
    {TimelineEase::QUINT_IN_OUT, "quintInOut"},
    {TimelineEase::EXPO_IN, "expoIn"},
    {TimelineEase::EXPO_OUT, "expoOut"},
    {TimelineEase::EXPO_IN_OUT, "expoInOut"},
    {TimelineEase::CIRC_IN, "circIn"},
    {TimelineEase::CIRC_OUT, "circOut"},
    {TimelineEase::CIRC_IN_OUT, "circInOut"},
    {TimelineEase::ELASTIC_IN, "elasticIn"},
    {TimelineEase::ELASTIC_OUT, "elasticOut"},
    {TimelineEase::ELASTIC_IN_OUT, "elasticInOut"},
    {TimelineEase::BACK_IN, "backIn"},
    {TimelineEase::BACK_OUT, "backOut"},
    {TimelineEase::BACK_IN_OUT, "backInOut"},
    {TimelineEase::BOUNCE_IN, "bounceIn"},
    {TimelineEase::BOUNCE_OUT, "bounceOut"},
    {TimelineEase::BOUNCE_IN_OUT, "bounceInOut"},
    {TimelineEase::CONSTANT, "constant"},
};

struct PropertyName {
    TimelineProperty property;
    const char* name;
};

constexpr PropertyName kPropertyNames[] = {
    {TimelineProperty::POSITION, "position"}, {TimelineProperty::SCALE, "scale"},
    {TimelineProperty::ROTATION, "rotation"}, {TimelineProperty::OPACITY, "opacity"},
    {TimelineProperty::COLOR, "color"},       {TimelineProperty::VISIBLE, "visible"},
    {TimelineProperty::FRAME, "frame"},
};

// t is not limited to 0..1: lerp(10, 20, 1.2) gives 22, past b.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

std::uint8_t lerpByte(std::uint8_t a, std::uint8_t b, float t) {
    // Elastic and back curves overshoot; a colour channel cannot.
    float value = std::round(lerp(a, b, t));
    // The clamp must come before the cast, because converting an out-of-range float to a byte is
    // undefined. From 200 to 250 at 1.2 the value is 260, stored as 255.
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

}  // namespace

// On a miss `out` keeps its old value, so only the result tells whether it was set.
bool timelineEaseFromName(std::string_view name, TimelineEase& out) {
    for (const EaseName& entry : kEaseNames) {
        if (name == entry.name) {
            out = entry.ease;
            return true;
        }
    }
    return false;
}

const char* timelineEaseName(TimelineEase ease) {
    for (const EaseName& entry : kEaseNames) {
        if (entry.ease == ease) return entry.name;
    }
    return nullptr;
}

bool timelinePropertyFromName(std::string_view name, TimelineProperty& out) {
    for (const PropertyName& entry : kPropertyNames) {
        if (name == entry.name) {
            out = entry.property;
            return true;
        }
    }
    return false;
}

const char* timelinePropertyName(TimelineProperty property) {
    for (const PropertyName& entry : kPropertyNames) {
        if (entry.property == property) return entry.name;
    }
    return nullptr;
}

// Binary search, so keys must be sorted by frame. With keys at 10, 20 and 40, frame 25 lies
// between 20 and 40 at t = 5 / 20 = 0.25.
TimelineTrack::Span TimelineTrack::locate(float frame) const {
    Span span;
    span.from = span.to = &keys.front();
    // Past this test the frame is beyond the first key, so the search below cannot return begin()
    // and std::prev is valid.
    if (!(frame > static_cast<float>(keys.front().frame))) return span;  // also NaN
    // The first key after the frame.
    auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                  [](float f, const TimelineKey& key) { return f < key.frame; });
    if (after == keys.end()) {
        span.from = span.to = &keys.back();
        return span;
    }
    const TimelineKey& before = *std::prev(after);
    span.from = &before;
    if (frame == static_cast<float>(before.frame)) {
        span.to = &before;
        return span;
    }
    span.to = &*after;
    // Never divides by zero: `before` is at or below the frame and `after` strictly above it. Of
    // several keys on one frame, the last in the list becomes `before`.
    span.t = (frame - static_cast<float>(before.frame)) /
             static_cast<float>(after->frame - before.frame);
    return span;
}

TimelineKey blendKeys(TimelineProperty property, const TimelineKey& from, const TimelineKey& to,
                      float easedT) {
    TimelineKey out = from;
    // Compares addresses, not values: locate gives the same key twice when there is nothing to
    // blend.
    if (&from == &to || from.ease == TimelineEase::CONSTANT) return out;
    switch (property) {
        case TimelineProperty::POSITION:
        case TimelineProperty::SCALE:
            out.vec = Vec2(lerp(from.vec.x, to.vec.x, easedT), lerp(from.vec.y, to.vec.y, easedT));
            break;
        case TimelineProperty::ROTATION:
            // Blends the plain numbers, not the shorter way round: 350 to 10 at one half gives
            // 180.
            out.number = lerp(from.number, to.number, easedT);
            break;
        case TimelineProperty::OPACITY:
            out.number = std::clamp(lerp(from.number, to.number, easedT), 0.0f, 255.0f);
            break;
        case TimelineProperty::COLOR:
            out.color = {lerpByte(from.color.r, to.color.r, easedT),
                         lerpByte(from.color.g, to.color.g, easedT),
                         lerpByte(from.color.b, to.color.b, easedT)};
            break;
        case TimelineProperty::VISIBLE:
        case TimelineProperty::FRAME:
            // The copy of `from` already holds the right flag and text.
            break;
    }
    return out;
}

// With duplicate names the first one wins.
const TimelineAnimation* TimelineData::findAnimation(std::string_view name) const {
    for (const TimelineAnimation& animation : animations) {
        if (animation.name == name) return &animation;
    }
    return nullptr;
}

}  // namespace engine
