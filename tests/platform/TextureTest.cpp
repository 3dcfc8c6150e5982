/*
 * Checks the way of a picture from file to texture: reading and writing PNG, comparing images,
 * premultiplying alpha and caching textures by name. The first tests work on plain memory and
 * files, and those on TextureCacheTest need a GL context. Pictures are made in code and written to
 * a temporary folder, which the caches under test then read through a lookup function. Messages
 * are captured because a load that fails returns null and explains itself only in the log.
 */
#include "platform/gl/Texture.h"

#include <fstream>

#include <gtest/gtest.h>

#include "GlTest.h"
#include "PlatformTestSupport.h"
#include "engine/Log.h"
#include "platform/desktop/ImageFile.h"

namespace {

using platform::RgbaImage;

// Green and blue carry the pixel's column and row, so swapped axes or rows show up in a
// comparison. Half the pixels have alpha 64 with colours that can exceed it, which would not
// survive being premultiplied on the way. The bytes wrap beyond column 12 or row 8.
RgbaImage checker(int w, int h) {
    RgbaImage image{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool on = (x + y) % 2 == 0;
            image.pixels.insert(image.pixels.end(),
                                {std::uint8_t(on ? 255 : 10), std::uint8_t(x * 20),
                                 std::uint8_t(y * 30), std::uint8_t(on ? 255 : 64)});
        }
    return image;
}

TEST(Premultiply, ColourScalesWithAlpha) {
    struct Case {
        std::uint8_t in[4];
        std::uint8_t out[4];
    };
    // Colour becomes colour * alpha / 255, rounded, with alpha itself unchanged: 128 * 128 / 255
    // is 64.25 and gives 64. Zero alpha clears the colour.
    const Case cases[] = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}},
        {{255, 128, 0, 128}, {128, 64, 0, 128}},
        {{200, 100, 50, 0}, {0, 0, 0, 0}},
        {{255, 255, 255, 1}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        std::uint8_t px[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        platform::premultiplyAlpha(px, 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(px[i], c.out[i]) << "channel " << i;
    }
}

TEST(ImageFile, PngRoundTripIsExact) {
    platformtest::TempFolder folder;
    RgbaImage image = checker(7, 5);
    std::string error;
    ASSERT_TRUE(platform::writePng(folder.file("c.png"), image, error)) << error;
    RgbaImage back;
    ASSERT_TRUE(platform::readPng(folder.file("c.png"), back, error)) << error;
    // With a tolerance of 0, a difference of 1 in any channel would count.
    platform::ImageDifference d = platform::compareImages(image, back, 0);
    EXPECT_TRUE(d.sameSize);
    EXPECT_EQ(d.pixelsOver, 0u);
}

TEST(ImageFile, WritingRefusesBadImagesAndBadPaths) {
    std::string error;
    EXPECT_FALSE(platform::writePng("/tmp/x.png", RgbaImage{}, error));
    // A 4 x 4 image needs 4 * 4 * 4 = 64 bytes. Writing it from 10 would read past the end of the
    // buffer, so it must be refused.
    RgbaImage inconsistent{4, 4, std::vector<std::uint8_t>(10)};
    EXPECT_FALSE(platform::writePng("/tmp/x.png", inconsistent, error));
    EXPECT_FALSE(platform::writePng("/nonexistent-folder/x.png", checker(2, 2), error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos) << error;
}

TEST(ImageFile, ComparisonCountsPixelsOverTheTolerance) {
    RgbaImage a = checker(4, 4), b = a;
    // A byte's index is (y * width + x) * 4 + channel.
    b.pixels[(1 * 4 + 2) * 4 + 1] += 3;  // pixel (2, 1), green +3
    b.pixels[(3 * 4 + 0) * 4 + 2] += 9;  // pixel (0, 3), blue +9
    struct Case {
        int tolerance;
        size_t over;
        int firstX, firstY;
    };
    // A pixel counts only when its difference is greater than the tolerance, so +3 no longer
    // counts at 3. The first pixel is found row by row, (2, 1) before (0, 3), and is -1, -1 when
    // none counts. The largest difference is reported whatever the tolerance.
    for (Case c : {Case{0, 2, 2, 1}, Case{3, 1, 0, 3}, Case{9, 0, -1, -1}}) {
        platform::ImageDifference d = platform::compareImages(a, b, c.tolerance);
        EXPECT_EQ(d.pixelsOver, c.over) << c.tolerance;
        EXPECT_EQ(d.firstX, c.firstX) << c.tolerance;
        EXPECT_EQ(d.firstY, c.firstY) << c.tolerance;
        EXPECT_EQ(d.maxChannelDelta, 9);
    }
    EXPECT_FALSE(platform::compareImages(a, checker(4, 3), 255).sameSize);
}

class TextureCacheTest : public platformtest::GlTest {};

TEST_F(TextureCacheTest, LoadsOncePerNameAndReportsMissingOnce) {
    platformtest::TempFolder folder;
    std::string error;
    ASSERT_TRUE(platform::writePng(folder.file("good.png"), checker(3, 2), error)) << error;
    std::ofstream(folder.file("broken.png")) << "not a png";
    std::string root = folder.path();
    // An empty path means the name was not found. The broken file does exist, so it gets past this
    // lookup and fails in decoding instead. The folder path and the name are joined without a
    // separator, so the path has to end in one.
    platform::TextureCache cache([root](std::string_view name) {
        std::string path = root + std::string(name);
        return std::filesystem::exists(path) ? path : std::string();
    });
    engine::LogCapture log;
    const platform::Texture* good = cache.get("good.png");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->width, 3);
    EXPECT_EQ(good->height, 2);
    EXPECT_EQ(cache.get("good.png"), good);
    EXPECT_EQ(cache.get("missing.png"), nullptr);
    EXPECT_EQ(cache.get("missing.png"), nullptr);
    EXPECT_EQ(cache.get("broken.png"), nullptr);
    EXPECT_EQ(cache.get(""), nullptr);
    // Two requests for the missing picture may leave only one message, so the failure has to be
    // remembered as well as the success.
    EXPECT_EQ(log.text().find("missing.png"), log.text().rfind("missing.png")) << log.text();
    EXPECT_TRUE(log.contains("\"missing.png\" is missing")) << log.text();
    EXPECT_TRUE(log.contains("\"broken.png\"")) << log.text();
    cache.clear();
}

TEST_F(TextureCacheTest, TexturesOfOneRunNeverShareASerial) {
    // GL may hand out a deleted texture's id again, so the id cannot tell the old texture from the
    // new one; the serial must.
    std::uint64_t a = textures.white()->serial;
    textures.clear();
    std::uint64_t b = textures.white()->serial;
    EXPECT_NE(a, b) << "a texture made again must not batch with the old one";
}

TEST_F(TextureCacheTest, AnImageLargerThanTheGpuTakesIsRefusedByName) {
    platformtest::TempFolder folder;
    int max = textures.maxTextureSize();
    ASSERT_GE(max, 64);
    // One pixel over the limit in width and a single row high keeps the picture small while still
    // being too large. The cast makes the byte count a size_t multiplication.
    RgbaImage wide{max + 1, 1, std::vector<std::uint8_t>(static_cast<size_t>(max + 1) * 4, 200)};
    std::string error;
    ASSERT_TRUE(platform::writePng(folder.file("wide.png"), wide, error)) << error;
    std::string root = folder.path();
    platform::TextureCache cache(
        [root](std::string_view name) { return root + std::string(name); });
    engine::LogCapture log;
    EXPECT_EQ(cache.get("wide.png"), nullptr);
    EXPECT_TRUE(log.contains("\"wide.png\" is " + std::to_string(max + 1) + "x1")) << log.text();
}

}  // namespace
