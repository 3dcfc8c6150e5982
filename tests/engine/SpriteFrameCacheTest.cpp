/*
 * Checks the cache that turns atlas files and single pictures into sprite frames found by name.
 * Files are read through the file service, so the fixture points that service at the test data and
 * then starts a new cache. The tests follow a frame through its life: read from one of several
 * formats, checked against its page, replaced by a later atlas, and dropped with its atlas or once
 * nothing holds it. Refusals are checked by the messages they log.
 */
#include "engine/SpriteFrameCache.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "TempFolder.h"

#include "engine/FileService.h"
#include "engine/Log.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::SpriteFrameCache;
using engine::Vec2;

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileService::resetInstance();
        engine::FileService::getInstance()->setSearchPaths(
            {std::string(SUGARLOOM_TEST_DATA_DIR) + "/engine"});
        // The cache is shared by the whole process. A frame left by an earlier test could make a
        // lookup succeed without its file being read.
        SpriteFrameCache::resetInstance();
        cache = SpriteFrameCache::getInstance();
    }
    void TearDown() override {
        SpriteFrameCache::resetInstance();
        engine::FileService::resetInstance();
    }

    // Borrowed from the singleton, not owned. After resetInstance it has to be fetched again, as
    // the pointer still refers to the old cache.
    SpriteFrameCache* cache = nullptr;
};

TEST_F(SpriteFrameCacheTest, ReadsFramesOfEveryFormat) {
    struct Case {
        const char* atlas;
        const char* frame;
        const char* page;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    // `rect` is the area as it lies on the page, while `original` stays upright: "turned.png"
    // takes 8 x 16 there and belongs to a box of 20 x 10.
    const Case cases[] = {
        {"atlas/fmt2.plist", "plain.png", "atlas/page.png", Rect(2, 4, 10, 12), false, Vec2(0, 0),
         Size(10, 12)},
        // Rotated: the page area has width and height swapped.
        {"atlas/fmt2.plist", "turned.png", "atlas/page.png", Rect(20, 0, 8, 16), true,
         Vec2(-1.5f, 2), Size(20, 10)},
        {"atlas/fmt3.plist", "star.png", "atlas/page.png", Rect(30, 10, 7, 6), true, Vec2(1, -1),
         Size(8, 9)},
        {"atlas/fmt3.plist", "star_alias.png", "atlas/page.png", Rect(30, 10, 7, 6), true,
         Vec2(1, -1), Size(8, 9)},
        // Format 3 written with the format 2 keys.
        {"atlas/fmt3.plist", "mixed.png", "atlas/page.png", Rect(40, 0, 6, 5), true, Vec2(1, 0),
         Size(7, 6)},
        {"atlas/fmt3.plist", "plain.png", "atlas/page.png", Rect(0, 0, 4, 4), false, Vec2(0, 0),
         Size(4, 4)},
        // No page named: the atlas's own name with ".png"; negative sizes read as sizes.
        {"atlas/fmt0.plist", "old.png", "atlas/fmt0.png", Rect(5, 6, 7, 8), false,
         Vec2(0.5f, -0.5f), Size(9, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.atlas) + " " + c.frame);
        // Two of the atlases hold a "plain.png", so a cache kept between cases could answer with
        // the wrong one.
        SpriteFrameCache::resetInstance();
        cache = SpriteFrameCache::getInstance();
        engine::LogCapture capture;  // skipped frames warn; not checked here
        ASSERT_TRUE(cache->addSpriteFramesWithFile(c.atlas));
        engine::SpriteFramePtr frame = cache->findSpriteFrame(c.frame);
        ASSERT_TRUE(frame);
        // An alias shares the frame it names, under that frame's name.
        EXPECT_EQ(frame->name, std::string(c.frame) == "star_alias.png" ? "star.png" : c.frame);
        EXPECT_EQ(frame->textureFile, c.page);
        EXPECT_EQ(frame->rect, c.rect);
        EXPECT_EQ(frame->rotated, c.rotated);
        EXPECT_EQ(frame->offset, c.offset);
        EXPECT_EQ(frame->originalSize, c.original);
    }
}

TEST_F(SpriteFrameCacheTest, BadFramesAreSkippedAndNamed) {
    // One capture runs through the whole test, so order counts: the check that no "page image"
    // message was logged must come before fmt0 is loaded, which does log one.
    engine::LogCapture capture;
    // A bad frame costs itself and not the atlas, so loading still succeeds.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas/fmt2.plist"));
    EXPECT_TRUE(cache->findSpriteFrame("plain.png"));
    EXPECT_FALSE(cache->findSpriteFrame("broken.png"));
    EXPECT_FALSE(cache->findSpriteFrame("negative.png"));
    EXPECT_TRUE(capture.contains("atlas \"atlas/fmt2.plist\": frame \"broken.png\""))
        << capture.text();
    EXPECT_TRUE(capture.contains("frame \"negative.png\": negative")) << capture.text();
    EXPECT_FALSE(capture.contains("page image")) << capture.text();
    // A missing page picture is also just a warning, and the call returns true.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas/fmt0.plist"));
    EXPECT_TRUE(
        capture.contains("atlas \"atlas/fmt0.plist\": page image \"atlas/fmt0.png\" not found"))
        << capture.text();
    EXPECT_FALSE(cache->findSpriteFrame("nosize.png"));
    EXPECT_FALSE(cache->findSpriteFrame("nan.png"));
    EXPECT_TRUE(capture.contains("frame \"nan.png\": a number that is not finite"))
        << capture.text();
}

TEST_F(SpriteFrameCacheTest, UnreadableAtlasesAreRefusedWithTheirName) {
    struct Case {
        const char* atlas;
        const char* message;
    };
    // Each case gets one step further: no file, a file that is not XML, XML without frames, and a
    // format number the reader does not know.
    const Case cases[] = {
        {"atlas/missing.plist", "\"atlas/missing.plist\": file not found"},
        {"atlas/notxml.plist", "\"atlas/notxml.plist\": XML error"},
        {"atlas/noframes.plist", "\"atlas/noframes.plist\": no \"frames\" dictionary"},
        {"atlas/badformat.plist", "\"atlas/badformat.plist\": unknown format 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atlas);
        engine::LogCapture capture;
        EXPECT_FALSE(cache->addSpriteFramesWithFile(c.atlas));
        EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(c.atlas));
        EXPECT_TRUE(capture.contains(c.message)) << capture.text();
    }
}

TEST_F(SpriteFrameCacheTest, RemovingAnAtlasLeavesFramesALaterAtlasReplaced) {
    engine::LogCapture capture;
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas/fmt2.plist"));
    engine::SpriteFramePtr fromFirst = cache->findSpriteFrame("plain.png");
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas/fmt3.plist"));
    engine::SpriteFramePtr fromSecond = cache->findSpriteFrame("plain.png");
    // Both atlases have a "plain.png", and the later load takes over the name with a frame of its
    // own.
    ASSERT_NE(fromFirst, fromSecond);
    // Loading again does nothing: the second atlas's frame stays.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas/fmt2.plist"));
    EXPECT_EQ(cache->findSpriteFrame("plain.png"), fromSecond);

    // Removal goes by which atlas a name belongs to now: "turned.png" is still the first atlas's
    // and goes, "plain.png" has passed to the second and stays.
    cache->removeSpriteFramesFromFile("atlas/fmt2.plist");
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("atlas/fmt2.plist"));
    EXPECT_FALSE(cache->findSpriteFrame("turned.png"));
    EXPECT_EQ(cache->findSpriteFrame("plain.png"), fromSecond);
    // A frame handed out stays valid after its atlas is gone.
    EXPECT_EQ(fromFirst->rect, Rect(2, 4, 10, 12));

    cache->removeSpriteFramesFromFile("atlas/fmt3.plist");
    // The first atlas's "plain.png" does not come back, and the alias goes along with the frame it
    // names.
    EXPECT_FALSE(cache->findSpriteFrame("plain.png"));
    EXPECT_FALSE(cache->findSpriteFrame("star_alias.png"));
}

TEST_F(SpriteFrameCacheTest, LookupMissesWarnOnlyFromTheLoudForm) {
    engine::LogCapture capture;
    EXPECT_FALSE(cache->findSpriteFrame("nothing.png"));
    // The quiet lookup must leave the log empty, so this check comes before the call that warns.
    EXPECT_TRUE(capture.text().empty());
    EXPECT_FALSE(cache->getSpriteFrameByName("nothing.png"));
    EXPECT_TRUE(capture.contains("sprite frame \"nothing.png\" not found")) << capture.text();
}

TEST_F(SpriteFrameCacheTest, ImageFramesComeFromThePngHeader) {
    engine::SpriteFramePtr frame = cache->getImageFrame("atlas/small.png");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->textureFile, "atlas/small.png");
    EXPECT_EQ(frame->rect, Rect(0, 0, 3, 5));
    EXPECT_EQ(frame->originalSize, Size(3, 5));
    // The same pointer comes back, not just an equal frame, and the path serves as the frame's
    // name in an ordinary lookup.
    EXPECT_EQ(cache->getImageFrame("atlas/small.png"), frame);
    EXPECT_EQ(cache->findSpriteFrame("atlas/small.png"), frame);

    engine::LogCapture capture;
    EXPECT_FALSE(cache->getImageFrame("atlas/not_png.png"));
    EXPECT_FALSE(cache->getImageFrame("atlas/none.png"));
    EXPECT_TRUE(capture.contains("\"atlas/not_png.png\": not a PNG")) << capture.text();
    EXPECT_TRUE(capture.contains("\"atlas/none.png\": file not found")) << capture.text();
}

// A frame past the edge of its page would be drawn blank (or from whatever
// lies beyond): it is skipped with a warning naming the atlas and the frame.
TEST_F(SpriteFrameCacheTest, FramesOutsideTheirPageAreSkippedWithTheAtlasAndTheFrame) {
    enginetest::TempFolder temp;
    engine::FileService::getInstance()->addSearchPath(temp.path(), true);
    std::filesystem::copy_file(std::string(SUGARLOOM_TEST_DATA_DIR) + "/engine/atlas/page.png",
                               temp.file("edge.png"));  // 64 x 32
    // Builds one frame entry. The size in `rect` is that of the upright picture even for a rotated
    // frame, so width and height change places on the page.
    auto frame = [](const char* name, const char* rect, bool rotated = false) {
        return std::string("<key>") + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>") +
               "<key>sourceSize</key><string>{4,4}</string></dict>";
    };
    // On the 64 x 32 page "turned.png" ends at 60 + 4 = 64 and 0 + 32 = 32, a fit with nothing to
    // spare. "lying.png" ends at 40 + 32 = 72 and "low.png" at 30 + 4 = 34. For "wide.png", 1 +
    // 2147483647 is more than a signed 32-bit integer holds, so the check must not rest on a sum
    // in that type.
    std::ofstream(temp.file("edge.plist"))
        << "<plist><dict><key>frames</key><dict>" << frame("whole.png", "{{0,0},{64,32}}")
        << frame("turned.png", "{{60,0},{32,4}}", true)  // 4 x 32 on the page
        << frame("wide.png", "{{1,1},{2147483647,4}}") << frame("low.png", "{{0,30},{4,4}}")
        << frame("lying.png", "{{40,0},{4,32}}", true)  // 32 x 4 on the page: past 64
        << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>edge.png</string></dict></dict></plist>";
    engine::LogCapture capture;
    ASSERT_TRUE(cache->addSpriteFramesWithFile("edge.plist"));
    EXPECT_TRUE(cache->findSpriteFrame("whole.png"));
    EXPECT_TRUE(cache->findSpriteFrame("turned.png"));
    for (const char* name : {"wide.png", "low.png", "lying.png"}) {
        EXPECT_FALSE(cache->findSpriteFrame(name)) << name;
        EXPECT_TRUE(capture.contains(std::string("atlas \"edge.plist\": frame \"") + name + "\""))
            << capture.text();
    }
    EXPECT_TRUE(
        capture.contains("frame \"low.png\" (0,30 4x4) lies outside its 64x32 page "
                         "\"edge.png\"; frame skipped"))
        << capture.text();
}

}  // namespace

namespace {

TEST_F(SpriteFrameCacheTest, DroppingUnusedFramesKeepsAtlasesAndPicturesInUse) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas/fmt2.plist"));
    // Keeping this pointer is what makes the picture count as in use.
    engine::SpriteFramePtr shown = cache->getImageFrame("atlas/small.png");
    ASSERT_TRUE(shown);
    // The returned pointer is a temporary, gone at the end of the statement, which leaves the
    // cache as the one holder.
    ASSERT_TRUE(cache->getImageFrame("atlas/page.png"));  // nothing holds it

    // Just the unused picture is counted. The atlas's frames are held by nobody here either, but
    // they stay while their atlas is loaded.
    EXPECT_EQ(cache->removeUnusedSpriteFrames(), 1);
    EXPECT_FALSE(cache->findSpriteFrame("atlas/page.png")) << "an unused picture stayed";
    EXPECT_EQ(cache->findSpriteFrame("atlas/small.png"), shown) << "a picture on screen went";
    EXPECT_TRUE(cache->findSpriteFrame("plain.png")) << "an atlas frame went";
    // With the last outside pointer gone the small picture is unused too, so the next call drops
    // one frame and the one after finds none.
    shown.reset();
    EXPECT_EQ(cache->removeUnusedSpriteFrames(), 1);
    EXPECT_EQ(cache->removeUnusedSpriteFrames(), 0);
    EXPECT_TRUE(cache->findSpriteFrame("plain.png"));
}

}  // namespace
