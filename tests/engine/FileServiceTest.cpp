#include "engine/FileService.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/Log.h"

namespace {

using engine::FileService;

const std::string kData = std::string(SUGARLOOM_TEST_DATA_DIR) + "/engine/files/";

class FileServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileService::resetInstance();
        files = FileService::getInstance();
        files->setSearchPaths({kData + "a", kData + "b"});
    }
    void TearDown() override { FileService::resetInstance(); }

    FileService* files = nullptr;
};

TEST_F(FileServiceTest, FirstSearchPathThatHoldsTheFileWins) {
    EXPECT_EQ(files->getStringFromFile("both.txt"), "from a\n");
    EXPECT_EQ(files->getStringFromFile("only_b.txt"), "only b");
    EXPECT_EQ(files->fullPathForFilename("only_b.txt"), kData + "b/only_b.txt");

    files->addSearchPath(kData + "b", true);
    EXPECT_EQ(files->getStringFromFile("both.txt"), "from b\n");
}

TEST_F(FileServiceTest, MissingEmptyAndRefusedNames) {
    struct Case {
        const char* name;
        bool exists;
    };
    const Case cases[] = {
        {"missing.txt", false},   {"empty.txt", true},      {"", false},
        {"../a/both.txt", false}, {"x/../both.txt", false}, {"a", false},  // a folder is no file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "untouched";
        EXPECT_EQ(files->isFileExist(c.name), c.exists);
        EXPECT_EQ(files->readText(c.name, text), c.exists);
        EXPECT_EQ(text, c.exists ? "" : "untouched");
    }
    files->setSearchPaths({kData});
    EXPECT_FALSE(files->isFileExist("a"));
    EXPECT_TRUE(files->isFileExist("a/both.txt"));
}

TEST_F(FileServiceTest, AbsoluteNamesAreUsedAsTheyStand) {
    std::string absolute = kData + "b/only_b.txt";
    EXPECT_EQ(files->fullPathForFilename(absolute), absolute);
    std::vector<std::uint8_t> bytes = files->getDataFromFile(absolute);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "only b");
}

TEST_F(FileServiceTest, WritablePathIsCreatedAndWritesReplaceWholeFiles) {
    enginetest::TempFolder temp;
    std::string folder = temp.file("save/deeper");
    files->setWritablePath(folder);
    EXPECT_EQ(files->getWritablePath(), folder + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    std::string target = files->getWritablePath() + "note.txt";
    ASSERT_TRUE(files->writeStringToFile("first", target));
    ASSERT_TRUE(files->writeStringToFile(std::string("second\0x", 8), target));
    EXPECT_EQ(files->getStringFromFile(target), std::string("second\0x", 8));
    // Only the file itself is left: no temporary beside it.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    engine::LogCapture capture;
    EXPECT_FALSE(files->writeStringToFile("x", temp.file("no/such/folder/file.txt")));
    EXPECT_TRUE(capture.contains("no/such/folder/file.txt")) << capture.text();
}

TEST_F(FileServiceTest, ResetGivesAFreshInstance) {
    FileService::resetInstance();
    EXPECT_TRUE(FileService::getInstance()->getSearchPaths().empty());
    EXPECT_TRUE(FileService::getInstance()->getWritablePath().empty());
}

}  // namespace
