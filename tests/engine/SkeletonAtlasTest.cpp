/*
 * Checks how the text of a picture atlas becomes sprite frames, and how a bad text is refused. The
 * parser gets the text, the atlas's path and a string for the reason; it returns an atlas to look
 * regions up in, or null with the reason filled in. One good atlas covers trimmed, turned and
 * repeated regions on two pages, and a table of bad ones aims each at one message.
 */
#include "engine/SkeletonAtlas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Rect;
using engine::Size;
using engine::SkeletonAtlas;
using engine::Vec2;

// A blank line ends a page, so the line after it names a new picture. The second page gives no
// size, and its "eye" repeats a name from the first.
const char* const kAtlas =
    "\n"
    "hero.png\n"
    "size: 64, 32\n"
    "format: RGBA8888\n"
    "filter: Linear,Linear\n"
    "repeat: none\n"
    "body\n"
    "  rotate: false\n"
    "  xy: 2, 4\n"
    "  size: 10, 12\n"
    "  orig: 10, 12\n"
    "  offset: 0, 0\n"
    "  index: -1\n"
    "arm\n"
    "  rotate: true\n"
    "  xy: 20, 0\n"
    "  size: 16, 8\n"
    "  orig: 20, 10\n"
    "  offset: 1, 2\n"
    "  index: -1\n"
    "eye\n"
    "  xy: 40, 0\n"
    "  size: 4, 4\n"
    "\n"
    "extra.png\n"
    "eye\n"
    "  xy: 0, 0\n"
    "  size: 6, 6\n";

TEST(SkeletonAtlas, ReadsRegionsIntoFramesOnTheirPages) {
    std::string problem;
    auto atlas = SkeletonAtlas::parse(kAtlas, "animation/hero.atlas", problem);
    ASSERT_NE(atlas, nullptr) << problem;
    ASSERT_EQ(atlas->pages().size(), 2u);
    // The text names a bare file; the folder comes from the path given to parse.
    EXPECT_EQ(atlas->pages()[0], "animation/hero.png");
    EXPECT_EQ(atlas->pages()[1], "animation/extra.png");
    // Both regions called "eye" are kept and counted, though a lookup by name reaches the first.
    EXPECT_EQ(atlas->regions().size(), 4u);

    struct Case {
        const char* name;
        const char* page;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    // `offset` runs from the centre of the untrimmed box to the centre of the picture. For "body"
    // both lie at (5, 6), hence (0, 0).
    const Case cases[] = {
        {"body", "animation/hero.png", Rect(2, 4, 10, 12), false, Vec2(0, 0), Size(10, 12)},
        // Lying on its side: 16 x 8 upright takes 8 x 16 of the page; the
        // trim of 1, 2 from the lower-left of a 20 x 10 box puts its centre
        // at (9, 6), off the box's centre (10, 5) by (-1, 1).
        {"arm", "animation/hero.png", Rect(20, 0, 8, 16), true, Vec2(-1, 1), Size(20, 10)},
        // Without orig the picture is its whole box; of two regions of one
        // name the first is found.
        {"eye", "animation/hero.png", Rect(40, 0, 4, 4), false, Vec2(0, 0), Size(4, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SpriteFramePtr frame = atlas->findRegion(c.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->textureFile, c.page);
        EXPECT_EQ(frame->rect, c.rect)
            << "got " << frame->rect.origin.x << "," << frame->rect.origin.y << " "
            << frame->rect.size.width << "x" << frame->rect.size.height;
        EXPECT_EQ(frame->rotated, c.rotated);
        EXPECT_EQ(frame->offset, c.offset) << "got " << frame->offset.x << "," << frame->offset.y;
        EXPECT_EQ(frame->originalSize, c.original);
    }
    EXPECT_EQ(atlas->findRegion("leg"), nullptr);
}

TEST(SkeletonAtlas, RefusesBadAtlasesNamingTheLine) {
    std::string tooMany = "p.png\n";
    // Runs up to and including the limit, so it writes 4097 good regions against 4096.
    for (int i = 0; i <= SkeletonAtlas::kMaxRegions; ++i)
        tooMany += "r" + std::to_string(i) + "\n  xy: 0, 0\n  size: 1, 1\n";
    struct Case {
        std::string text;
        const char* message;
    };
    // Lines count from 1. A bad property is reported at its own line, a fault of the whole region
    // at the line with its name. In the first case with a page size, 4 + 5 = 9 passes the width of
    // 8; turned, the same 5 counts upwards and passes the height. In the orig case a picture 4
    // wide moved by 1 needs 5, and the box has 4.
    const Case cases[] = {
        {"", "a.atlas: no page"},
        {"p.png\n  xy: 1, 1\n", "a.atlas:2: a property before any region"},
        {"p.png\nsize: 8, 8\nr\n  xy: 4, 4\n  size: 5, 2\n",
         "a.atlas:3: region \"r\": reaches outside its 8 x 8 page"},
        // Turned on its side it is 2 wide and 5 high: no longer fits.
        {"p.png\nsize: 8, 8\nr\n  rotate: true\n  xy: 0, 4\n  size: 5, 2\n",
         "a.atlas:3: region \"r\": reaches outside its 8 x 8 page"},
        {"p.png\nr\n  xy: 1, x\n  size: 2, 2\n",
         "a.atlas:3: xy: \"1, x\" is not 2 whole numbers from 0 to 16384"},
        {"p.png\nr\n  xy: 1, 2, 3\n  size: 2, 2\n", "a.atlas:3: xy: \"1, 2, 3\" is not 2"},
        {"p.png\nr\n  xy: 1, 99999999999\n", "a.atlas:3: xy:"},
        {"p.png\nr\n  size: 0, 2\n", "a.atlas:3: size: \"0, 2\" is not 2 whole numbers from 1"},
        {"p.png\nr\n  rotate: sideways\n", "a.atlas:3: rotate: \"sideways\" is not true or false"},
        {"p.png\nr\n  size: 2, 2\n", "a.atlas:2: region \"r\": needs both xy and size"},
        {"p.png\nr\n  xy: 0, 0\n  size: 4, 4\n  orig: 4, 4\n  offset: 1, 0\n",
         "a.atlas:2: region \"r\": its picture and offset do not fit in its orig size"},
        {"../../secret.png\nr\n  xy: 0, 0\n  size: 1, 1\n",
         "a.atlas:1: page \"../../secret.png\" is not a file beside the atlas"},
        {tooMany, "more than 4096 regions"},
    };
    for (const Case& c : cases) {
        std::string problem;
        auto atlas = SkeletonAtlas::parse(c.text, "a.atlas", problem);
        EXPECT_EQ(atlas, nullptr) << c.text.substr(0, 80);
        EXPECT_NE(problem.find(c.message), std::string::npos)
            << "expected \"" << c.message << "\"\n     got \"" << problem << "\"";
    }
}

TEST(SkeletonAtlas, ReadsWindowsLineEndsAndMissingFiles) {
    std::string problem;
    // Were the carriage returns kept, the region's name would end in one and the lookup of "r"
    // below would miss.
    auto atlas =
        SkeletonAtlas::parse("p.png\r\nr\r\n  xy: 1, 2\r\n  size: 3, 4\r\n", "a.atlas", problem);
    ASSERT_NE(atlas, nullptr) << problem;
    EXPECT_EQ(atlas->findRegion("r")->rect, Rect(1, 2, 3, 4));

    // A missing file is reported without a line number, as there is no text to count in.
    EXPECT_EQ(SkeletonAtlas::load("animation/none.atlas", problem), nullptr);
    EXPECT_EQ(problem, "animation/none.atlas: cannot be read");
}

}  // namespace
