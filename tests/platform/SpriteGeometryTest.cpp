/*
 * Checks the arithmetic that turns sprite frames, progress bars, cropped pictures and bitmap-font
 * text into textured quads, with no window or GL context needed. Quads list their corners as
 * bottom-left, bottom-right, top-left, top-right, with y up in positions and v down in the
 * texture. Most quads are flattened to a string by text(), so one comparison covers positions and
 * texture coordinates together. The bitmap-text tests share a small font parsed from a literal,
 * whose metrics are chosen so that the expected positions can be added up by hand.
 */
#include "platform/gl/SpriteGeometry.h"

#include <sstream>

#include <gtest/gtest.h>

namespace {

using engine::Vec2;
using platform::TexturedQuad;

// Prints corners and texture coordinates in corner order with the stream's default six significant
// digits. That hides float noise such as 0.30000001, so the expected strings can be exact;
// 0.203125 still fits in full.
std::string text(const TexturedQuad& q) {
    std::ostringstream s;
    for (int i = 0; i < 4; ++i) {
        s << (i ? " | " : "") << q.corners[i].x << ',' << q.corners[i].y << " @ " << q.uv[i].x
          << ',' << q.uv[i].y;
    }
    return s.str();
}

// The rect is the area taken up on the page, so for a rotated frame its width and height are
// swapped against the picture. The offset runs from the centre of the untrimmed picture to the
// centre of the trimmed one, y up.
engine::SpriteFrame frame(engine::Rect rect, bool rotated, Vec2 offset, engine::Size original) {
    engine::SpriteFrame f;
    f.rect = rect;
    f.rotated = rotated;
    f.offset = offset;
    f.originalSize = original;
    return f;
}

TEST(FrameQuad, PlainTrimmedRotatedAndFlipped) {
    // A 100 x 50 page; corners BL, BR, TL, TR as "x,y @ u,v".
    struct Case {
        const char* what;
        engine::SpriteFrame f;
        bool flipX, flipY;
        const char* expected;
    };
    // In the trimmed case the left edge is (30 - 20) / 2 + 5 = 10 and the bottom edge (20 - 10) /
    // 2 - 2 = 3. Flipping mirrors positions within the untrimmed size and leaves the texture
    // coordinates with their corners: flipped in y, the bottom edge 3 becomes 20 - 3 = 17 and the
    // top edge 13 becomes 7.
    const Case cases[] = {
        {"whole frame", frame({10, 0, 20, 10}, false, {}, {20, 10}), false, false,
         "0,0 @ 0.1,0.2 | 20,0 @ 0.3,0.2 | 0,10 @ 0.1,0 | 20,10 @ 0.3,0"},
        // 20 x 10 picture trimmed from 30 x 20, its centre 5 right and 5 down
        // of the untrimmed centre (15, 10).
        {"trimmed", frame({10, 0, 20, 10}, false, {5, -2}, {30, 20}), false, false,
         "10,3 @ 0.1,0.2 | 30,3 @ 0.3,0.2 | 10,13 @ 0.1,0 | 30,13 @ 0.3,0"},
        // The 20 x 10 picture lies on the page as 10 x 20, turned clockwise:
        // its bottom-left corner is the rect's top-left.
        {"rotated", frame({50, 10, 10, 20}, true, {}, {20, 10}), false, false,
         "0,0 @ 0.5,0.2 | 20,0 @ 0.5,0.6 | 0,10 @ 0.6,0.2 | 20,10 @ 0.6,0.6"},
        {"flipped x", frame({10, 0, 20, 10}, false, {}, {20, 10}), true, false,
         "20,0 @ 0.1,0.2 | 0,0 @ 0.3,0.2 | 20,10 @ 0.1,0 | 0,10 @ 0.3,0"},
        {"trimmed and flipped y", frame({10, 0, 20, 10}, false, {5, -2}, {30, 20}), false, true,
         "10,17 @ 0.1,0.2 | 30,17 @ 0.3,0.2 | 10,7 @ 0.1,0 | 30,7 @ 0.3,0"},
        {"no original size: the picture's own", frame({10, 0, 20, 10}, false, {}, {}), false, false,
         "0,0 @ 0.1,0.2 | 20,0 @ 0.3,0.2 | 0,10 @ 0.1,0 | 20,10 @ 0.3,0"},
    };
    for (const Case& c : cases) {
        TexturedQuad q;
        ASSERT_TRUE(platform::frameQuad(c.f, 100, 50, c.flipX, c.flipY, q)) << c.what;
        EXPECT_EQ(text(q), c.expected) << c.what;
    }
    TexturedQuad q;
    // A frame with no width has nothing to draw, and a page with no width would make the division
    // for u meaningless; both must be refused by returning false.
    EXPECT_FALSE(
        platform::frameQuad(frame({0, 0, 0, 10}, false, {}, {}), 100, 50, false, false, q));
    EXPECT_FALSE(platform::frameQuad(frame({0, 0, 5, 5}, false, {}, {}), 0, 50, false, false, q));
}

// The result is the visible part of the bar in fractions of its size, origin at the bottom-left. A
// rate of 0 on an axis leaves that axis full, and a rate of 1 lets it follow the percentage.
TEST(BarFraction, GrowsFromTheMidpointAlongTheChangingAxes) {
    struct Case {
        const char* what;
        float percent;
        Vec2 mid, rate;
        engine::Rect expected;
    };
    // The expected values fit size = 1 - rate + rate * percent / 100 and origin = mid * (1 -
    // size), with the percentage held to 0..100. Right to left at 25 gives width 0.25 and origin 1
    // * 0.75. At half rate and 0 percent the width is 1 - 0.5 = 0.5.
    const Case cases[] = {
        {"left to right, half", 50, {0, 0.5f}, {1, 0}, {0, 0, 0.5f, 1}},
        {"right to left, quarter", 25, {1, 0.5f}, {1, 0}, {0.75f, 0, 0.25f, 1}},
        {"from the centre", 50, {0.5f, 0.5f}, {1, 0}, {0.25f, 0, 0.5f, 1}},
        {"bottom to top", 40, {0.5f, 0}, {0, 1}, {0, 0, 1, 0.4f}},
        {"both axes", 50, {0, 0}, {1, 1}, {0, 0, 0.5f, 0.5f}},
        {"empty", 0, {0, 0.5f}, {1, 0}, {0, 0, 0, 1}},
        {"over 100 is full", 250, {0, 0.5f}, {1, 0}, {0, 0, 1, 1}},
        {"negative is empty", -5, {0, 0.5f}, {1, 0}, {0, 0, 0, 1}},
        {"half rate shows half at zero", 0, {0, 0}, {0.5f, 0}, {0, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        engine::Rect r = platform::barFraction(c.percent, c.mid, c.rate);
        EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-5) << c.what;
        EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-5) << c.what;
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-5) << c.what;
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-5) << c.what;
    }
}

// The crop rectangle is in fractions of the quad with y up, while v runs down. The upper half {0,
// 0.5, 1, 0.5} therefore keeps y 50..100 and v 0.5..0; cutting only one of the two would stretch
// the picture.
TEST(CropQuad, CutsCornersAndTextureTogether) {
    TexturedQuad whole = platform::imageQuad({200, 100});
    TexturedQuad left = platform::cropQuad(whole, {0, 0, 0.25f, 1});
    EXPECT_EQ(text(left), "0,0 @ 0,1 | 50,0 @ 0.25,1 | 0,100 @ 0,0 | 50,100 @ 0.25,0");
    TexturedQuad top = platform::cropQuad(whole, {0, 0.5f, 1, 0.5f});
    EXPECT_EQ(text(top), "0,50 @ 0,0.5 | 200,50 @ 1,0.5 | 0,100 @ 0,0 | 200,100 @ 1,0");
}

// A tiny font: 10 units a line, glyphs 'A' (advance 6), 'V' (advance 5, kerned
// -1 after 'A'), ' ' (advance 3), '#' on a page that has no size.
std::shared_ptr<engine::BMFont> font() {
    // A parse error is reported here but does not stop the calling test, so callers must check the
    // pointer before using it.
    std::string error;
    auto f = engine::BMFont::parse(
        "info face=\"t\" size=8\n"
        "common lineHeight=10 base=8 scaleW=64 scaleH=32 pages=2\n"
        "page id=0 file=\"t_0.png\"\npage id=1 file=\"t_1.png\"\n"
        "char id=65 x=0 y=0 width=6 height=8 xoffset=0 yoffset=2 xadvance=6 page=0\n"
        "char id=86 x=8 y=0 width=5 height=8 xoffset=0 yoffset=2 xadvance=5 page=0\n"
        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=3 page=0\n"
        "char id=35 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4 page=1\n"
        "kerning first=65 second=86 amount=-1\n",
        "fonts/t.fnt", error);
    EXPECT_NE(f, nullptr) << error;
    return f;
}

TEST(BitmapText, LinesAlignmentKerningAndWrapping) {
    auto f = font();
    ASSERT_NE(f, nullptr);
    // Sizes are indexed by page id. The font declares two pages and this list holds one, so a
    // lookup for '#' on page 1 goes past its end.
    const std::vector<engine::Size> pages = {{64, 32}};  // page 1 has no picture
    struct Case {
        const char* what;
        const char* text;
        platform::TextHAlign align;
        float maxWidth;
        engine::Size size;
        std::vector<float> glyphLeft;  // x of each glyph quad in order
        std::vector<float> glyphTop;
    };
    using platform::TextHAlign;
    // In "AV" the V starts at 6 - 1 = 5 and the line is 5 + 5 = 10 wide. Centred, the lone A
    // starts at (16 - 6) / 2 = 5 beside a 16-wide second line. With a maximum width the reported
    // width is that box, even when the 24-wide "AAAA" sticks out of it. In "A?#A" the unknown '?'
    // advances nothing but '#' still advances 4, which puts the last A at 10.
    const Case cases[] = {
        {"kerned pair", "AV", TextHAlign::LEFT, 0, {10, 10}, {0, 5}, {8, 8}},
        {"two lines centred",
         "A\nAVA",
         TextHAlign::CENTER,
         0,
         {16, 20},
         {5, 0, 5, 10},
         {18, 8, 8, 8}},
        {"right in a box", "A", TextHAlign::RIGHT, 20, {20, 10}, {14}, {8}},
        {"wraps at the space",
         "AA AA",
         TextHAlign::LEFT,
         14,
         {14, 20},
         {0, 6, 0, 6},
         {18, 18, 8, 8}},
        {"a long word stays whole",
         "AAAA",
         TextHAlign::LEFT,
         10,
         {10, 10},
         {0, 6, 12, 18},
         {8, 8, 8, 8}},
        {"unknown and pageless glyphs take no quad",
         "A?#A",
         TextHAlign::LEFT,
         0,
         {16, 10},
         {0, 10},
         {8, 8}},
        {"empty", "", TextHAlign::LEFT, 0, {0, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<TexturedQuad> quads;
        engine::Size size =
            platform::layoutBitmapText(*f, c.text, pages, c.align, c.maxWidth, quads);
        EXPECT_FLOAT_EQ(size.width, c.size.width) << c.what;
        EXPECT_FLOAT_EQ(size.height, c.size.height) << c.what;
        std::vector<float> left, top;
        // Corner 0 is the bottom-left and corner 2 the top-left. Tops are measured up from the
        // bottom of the whole block, so in two lines the first row's glyphs are at 20 - 2 = 18 and
        // the second row's at 8.
        for (const TexturedQuad& q : quads) {
            left.push_back(q.corners[0].x);
            top.push_back(q.corners[2].y);
        }
        EXPECT_EQ(left, c.glyphLeft) << c.what;
        EXPECT_EQ(top, c.glyphTop) << c.what;
    }
}

TEST(BitmapText, GlyphTextureCoordinatesComeFromItsPage) {
    auto f = font();
    ASSERT_NE(f, nullptr);
    std::vector<TexturedQuad> quads;
    platform::layoutBitmapText(*f, "V", {{64, 32}}, platform::TextHAlign::LEFT, 0, quads);
    ASSERT_EQ(quads.size(), 1u);
    // V lies at x 8..13 and y 0..8 on the 64 x 32 page: 8 / 64 = 0.125, 13 / 64 = 0.203125 and 8 /
    // 32 = 0.25. Its bottom is at 10 - 2 - 8 = 0.
    EXPECT_EQ(text(quads[0]),
              "0,0 @ 0.125,0.25 | 5,0 @ 0.203125,0.25 | 0,8 @ 0.125,0 | 5,8 @ 0.203125,0");
}

}  // namespace
