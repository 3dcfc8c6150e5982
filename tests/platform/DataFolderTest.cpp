/*
 * Checks how the data folder is chosen and then created. The environment values are passed in as
 * arguments, so the choice is tested without touching the real environment, while creation works
 * on a temporary folder.
 */
#include "platform/desktop/DataFolder.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"

namespace {

TEST(DataFolder, OverrideThenXdgThenHome) {
    struct Case {
        const char* what;
        std::string override;
        // Null stands for a variable that is not set and an empty string for one set to nothing;
        // both fall through to the next source.
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // A folder that is found ends in exactly one slash. The override is used as given, without the
    // sugarloom part that the other sources get.
    const Case cases[] = {
        {"override wins", "/tmp/custom", "/xdg", "/home/p", "/tmp/custom/"},
        {"override keeps its slash", "/tmp/custom/", nullptr, nullptr, "/tmp/custom/"},
        {"relative override is the player's choice", "saves", "/xdg", "/home/p", "saves/"},
        {"XDG_DATA_HOME", "", "/xdg/data", "/home/p", "/xdg/data/sugarloom/"},
        {"XDG_DATA_HOME with slash", "", "/xdg/data/", "/home/p", "/xdg/data/sugarloom/"},
        {"relative XDG_DATA_HOME is ignored", "", "xdg", "/home/p",
         "/home/p/.local/share/sugarloom/"},
        {"empty XDG_DATA_HOME is ignored", "", "", "/home/p", "/home/p/.local/share/sugarloom/"},
        {"HOME", "", nullptr, "/home/p", "/home/p/.local/share/sugarloom/"},
        {"nothing known", "", nullptr, "", ""},
        {"nothing at all", "", nullptr, nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::resolveDataFolder(c.override, c.xdg, c.home), c.expected) << c.what;
}

TEST(DataFolder, CreatedWithItsParentsOnFirstRun) {
    platformtest::TempFolder temp;
    std::string path = temp.file("a/b/sugarloom/");
    std::string error;
    ASSERT_TRUE(platform::ensureFolder(path, error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // A second run finds it there.
    EXPECT_TRUE(platform::ensureFolder(path, error)) << error;
}

TEST(DataFolder, RefusedWhenUnknownOrAFileIsInTheWay) {
    platformtest::TempFolder temp;
    // The unnamed stream closes at the end of this statement, so the file is on disk before the
    // folder is tried.
    std::ofstream(temp.file("taken")) << "x";
    std::string error;
    EXPECT_FALSE(platform::ensureFolder("", error));
    EXPECT_NE(error.find("HOME"), std::string::npos) << error;
    // Without this, text left from the first refusal could take part in the second check.
    error.clear();
    EXPECT_FALSE(platform::ensureFolder(temp.file("taken"), error));
    EXPECT_NE(error.find(temp.file("taken")), std::string::npos) << error;
}

}  // namespace
