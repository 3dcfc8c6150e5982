/*
 * Takes the store from typed reads and writes in memory to what a file still holds after a crash,
 * damage, a full disk or a read-only one. A write is seen by reads at once but waits in memory
 * until a flush puts the waiting batch into the SQLite file as one transaction. There is one
 * shared store: opening another or calling resetInstance ends the current one, so tests take the
 * pointer anew from each open. To show that something lasted, they close the store, open the same
 * path again and read.
 */
#include "engine/KeyValueStore.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/Log.h"
#include "support/FaultyDisk.h"

namespace {

using engine::KeyValueStore;
namespace fs = std::filesystem;

class KeyValueStoreTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the store is closed while its folder is
    // still there.
    void TearDown() override { KeyValueStore::resetInstance(); }

    // Files in the folder whose names start with prefix.
    std::vector<std::string> filesStartingWith(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp.path())) {
            std::string name = entry.path().filename().string();
            // A backward search that starts at position 0 can only match at the very beginning,
            // which makes this a starts-with test.
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        return names;
    }

    // GoogleTest builds a new fixture for each test, so the same file name in two tests means two
    // different files.
    enginetest::TempFolder temp;
};

TEST_F(KeyValueStoreTest, TypedValuesReadBackAndMissingOrMistypedKeysGiveTheDefault) {
    KeyValueStore* store = KeyValueStore::openInMemory();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(KeyValueStore::getInstance(), store);
    // An empty path is how a store in memory is told from one on a file; the fallback tests below
    // rely on it.
    EXPECT_TRUE(store->getPath().empty());

    EXPECT_TRUE(store->getBoolForKey("bgMusicOn", true));
    EXPECT_EQ(store->getIntegerForKey("coin", 7), 7);
    EXPECT_EQ(store->getStringForKey("name", "none"), "none");
    // Asking for a key with a default does not create it.
    EXPECT_FALSE(store->hasKey("coin"));

    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255};
    store->setBoolForKey("bgMusicOn", false);
    // The values sit at the edges: both ends of int, a string with a zero byte inside, and an
    // empty string and empty data, which must not be taken for missing keys.
    store->setIntegerForKey("coin", INT_MIN);
    store->setIntegerForKey("toplevel", INT_MAX);
    store->setStringForKey("name", std::string("a\0b", 3));
    store->setStringForKey("empty", "");
    store->setDataForKey("blob", bytes);
    store->setDataForKey("noBytes", {});

    EXPECT_FALSE(store->getBoolForKey("bgMusicOn", true));
    EXPECT_EQ(store->getIntegerForKey("coin", 7), INT_MIN);
    EXPECT_EQ(store->getIntegerForKey("toplevel"), INT_MAX);
    EXPECT_EQ(store->getStringForKey("name"), std::string("a\0b", 3));
    EXPECT_EQ(store->getStringForKey("empty", "default"), "");
    EXPECT_EQ(store->getDataForKey("blob"), bytes);
    // The default {9} would come back if empty data were treated as no value.
    EXPECT_EQ(store->getDataForKey("noBytes", {9}), std::vector<std::uint8_t>{});
    EXPECT_TRUE(store->hasKey("coin"));

    // A key read with another type than it holds reads as the default.
    EXPECT_EQ(store->getIntegerForKey("bgMusicOn", 42), 42);
    EXPECT_EQ(store->getStringForKey("coin", "d"), "d");
    EXPECT_TRUE(store->getBoolForKey("name", true));
    EXPECT_EQ(store->getDataForKey("name", {7}), std::vector<std::uint8_t>{7});

    // Writing another type replaces the value.
    store->setStringForKey("coin", "many");
    EXPECT_EQ(store->getStringForKey("coin"), "many");
    // The integer that coin held before is gone, not kept beside the string.
    EXPECT_EQ(store->getIntegerForKey("coin", -1), -1);

    store->deleteValueForKey("coin");
    EXPECT_FALSE(store->hasKey("coin"));
    EXPECT_TRUE(store->flush());
}

TEST_F(KeyValueStoreTest, FlushedValuesPersistAcrossReopen) {
    // The progress folder does not exist yet, so opening the store has to create it.
    const std::string path = temp.file("progress/store.db");
    KeyValueStore* store = KeyValueStore::open(path);
    EXPECT_EQ(store->getPath(), path);
    store->setIntegerForKey("star12", 3);
    store->setStringForKey("lasttime", "1700000000");
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(store->flush());  // nothing pending is fine too

    KeyValueStore::resetInstance();
    // getInstance does not open a store by itself: after a reset it gives null until one of the
    // open calls is made.
    EXPECT_EQ(KeyValueStore::getInstance(), nullptr);
    store = KeyValueStore::open(path);
    EXPECT_EQ(store->getIntegerForKey("star12"), 3);
    EXPECT_EQ(store->getStringForKey("lasttime"), "1700000000");
}

// However the last store in memory ended (flushed, with writes pending,
// replaced by a file or by another store in memory), the next one starts
// empty.
TEST_F(KeyValueStoreTest, EveryStoreInMemoryStartsEmpty) {
    const std::string path = temp.file("store.db");
    const std::vector<std::function<void()>> closes = {
        [] { KeyValueStore::resetInstance(); },
        [] { KeyValueStore::openInMemory(); },
        [&] { KeyValueStore::open(path); },
    };
    for (size_t i = 0; i < closes.size(); ++i) {
        SCOPED_TRACE("way of closing " + std::to_string(i));
        // This pointer is of no use once closes[i] has run, as each of the three ways ends this
        // store.
        KeyValueStore* first = KeyValueStore::openInMemory();
        first->setIntegerForKey("coin", 500);
        first->setStringForKey("name", "kept");
        ASSERT_TRUE(first->flush());
        // Set after the flush, so that the store ends with both flushed and pending values and
        // neither kind may show up in the next one.
        first->setBoolForKey("pending", true);
        closes[i]();
        KeyValueStore* next = KeyValueStore::openInMemory();
        EXPECT_TRUE(next->getPath().empty());
        // The message is only built when the check fails, so the first key is read only if the
        // list has one.
        EXPECT_TRUE(next->listKeys().empty()) << next->listKeys()[0].key;
        EXPECT_EQ(next->getIntegerForKey("coin", -1), -1);
        EXPECT_FALSE(next->hasKey("pending"));
        next->setIntegerForKey("coin", 7);
        EXPECT_TRUE(next->flush());
        EXPECT_EQ(next->getIntegerForKey("coin"), 7);
        KeyValueStore::resetInstance();
    }
    // Nothing written in memory ever reaches the file.
    KeyValueStore* file = KeyValueStore::open(path);
    EXPECT_TRUE(file->listKeys().empty());
}

TEST_F(KeyValueStoreTest, ListingShowsFlushedAndPendingKeysWithTheirTypesSortedByKey) {
    const std::string path = temp.file("list.db");
    KeyValueStore* store = KeyValueStore::open(path);
    store->setIntegerForKey("coin", 5);
    store->setStringForKey("lasttime", "0");
    store->setBoolForKey("rateok", true);
    store->setIntegerForKey("star3", 2);
    ASSERT_TRUE(store->flush());
    // Pending over the file: a new key, a type change, a removal.
    store->setDataForKey("time_rate", {1, 2});
    store->setStringForKey("coin", "many");
    store->deleteValueForKey("star3");

    using Type = KeyValueStore::ValueType;
    // coin has its pending type and not the integer in the file, star3 is left out although the
    // file still holds it, and rateok comes from the file alone.
    const std::vector<std::pair<std::string, Type>> expected = {
        {"coin", Type::STRING},
        {"lasttime", Type::STRING},
        {"rateok", Type::BOOL},
        {"time_rate", Type::DATA},
    };
    // Captures store by reference, so the call after the reopening lists the new store and not the
    // closed one.
    auto listed = [&] {
        std::vector<std::pair<std::string, Type>> got;
        for (const KeyValueStore::KeyType& k : store->listKeys())
            got.emplace_back(k.key, k.type);
        return got;
    };
    EXPECT_EQ(listed(), expected);
    // After the flush the file alone says the same.
    ASSERT_TRUE(store->flush());
    KeyValueStore::resetInstance();
    store = KeyValueStore::open(path);
    EXPECT_EQ(listed(), expected);
    // Compares the text; two equal names need not be the same pointer.
    EXPECT_STREQ(KeyValueStore::getTypeName(Type::INTEGER), "integer");
    EXPECT_STREQ(KeyValueStore::getTypeName(Type::DATA), "data");
}

// The child writes, flushes, writes again and dies without flushing or
// closing, as a crash would. Every flushed value must survive; the rest is
// lost as one piece.
TEST_F(KeyValueStoreTest, ACrashAfterFlushKeepsEveryFlushedValue) {
    const std::string path = temp.file("store.db");
    // The parent has no store open at this point and opens one only after the child has ended: an
    // SQLite connection must not be carried across a fork.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore* store = KeyValueStore::open(path);
        store->setIntegerForKey("coin", 100);
        store->setIntegerForKey("energy", 5);
        // Exit code 2 lets the parent tell a failed flush from the planned end with 0.
        if (!store->flush()) _exit(2);
        store->setIntegerForKey("coin", 50);
        store->setBoolForKey("unflushed", true);
        // _exit runs no destructors and no exit handlers, so the store is not closed and the
        // pending 50 gets no late chance to be written. It also keeps the child from going on with
        // the test as a second runner.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    engine::LogCapture capture;
    KeyValueStore* store = KeyValueStore::open(path);
    EXPECT_EQ(store->getPath(), path);
    EXPECT_EQ(store->getIntegerForKey("coin"), 100);
    EXPECT_EQ(store->getIntegerForKey("energy"), 5);
    EXPECT_FALSE(store->hasKey("unflushed"));
    // Whatever the killed process left beside the file must be recovered from, not mistaken for
    // damage.
    EXPECT_FALSE(capture.contains("moved aside")) << capture.text();
}

TEST_F(KeyValueStoreTest, CorruptFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* label;
        std::string content;
    };
    // The second case begins with the real 16-byte SQLite signature, whose last byte is zero,
    // hence the explicit length. A check of the signature alone would accept it.
    const Case cases[] = {
        {"not a database", std::string(4096, 'x')},
        {"damaged header", std::string("SQLite format 3\0", 16) + std::string(1000, '\x7f')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both cases use the name store.db, so the folder is emptied first; otherwise the second
        // case would also count the file moved aside by the first.
        fs::remove_all(temp.path());
        fs::create_directories(temp.path());
        const std::string path = temp.file("store.db");
        {
            // The stream has its own block so that the content is written out and closed before
            // the store opens the file.
            std::ofstream out(path, std::ios::binary);
            out << c.content;
        }
        engine::LogCapture capture;
        KeyValueStore* store = KeyValueStore::open(path);
        EXPECT_TRUE(capture.contains("moved aside")) << capture.text();
        EXPECT_TRUE(capture.contains(path)) << capture.text();
        EXPECT_EQ(store->getPath(), path);
        EXPECT_EQ(store->getIntegerForKey("coin", -1), -1);
        // The replacement must be a working store on the original path; the last check of the
        // round reads this 1 after a reopen.
        store->setIntegerForKey("coin", 1);
        EXPECT_TRUE(store->flush());
        KeyValueStore::resetInstance();

        // The damaged file is kept byte for byte under its new name.
        std::vector<std::string> aside = filesStartingWith("store.db.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        std::ifstream in(temp.file(aside[0]), std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, c.content);
        EXPECT_EQ(KeyValueStore::open(path)->getIntegerForKey("coin"), 1);
    }
}

TEST_F(KeyValueStoreTest, ASecondCorruptFileGetsItsOwnName) {
    const std::string path = temp.file("store.db");
    for (int round = 0; round < 2; ++round) {
        // Closes the store of the round before, so that its file is not overwritten while still
        // open.
        KeyValueStore::resetInstance();
        std::ofstream(path, std::ios::binary) << "garbage " << round << std::string(600, '#');
        engine::LogCapture capture;
        KeyValueStore::open(path);
    }
    // Two files mean that the second move did not replace the first one.
    EXPECT_EQ(filesStartingWith("store.db.corrupt-").size(), 2u);
}

TEST_F(KeyValueStoreTest, UnopenableLocationFallsBackToMemory) {
    // A path below a plain file can never be created.
    std::ofstream(temp.file("plain")) << "x";
    engine::LogCapture capture;
    KeyValueStore* store = KeyValueStore::open(temp.file("plain/store.db"));
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->getPath().empty());
    EXPECT_TRUE(capture.contains("memory")) << capture.text();
    store->setIntegerForKey("coin", 3);
    EXPECT_EQ(store->getIntegerForKey("coin"), 3);
    // The file in the way is untouched.
    std::ifstream in(temp.file("plain"));
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "x");
}

// How many times needle occurs in text.
size_t countOf(const std::string& text, const std::string& needle) {
    size_t count = 0;
    // Moves on by one character, so overlapping matches count too: "aa" occurs twice in "aaa".
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

// A level pass and a purchase written while the disk is full must reach the
// file whole once there is room again, together with what came after; never
// the later writes without the earlier ones. The large batch makes SQLite
// spill pages while still writing, where a full disk rolls the whole
// transaction back under the store's feet.
TEST_F(KeyValueStoreTest, AFailedFlushKeepsTheWholeBatchForTheNextFlush) {
    struct Case {
        const char* label;
        int extraKeys;
    };
    // 3000 extra keys of 1000 bytes each make a batch of about 3 MB.
    const Case cases[] = {{"small batch", 0}, {"batch larger than the page cache", 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = temp.file(std::string("store-") + std::to_string(c.extraKeys));
        // Made before the store is opened and destroyed after the reset that ends the round, so
        // the store never outlives the disk it runs on.
        testsupport::FaultyDisk disk;
        KeyValueStore* store = KeyValueStore::open(path);
        store->setIntegerForKey("toplevel", 1);
        store->setIntegerForKey("coin", 200);
        ASSERT_TRUE(store->flush());

        engine::LogCapture capture;
        disk.fill();
        store->setIntegerForKey("toplevel", 2);
        store->setIntegerForKey("star1", 3);
        const std::vector<std::uint8_t> blob(1000, 7);
        for (int i = 0; i < c.extraKeys; ++i)
            store->setDataForKey("x" + std::to_string(i), blob);
        // coin is removed in the first failed batch and set to 150 before the second. The result
        // is right only if the waiting writes keep their order, with the later value over the
        // removal.
        store->deleteValueForKey("coin");
        EXPECT_FALSE(store->flush());
        store->setIntegerForKey("coin", 150);
        EXPECT_FALSE(store->flush());
        // Shows that the flushes failed because writes were turned away by the disk and not for
        // some other reason.
        EXPECT_GT(disk.failedWrites(), 0);
        EXPECT_TRUE(capture.contains(path)) << capture.text();
        EXPECT_TRUE(capture.contains("full")) << capture.text();
        // Reads see the writes that wait for room.
        EXPECT_EQ(store->getIntegerForKey("toplevel"), 2);
        EXPECT_EQ(store->getIntegerForKey("coin"), 150);

        disk.makeRoom();
        store->setIntegerForKey("energy", 4);
        // This one flush has to carry everything since the first good one: toplevel 2, star1 3,
        // coin 150, energy 4 and any extra keys.
        EXPECT_TRUE(store->flush());
        KeyValueStore::resetInstance();

        store = KeyValueStore::open(path);
        EXPECT_EQ(store->getIntegerForKey("toplevel"), 2);
        EXPECT_EQ(store->getIntegerForKey("star1"), 3);
        EXPECT_EQ(store->getIntegerForKey("coin"), 150);
        EXPECT_EQ(store->getIntegerForKey("energy"), 4);
        if (c.extraKeys > 0) {
            // The last key of the batch, x2999, stands for the rest: had the batch been cut short,
            // it would be missing.
            EXPECT_EQ(store->getDataForKey("x" + std::to_string(c.extraKeys - 1)), blob);
        }
        KeyValueStore::resetInstance();
    }
}

// The disk fills part-way through a commit, at every point in turn; the
// game then ends without a good flush. The file holds the last good commit,
// none of the failed batch.
TEST_F(KeyValueStoreTest, ACommitCutShortByAFullDiskLeavesTheLastGoodCommit) {
    for (int goodWrites = 0; goodWrites < 8; ++goodWrites) {
        SCOPED_TRACE("writes before the disk is full: " + std::to_string(goodWrites));
        const std::string path = temp.file("cut-" + std::to_string(goodWrites));
        {
            testsupport::FaultyDisk disk;
            KeyValueStore* store = KeyValueStore::open(path);
            store->setIntegerForKey("toplevel", 5);
            store->setIntegerForKey("coin", 500);
            ASSERT_TRUE(store->flush());
            engine::LogCapture capture;
            // Lets this many more writes through before the disk is full, so each round breaks the
            // commit at a later point.
            disk.fill(goodWrites);
            store->setIntegerForKey("toplevel", 6);
            store->setIntegerForKey("coin", 100);
            for (int i = 0; i < 20; ++i)
                store->setStringForKey("k" + std::to_string(i), "v");
            // With enough writes allowed the commit succeeds and there is nothing cut short to
            // check. The store left open is replaced by the next round's open or closed by
            // TearDown.
            if (store->flush()) continue;  // enough room after all
            // Must happen inside this block, while the disk is still full, so that closing the
            // store cannot save the batch after all.
            KeyValueStore::resetInstance();
        }
        engine::LogCapture capture;
        KeyValueStore* store = KeyValueStore::open(path);
        // The file must show 5 and 500 together, not 6 or 100, and no k0: either the whole batch
        // is there or none of it.
        EXPECT_EQ(store->getIntegerForKey("toplevel"), 5);
        EXPECT_EQ(store->getIntegerForKey("coin"), 500);
        EXPECT_FALSE(store->hasKey("k0"));
        EXPECT_FALSE(capture.contains("moved aside")) << capture.text();
        KeyValueStore::resetInstance();
    }
}

TEST_F(KeyValueStoreTest, AReadOnlyStoreSaysSoOnceAndPlaysOnFromMemory) {
    const std::string path = temp.file("store.db");
    testsupport::FaultyDisk disk;
    // There is no flush here: resetInstance has to write the pending value, and the 100 read below
    // depends on it.
    KeyValueStore::open(path)->setIntegerForKey("coin", 100);
    KeyValueStore::resetInstance();

    disk.setReadOnly(true);
    engine::LogCapture capture;
    KeyValueStore* store = KeyValueStore::open(path);
    EXPECT_EQ(store->getPath(), path);
    EXPECT_EQ(store->getIntegerForKey("coin"), 100);
    // Nine failed flushes, from 90 down to 10, each followed by a read that sees the new value;
    // together they may log only one warning.
    for (int coins = 90; coins > 0; coins -= 10) {
        store->setIntegerForKey("coin", coins);
        EXPECT_FALSE(store->flush());
        EXPECT_EQ(store->getIntegerForKey("coin"), coins);
    }
    store->deleteValueForKey("coin");
    EXPECT_FALSE(store->hasKey("coin"));
    // Closed before the log is counted, so a warning given while closing would be counted as well.
    KeyValueStore::resetInstance();
    EXPECT_EQ(countOf(capture.text(), "read-only"), 1u) << capture.text();
    EXPECT_TRUE(capture.contains(path)) << capture.text();
    // One line break means one line in all, so no other message came with the read-only one.
    EXPECT_EQ(countOf(capture.text(), "\n"), 1u) << capture.text();
    EXPECT_TRUE(filesStartingWith("store.db.corrupt-").empty());

    disk.setReadOnly(false);
    // The file still has its 100: neither the lower values nor the removal got past memory.
    EXPECT_EQ(KeyValueStore::open(path)->getIntegerForKey("coin"), 100);
}

// A page damaged inside an otherwise sound file: the message gives SQLite's
// reason, not the "not an error" of a connection that has moved on.
TEST_F(KeyValueStoreTest, ADamagedPageIsReportedWithItsReason) {
    const std::string path = temp.file("store.db");
    {
        KeyValueStore* store = KeyValueStore::open(path);
        // 40 values of 900 bytes are 36000 bytes, enough to spread over several pages so that the
        // place damaged below lies inside the file.
        const std::vector<std::uint8_t> blob(900, 1);
        for (int i = 0; i < 40; ++i)
            store->setDataForKey("k" + std::to_string(i), blob);
        ASSERT_TRUE(store->flush());
        // The store has to be closed before its file is changed by hand.
        KeyValueStore::resetInstance();
    }
    {
        // Opened for both reading and writing, because output alone would empty the file first.
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        // Byte 12296 is 8 bytes into the fourth block of 4096, so the file's header stays whole
        // and only a later part is damaged.
        file.seekp(4096 * 3 + 8);
        const std::string junk(64, '\xee');
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    engine::LogCapture capture;
    // No key is read after this, so the damage has to be found while opening.
    KeyValueStore::open(path);
    EXPECT_TRUE(capture.contains("moved aside")) << capture.text();
    EXPECT_FALSE(capture.contains("not an error")) << capture.text();
    EXPECT_TRUE(capture.contains("damaged") || capture.contains("malformed")) << capture.text();
}

// A FIFO where the store should be is nobody's progress: left alone, and the
// game plays from memory without blocking. A file far larger than any
// progress is damage: moved aside like any unusable store.
TEST_F(KeyValueStoreTest, AStoreThatIsNotARegularFileOrIsHugeIsNotRead) {
    const std::string fifo = temp.file("fifo.db");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        engine::LogCapture capture;
        KeyValueStore* store = KeyValueStore::open(fifo);
        // The empty path shows that the store is in memory; the FIFO must still be in its place
        // afterwards, not renamed as a damaged file would be.
        EXPECT_TRUE(store->getPath().empty());
        EXPECT_TRUE(capture.contains("store \"" + fifo + "\": not a regular file"))
            << capture.text();
        EXPECT_TRUE(fs::is_fifo(fifo));
    }
    const std::string huge = temp.file("huge.db");
    std::ofstream(huge).put('x');
    // Stretches a one-byte file to 104857600 bytes of mostly zeros, past the cap of 67108864,
    // without writing that much.
    fs::resize_file(huge, 100u * 1024 * 1024);
    engine::LogCapture capture;
    KeyValueStore* store = KeyValueStore::open(huge);
    // Unlike with the FIFO, the path is kept: the huge file gives up its name and a new store
    // takes it.
    EXPECT_EQ(store->getPath(), huge);
    EXPECT_TRUE(capture.contains("104857600 bytes, past the cap of 64 MiB")) << capture.text();
    EXPECT_TRUE(capture.contains("moved aside")) << capture.text();
    EXPECT_EQ(filesStartingWith("huge.db.corrupt-").size(), 1u);
}

}  // namespace
