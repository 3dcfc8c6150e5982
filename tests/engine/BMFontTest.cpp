/*
 * Checks the reader for BMFont text files, from parsing through measuring to loading from disk.
 * parse() works on a string and reports failure through its error argument, while load() finds the
 * file through FileService, caches the font by name and reports failures to the log. Measuring
 * relies on decodeUtf8(), which is also tested by itself. The tests that load files have to reset
 * the shared cache and file service on both sides.
 */
#include "engine/BMFont.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/FileService.h"
#include "engine/Log.h"

namespace {

using engine::BMFont;

// A sample with the awkward parts of the format: a negative size, a quoted value with a space, an
// empty quoted value, CRLF line ends, padding between keys, a second page, a space with no picture
// but an advance, and a line type the reader does not know.
const char* const kFont =
    "info face=\"Candy Sans\" size=-32 bold=0 charset=\"\" unicode=1\r\n"
    "common lineHeight=36 base=29 scaleW=256 scaleH=256 pages=2 packed=0\r\n"
    "page id=0 file=\"score_0.png\"\r\n"
    "page id=1 file=\"score_1.png\"\r\n"
    "chars count=4\r\n"
    "char id=65   x=10  y=20  width=18 height=22 xoffset=-1 yoffset=7 xadvance=19 page=0\r\n"
    "char id=86   x=30  y=20  width=18 height=22 xoffset=0  yoffset=7 xadvance=17 page=0\r\n"
    "char id=32   x=0   y=0   width=0  height=0  xoffset=0  yoffset=0 xadvance=8  page=0\r\n"
    "char id=20320 x=0  y=0   width=30 height=30 xoffset=0  yoffset=2 xadvance=32 page=1\r\n"
    "kernings count=1\r\n"
    "kerning first=65 second=86 amount=-2\r\n"
    "some future line=1\r\n";

// Uses a fixed font name with a folder in it, because page names are resolved against the folder
// of the font.
std::shared_ptr<BMFont> parse(const std::string& text, std::string& error) {
    return BMFont::parse(text, "fonts/score.fnt", error);
}

TEST(BMFont, ReadsHeaderPagesGlyphsAndKerning) {
    std::string error;
    auto font = parse(kFont, error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->face(), "Candy Sans");
    // The file says -32; the reader keeps the size without its sign.
    EXPECT_EQ(font->size(), 32.0f);
    EXPECT_EQ(font->lineHeight(), 36.0f);
    EXPECT_EQ(font->base(), 29.0f);
    EXPECT_EQ(font->pages(), (std::vector<std::string>{"fonts/score_0.png", "fonts/score_1.png"}));
    const engine::BMGlyph* a = font->glyph('A');
    ASSERT_TRUE(a);
    EXPECT_EQ(a->rect, engine::Rect(10, 20, 18, 22));
    EXPECT_EQ(a->xOffset, -1.0f);
    EXPECT_EQ(a->yOffset, 7.0f);
    EXPECT_EQ(a->xAdvance, 19.0f);
    EXPECT_EQ(font->glyph(20320)->page, 1);
    EXPECT_EQ(font->glyph('B'), nullptr);
    EXPECT_EQ(font->kerning('A', 'V'), -2.0f);
    // Kerning belongs to an ordered pair: "AV" has an entry and "VA" does not.
    EXPECT_EQ(font->kerning('V', 'A'), 0.0f);
}

// The page file is joined to the font's folder and then folded: fonts/../images/img_ui.png becomes
// images/img_ui.png. Without that, one picture would go by several names. A ".." with no folder
// left to cancel stays in front.
TEST(BMFont, PageNamesFoldDotSegmentsSoASharedAtlasPageKeepsOneName) {
    struct Case {
        const char* fnt;
        const char* file;
        const char* page;
    };
    const Case cases[] = {
        {"fonts/score.fnt", "../images/img_ui.png", "images/img_ui.png"},
        {"fonts/score.fnt", "./score_0.png", "fonts/score_0.png"},
        {"a/b/score.fnt", "../../x.png", "x.png"},
        {"fonts/score.fnt", "../../x.png", "../x.png"},  // nothing left to fold
        {"score.fnt", "../x.png", "../x.png"},
        {"fonts/score.fnt", "sub//x.png", "fonts/sub/x.png"},
        {"/data/fonts/score.fnt", "../x.png", "/data/x.png"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto font = BMFont::parse(
            std::string("common lineHeight=9\npage id=0 file=\"") + c.file + "\"\n", c.fnt, error);
        ASSERT_TRUE(font) << c.fnt << " + " << c.file << ": " << error;
        EXPECT_EQ(font->pages()[0], c.page) << c.fnt << " + " << c.file;
    }
}

TEST(BMFont, MeasuresUtf8LinesWithKerning) {
    std::string error;
    auto font = parse(kFont, error);
    ASSERT_TRUE(font) << error;
    struct Case {
        const char* text;
        float width;
        float height;
    };
    // Width is that of the widest line and height counts the lines, including an empty one after a
    // final newline: "A\nAVA\n" is 19 + 17 - 2 + 19 = 53 wide and 3 * 36 high. The empty text has
    // no height at all. The last literal is split in two because a hex escape would otherwise take
    // the following "A" as another digit.
    const Case cases[] = {
        {"", 0, 0},
        {"A", 19, 36},
        {"AV", 19 + 17 - 2, 36},
        {"VA", 17 + 19, 36},
        {"A V", 19 + 8 + 17, 36},   // kerning only between neighbours
        {"AB V", 19 + 8 + 17, 36},  // a missing glyph adds nothing and breaks the pair
        {"\xe4\xbd\xa0", 32, 36},   // U+4F60, three bytes
        {"A\nAVA\n", 19 + 17 - 2 + 19, 3 * 36},
        {"\xe4\xbd", 0, 36},  // cut-off sequence: missing code points
        {"\xc0\x81"
         "A",
         19, 36},  // over-long form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(font->measure(c.text), engine::Size(c.width, c.height));
    }
}

TEST(BMFont, DecodesUtf8AndReplacesBadBytesOneAtATime) {
    struct Case {
        std::string text;
        std::vector<std::uint32_t> codes;
    };
    // Every byte of a bad sequence gives its own U+FFFD, so three bytes of a surrogate give three.
    // After a broken lead byte the next one is read afresh, which is why the "a" behind 0xC3
    // survives.
    const Case cases[] = {
        {"aZ", {'a', 'Z'}},
        {"\xc3\xa9", {0xE9}},
        {"\xf0\x9f\x8d\xac", {0x1F36C}},
        {"\xed\xa0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // a surrogate is no character
        {"\xf4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // past U+10FFFF
        {"\xe0\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // over-long
        {"\xc3"
         "a",
         {0xFFFD, 'a'}},
        {"\x80", {0xFFFD}},
        {"\xff", {0xFFFD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        std::vector<std::uint32_t> codes;
        size_t pos = 0;
        // decodeUtf8() moves pos forward itself; it must take at least one byte even from bad
        // input, or this loop would not end.
        while (pos < c.text.size())
            codes.push_back(engine::decodeUtf8(c.text, pos));
        EXPECT_EQ(codes, c.codes);
    }
}

TEST(BMFont, BadFilesAreRefusedWithTheLine) {
    struct Case {
        std::string text;
        const char* error;
    };
    const std::string head = "common lineHeight=10 pages=1\npage id=0 file=\"p.png\"\n";
    // Faults visible in a single line name that line. Those that need the whole file, such as a
    // missing page id, do not: page=70 fails at once, while page=1 is refused only when the pages
    // are known. 1114112 is 0x110000, one past the last Unicode code point.
    const Case cases[] = {
        {"", "no \"common\" line"},
        {"common lineHeight=10\n", "no page"},
        {"common lineHeight=10 pages=0\n", "line 1: bad page count"},
        {"common lineHeight=10 pages=65\n", "line 1: bad page count"},
        {"common lineHeight=-1\n", "line 1: negative lineHeight"},
        {"common pages=1\npage id=0 file=\"a.png\"\npage id=1 file=\"b.png\"\n",
         "more pages than \"common\" says"},
        {"common pages=2\npage id=1 file=\"b.png\"\n", "a page id is missing"},
        {"common pages=1\npage id=0\n", "line 2: page without a valid id and file"},
        {"common pages=1\npage id=64 file=\"x.png\"\n", "line 2: page without a valid id"},
        {head + "char id=-4\n", "line 3: char with a bad id"},
        {head + "char id=1114112\n", "line 3: char with a bad id"},
        {head + "char id=66 x=-1\n", "line 3: char 66 with a negative place or size"},
        {head + "char id=66 width=-3\n", "line 3: char 66 with a negative place or size"},
        {head + "char id=66 page=70\n", "line 3: char 66 on a bad page"},
        {head + "char id=66 page=1\n", "char 66 names page 1, which the font does not have"},
        {head + "kerning first=1\n", "line 3: kerning with a bad pair"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(parse(c.text, error));
        // Looks for a part of the message, so the wording around it may change.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(BMFont, OddButHarmlessInputIsRead) {
    // Huge numbers are clamped, an unclosed quote runs to the end of the
    // line, bare words and unknown keys are skipped.
    std::string error;
    auto font = parse(
        "info face=\"Open size=-9223372036854775808\n"
        "common lineHeight=99999999999 pages=1 oddword\n"
        "page id=0 file=p.png\n"
        "char id=65 xadvance=-9223372036854775808 x=1e5 =7\n",
        error);
    ASSERT_TRUE(font) << error;
    // The open quote swallows the rest of the line, so the size there becomes part of the name and
    // is not read as a size.
    EXPECT_EQ(font->face(), "Open size=-9223372036854775808");
    EXPECT_EQ(font->lineHeight(), 100000.0f);
    // Numbers are held within 100000 either way, and the sign is kept.
    EXPECT_EQ(font->glyph('A')->xAdvance, -100000.0f);
    EXPECT_EQ(font->glyph('A')->rect.origin.x, 0.0f);  // "1e5" is no whole number
    EXPECT_EQ(font->pages()[0], "fonts/p.png");

    auto marked = parse(
        "\xEF\xBB\xBF"
        "common lineHeight=9\npage id=0 file=a\n",
        error);
    ASSERT_TRUE(marked) << error;  // a byte-order mark does not hide the first line
    EXPECT_EQ(marked->lineHeight(), 9.0f);

    // The smallest 64-bit number has no positive counterpart, so dropping the sign before clamping
    // would overflow. The result must be the positive limit.
    auto sized = parse("info size=-9223372036854775808\ncommon\npage id=0 file=a\n", error);
    ASSERT_TRUE(sized) << error;
    EXPECT_EQ(sized->size(), 100000.0f);
}

TEST(BMFont, LoadCachesByNameAndNamesTheFileOnFailure) {
    enginetest::TempFolder temp;
    engine::FileService::resetInstance();
    engine::FileService::getInstance()->setSearchPaths({temp.path()});
    // The temporary stream closes at the end of the statement, so the file is complete before
    // load() reads it.
    std::ofstream(temp.file("good.fnt")) << kFont;
    std::ofstream(temp.file("bad.fnt")) << "common pages=1\npage id=0 file=\"a\"\nchar id=-1\n";
    BMFont::clearCache();

    auto font = BMFont::load("good.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pages()[0], "score_0.png");  // no folder in the name
    // Comparing the pointers shows that the second load returns the cached font and does not parse
    // again.
    EXPECT_EQ(BMFont::load("good.fnt"), font);

    engine::LogCapture capture;
    EXPECT_FALSE(BMFont::load("bad.fnt"));
    EXPECT_FALSE(BMFont::load("none.fnt"));
    EXPECT_TRUE(capture.contains("font \"bad.fnt\": line 3: char with a bad id")) << capture.text();
    EXPECT_TRUE(capture.contains("font \"none.fnt\": file not found")) << capture.text();

    BMFont::clearCache();
    // The first font is still held here, so a newly loaded one cannot have the same address by
    // chance.
    EXPECT_NE(BMFont::load("good.fnt"), font);
    BMFont::clearCache();
    // Drops the search path into the temporary folder, so later tests do not look there.
    engine::FileService::resetInstance();
}

// A glyph that reaches past its page picture would draw from outside it (a
// label of one such char drew the whole page over the screen): load() skips
// it with a warning naming the file and the char; the rest of the font stays.
TEST(BMFont, GlyphsOutsideTheirPageAreSkippedWithTheFileAndTheChar) {
    enginetest::TempFolder temp;
    engine::FileService::resetInstance();
    engine::FileService::getInstance()->setSearchPaths({temp.path()});
    std::filesystem::copy_file(std::string(SUGARLOOM_TEST_DATA_DIR) + "/engine/fonts/score.png",
                               temp.file("page.png"));  // 64 x 32
    // Char 65 fills the 64 x 32 page exactly and is kept. Char 66 is far too wide, char 67 ends at
    // 20 + 13 = 33, one row too low, and char 68 begins at 64, just past the right edge.
    std::ofstream(temp.file("wide.fnt"))
        << "common lineHeight=36 base=29 scaleW=64 scaleH=32 pages=1\n"
           "page id=0 file=\"page.png\"\n"
           "char id=65 x=0  y=0  width=64 height=32 xadvance=10\n"
           "char id=66 x=10 y=0  width=2147483647 height=20 xadvance=10\n"
           "char id=67 x=0  y=20 width=10 height=13 xadvance=10\n"
           "char id=68 x=64 y=0  width=1 height=1 xadvance=10\n";
    BMFont::clearCache();
    engine::LogCapture capture;
    auto font = BMFont::load("wide.fnt");
    ASSERT_TRUE(font) << capture.text();
    EXPECT_TRUE(font->glyph('A'));  // exactly the page
    for (char c : {'B', 'C', 'D'})
        EXPECT_FALSE(font->glyph(c)) << c;
    // The whole log is compared, so an extra warning for char 65 would fail too. The width of char
    // 66 appears as 100000, since numbers are clamped before the page check.
    EXPECT_EQ(capture.text(),
              "WARNING: font \"wide.fnt\": char 66 (10,0 100000x20) lies outside its 64x32 page "
              "\"page.png\"; char skipped\n"
              "WARNING: font \"wide.fnt\": char 67 (0,20 10x13) lies outside its 64x32 page "
              "\"page.png\"; char skipped\n"
              "WARNING: font \"wide.fnt\": char 68 (64,0 1x1) lies outside its 64x32 page "
              "\"page.png\"; char skipped\n");
    // Skipped chars count as missing and add no width, which leaves the advance of "A" alone.
    EXPECT_EQ(font->measureWidth("ABCD"), 10.0f);
    BMFont::clearCache();
    engine::FileService::resetInstance();
}

}  // namespace
