// The file logger: its line format, the cut of an over-long line, and the
// file emptied at each start and by ClearLog.
#include "app/Debugger.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include "app/GameApplication.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileService.h"
#include "meta/SoundManager.h"

namespace {

// Binary mode keeps the "\r\n" line ends as they are on disk, which the comparisons below depend
// on. A file that cannot be opened reads as an empty string, so an empty result alone does not
// prove that the file exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DebuggerTest : public ::testing::Test {
protected:
    // The logger is a single shared instance, so one left from before is destroyed first; the next
    // getInstance then starts with this test's folder.
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        Debugger::destroyInstance();
        Debugger::setFolder(temp.path());
    }
    // Runs before the temp member is destroyed, so the logger has let go of its file by then, and
    // the empty folder keeps later code from logging into this one.
    void TearDown() override {
        Debugger::destroyInstance();
        Debugger::setFolder("");
        engine::FileService::resetInstance();
    }
    std::string log() const { return readFile(temp.file(Debugger::LOG_FILE)); }

    testsupport::TempFolder temp;
};

TEST_F(DebuggerTest, EachLevelHasItsPrefixAndEveryLineEndsWithCrLf) {
    Debugger* debugger = Debugger::getInstance();
    ASSERT_TRUE(debugger->isOpen());
    EXPECT_EQ(debugger->getPath(), temp.file("debugger.log"));
    debugger->LogInfo("level %d", 3);
    debugger->LogWarning("%s", "low");
    debugger->LogError("code %x", 255);
    // Flushed at once: the file holds every line before the logger closes.
    EXPECT_EQ(log(), "INFO: level 3\r\nWARNING: low\r\nERROR: code ff\r\n");
}

// With the 9 bytes of "WARNING: " and the terminator, LINE_ROOM - 10 bytes are left for the
// message. The cases step over that edge: one byte less and an exact fit stay whole, one byte more
// loses its last byte, and 20000 is cut to the same length.
TEST_F(DebuggerTest, ALineLongerThanTheBufferIsCutAndStillEndsWithCrLf) {
    const std::string prefix = "WARNING: ";
    struct Case {
        std::size_t length;
        std::size_t kept;
    };
    // The prefix and the message share LINE_ROOM bytes, one of them the
    // terminator; the line end comes on top.
    const std::size_t room = Debugger::LINE_ROOM - prefix.size() - 1;
    const Case cases[] = {{room - 1, room - 1}, {room, room}, {room + 1, room}, {20000, room}};
    for (const Case& c : cases) {
        SCOPED_TRACE("message of " + std::to_string(c.length) + " bytes");
        Debugger* debugger = Debugger::getInstance();
        // The same logger serves each round, so the file is emptied to hold just the line under
        // test.
        debugger->ClearLog();
        const std::string message(c.length, 'x');
        debugger->LogWarning("%s", message.c_str());
        const std::string expected = prefix + std::string(c.kept, 'x') + "\r\n";
        const std::string got = log();
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_EQ(got, expected);
        // The longest line is 9 + (LINE_ROOM - 10) + 2 = LINE_ROOM + 1 bytes, so BUFFER_SIZE has
        // to exceed LINE_ROOM by at least one.
        EXPECT_LE(got.size(), static_cast<std::size_t>(Debugger::BUFFER_SIZE));
    }
}

TEST_F(DebuggerTest, ClearLogEmptiesTheFileAndLaterLinesStartItAgain) {
    Debugger* debugger = Debugger::getInstance();
    debugger->LogInfo("before");
    debugger->ClearLog();
    EXPECT_EQ(log(), "");
    debugger->LogInfo("after");
    EXPECT_EQ(log(), "INFO: after\r\n");
}

TEST_F(DebuggerTest, EachStartOfTheApplicationEmptiesTheLogInItsDataFolder) {
    {
        // The inner block closes the stream, so the old line is on disk before the application
        // starts.
        std::ofstream old(temp.file(Debugger::LOG_FILE), std::ios::binary);
        old << "INFO: a line of the last run\r\n";
    }
    GameApplication::Options options;
    options.headless = true;
    options.preload = false;
    options.dataFolder = temp.path();
    // No level file is supplied; the launch is still expected to succeed.
    options.levelReader = [](const std::string&, std::string&) { return false; };
    {
        GameApplication app(options);
        ASSERT_TRUE(app.launch());
        EXPECT_EQ(log(), "");
        Debugger::getInstance()->LogInfo("this run");
        EXPECT_EQ(log(), "INFO: this run\r\n");
    }
    // The first application went with its block, so this is a second start on the same folder, and
    // "this run" must be gone.
    GameApplication again(options);
    ASSERT_TRUE(again.launch());
    EXPECT_EQ(log(), "");
    EXPECT_EQ(Debugger::getInstance()->getPath(), temp.file("debugger.log"));
}

// getInstance still returns an object when no file can be opened, so callers may log without
// checking isOpen first.
TEST_F(DebuggerTest, WithoutAFolderOrWithOneThatCannotBeWrittenNothingIsLogged) {
    Debugger::setFolder("");
    Debugger* debugger = Debugger::getInstance();
    EXPECT_FALSE(debugger->isOpen());
    EXPECT_EQ(debugger->getPath(), "");
    debugger->LogError("dropped");
    Debugger::destroyInstance();

    // The parent folders do not exist and are not created, so opening the file fails although a
    // folder is set.
    Debugger::setFolder(temp.file("no/such/folder"));
    debugger = Debugger::getInstance();
    EXPECT_FALSE(debugger->isOpen());
    debugger->LogError("dropped");
    debugger->ClearLog();
    EXPECT_FALSE(debugger->isOpen());
}

}  // namespace
