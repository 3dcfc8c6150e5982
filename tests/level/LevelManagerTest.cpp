/*
 * Drives the level manager from loading a file's text, through building levels out of it, to the
 * shared instance. Most tests put level JSON made from fixture sketches into a local manager, then
 * check the count, the built levels and the error text. Loading and building are separate steps: a
 * file can load and still hold a level that is refused later. The file reader, the shared source
 * and the singleton are process-wide, so a test that touches them destroys the old instance first
 * and sets the hooks back to null before it ends.
 */
#include "level/LevelManager.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "support/TempFolder.h"

namespace {

// Writes a level file whose levels differ only in their move count, which starts at 10 and grows
// by one. A test can so tell from the moves which entry was built: index 2 has 12 moves.
std::string file(int levels) {
    std::string s = "{\"levels\":[";
    for (int i = 0; i < levels; ++i) {
        fixture::Sketch sketch;
        sketch.moves = 10 + i;
        s += (i ? "," : "") + fixture::json(sketch);
    }
    return s + "]}";
}

TEST(LevelManager, LevelsAreNumberedFromOne) {
    LevelManager manager;
    ASSERT_TRUE(manager.loadFromText(file(3)));
    EXPECT_EQ(manager.getLevelCount(), 3);
    // Indexes run from 0 to count - 1, so with three levels both -1 and 3 give null, while index 2
    // gives the level that calls itself number 3.
    EXPECT_EQ(manager.getLevel(-1), nullptr);
    EXPECT_EQ(manager.getLevel(3), nullptr);
    const auto level = manager.getLevel(2);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->getNumber(), 3);
    EXPECT_EQ(level->getMoveCount(), 12);
}

// setCurrentLevel takes the number counted from 1, unlike getLevel, which takes an index from 0.
// Before a level is chosen there is nothing to go on from, so gotoNextLevel fails as well.
TEST(LevelManager, CurrentLevelIsKeptAndResetOnReplay) {
    LevelManager manager;
    ASSERT_TRUE(manager.loadFromText(file(3)));
    EXPECT_EQ(manager.getCurrentLevel(), nullptr);
    EXPECT_FALSE(manager.gotoNextLevel());
    ASSERT_TRUE(manager.setCurrentLevel(2));
    Level* current = manager.getCurrentLevel();
    // Leaves traces of play in the level, so that choosing the same number again has something to
    // clear. The pointer is kept to compare identity afterwards.
    current->addScore(700);
    current->onNewTurn();
    ASSERT_TRUE(manager.setCurrentLevel(2));
    EXPECT_EQ(manager.getCurrentLevel(), current);  // the same object, reset
    EXPECT_EQ(current->getScore(), 0);
    // Level 2 is entry 1 of the file, so its full count is 10 + 1 = 11 moves.
    EXPECT_EQ(current->getRemaining(), 11);
    ASSERT_TRUE(manager.gotoNextLevel());
    EXPECT_EQ(manager.getCurrentLevel()->getNumber(), 3);
    EXPECT_FALSE(manager.gotoNextLevel());  // already the last
    EXPECT_EQ(manager.getCurrentLevel()->getNumber(), 3);
    // A failed setCurrentLevel drops the current level, whereas a failed gotoNextLevel just above
    // leaves level 3 in place. Callers can't treat the two failures alike.
    EXPECT_FALSE(manager.setCurrentLevel(4));
    EXPECT_EQ(manager.getCurrentLevel(), nullptr);
    EXPECT_FALSE(manager.setCurrentLevel(0));
}

// Loading checks the file's outer shape, not its levels: an entry with nothing but a height still
// counts as one level. It is refused when it is built, by getLevel with the reasons in problems,
// or by setCurrentLevel with a plain false.
TEST(LevelManager, RefusedLevelIsNoCurrentLevel) {
    LevelManager manager;
    ASSERT_TRUE(manager.loadFromText("{\"levels\":[{\"Height\":3}]}"));
    EXPECT_EQ(manager.getLevelCount(), 1);
    LevelProblems problems;
    EXPECT_EQ(manager.getLevel(0, &problems), nullptr);
    EXPECT_FALSE(problems.empty());
    EXPECT_FALSE(manager.setCurrentLevel(1));
    EXPECT_EQ(manager.getCurrentLevel(), nullptr);
}

// The sketch mixes portals, walls, a drop exit, belt codes and start pieces, so that a build which
// changed the parsed file, or kept state from an earlier build, would show up as a difference
// between a and b.
TEST(LevelManager, BuildingTwiceGivesTheSameLevel) {
    LevelManager manager;
    fixture::Sketch sketch;
    sketch.cells = {"1000 . 2", "1 . .", "10 . 4"};
    sketch.conveyer = {". 12 9", ". 11 10"};
    sketch.candies = {"15038 1200 99"};
    // The first 11 characters of file(1) are its opening, {"levels":[, so cutting them off leaves
    // one level plus the closing brackets. That makes a file of two levels: the sketch, then a
    // plain one.
    ASSERT_TRUE(
        manager.loadFromText("{\"levels\":[" + fixture::json(sketch) + "," + file(1).substr(11)));
    const auto a = manager.getLevel(0);
    // Builds the other level in between, so that b is not simply made straight after a.
    ASSERT_TRUE(manager.setCurrentLevel(2));
    const auto b = manager.getLevel(0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(fixture::picture(*a), fixture::picture(*b));
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            const CellInfo& x = *a->getCellInfo(r, c);
            const CellInfo& y = *b->getCellInfo(r, c);
            EXPECT_EQ(x.borders, y.borders);
            EXPECT_EQ(x.startPiece, y.startPiece);
            EXPECT_EQ(x.conveyerNext, y.conveyerNext);
            // A link points at a cell of its own level, so the pointers of a and b differ even
            // when the boards are equal. What has to match is whether a link exists and the
            // position it leads to.
            EXPECT_EQ(x.holeLink != nullptr, y.holeLink != nullptr);
            if (x.holeLink && y.holeLink) {
                EXPECT_EQ(x.holeLink->pos(), y.holeLink->pos());
            }
        }
    }
    EXPECT_TRUE(a->getConveyerList() == b->getConveyerList());
}

TEST(LevelManager, FilesThatAreNotLevelFilesHaveNoLevels) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // expected start of getError()
        bool parseError;
    } cases[] = {
        {"empty", "", "t.txt:1:1 (offset 0): The document is empty.", true},
        {"syntax", "{\"levels\": [\n  {\"Height\": 9,,}\n]}",
         "t.txt:2:16 (offset 28): Missing a name for object member.", true},
        {"not an object", "[1, 2]", "t.txt: the top level is not an object", false},
        {"no levels", "{\"level\": []}", "t.txt: \"levels\" is missing", false},
        {"levels not an array", "{\"levels\": {}}", "t.txt: \"levels\" is missing", false},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'),
         "t.txt: the top level", false},
        {"unclosed deep nesting", std::string(100000, '['), "t.txt:1:100001", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelManager manager;
        // Starts from a manager with a good file and a current level, so the checks below prove
        // that a failed load throws both away instead of keeping the old ones.
        ASSERT_TRUE(manager.loadFromText(file(2)));
        ASSERT_TRUE(manager.setCurrentLevel(1));
        EXPECT_FALSE(manager.loadFromText(c.text, "t.txt"));
        EXPECT_EQ(manager.getLevelCount(), 0);
        EXPECT_EQ(manager.getLevel(0), nullptr);
        EXPECT_EQ(manager.getCurrentLevel(), nullptr);
        EXPECT_FALSE(manager.setCurrentLevel(1));
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // table can leave out the end of a long message.
        EXPECT_EQ(manager.getError().rfind(c.error, 0), 0u) << manager.getError();
        EXPECT_EQ(manager.hasParseError(), c.parseError);
    }
}

// A level file may carry members the game does not read, nested as deep as
// they like: shallow or deep, the file loads the same, and an error inside
// the nesting is found at the same place, with the same message.
TEST(LevelManager, DeeplyNestedMembersLoadAndFailAsShallowOnes) {
    const std::string levels = file(2);
    // Dropping the outer braces leaves the bare "levels" member, which can then follow another
    // member inside a new object.
    const std::string body = levels.substr(1, levels.size() - 2);  // without the braces
    auto nested = [](size_t depth, const std::string& inner) {
        return std::string(depth, '[') + inner + std::string(depth, ']');
    };
    struct Case {
        size_t depth;
        const char* inner;  // at the bottom of the nesting
        size_t at;          // where in it the parser stops
        const char* error;  // the message; empty: the file loads
    };
    // The depths crowd around 128 on both sides and then go far beyond it, so a change of
    // behaviour at such a nesting depth would split neighbouring cases.
    const Case cases[] = {
        {1, "1", 0, ""},
        {100, "{\"a\":[1,{}]}", 0, ""},
        {126, "1", 0, ""},
        {127, "{}", 0, ""},
        {128, "1", 0, ""},
        {129, "[]", 0, ""},
        {130, "1", 0, ""},
        {1000, "{\"a\":{}}", 0, ""},
        {100000, "1", 0, ""},
        {100, "1,,2", 2, "Invalid value."},
        {128, "{\"a\" 1}", 5, "Missing a colon after a name of object member."},
        {129, "1 2", 2, "Missing a comma or ']' after an array element."},
        {5000, "tru", 3, "Invalid value."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth) + " around " + c.inner);
        const std::string prefix = "{\"notes\":";
        const std::string text = prefix + nested(c.depth, c.inner) + "," + body + "}";
        LevelManager manager;
        const bool loaded = manager.loadFromText(text, "t.txt");
        // An empty message means the file must load. The levels come after the nested member, so
        // finding both shows that parsing went on correctly behind it.
        if (*c.error == 0) {
            EXPECT_TRUE(loaded) << manager.getError();
            EXPECT_EQ(manager.getLevelCount(), 2);
            EXPECT_NE(manager.getLevel(1), nullptr);
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(manager.hasParseError());
        // The stop lies behind the prefix of 9 characters and one bracket per depth. For depth 100
        // around "1,,2" that is 9 + 100 + 2 = 111, reported as column 112 because the text is a
        // single line.
        const size_t offset = prefix.size() + c.depth + c.at;
        const std::string expected = "t.txt:1:" + std::to_string(offset + 1) + " (offset " +
                                     std::to_string(offset) + "): " + c.error;
        EXPECT_EQ(manager.getError(), expected);
    }
}

// The reason distinguishes a path that does not exist, where the system's own wording is passed
// on, from one that exists but is a directory.
TEST(LevelManager, MissingFileHasNoLevels) {
    LevelManager manager;
    EXPECT_FALSE(manager.loadFromFile("/nonexistent/levels.txt"));
    EXPECT_EQ(manager.getLevelCount(), 0);
    EXPECT_EQ(manager.getError(),
              "/nonexistent/levels.txt: cannot be read: No such file or directory");
    EXPECT_FALSE(manager.loadFromFile(SUGARLOOM_TEST_DATA_DIR "/levels"));
    EXPECT_EQ(manager.getError(),
              SUGARLOOM_TEST_DATA_DIR "/levels: cannot be read: not a regular file");
}

// A device that never ends, a FIFO nobody writes to and a file far larger
// than any level file are refused at once, with the reason.
TEST(LevelManager, WhatIsNotALevelFileIsRefusedWithoutReadingIt) {
    testsupport::TempFolder temp;
    // Opening a FIFO for reading normally blocks until a writer appears, so a manager that opened
    // first and looked at the type later would hang here.
    const std::string fifo = temp.file("fifo.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = temp.file("huge.txt");
    // The temporary stream closes at the end of this statement, so the file is on disk before
    // resize_file stretches it to 104857600 bytes.
    std::ofstream(huge).put('{');
    std::filesystem::resize_file(huge, 100u * 1024 * 1024);  // sparse: no disk used
    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {"/dev/zero", "/dev/zero: cannot be read: not a regular file"},
        {fifo, fifo + ": cannot be read: not a regular file"},
        {huge, huge + ": cannot be read: 104857600 bytes, past the cap of 8 MiB for a level file"},
    };
    for (const Case& c : cases) {
        LevelManager manager;
        EXPECT_FALSE(manager.loadFromFile(c.path)) << c.path;
        EXPECT_EQ(manager.getError(), c.error);
        EXPECT_EQ(manager.getLevelCount(), 0);
    }

    // Through the game's own reader too: its text is held to the same cap.
    LevelManager::destroyInstance();
    // One byte past the cap, 8388608 + 1, is the smallest text that must fail. Were it parsed
    // instead, the blanks would be reported as an empty document. The manager is a local one, yet
    // load() still goes through the static reader.
    LevelManager::setFileReader([](const std::string&, std::string& text) {
        text.assign(LevelManager::MAX_FILE_BYTES + 1, ' ');
        return true;
    });
    LevelManager manager;
    EXPECT_FALSE(manager.load());
    EXPECT_EQ(manager.getError(),
              "levels.txt: 8388609 bytes, past the cap of 8 MiB for a level file");
    LevelManager::setFileReader(nullptr);
}

TEST(LevelManager, SingletonLoadsThroughTheFileReader) {
    // An instance left by an earlier test would be handed out as it is, and the reader would not
    // be asked.
    LevelManager::destroyInstance();
    std::string asked;
    LevelManager::setFileReader([&](const std::string& name, std::string& text) {
        asked = name;
        text = file(4);
        return true;
    });
    LevelManager* manager = LevelManager::getInstance();
    EXPECT_EQ(asked, "levels.txt");
    EXPECT_EQ(manager->getLevelCount(), 4);
    EXPECT_EQ(LevelManager::getInstance(), manager);
    LevelManager::destroyInstance();

    // When the reader fails, getInstance still returns a manager, one with no levels, so callers
    // need not expect null.
    LevelManager::setFileReader([](const std::string&, std::string&) { return false; });
    EXPECT_EQ(LevelManager::getInstance()->getLevelCount(), 0);
    LevelManager::destroyInstance();
    LevelManager::setFileReader(nullptr);
}

// The source holds three levels and the reader would deliver five, so the count tells where the
// instance got its file. The instance keeps its usual file name, not the path the source was
// loaded under.
TEST(LevelManager, SingletonSharesASourcesFileWithoutReadingIt) {
    auto source = std::make_unique<LevelManager>();
    ASSERT_TRUE(source->loadFromText(file(3), "/somewhere/levels.txt"));
    LevelManager::destroyInstance();
    bool read = false;
    LevelManager::setFileReader([&](const std::string&, std::string& text) {
        read = true;
        text = file(5);
        return true;
    });
    LevelManager::setSharedSource(source.get());
    LevelManager* manager = LevelManager::getInstance();
    // The hook was given a raw pointer, so it is cleared before the source is destroyed further
    // down.
    LevelManager::setSharedSource(nullptr);
    EXPECT_FALSE(read);
    EXPECT_EQ(manager->getLevelCount(), 3);
    EXPECT_EQ(manager->getFileName(), "levels.txt");
    EXPECT_EQ(manager->getError(), "");
    // The shared file outlives the manager it came from.
    source.reset();
    // Level 3 is built only now, after the source is gone, so this needs the file itself and not a
    // level made earlier.
    ASSERT_TRUE(manager->setCurrentLevel(3));
    EXPECT_EQ(manager->getCurrentLevel()->getNumber(), 3);
    // Unset again: the next instance reads through the reader.
    LevelManager::destroyInstance();
    EXPECT_EQ(LevelManager::getInstance()->getLevelCount(), 5);
    EXPECT_TRUE(read);
    LevelManager::destroyInstance();
    LevelManager::setFileReader(nullptr);
}

TEST(LevelManager, ShippedLevelsAllLoad) {
    LevelManager manager;
    ASSERT_TRUE(manager.loadFromFile(SUGARLOOM_ASSETS_DIR "/levels.txt")) << manager.getError();
    // Guards the loop below, which would pass without checking anything if the file held no
    // levels.
    ASSERT_GE(manager.getLevelCount(), 12);
    for (int i = 0; i < manager.getLevelCount(); ++i) {
        LevelProblems problems;
        EXPECT_TRUE(manager.getLevel(i, &problems)) << "level " << i + 1;
        // Warnings fail the test too, although a level with warnings is playable: shipped levels
        // must produce no problems at all.
        for (const LevelProblem& p : problems)
            ADD_FAILURE() << "level " << i + 1 << ": " << p.toString();
    }
}

}  // namespace
