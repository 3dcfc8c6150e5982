// Which language the game comes up in: the player's stored choice, and on a
// first run the system's locale.

#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "MetaFixture.h"
#include "engine/Log.h"

namespace {

const std::string kTexts = std::string(SUGARLOOM_TEST_DATA_DIR) + "/meta/";

class LanguageChoiceTest : public metatest::MetaTest {
protected:
    // The base set-up runs first, and the search path is set before a test asks for the table, so
    // strings such as "Shared" are looked up in the test data.
    void SetUp() override {
        MetaTest::SetUp();
        engine::FileService::getInstance()->setSearchPaths({kTexts});
    }
    // The lambda holds its own copy of the locale because it is called after this function
    // returns; a captured reference would dangle once a temporary made from a literal is gone.
    static void systemSays(const std::string& locale) {
        Localization::setLocaleSource([locale] { return locale; });
    }
};

TEST_F(LanguageChoiceTest, OnlyAChineseLocaleChoosesChinese) {
    struct Case {
        const char* locale;
        int index;
    };
    // The match ignores case and is anchored at the first character: "ZH" gives 1, while " zh"
    // with its leading space and the lone "z" give 0. Every Chinese variant listed shares index 1.
    const Case cases[] = {
        {"zh_CN.UTF-8", 1}, {"zh_TW", 1},       {"zh-Hant", 1}, {"ZH", 1}, {"zh", 1},
        {"en_US.UTF-8", 0}, {"C", 0},           {"POSIX", 0},   {"", 0},   {"z", 0},
        {"fr_FR", 0},       {"ja_JP.UTF-8", 0}, {" zh", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Localization::languageIndexForLocale(c.locale), c.index)
            << "\"" << c.locale << "\"";
    }
}

TEST_F(LanguageChoiceTest, AFirstRunFollowsTheLocaleAndStoresNothing) {
    systemSays("zh_CN.UTF-8");
    Localization* table = Localization::getInstance();
    EXPECT_EQ(table->getLanguageIndex(), 1);
    EXPECT_EQ(table->getLanguage(), Language::CHINESE);
    EXPECT_EQ(table->getString("Shared"), "你好");
    EXPECT_FALSE(store()->hasKey("cur_lang_index"));

    // A player who never chose follows the system when it changes.
    systemSays("en_GB.UTF-8");
    // The table is fetched again after the restart; the earlier pointer is not used past this
    // point.
    restart();
    EXPECT_EQ(Localization::getInstance()->getString("Shared"), "Hello");
}

TEST_F(LanguageChoiceTest, AStoredChoiceWinsOverTheLocale) {
    for (int stored : {0, 1}) {
        restart();
        store()->setIntegerForKey("cur_lang_index", stored);
        // Each stored index is paired with the locale that would pick the other one, 0 with
        // Chinese and 1 with English, so the locale alone cannot make the check pass.
        systemSays(stored == 0 ? "zh_CN.UTF-8" : "en_US.UTF-8");
        EXPECT_EQ(Localization::getInstance()->getLanguageIndex(), stored) << stored;
    }
    // A choice made in the game is such a stored choice.
    restart();
    systemSays("en_US.UTF-8");
    Localization::getInstance()->changeLanguage(1);
    systemSays("en_US.UTF-8");
    restart();
    EXPECT_EQ(Localization::getInstance()->getLanguageIndex(), 1);
}

TEST_F(LanguageChoiceTest, StoringAChoiceWritesItAndSwitchesALiveTable) {
    Localization* table = Localization::getInstance();
    ASSERT_EQ(table->getLanguageIndex(), 0);
    EXPECT_TRUE(Localization::storeLanguageChoice(1));
    EXPECT_EQ(table->getString("Shared"), "你好");
    EXPECT_EQ(store()->getIntegerForKey("cur_lang_index", -1), 1);

    engine::LogCapture capture;
    // These are the nearest values outside the two indices, 0 and 1. After each refusal the store
    // must still hold the 1 written above; a lost key would read as the default -1.
    for (int bad : {-1, 2}) {
        EXPECT_FALSE(Localization::storeLanguageChoice(bad)) << bad;
        EXPECT_EQ(store()->getIntegerForKey("cur_lang_index", -1), 1) << bad;
    }
    EXPECT_TRUE(capture.contains("no such language")) << capture.text();

    // Stored before any table exists (the desktop's --language): the table
    // comes up in it.
    restart();
    EXPECT_TRUE(Localization::storeLanguageChoice(0));
    systemSays("zh_CN");
    EXPECT_EQ(Localization::getInstance()->getString("Shared"), "Hello");
}

TEST_F(LanguageChoiceTest, TheDesktopLocaleComesFromLcAllThenLcMessagesThenLang) {
    // With an empty source, systemLocale() falls back to the environment variables set below.
    Localization::setLocaleSource({});
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* locale;
    };
    // Null stands for an unset variable and "" for one set but empty; both are passed over. In the
    // second row the empty LC_ALL therefore yields to "zh_TW".
    const Case cases[] = {
        {"zh_CN.UTF-8", "en_US", "en_US", "zh_CN.UTF-8"},
        {"", "zh_TW", "en_US", "zh_TW"},
        {nullptr, nullptr, "zh_CN.GB2312", "zh_CN.GB2312"},
        {nullptr, "", "", ""},
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    // Tells a variable that was unset from one that was empty, since both leave an empty string in
    // saved.
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = ::getenv(names[i]);
        had[i] = v != nullptr;
        if (v) saved[i] = v;
    }
    for (const Case& c : cases) {
        const char* values[] = {c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) {
                ::setenv(names[i], values[i], 1);
            } else {
                ::unsetenv(names[i]);
            }
        }
        // A failed EXPECT lets the loop go on, so the environment is still restored below; an
        // ASSERT would return before that.
        EXPECT_EQ(Localization::systemLocale(), c.locale);
    }
    for (int i = 0; i < 3; ++i) {
        if (had[i]) {
            ::setenv(names[i], saved[i].c_str(), 1);
        } else {
            ::unsetenv(names[i]);
        }
    }
}

}  // namespace
