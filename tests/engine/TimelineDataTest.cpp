/*
 * Checks the plain data side of timelines, with no player or scene: finding the two keys around a
 * frame, blending them, and turning enum values into names and back. A track's locate gives the
 * surrounding keys and a fraction t, the same inputs that blendKeys takes together with a property
 * to produce the key to show. The cases concentrate on the edges: frames outside the keys,
 * fractions outside 0 to 1, and properties that switch instead of blending.
 */
#include "engine/TimelineData.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

using engine::TimelineEase;
using engine::TimelineKey;
using engine::TimelineProperty;
using engine::TimelineTrack;

TimelineKey key(int frame, float number, TimelineEase ease = TimelineEase::LINEAR) {
    TimelineKey k;
    k.frame = frame;
    k.number = number;
    k.ease = ease;
    return k;
}

TEST(TimelineData, LocateFindsTheSpanAndItsFraction) {
    TimelineTrack track;
    track.property = TimelineProperty::ROTATION;
    // The spans have different lengths, 10 and 20 frames, so t has to be worked out from the span
    // and not from the whole track.
    track.keys = {key(10, 0), key(20, 100), key(40, 300)};
    struct Case {
        float frame;
        int from;
        int to;
        float t;
    };
    // Between two keys t is the share of that span: frame 25 gives (25 - 20) / (40 - 20) = 0.25.
    // On a key, before the first or after the last, from and to are the same key and t is 0.
    const Case cases[] = {
        {0, 10, 10, 0},  {10, 10, 10, 0},     {12.5f, 10, 20, 0.25f},
        {20, 20, 20, 0}, {25, 20, 40, 0.25f}, {39, 20, 40, 0.95f},
        {40, 40, 40, 0}, {1000, 40, 40, 0},   {-5, 10, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        TimelineTrack::Span span = track.locate(c.frame);
        EXPECT_EQ(span.from->frame, c.from);
        EXPECT_EQ(span.to->frame, c.to);
        EXPECT_FLOAT_EQ(span.t, c.t);
    }
    // NaN is treated like a frame before the first key, so a caller still gets a usable span.
    TimelineTrack::Span nan = track.locate(std::nanf(""));
    EXPECT_EQ(nan.from->frame, 10);

    TimelineTrack single;
    single.keys = {key(5, 1)};
    // Compares key pointers: with one key, both ends of the span are that key at either frame.
    EXPECT_EQ(single.locate(0).from, single.locate(100).to);
}

TEST(TimelineData, BlendInterpolatesNumbersAndSwitchesTheRest) {
    TimelineKey a = key(0, 10), b = key(10, 30);
    a.vec = {0, 100};
    b.vec = {10, 0};
    a.color = {0, 100, 250};
    b.color = {100, 0, 250};
    a.flag = true;
    b.flag = false;
    a.text = "a.png";
    b.text = "b.png";
    struct Case {
        TimelineProperty property;
        float t;
        TimelineKey expected;
    };
    // Starts from a copy of key a and changes just the blended field, so each case also checks
    // that the other fields keep a's values.
    auto expect = [&](auto change) {
        TimelineKey k = a;
        change(k);
        return k;
    };
    // Rotation at 1.5 gives 10 + 1.5 * 20 = 40. Opacity at -1 would be 10 - 20 = -10 and stops at
    // 0. Colour at 1.2 gives red 120, while green would be 100 - 120 = -20 and stops at 0.
    const Case cases[] = {
        {TimelineProperty::POSITION, 0.5f, expect([](TimelineKey& k) {
             k.vec = {5, 50};
         })},
        {TimelineProperty::SCALE, 1.0f, expect([](TimelineKey& k) {
             k.vec = {10, 0};
         })},
        {TimelineProperty::ROTATION, 0.25f, expect([](TimelineKey& k) { k.number = 15; })},
        // Overshooting curves may leave [0, 1]: rotation follows, opacity and colour clamp.
        {TimelineProperty::ROTATION, 1.5f, expect([](TimelineKey& k) { k.number = 40; })},
        {TimelineProperty::OPACITY, -1.0f, expect([](TimelineKey& k) { k.number = 0; })},
        {TimelineProperty::COLOR, 0.5f, expect([](TimelineKey& k) {
             k.color = {50, 50, 250};
         })},
        {TimelineProperty::COLOR, 1.2f, expect([](TimelineKey& k) {
             k.color = {120, 0, 250};
         })},
        {TimelineProperty::VISIBLE, 0.99f, a},
        {TimelineProperty::FRAME, 0.99f, a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::timelinePropertyName(c.property)) + " at " +
                     std::to_string(c.t));
        TimelineKey out = engine::blendKeys(c.property, a, b, c.t);
        EXPECT_EQ(out.vec, c.expected.vec);
        EXPECT_FLOAT_EQ(out.number, c.expected.number);
        EXPECT_EQ(out.color, c.expected.color);
        EXPECT_EQ(out.flag, c.expected.flag);
        EXPECT_EQ(out.text, c.expected.text);
    }
    TimelineKey held = a;
    // The ease of the earlier key governs the span: the result stays 10, where a linear blend at
    // 0.9 would give 28.
    held.ease = TimelineEase::CONSTANT;
    EXPECT_EQ(engine::blendKeys(TimelineProperty::ROTATION, held, b, 0.9f).number, 10.0f);
}

TEST(TimelineData, NamesRoundTrip) {
    // CONSTANT here and FRAME below bound the loops, so a value added after either of them needs a
    // new bound to be covered.
    for (int i = 0; i <= static_cast<int>(TimelineEase::CONSTANT); ++i) {
        auto ease = static_cast<TimelineEase>(i);
        const char* name = engine::timelineEaseName(ease);
        ASSERT_TRUE(name) << i;
        TimelineEase back = TimelineEase::LINEAR;
        EXPECT_TRUE(engine::timelineEaseFromName(name, back)) << name;
        EXPECT_EQ(back, ease) << name;
    }
    for (int i = 0; i <= static_cast<int>(TimelineProperty::FRAME); ++i) {
        auto property = static_cast<TimelineProperty>(i);
        TimelineProperty back = TimelineProperty::POSITION;
        EXPECT_TRUE(engine::timelinePropertyFromName(engine::timelinePropertyName(property), back));
        EXPECT_EQ(back, property);
    }
    TimelineEase unused;
    // Names are matched by exact spelling, and one that is not known returns false.
    EXPECT_FALSE(engine::timelineEaseFromName("Linear", unused));
    EXPECT_FALSE(engine::timelineEaseFromName("", unused));
}

}  // namespace
