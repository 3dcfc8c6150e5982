/*
 * Checks the text table: how raw text is cut into keys and texts, how lookups and number filling
 * behave, how the language is chosen, switched and remembered, and how listeners hear of a switch.
 * Localization is one shared instance that getInstance() builds on demand and resetInstance()
 * drops. Building it reads the stored language index and that language's file from the search
 * paths, so a test must set both up before the first getInstance(). The parser tests use a folder
 * without language files and hand in their text directly, while the others read the test data.
 */
#include "meta/Localization.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MetaFixture.h"
#include "engine/Log.h"

namespace {

using Table = std::map<std::string, std::string>;

// Language files are looked up below this folder by relative names such as texts/English.txt.
const std::string kTexts = std::string(SUGARLOOM_TEST_DATA_DIR) + "/meta/";

class LocalizationTest : public metatest::MetaTest {
protected:
    // The search path is set after the base set-up, so it is the one in force when a test first
    // asks for the instance.
    void SetUp() override {
        MetaTest::SetUp();
        engine::FileService::getInstance()->setSearchPaths({kTexts});
    }

    // A table built from text alone: the search path holds no language file.
    Localization* emptyTable() {
        // Without the reset getInstance() would hand back the existing table with its keys.
        // Pointers from an earlier call must not be used after this.
        Localization::resetInstance();
        engine::FileService::getInstance()->setSearchPaths({temp.path()});
        // Takes up the messages about the missing file while the table is built. It ends on
        // return, so a capture opened by the test starts without them.
        engine::LogCapture quiet;
        return Localization::getInstance();
    }

    // Every key of the table, read without adding any.
    static Table contents(Localization* table, const std::vector<std::string>& keys) {
        Table found;
        for (const std::string& key : keys) {
            // getString() adds an absent key with an empty text, so asking hasString() first keeps
            // "no entry" apart from "empty entry".
            if (table->hasString(key)) found[key] = table->getString(key);
        }
        return found;
    }
};

// A listener that counts what it heard and, optionally, where in the order.
class Listener final : public ILocalized {
public:
    // Without an order vector the listener only counts. With one, several listeners write their
    // ids to the same vector, which shows the sequence of calls.
    explicit Listener(std::vector<int>* order = nullptr, int id = 0) : order(order), id(id) {}
    void onLanguageChanged() override {
        ++calls;
        if (order) order->push_back(id);
    }
    int calls = 0;
    std::vector<int>* order;
    int id;
};

TEST_F(LocalizationTest, LinesAreCutIntoKeysAndTextsByTheFileRules) {
    struct Case {
        const char* label;
        std::string text;
        Table want;
    };
    // A line is cut at its first equals sign, and only the blanks touching that sign are dropped.
    // In the NUL row the explicit lengths 7 and 3 matter, because a plain literal would end at the
    // NUL. In the "elsewhere" row neither carriage return stands directly before a line feed, so
    // one stays in the text and the other in the key.
    const Case cases[] = {
        {"blanks around the first equals go, trailing blanks and later equals stay",
         "Title  =  Hello = World  ",
         {{"Title", "Hello = World  "}}},
        {"tabs count as blanks", "Key\t \t=\t\tText\t", {{"Key", "Text\t"}}},
        {"blanks at the start of a key stay", "  Key = Text", {{"  Key", "Text"}}},
        {"a comment needs the slashes in column 0",
         "//Key = Text\n  //Key = Text",
         {{"  //Key", "Text"}}},
        {"a line starting with equals is the empty key", "= nameless", {{"", "nameless"}}},
        {"a line without equals is skipped", "just words\n\nKey = Text\n\n", {{"Key", "Text"}}},
        {"the second definition wins", "Key = first\nKey = second", {{"Key", "second"}}},
        {"an empty text is a text", "Key =\nOther =   ", {{"Key", ""}, {"Other", ""}}},
        {"the last line needs no line feed", "A = 1\nB = 2", {{"A", "1"}, {"B", "2"}}},
        {"carriage return before line feed goes", "A = 1\r\nB = 2\r\n", {{"A", "1"}, {"B", "2"}}},
        {"carriage return elsewhere stays", "A = 1\r2\nB\r = 3\n", {{"A", "1\r2"}, {"B\r", "3"}}},
        {"no escape is read", "A = line\\nbreak %d \\t", {{"A", "line\\nbreak %d \\t"}}},
        {"UTF-8 passes untouched", "A = 第%d关 ✓", {{"A", "第%d关 ✓"}}},
        {"a byte-order mark does not hide the first key",
         "\xEF\xBB\xBFKey = Text",
         {{"Key", "Text"}}},
        {"a NUL byte is just a byte", std::string("A = x\0y", 7), {{"A", std::string("x\0y", 3)}}},
        {"lone line feeds are empty lines", "\n\n\nA = 1", {{"A", "1"}}},
    };
    // contents() sees only the keys listed here. It includes keys that a wrong parse would
    // produce, such as "//Key" and "just words". A new case needs its keys added, or its entries
    // go unnoticed.
    const std::vector<std::string> keys = {"Title", "Key", "  Key", "//Key", "  //Key",   "",
                                           "Other", "A",   "B",     "B\r",   "just words"};
    for (const Case& c : cases) {
        // A new table for each case, since parsing adds to what is there and keys of the previous
        // case would show up.
        Localization* table = emptyTable();
        table->parseTextData(c.text);
        EXPECT_EQ(contents(table, keys), c.want) << c.label;
    }
}

TEST_F(LocalizationTest, WindowsAndUnixLineEndsGiveTheSameTable) {
    const std::string unix = "// header\nA = one\nB  =  two = 2  \n\n  C = three\n";
    std::string windows;
    for (char ch : unix) {
        // Puts a carriage return before each line feed, so the two texts differ in nothing else.
        if (ch == '\n') windows += '\r';
        windows += ch;
    }
    const std::vector<std::string> keys = {"A", "B", "  C", "// header"};
    Localization* first = emptyTable();
    first->parseTextData(unix);
    // Copied out now, because the next emptyTable() drops the table that first points to.
    Table fromUnix = contents(first, keys);
    Localization* second = emptyTable();
    second->parseTextData(windows);
    EXPECT_EQ(contents(second, keys), fromUnix);
    // A, B and "  C", without the comment line. This also rules out two tables that agree only
    // because both are empty.
    EXPECT_EQ(fromUnix.size(), 3u);
}

TEST_F(LocalizationTest, ALineWithoutEqualsIsReportedWithItsFileAndLine) {
    Localization* table = emptyTable();
    engine::LogCapture capture;
    // The second argument is the name used in messages. The bad line is number 3 because the blank
    // line before it is counted too.
    table->parseTextData("A = 1\n\nno separator here\n", "texts/Test.txt");
    EXPECT_TRUE(capture.contains("texts/Test.txt:3")) << capture.text();
    EXPECT_FALSE(capture.contains(":2")) << "blank lines are not worth a message";
}

TEST_F(LocalizationTest, AnAbsentKeyGivesEmptyTextAndIsAdded) {
    Localization* table = Localization::getInstance();
    EXPECT_FALSE(table->hasString("NoSuchKey"));
    engine::LogCapture capture;
    EXPECT_EQ(table->getString("NoSuchKey"), "");
    EXPECT_TRUE(table->hasString("NoSuchKey"));
    EXPECT_TRUE(capture.contains("texts/English.txt: no text for \"NoSuchKey\"")) << capture.text();
    // The first lookup added the key with an empty text, so the second one finds an entry and has
    // nothing to report.
    capture.clear();
    EXPECT_EQ(table->getString("NoSuchKey"), "");
    EXPECT_EQ(capture.text(), "") << "reported once";
    EXPECT_EQ(table->getString("Shared"), "Hello");
}

TEST_F(LocalizationTest, AFreshInstallLoadsEnglish) {
    Localization* table = Localization::getInstance();
    EXPECT_EQ(table->getLanguageIndex(), 0);
    EXPECT_EQ(table->getLanguage(), Language::ENGLISH);
    EXPECT_EQ(table->getString("Moves"), "%d moves");
}

TEST_F(LocalizationTest, SwitchingLanguageReplacesItsKeysAndKeepsTheOthers) {
    Localization* table = Localization::getInstance();
    // Kept as a reference across the switch on purpose. Loading must assign to the existing entry;
    // erasing and adding it again would leave this reference dangling.
    const std::string& shared = table->getString("Shared");
    Listener listener;
    table->registerLocalized(&listener);

    EXPECT_TRUE(table->changeLanguage(1));
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(table->getLanguage(), Language::CHINESE);
    EXPECT_EQ(shared, "你好") << "a looked-up text follows its entry";
    // The Chinese file has no such key. The switch loads over the table without clearing it, so
    // the English text remains.
    EXPECT_EQ(table->getString("OnlyEnglish"), "Only in English");
    EXPECT_EQ(table->getString("OnlyChinese"), "只有中文");
    EXPECT_EQ(table->getString("Moves"), "%d 步");

    EXPECT_FALSE(table->changeLanguage(1)) << "the current language";
    EXPECT_EQ(listener.calls, 1);
    // With two languages the valid indexes are 0 and 1. A refused index must neither call the
    // listener nor change the stored index, which is read back below.
    for (int index : {-1, 2, 99})
        EXPECT_FALSE(table->changeLanguage(index)) << index;
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(store()->getIntegerForKey("cur_lang_index"), 1);

    EXPECT_FALSE(table->changeLanguage(Language::CHINESE));
    EXPECT_FALSE(table->changeLanguage(static_cast<Language>(7)));
    EXPECT_TRUE(table->changeLanguage(Language::ENGLISH));
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(table->getString("Shared"), "Hello");
    // The same rule the other way round: the key that came with Chinese outlives the return to
    // English.
    EXPECT_EQ(table->getString("OnlyChinese"), "只有中文");
    // The listener is a local and the table holds its address, so it has to leave before the scope
    // ends.
    table->unregisterLocalized(&listener);
}

TEST_F(LocalizationTest, TheChosenLanguageIsLoadedAfterARestart) {
    Localization::getInstance()->changeLanguage(1);
    restart();
    Localization* table = Localization::getInstance();
    EXPECT_EQ(table->getLanguageIndex(), 1);
    EXPECT_EQ(table->getString("Shared"), "你好");
    // Only the Chinese file was read into this new instance, so the key is absent here, unlike
    // after a switch in a running game.
    EXPECT_FALSE(table->hasString("OnlyEnglish"));
}

TEST_F(LocalizationTest, AStoredLanguageOutsideTheTableMeansEnglish) {
    for (int stored : {2, -1, 1000}) {
        // The order counts: the index is read while the instance is built, so the old one must go
        // and the value be stored before getInstance(). 2 is the first index past the table.
        Localization::resetInstance();
        store()->setIntegerForKey("cur_lang_index", stored);
        Localization* table = Localization::getInstance();
        EXPECT_EQ(table->getLanguageIndex(), 0) << stored;
        EXPECT_EQ(table->getString("Shared"), "Hello") << stored;
    }
}

TEST_F(LocalizationTest, AMissingLanguageFileLeavesTheTableAsItWas) {
    Localization* table = Localization::getInstance();
    // Moved only after English has loaded, so just the Chinese file is missing.
    engine::FileService::getInstance()->setSearchPaths({temp.path()});
    engine::LogCapture capture;
    // The switch still returns true. The missing file shows only in the log and in the English
    // texts that remain.
    EXPECT_TRUE(table->changeLanguage(1));
    EXPECT_TRUE(capture.contains("texts/Chinese.txt")) << capture.text();
    EXPECT_EQ(table->getString("Shared"), "Hello");
}

TEST_F(LocalizationTest, ListenersAreToldOnceEachInRegistrationOrder) {
    Localization* table = Localization::getInstance();
    std::vector<int> order;
    std::vector<Listener> listeners;
    // The table is given the addresses of the elements, so the vector must not reallocate once
    // they are registered.
    listeners.reserve(9);
    for (int id = 0; id < 9; ++id)
        listeners.emplace_back(&order, id);
    for (Listener& l : listeners)
        table->registerLocalized(&l);
    // Registering a listener again, or a null pointer, changes nothing: the count stays at 9 and
    // id 3 appears once in the order.
    table->registerLocalized(&listeners[3]);
    table->registerLocalized(nullptr);
    EXPECT_EQ(table->getListenerCount(), 9u) << "a ninth listener grows the array";

    table->onLanguageChanged();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    order.clear();
    // Takes out the first and a middle one. Removing id 4 twice, or a listener that was never
    // registered, has no effect, and the rest keep their order.
    table->unregisterLocalized(&listeners[0]);
    table->unregisterLocalized(&listeners[4]);
    table->unregisterLocalized(&listeners[4]);
    Listener stranger;
    table->unregisterLocalized(&stranger);
    table->onLanguageChanged();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 5, 6, 7, 8}));
    for (Listener& l : listeners)
        table->unregisterLocalized(&l);
    EXPECT_EQ(table->getListenerCount(), 0u);
}

TEST_F(LocalizationTest, NumbersAreFilledInWithoutTreatingTheTextAsAFormat) {
    struct Case {
        const char* text;
        int number;
        const char* want;
    };
    // Each %d becomes the number and %% becomes one percent sign. Whatever else follows a percent
    // sign stays as written, so a text with %s or %n cannot make the call read arguments that were
    // not passed.
    const Case cases[] = {
        {"Level %d", 12, "Level 12"},
        {"第%d关", 3, "第3关"},
        {"%d", -40, "-40"},
        {"%d/%d", 7, "7/7"},
        {"no number", 5, "no number"},
        {"100%% sure, %d", 1, "100% sure, 1"},
        {"%s and %n stay", 2, "%s and %n stay"},
        {"ends with %", 2, "ends with %"},
        {"", 9, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Localization::formatNumber(c.text, c.number), c.want) << c.text;
    }
    EXPECT_EQ(Localization::getInstance()->getFormatted("Moves", 5), "5 moves");
    EXPECT_EQ(Localization::getInstance()->getFormatted("Absent", 5), "");
}

// A dialog that closes another (or itself) while refilling its labels must
// not make the walk skip, repeat or call a listener that is gone.
TEST_F(LocalizationTest, ListenersMayComeAndGoWhileTheyAreTold) {
    Localization* table = Localization::getInstance();
    std::vector<int> order;
    struct Acting final : ILocalized {
        std::function<void()> act;
        std::vector<int>* order = nullptr;
        int id = 0;
        void onLanguageChanged() override {
            // Noted before acting, so a listener that removes itself still shows in the order.
            order->push_back(id);
            // Calling an empty std::function throws, and c and late never get an action.
            if (act) act();
        }
    };
    Acting a, b, c, d, late;
    // The position gives the id, so late is 4. It is left out of the registration below and comes
    // in only through d.
    Acting* all[] = {&a, &b, &c, &d, &late};
    for (int i = 0; i < 5; ++i) {
        all[i]->order = &order;
        all[i]->id = i;
    }
    a.act = [&] { table->unregisterLocalized(&c); };   // a later one goes
    b.act = [&] { table->unregisterLocalized(&b); };   // itself goes
    d.act = [&] { table->registerLocalized(&late); };  // a new one comes
    for (Acting* l : {&a, &b, &c, &d})
        table->registerLocalized(l);

    table->onLanguageChanged();
    // a removes c before its turn, so 2 is missing. b removes itself, yet d behind it is still
    // told. late joins during the walk and has to wait for the next one. That leaves a, d and
    // late.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(table->getListenerCount(), 3u);

    order.clear();
    // With the actions cleared the second walk changes nothing and shows the list as the first one
    // left it.
    a.act = nullptr;
    d.act = nullptr;
    table->onLanguageChanged();
    EXPECT_EQ(order, (std::vector<int>{0, 3, 4}));
    for (Acting* l : all)
        table->unregisterLocalized(l);
    EXPECT_EQ(table->getListenerCount(), 0u);
}

TEST_F(LocalizationTest, LanguageRowsNameTheirFilesAndCodes) {
    EXPECT_STREQ(Localization::getLanguageFile(0), "texts/English.txt");
    EXPECT_STREQ(Localization::getLanguageFile(1), "texts/Chinese.txt");
    EXPECT_EQ(Localization::getSupportedLanguage(0), Language::ENGLISH);
    EXPECT_EQ(Localization::getSupportedLanguage(1), Language::CHINESE);
    // The enum value has to equal the row index, since that number is what gets stored. Reordering
    // the rows would make a saved choice load another language.
    EXPECT_EQ(static_cast<int>(Language::CHINESE), 1);
}

}  // namespace
