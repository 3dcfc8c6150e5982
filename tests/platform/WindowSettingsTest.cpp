/*
 * Checks how the window's size and fullscreen flag are parsed from text, saved and loaded. The
 * text is width, height and a 0 or 1 for fullscreen, separated by white space. Whatever fails to
 * parse or load must leave the defaults, 387 x 774 in a window, rather than a mix of old and new
 * values.
 */
#include "platform/desktop/WindowSettings.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "engine/Log.h"

namespace {

using platform::WindowSettings;

TEST(WindowSettings, ParsesOnlyWellFormedSizes) {
    struct Case {
        const char* text;
        bool ok;
        int width, height;
        bool fullscreen;
    };
    // Sizes from 90 to 16384 are accepted, both ends included, and 89 and 16385 fall just outside.
    // One bad field rejects the whole line, as do a missing field, extra text and a number too
    // large for an integer.
    const Case cases[] = {
        {"387 774 0", true, 387, 774, false},
        {"1080 1920 1\n", true, 1080, 1920, true},
        {"  400\t800  0  \n", true, 400, 800, false},
        {"90 90 0", true, 90, 90, false},
        {"16384 16384 0", true, 16384, 16384, false},
        // Everything below falls back to the defaults.
        {"", false, 387, 774, false},
        {"387 774", false, 387, 774, false},
        {"89 774 0", false, 387, 774, false},
        {"387 16385 0", false, 387, 774, false},
        {"387 774 2", false, 387, 774, false},
        {"-387 774 0", false, 387, 774, false},
        {"387 774 0 extra", false, 387, 774, false},
        {"99999999999999999999 774 0", false, 387, 774, false},
        {"wide tall no", false, 387, 774, false},
    };
    for (const Case& c : cases) {
        // No case expects a width of 1 or a height of 2, so a failed parse that left the old
        // values in place would be caught.
        WindowSettings s{1, 2, true};
        EXPECT_EQ(platform::parseWindowSettings(c.text, s), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(s.width, c.width) << '"' << c.text << '"';
        EXPECT_EQ(s.height, c.height) << '"' << c.text << '"';
        EXPECT_EQ(s.fullscreen, c.fullscreen) << '"' << c.text << '"';
    }
}

TEST(WindowSettings, SavedFileReadsBackAndLeavesNoTemporary) {
    platformtest::TempFolder folder;
    std::string path = folder.file("window.txt");
    ASSERT_TRUE(platform::saveWindowSettings(path, {500, 900, true}));
    WindowSettings s;
    ASSERT_TRUE(platform::loadWindowSettings(path, s));
    EXPECT_EQ(s.width, 500);
    EXPECT_EQ(s.height, 900);
    EXPECT_TRUE(s.fullscreen);
    // A leftover temporary beside the saved file would show here.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(WindowSettings, MissingFileIsQuietAndBadFileIsNamed) {
    platformtest::TempFolder folder;
    std::string path = folder.file("window.txt");
    WindowSettings s{1, 2, true};
    {
        // A missing file is normal on a first start, so it must return false without a message.
        // The block ends this capture before the next one begins.
        engine::LogCapture log;
        EXPECT_FALSE(platform::loadWindowSettings(path, s));
        EXPECT_EQ(log.text(), "");
    }
    EXPECT_EQ(s.width, 387);
    // The unnamed stream is closed at the end of the statement, so the text is in the file before
    // it is loaded.
    std::ofstream(path) << "garbage";
    engine::LogCapture log;
    EXPECT_FALSE(platform::loadWindowSettings(path, s));
    EXPECT_TRUE(log.contains(path)) << log.text();
    EXPECT_EQ(s.height, 774);
}

TEST(WindowSettings, UnwritableFolderReportsFailure) {
    engine::LogCapture log;
    // The folder does not exist, so the save fails without any permissions having to be set up.
    EXPECT_FALSE(platform::saveWindowSettings("/nonexistent-folder/window.txt", {}));
    EXPECT_TRUE(log.contains("/nonexistent-folder/window.txt")) << log.text();
}

}  // namespace
