/*
 * Checks the two mappings of a viewport: from window points to design units, and from a design
 * rectangle to drawable pixels. The first uses the window size and the second the drawable size,
 * which differ on high-DPI screens, so mixing them up would show in those cases.
 */
#include "platform/gl/Viewport.h"

#include <gtest/gtest.h>

namespace {

using platform::Viewport;

// The design size is left at its default, which the expected values below take to be 720 x 1280.
Viewport viewport(int windowW, int windowH, int drawableW, int drawableH) {
    Viewport v;
    v.windowWidth = windowW;
    v.windowHeight = windowH;
    v.drawableWidth = drawableW;
    v.drawableHeight = drawableH;
    return v;
}

TEST(Viewport, WindowPointsMapToDesignUnitsWithYUp) {
    struct Case {
        const char* what;
        Viewport v;
        float x, y;
        float designX, designY;
    };
    // x and y scale separately, and y is turned over. In the wide window x is 640 * 720 / 1280 =
    // 360 and y is 1280 - 180 * 1280 / 720 = 960. Outside the window, -36 * 2 = -72 and 1280 - 704
    // * 2 = -128.
    const Case cases[] = {
        {"top-left corner", viewport(387, 774, 387, 774), 0, 0, 0, 1280},
        {"bottom-right corner", viewport(387, 774, 387, 774), 387, 774, 720, 0},
        {"centre", viewport(387, 774, 387, 774), 193.5f, 387, 360, 640},
        // A wide window stretches x and y by different factors.
        {"wide window", viewport(1280, 720, 1280, 720), 640, 180, 360, 960},
        // High-DPI: input stays in points even though the drawable is larger.
        {"high-DPI", viewport(387, 774, 774, 1548), 387, 0, 720, 1280},
        {"outside is not clamped", viewport(360, 640, 360, 640), -36, 704, -72, -128},
    };
    for (const Case& c : cases) {
        engine::Vec2 p = c.v.windowToDesign(c.x, c.y);
        EXPECT_NEAR(p.x, c.designX, 1e-3) << c.what;
        EXPECT_NEAR(p.y, c.designY, 1e-3) << c.what;
    }
}

// A window can report no size at all, and an infinite or NaN position would spread into whatever
// uses the point.
TEST(Viewport, ZeroSizedWindowDoesNotDivideByZero) {
    engine::Vec2 p = viewport(0, 0, 0, 0).windowToDesign(0, 0);
    EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_TRUE(std::isfinite(p.y));
}

TEST(Viewport, DesignRectangleBecomesTheSmallestCoveringPixelRectangle) {
    struct Case {
        const char* what;
        Viewport v;
        engine::Rect r;
        int x, y, w, h;
    };
    // The low edges round down and the high edges round up. At half size x 11..112 becomes
    // 5.5..56, so it starts at 5 and is 51 wide. y still counts from the bottom, as GL's scissor
    // rectangle does.
    const Case cases[] = {
        {"identity", viewport(720, 1280, 720, 1280), {10, 20, 100, 200}, 10, 20, 100, 200},
        {"half size, exact", viewport(360, 640, 360, 640), {10, 20, 100, 200}, 5, 10, 50, 100},
        {"half size, odd edges widen outwards",
         viewport(360, 640, 360, 640),
         {11, 21, 101, 201},
         5,
         10,
         51,
         101},
        {"high-DPI uses drawable pixels",
         viewport(360, 640, 720, 1280),
         {10, 20, 100, 200},
         10,
         20,
         100,
         200},
        {"empty stays empty", viewport(720, 1280, 720, 1280), {50, 50, 0, 0}, 50, 50, 0, 0},
        {"negative size gives nothing",
         viewport(720, 1280, 720, 1280),
         {50, 50, -10, -10},
         50,
         50,
         0,
         0},
    };
    for (const Case& c : cases) {
        // No case expects -1, so an output left unwritten fails.
        int x = -1, y = -1, w = -1, h = -1;
        c.v.designRectToDrawable(c.r, x, y, w, h);
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
        EXPECT_EQ(w, c.w) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
    }
}

}  // namespace
