// The two shipped language files against the keys the game looks up: every
// key defined with a non-empty text, a "%d" exactly where the caller fills
// in a number, no other conversion (a stray "%s" would read garbage), valid
// UTF-8, no line the parser has to skip, and no key left untranslated.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MetaFixture.h"
#include "engine/Log.h"
#include "meta/TextKeys.h"

namespace {

struct Wanted {
    std::string key;
    int numbers;
};

std::vector<Wanted> wantedKeys() {
    std::vector<Wanted> keys;
    for (std::size_t i = 0; i < gTextKeyCount; ++i)
        keys.push_back({gTextKeys[i].key, gTextKeys[i].numbers});
    for (const char* key : gBoosterNameKeys)
        keys.push_back({key, 0});
    for (const char* key : gBoosterDescKeys)
        keys.push_back({key, 0});
    return keys;
}

// Counts "%d"; false when any other "%" sequence appears.
bool countNumbers(const std::string& text, int& numbers) {
    numbers = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 < text.size() && text[i + 1] == 'd') {
            ++numbers;
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// Lead bytes and continuation bytes only; enough to catch a file saved in
// another encoding or a sequence cut in half.
bool isValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (byte >= 0x80) {
            if ((byte & 0xE0) == 0xC0) {
                extra = 1;
            } else if ((byte & 0xF0) == 0xE0) {
                extra = 2;
            } else if ((byte & 0xF8) == 0xF0) {
                extra = 3;
            } else {
                return false;
            }
        }
        if (i + extra >= text.size() && extra > 0) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

bool hasNonAscii(const std::string& text) {
    for (char ch : text) {
        if (static_cast<unsigned char>(ch) >= 0x80) return true;
    }
    return false;
}

class TextFilesTest : public metatest::MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        engine::FileService::getInstance()->setSearchPaths({SUGARLOOM_ASSETS_DIR});
    }

    // The table of one language, as the game loads it at start-up.
    Localization* load(int index) {
        Localization::resetInstance();
        store()->setIntegerForKey("cur_lang_index", index);
        return Localization::getInstance();
    }
};

TEST_F(TextFilesTest, BothLanguagesDefineEveryKeyTheGameLooksUp) {
    const std::vector<Wanted> keys = wantedKeys();
    ASSERT_EQ(keys.size(), 77u);
    for (int index = 0; index < Localization::LANGUAGE_COUNT; ++index) {
        const char* file = Localization::getLanguageFile(index);
        engine::LogCapture capture;
        Localization* table = load(index);
        EXPECT_EQ(capture.text(), "") << file << " must load without a message";
        for (const Wanted& w : keys) {
            ASSERT_TRUE(table->hasString(w.key)) << file << " lacks " << w.key;
            const std::string& text = table->getString(w.key);
            EXPECT_FALSE(text.empty()) << file << ": " << w.key;
            int numbers = 0;
            EXPECT_TRUE(countNumbers(text, numbers)) << file << ": " << w.key << " = " << text;
            EXPECT_EQ(numbers, w.numbers) << file << ": " << w.key << " = " << text;
            EXPECT_TRUE(isValidUtf8(text)) << file << ": " << w.key;
            if (index == 1) {
                EXPECT_TRUE(hasNonAscii(text)) << "untranslated: " << w.key;
            }
        }
    }
}

TEST_F(TextFilesTest, TheUtf8CheckRefusesBrokenSequences) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {{"plain", true},    {"第%d关", true}, {"\xE7\xAC", false},
                          {"\xFF", false},    {"a\x80", false}, {"\xF0\x9F\x8D\xAD", true},
                          {"\xC3\xA9", true}, {"\xC3", false}};
    for (const Case& c : cases)
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}

}  // namespace
