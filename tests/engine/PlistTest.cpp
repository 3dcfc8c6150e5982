/*
 * Checks the property list reader by feeding parsePlist small documents as strings and inspecting
 * the PlistValue tree it fills. The good cases cover value kinds, key order, duplicate keys and
 * the forgiving typed reads that fall back to a default. The bad cases check that the error text
 * names the place and that the root stays empty. The nesting limit is tested from both sides: the
 * deepest level accepted here, and one more among the refused documents.
 */
#include "engine/Plist.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using engine::parsePlist;
using engine::PlistValue;

// Puts a body inside the declaration, doctype and plist element of a real file, so the tests only
// spell out the part they are about.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>";
}

TEST(Plist, ReadsEveryValueKindInFileOrder) {
    PlistValue root;
    std::string error;
    // Some values need more than copying: the entity in candy &amp; co must become a plain &, the
    // spaces around 42 must be dropped, and -1.5e2 uses an exponent.
    ASSERT_TRUE(parsePlist(wrap(R"(
      <dict>
        <key>name</key><string>candy &amp; co</string>
        <key>count</key><integer> 42 </integer>
        <key>ratio</key><real>-1.5e2</real>
        <key>on</key><true/>
        <key>off</key><false/>
        <key>bytes</key><data>aGk=</data>
        <key>when</key><date>2020-01-01T00:00:00Z</date>
        <key>list</key><array><integer>1</integer><string>two</string><array/></array>
        <key>empty</key><dict/>
      </dict>)"),
                           root, error))
        << error;
    ASSERT_TRUE(root.isDict());
    std::vector<std::string> keys;
    for (const auto& entry : root.entries())
        keys.push_back(entry.first);
    // Comparing the whole list pins the order of the file. A container sorted by key would put
    // bytes first.
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "count", "ratio", "on", "off", "bytes",
                                              "when", "list", "empty"}));
    EXPECT_EQ(root.stringFor("name"), "candy & co");
    EXPECT_EQ(root.integerFor("count"), 42);
    EXPECT_DOUBLE_EQ(root.realFor("ratio"), -150.0);
    EXPECT_TRUE(root.boolFor("on"));
    // The default passed is the opposite of the stored value, so a false result proves that the
    // entry was read.
    EXPECT_FALSE(root.boolFor("off", true));
    EXPECT_EQ(root.find("bytes")->asData(), (std::vector<std::uint8_t>{'h', 'i'}));
    // A date is not interpreted; it reads back as the text in the file.
    EXPECT_EQ(root.stringFor("when"), "2020-01-01T00:00:00Z");
    const PlistValue* list = root.find("list");
    // Stops the test if the key is missing or of another kind, since the lines below use the
    // pointer.
    ASSERT_TRUE(list && list->isArray());
    ASSERT_EQ(list->items().size(), 3u);
    EXPECT_EQ(list->items()[1].asString(), "two");
    EXPECT_TRUE(list->items()[2].isArray());
    EXPECT_TRUE(root.find("empty")->isDict());
    EXPECT_EQ(root.find("missing"), nullptr);
}

// The entry count stays at 2 and a stays first, but its value is the later 3: the repeat
// overwrites in place and is not appended.
TEST(Plist, ADuplicateKeyKeepsItsLastValueAtItsFirstPlace) {
    PlistValue root;
    std::string error;
    ASSERT_TRUE(
        parsePlist(wrap("<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
                        "<key>a</key><integer>3</integer></dict>"),
                   root, error));
    ASSERT_EQ(root.entries().size(), 2u);
    EXPECT_EQ(root.entries()[0].first, "a");
    EXPECT_EQ(root.integerFor("a"), 3);
}

// Typed reads convert where they can and otherwise return the caller's default. Reals lose their
// fraction toward zero (2.9 gives 2, -2.9 gives -2), numbers beyond 64 bits stop at the nearest
// limit, and numeric strings are parsed. As a bool, a number is true unless it is zero.
TEST(Plist, LenientScalarReads) {
    struct Case {
        const char* value;
        double real;
        std::int64_t integer;
        bool boolean;
    };
    // Defaults used below: real 7, integer 7, bool true.
    const Case cases[] = {
        {"<integer>-3</integer>", -3.0, -3, true},
        {"<real>2.9</real>", 2.9, 2, true},
        {"<real>-2.9</real>", -2.9, -2, true},
        {"<real>0</real>", 0.0, 0, false},
        {"<real>1e300</real>", 1e300, INT64_MAX, true},
        {"<real>-1e300</real>", -1e300, INT64_MIN, true},
        {"<integer>99999999999999999999</integer>", 9.223372036854775807e18, INT64_MAX, true},
        {"<string>12</string>", 12.0, 12, true},  // a string is no bool: default
        {"<string> 4.5 </string>", 4.5, 4, true},
        {"<string>twelve</string>", 7.0, 7, true},
        {"<string></string>", 7.0, 7, true},
        {"<false/>", 7.0, 7, false},
        {"<dict/>", 7.0, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        PlistValue root;
        std::string error;
        ASSERT_TRUE(
            parsePlist(wrap(std::string("<dict><key>v</key>") + c.value + "</dict>"), root, error))
            << error;
        // A result of 7 marks the default, as no value in the table converts to 7 by itself.
        EXPECT_DOUBLE_EQ(root.realFor("v", 7.0), c.real);
        EXPECT_EQ(root.integerFor("v", 7), c.integer);
        EXPECT_EQ(root.boolFor("v", true), c.boolean);
    }
}

TEST(Plist, BadDocumentsAreRefusedWithThePlace) {
    struct Case {
        std::string text;
        const char* error;
    };
    // One array more than the limit allows, properly closed, so the depth is the only thing wrong
    // with it.
    std::string deep;
    for (int i = 0; i < PlistValue::kMaxDepth + 1; ++i)
        deep += "<array>";
    for (int i = 0; i < PlistValue::kMaxDepth + 1; ++i)
        deep += "</array>";
    // The place is written as a path: dictionary keys joined by slashes (f/n), array items by
    // index ([0]), and top for the outermost value. Where two items are bad, as in the array of
    // two reals, the first is the one reported.
    const Case cases[] = {
        {"", "XML error"},
        {"<plist><dict>", "XML error"},
        {"<other/>", "no <plist> element"},
        {"<plist> </plist>", "<plist> is empty"},
        {wrap("<dict><key>a</key></dict>"), "a: <key> without a value"},
        {wrap("<dict><string>x</string></dict>"), "top: <string> where a <key> belongs"},
        {wrap("<dict><key>f</key><dict><key>n</key><integer>1.5</integer></dict></dict>"),
         "f/n: <integer> \"1.5\" is not a whole number"},
        {wrap("<array><real/><real>x</real></array>"), "[0]: <real> \"\" is not a number"},
        {wrap("<dict><key>d</key><data>a=b</data></dict>"), "d: <data> is not base64"},
        {wrap("<dict><key>d</key><data>a*</data></dict>"), "d: <data> is not base64"},
        {wrap("<array><blob/></array>"), "[0]: unknown element <blob>"},
        {wrap(deep), "nested too deeply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlistValue root;
        std::string error;
        EXPECT_FALSE(parsePlist(c.text, root, error));
        // Only part of the message is compared, so the table need not repeat the XML library's own
        // wording.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(root.type(), PlistValue::PLIST_NONE);  // untouched on failure
    }
}

TEST(Plist, AByteOrderMarkIsSkipped) {
    PlistValue root;
    std::string error;
    // These three bytes are the UTF-8 byte order mark. They stand before the XML declaration,
    // which is valid only at the very start of a document, so they must be removed before parsing.
    ASSERT_TRUE(parsePlist("\xEF\xBB\xBF" + wrap("<dict><key>a</key><true/></dict>"), root, error))
        << error;
    EXPECT_TRUE(root.boolFor("a"));
}

// Exactly kMaxDepth arrays must pass. Together with the refused kMaxDepth + 1 this fixes the limit
// to the level.
TEST(Plist, NestingUpToTheLimitIsRead) {
    std::string deep;
    for (int i = 0; i < PlistValue::kMaxDepth; ++i)
        deep += "<array>";
    for (int i = 0; i < PlistValue::kMaxDepth; ++i)
        deep += "</array>";
    PlistValue root;
    std::string error;
    EXPECT_TRUE(parsePlist(wrap(deep), root, error)) << error;
}

}  // namespace
