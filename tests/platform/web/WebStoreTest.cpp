/*
 * Checks how game progress is packed into one text value of the page's storage and what a store
 * does when that value is missing, damaged or cannot be written. MapStorage stands in for the
 * browser's storage and can be told to fail. The fixture's load() acts as a page load: it opens a
 * new WebStore over the same map and file path, after which the tests read and write through the
 * KeyValueStore singleton. Dropping the store and loading again shows what really reached the
 * storage.
 */
#include "platform/web/WebStore.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "support/TempFolder.h"

namespace {

using platform::web::decodeStoreValue;
using platform::web::encodeStoreValue;
using platform::web::PageStorage;
using platform::web::WebStore;

constexpr const char* KEY = WebStore::DEFAULT_KEY;

// localStorage as a map; it can refuse writes (a full quota) or be out of
// reach altogether (storage turned off in the browser).
class MapStorage : public PageStorage {
public:
    // A missing key is a success with an empty value; false is kept for storage that cannot be
    // read, so a caller can tell a new player from a blocked browser.
    bool getItem(const std::string& key, std::optional<std::string>& value,
                 std::string& error) override {
        if (unreachable) {
            error = "SecurityError";
            return false;
        }
        auto it = items.find(key);
        value = it == items.end() ? std::nullopt : std::optional<std::string>(it->second);
        return true;
    }
    // Looks at full alone, so a write made while unreachable is set would still land in items.
    // That lets a test find out whether the store tried to write.
    bool setItem(const std::string& key, const std::string& value, std::string& error) override {
        if (full) {
            error = "QuotaExceededError";
            return false;
        }
        items[key] = value;
        return true;
    }
    // Keys other than the store's own, which a set-aside adds.
    std::vector<std::string> otherKeys() const {
        std::vector<std::string> keys;
        for (const auto& [key, value] : items)
            if (key != KEY) keys.push_back(key);
        return keys;
    }

    std::map<std::string, std::string> items;
    bool full = false;
    bool unreachable = false;
};

class WebStoreTest : public ::testing::Test {
protected:
    std::string path() const { return temp.file("progress/store.db"); }
    // A page load: a new store over the same storage and file path.
    std::unique_ptr<WebStore> load() {
        auto store = std::make_unique<WebStore>(storage, KEY, path());
        // A non-fatal check, since a function that returns a value cannot use ASSERT. open() has
        // to give a store even when the storage is damaged or out of reach.
        EXPECT_NE(store->open(), nullptr);
        return store;
    }
    engine::KeyValueStore& kv() { return *engine::KeyValueStore::getInstance(); }

    testsupport::TempFolder temp;
    MapStorage storage;
    // Collects what is logged during the test, so that a test can demand a reason in the log or
    // demand silence.
    engine::LogCapture log;
};

// Encoding

TEST(StoreValue, RoundTripsImagesOfEveryLengthAndByte) {
    // All 256 byte values, zero included, so a conversion that stops at a zero byte or mangles the
    // high half shows up.
    std::string every;
    for (int b = 0; b < 256; ++b)
        every += static_cast<char>(b);
    // Lengths 0 to 4 cover the empty image and each way base64 can end: no padding, one '=' and
    // two.
    for (const std::string& image : {std::string(), std::string("a"), std::string("ab"),
                                     std::string("abc"), std::string("abcd"), every}) {
        std::string value = encodeStoreValue(image);
        std::string problem;
        std::optional<std::string> back = decodeStoreValue(value, problem);
        ASSERT_TRUE(back.has_value()) << value << ": " << problem;
        EXPECT_EQ(*back, image) << value;
    }
    // Pins the format, because values already saved must stay readable: a tag, the length 3, the
    // CRC-32 of the bytes as eight hex digits, then the base64 text.
    EXPECT_EQ(encodeStoreValue("abc"), "SLS1:3:352441c2:YWJj");
}

TEST(StoreValue, RefusesDamagedValuesWithTheReason) {
    std::string good = encodeStoreValue("some progress bytes");  // 19 bytes: ends in one '='
    std::string flipped = good;
    // 19 bytes are six groups of three and one byte over, so the text ends in "cw==". The third
    // character from the end is the 'w'; as 'A' it turns the last byte from 's' into 'p'. The
    // length still fits, which leaves the check sum alone to notice.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
    struct Case {
        std::string value;
        std::string problem;
    } cases[] = {
        {"", "not a store value"},
        {"{\"toplevel\":3}", "not a store value"},
        {"SLS1:", "header is damaged"},
        {"SLS1:19:zz:", "header is damaged"},
        {"SLS1:-1:00000000:", "header is damaged"},
        {"SLS1:99999999:00000000:", "more than a store holds"},
        {good.substr(0, good.size() - 4), "says 19 bytes but holds 18"},
        {"SLS1:20" + good.substr(7), "says 20 bytes but holds 19"},
        {good + "QQ==", "base64 text is damaged"},  // padding inside
        {good.substr(0, good.size() - 1), "base64 text is damaged"},
        {good.substr(0, good.size() - 4) + "a=bc", "base64 text is damaged"},
        {flipped, "check sum does not match"},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_FALSE(decodeStoreValue(c.value, problem).has_value()) << c.value;
        // The expected text need only occur somewhere in the message, so the wording around it may
        // change.
        EXPECT_NE(problem.find(c.problem), std::string::npos)
            << c.value << "\n  expected: " << c.problem << "\n  actual:   " << problem;
    }
}

// Saving and loading

TEST_F(WebStoreTest, ProgressSurvivesAReload) {
    {
        auto store = load();
        EXPECT_EQ(store->start(), WebStore::Start::FRESH);
        kv().setIntegerForKey("toplevel", 7);
        kv().setStringForKey("lasttime", "1766650000");
        kv().setBoolForKey("bgMusicOn", false);
        // Holds a 0 and a 255, so the bytes must survive SQLite and base64 without being taken for
        // text.
        kv().setDataForKey("time_rate", {1, 0, 255, 7});
        EXPECT_TRUE(kv().flush());
        ASSERT_EQ(storage.items.count(KEY), 1u);
        EXPECT_EQ(storage.items[KEY].rfind("SLS1:", 0), 0u);
    }
    // The first store went at the end of the block above, so what is read now came through the
    // storage. The defaults given below differ from the saved values, so a lost key cannot pass
    // for a kept one.
    auto store = load();
    EXPECT_EQ(store->start(), WebStore::Start::LOADED);
    EXPECT_EQ(kv().getIntegerForKey("toplevel", 1), 7);
    EXPECT_EQ(kv().getStringForKey("lasttime", "0"), "1766650000");
    EXPECT_FALSE(kv().getBoolForKey("bgMusicOn", true));
    EXPECT_EQ(kv().getDataForKey("time_rate"), (std::vector<std::uint8_t>{1, 0, 255, 7}));
    EXPECT_EQ(log.text(), "");
}

TEST_F(WebStoreTest, EachFlushWritesTheWholeStoreOnceAndAnEmptyOneWritesNothing) {
    auto store = load();
    int atStart = store->writes();  // the fresh store's table
    kv().setIntegerForKey("coin", 250);
    kv().setIntegerForKey("energy", 4);
    EXPECT_TRUE(kv().flush());
    EXPECT_EQ(store->writes(), atStart + 1);
    EXPECT_TRUE(kv().flush());
    EXPECT_EQ(store->writes(), atStart + 1);
    // Writing the value it already has changes no page.
    kv().setIntegerForKey("coin", 250);
    EXPECT_TRUE(kv().flush());
    EXPECT_EQ(store->writes(), atStart + 1);
}

TEST_F(WebStoreTest, RefusedWriteFailsTheFlushAndKeepsTheBatchForTheNext) {
    auto store = load();
    kv().setIntegerForKey("coin", 200);
    ASSERT_TRUE(kv().flush());
    // A copy of the last good value; the refused flush must leave exactly this behind.
    std::string saved = storage.items[KEY];

    storage.full = true;
    kv().setIntegerForKey("coin", 150);
    kv().setIntegerForKey("booster3", 2);
    EXPECT_FALSE(kv().flush());
    EXPECT_EQ(storage.items[KEY], saved) << "a refused flush left part of itself behind";
    // The singleton still answers with the new values although the storage refused them.
    EXPECT_EQ(kv().getIntegerForKey("coin"), 150);
    EXPECT_EQ(kv().getIntegerForKey("booster3", 3), 2);
    EXPECT_TRUE(log.contains("QuotaExceededError")) << log.text();
    EXPECT_FALSE(kv().flush());  // still full: still nothing written

    storage.full = false;
    EXPECT_TRUE(kv().flush());
    // Needed before load(): the right side of the assignment runs first, so without it two stores
    // would be open on the same path at once.
    store.reset();
    store = load();
    EXPECT_EQ(kv().getIntegerForKey("coin"), 150);
    EXPECT_EQ(kv().getIntegerForKey("booster3", 3), 2);
}

TEST_F(WebStoreTest, ClosedTabAfterRefusedFlushesKeepsTheLastWholeFlush) {
    auto store = load();
    kv().setIntegerForKey("toplevel", 4);
    kv().setIntegerForKey("star3", 2);
    ASSERT_TRUE(kv().flush());
    storage.full = true;
    kv().setIntegerForKey("toplevel", 5);
    kv().deleteValueForKey("star3");
    kv().setIntegerForKey("star4", 3);
    EXPECT_FALSE(kv().flush());
    store.reset();  // the tab closes; its last flush is refused too

    storage.full = false;
    store = load();
    EXPECT_EQ(store->start(), WebStore::Start::LOADED);
    // All three changes of the refused batch are gone together: the raised level, the deleted
    // star3 and the added star4. A mix of old and new would mean a half-written store.
    EXPECT_EQ(kv().getIntegerForKey("toplevel", 1), 4);
    EXPECT_EQ(kv().getIntegerForKey("star3"), 2);
    EXPECT_FALSE(kv().hasKey("star4"));
}

// Unreadable values

TEST_F(WebStoreTest, UnreadableValueIsKeptAsideAndAFreshStoreStarts) {
    // Wraps well, with length and check sum correct, so it passes decoding and is refused when it
    // is opened as a database.
    std::string notSqlite(4096, 'x');
    std::string damagedPage;
    {
        // A real store whose header page is then damaged, the check sum
        // made right again: only SQLite can tell.
        MapStorage other;
        // A folder of its own keeps this store's file apart from the one the fixture's stores use.
        testsupport::TempFolder folder;
        WebStore store(other, KEY, folder.file("s.db"));
        store.open();
        engine::KeyValueStore::getInstance()->setIntegerForKey("toplevel", 9);
        ASSERT_TRUE(engine::KeyValueStore::getInstance()->flush());
        store.close();
        std::string problem;
        std::string image = *decodeStoreValue(other.items[KEY], problem);
        // Turns the 'i' into 'X', which breaks the signature at the start of a SQLite file.
        // Encoding the image again gives it a matching check sum.
        image[3] = 'X';  // "SQLite format 3"
        damagedPage = encodeStoreValue(image);
    }
    // The second value is cut after 29 characters: 17 of header ("SLS1:13:", eight digits, a
    // colon) and 12 of base64, which decode to 9 bytes of the 13 promised.
    struct Case {
        std::string value;
        std::string reason;
    } cases[] = {
        {"{\"toplevel\":9}", "not a store value"},
        {encodeStoreValue("0123456789abc").substr(0, 29), "says 13 bytes but holds 9"},
        {encodeStoreValue(notSqlite), "not a database"},
        {damagedPage, "not a database"},
    };
    for (const Case& c : cases) {
        storage.items.clear();
        storage.items[KEY] = c.value;
        log.clear();
        auto store = load();
        EXPECT_EQ(store->start(), WebStore::Start::SET_ASIDE) << c.value;
        EXPECT_TRUE(log.contains(c.reason)) << log.text();
        EXPECT_TRUE(log.contains(store->asideKey())) << log.text();
        ASSERT_EQ(storage.otherKeys(), std::vector<std::string>{store->asideKey()});
        EXPECT_EQ(storage.items[store->asideKey()], c.value);
        EXPECT_EQ(store->asideKey().rfind(std::string(KEY) + ".corrupt-", 0), 0u);
        // Copied because the store that knows the key is dropped below, and the next one loads
        // normally.
        std::string aside = store->asideKey();

        EXPECT_EQ(kv().getIntegerForKey("toplevel", 1), 1);
        kv().setIntegerForKey("toplevel", 2);
        EXPECT_TRUE(kv().flush());
        store.reset();
        store = load();
        EXPECT_EQ(store->start(), WebStore::Start::LOADED);
        EXPECT_EQ(kv().getIntegerForKey("toplevel", 1), 2);
        EXPECT_EQ(storage.items[aside], c.value) << "the copy aside went";
    }
}

TEST_F(WebStoreTest, SecondUnreadableValueGetsItsOwnAsideKey) {
    storage.items[KEY] = "first";
    // Opens a store and drops it at once; setting the value aside has to happen while opening.
    load().reset();
    storage.items[KEY] = "second";
    load().reset();
    std::vector<std::string> aside = storage.otherKeys();
    ASSERT_EQ(aside.size(), 2u);
    // The map hands its keys over sorted, so this also needs the key of the first value to sort
    // before that of the second.
    EXPECT_EQ(storage.items[aside[0]] + storage.items[aside[1]], "firstsecond");
}

TEST_F(WebStoreTest, ValueThatCannotBeKeptAsideIsNeverOverwritten) {
    storage.items[KEY] = "damaged";
    storage.full = true;
    auto store = load();
    EXPECT_EQ(store->start(), WebStore::Start::MEMORY);
    EXPECT_TRUE(log.contains("cannot be kept aside")) << log.text();
    // Room comes back after the store has opened. It must stay in memory all the same, or the
    // flush would replace the one copy of the damaged value.
    storage.full = false;
    kv().setIntegerForKey("toplevel", 3);
    kv().flush();
    EXPECT_EQ(kv().getIntegerForKey("toplevel", 1), 3);  // plays on from memory
    store.reset();
    EXPECT_EQ(storage.items[KEY], "damaged");
    EXPECT_EQ(storage.otherKeys().size(), 0u);
}

TEST_F(WebStoreTest, UnreachableStoragePlaysFromMemoryAndWritesNothing) {
    storage.unreachable = true;
    auto store = load();
    EXPECT_EQ(store->start(), WebStore::Start::MEMORY);
    EXPECT_TRUE(log.contains("SecurityError")) << log.text();
    kv().setIntegerForKey("coin", 500);
    EXPECT_EQ(kv().getIntegerForKey("coin"), 500);
    store.reset();
    // MapStorage would have accepted a write here, so an empty map proves that none was tried.
    EXPECT_TRUE(storage.items.empty());
}

}  // namespace
