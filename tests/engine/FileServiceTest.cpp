/*
 * Checks how the service finds files by name, what it remembers between lookups, how it reads and
 * writes whole files and which ones it refuses. Each test starts from a new shared instance whose
 * search paths are the data folders a and b. Tests that need files to appear or change make them
 * in a TempFolder and point the search paths there or pass full paths. Since the instance is
 * shared, it is reset before and after each test, so that paths and remembered names do not pass
 * from one test to the next.
 */
#include "engine/FileService.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/Log.h"

namespace {

using engine::FileService;

// Ends with a slash, so folder names are appended directly, here and in the expected full paths.
const std::string kData = std::string(SUGARLOOM_TEST_DATA_DIR) + "/engine/files/";

class FileServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, so that the pointer fetched next belongs to the instance the test
        // works on.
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

    // True puts the folder in front, even though b is already in the list: both.txt exists in both
    // folders, so its text changes from a's to b's.
    files->addSearchPath(kData + "b", true);
    EXPECT_EQ(files->getStringFromFile("both.txt"), "from b\n");
}

TEST_F(FileServiceTest, AFoundNameIsLookedUpAgainWhenTheSearchPathsChange) {
    enginetest::TempFolder temp;
    std::filesystem::create_directories(temp.file("first"));
    std::filesystem::create_directories(temp.file("second"));
    // The unnamed stream is destroyed at the end of the statement, which closes the file, so its
    // text is on disk before the lookup.
    std::ofstream(temp.file("second/x.txt")) << "second";
    files->setSearchPaths({temp.file("first"), temp.file("second")});
    EXPECT_EQ(files->fullPathForFilename("x.txt"), temp.file("second") + "/x.txt");
    // A copy that appears in the first folder is not seen while the paths
    // stay the same: the remembered path still answers.
    std::ofstream(temp.file("first/x.txt")) << "first";
    EXPECT_EQ(files->fullPathForFilename("x.txt"), temp.file("second") + "/x.txt");
    files->setSearchPaths({temp.file("first"), temp.file("second")});
    EXPECT_EQ(files->fullPathForFilename("x.txt"), temp.file("second") + "/x.txt")
        << "the same list again is no change";
    // Each way of changing the paths looks again.
    files->setSearchPaths({temp.file("first")});
    // first/x.txt has been there since before the last two lookups; only now that the list differs
    // does the answer move to it.
    EXPECT_EQ(files->fullPathForFilename("x.txt"), temp.file("first") + "/x.txt");
    files->addSearchPath(temp.file("second"), true);
    EXPECT_EQ(files->fullPathForFilename("x.txt"), temp.file("second") + "/x.txt");
    // A miss is not remembered: a file that appears later is found.
    EXPECT_FALSE(files->isFileExist("late.txt"));
    std::ofstream(temp.file("second/late.txt")) << "late";
    EXPECT_TRUE(files->isFileExist("late.txt"));
}

TEST_F(FileServiceTest, MissingEmptyAndRefusedNames) {
    struct Case {
        const char* name;
        bool exists;
    };
    // From either search path, ../a/both.txt would lead to a file that exists, so false here means
    // the name itself is refused and not merely missing.
    const Case cases[] = {
        {"missing.txt", false},   {"empty.txt", true},      {"", false},
        {"../a/both.txt", false}, {"x/../both.txt", false}, {"a", false},  // a folder is no file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed read must leave the caller's string alone, while reading the empty file
        // succeeds and must clear it; the marker text tells the two apart.
        std::string text = "untouched";
        EXPECT_EQ(files->isFileExist(c.name), c.exists);
        EXPECT_EQ(files->readText(c.name, text), c.exists);
        EXPECT_EQ(text, c.exists ? "" : "untouched");
    }
    // With the parent as search path, a name may go down into a folder, though the folder's own
    // name still does not count as a file.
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
    // Neither save nor deeper exists yet, so both levels have to be created; the slash added to
    // the path lets callers append a file name directly.
    files->setWritablePath(folder);
    EXPECT_EQ(files->getWritablePath(), folder + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    std::string target = files->getWritablePath() + "note.txt";
    ASSERT_TRUE(files->writeStringToFile("first", target));
    // The length is given because the text holds a zero byte: six letters, the zero and the x make
    // 8. Without it the string would end at "second".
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
    // Unlike setWritablePath, a write does not create missing folders; it returns false and logs
    // the target's path.
    EXPECT_FALSE(files->writeStringToFile("x", temp.file("no/such/folder/file.txt")));
    EXPECT_TRUE(capture.contains("no/such/folder/file.txt")) << capture.text();
}

TEST_F(FileServiceTest, ResetGivesAFreshInstance) {
    FileService::resetInstance();
    EXPECT_TRUE(FileService::getInstance()->getSearchPaths().empty());
    EXPECT_TRUE(FileService::getInstance()->getWritablePath().empty());
}

// Nothing from outside may stall the game or eat its memory: a device that
// never ends, a FIFO nobody writes to, a folder where a file should be and a
// file past the cap of its kind are all refused before they are read, with
// one warning that names the file and why.
TEST_F(FileServiceTest, WhatIsNotARegularFileOrIsTooLargeIsRefusedWithTheReason) {
    enginetest::TempFolder temp;
    files->setSearchPaths({temp.path()});
    // A plain open of a FIFO for reading waits for a writer, so a check made only after such an
    // open would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(temp.file("fifo.txt").c_str(), 0600), 0);
    std::filesystem::create_directories(temp.file("folder.csb"));
    // Writes one byte and then stretches the file to the wanted size, which fills it with zeros;
    // the size is what counts here, so no large content has to be written.
    auto sparse = [&](const char* name, std::uintmax_t size) {
        std::ofstream(temp.file(name)).put('x');
        std::filesystem::resize_file(temp.file(name), size);
    };
    sparse("huge.txt", 100u * 1024 * 1024);
    // One byte past 1 MiB, 1048577, is refused, while the next file of exactly 1048576 bytes is
    // read: the cap itself is still allowed.
    sparse("big_strings.txt", 1024 * 1024 + 1);
    sparse("exactly_the_cap.txt", 1024 * 1024);
    struct Case {
        std::string name;
        engine::FileKind kind;
        std::string warning;  // empty: read
    };
    // huge.txt appears twice because the cap depends on the kind asked for, not on the name: its
    // 104857600 bytes are measured against 8 MiB as a level file and 64 MiB as any file.
    const Case cases[] = {
        {"/dev/zero", engine::FileKind::ANY, "file \"/dev/zero\": not a regular file; refused"},
        {"fifo.txt", engine::FileKind::STRINGS,
         "file \"" + temp.file("fifo.txt") + "\": not a regular file; refused"},
        {"folder.csb", engine::FileKind::SCENE,
         "file \"" + temp.file("folder.csb") + "\": not a regular file; refused"},
        {"huge.txt", engine::FileKind::LEVELS,
         "file \"" + temp.file("huge.txt") +
             "\": 104857600 bytes, past the cap of 8 MiB for a level file; refused"},
        {"huge.txt", engine::FileKind::ANY,
         "file \"" + temp.file("huge.txt") +
             "\": 104857600 bytes, past the cap of 64 MiB for a file; refused"},
        {"big_strings.txt", engine::FileKind::STRINGS,
         "file \"" + temp.file("big_strings.txt") +
             "\": 1048577 bytes, past the cap of 1 MiB for a string table; refused"},
        {"exactly_the_cap.txt", engine::FileKind::STRINGS, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case lets the whole log be compared, so a second warning or a
        // stray line fails the test too.
        engine::LogCapture capture;
        std::string text = "before";
        const bool read = files->readText(c.name, text, c.kind);
        if (c.warning.empty()) {
            EXPECT_TRUE(read) << capture.text();
            EXPECT_EQ(text.size(), 1024u * 1024);
            EXPECT_EQ(capture.text(), "");
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ(text, "before");
            EXPECT_EQ(capture.text(), "WARNING: " + c.warning + "\n");
        }
    }
}

}  // namespace
