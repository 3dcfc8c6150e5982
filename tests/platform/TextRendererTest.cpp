/*
 * Checks the renderer that turns a font, a size and a UTF-8 string into a cached texture. Exact
 * pixels depend on the fonts installed, so the tests compare sizes, pointers, log text and counts
 * of lit pixels instead of stored pictures. The pixel counts come from drawing the texture through
 * a render queue and reading the frame back, which is why the fixture needs a GL context. Tests
 * that depend on particular font files skip themselves where those files are absent.
 */
#include "platform/desktop/TextRenderer.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "GlTest.h"
#include "engine/Log.h"

namespace {

using platform::TextAlign;
using platform::TextRenderer;

class TextRendererTest : public platformtest::GlTest {
protected:
    // Lit pixels of a text drawn white at the lower-left of the design area.
    size_t litPixels(const platform::Texture* t) {
        // A failed render counts as no lit pixels, so callers can pass the result of render()
        // straight in and fail on the count.
        if (!t) return 0;
        platform::RenderQueue q;
        // A texture pixel is spread over 8 x 8 design units, so the count is of screen pixels. It
        // can be compared between texts drawn through this helper, not with the texture's own
        // size.
        float w = static_cast<float>(t->width) * 8, h = static_cast<float>(t->height) * 8;
        const engine::Vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
        // The bottom corners take v = 1 because the texture's first row is the top of the text.
        const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        q.addQuad(t, corners, uv, {255, 255, 255, 255});
        draw(q);
        size_t lit = 0;
        // The step of 4 reads the red byte of each RGBA pixel, which is enough because the text is
        // drawn white.
        for (size_t i = 0; i < pixels.size(); i += 4)
            lit += pixels[i] > 128;
        return lit;
    }
};

TEST_F(TextRendererTest, EnglishAndChineseTextBothShowGlyphs) {
    ASSERT_FALSE(TextRenderer::defaultFontPath().empty()) << "no system font installed";
    TextRenderer text;
    struct Case {
        const char* what;
        const char* utf8;
    };
    for (Case c : {Case{"English", "Sugarloom"}, Case{"Chinese", "\xe7\xb3\x96\xe6\x9e\x9c"}}) {
        const platform::Texture* t = text.render("", 12, c.utf8);
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_GT(t->width, 10) << c.what;
        EXPECT_GT(t->height, 8) << c.what;
        EXPECT_GT(litPixels(t), 10u) << c.what << ": glyphs, not boxes or nothing";
    }
}

// The font, size and string together identify a cached text: the same three must give back the
// same texture, and a different size another one.
TEST_F(TextRendererTest, SameTextIsCachedAndUnusedTextIsTrimmed) {
    TextRenderer text;
    const platform::Texture* a = text.render("", 20, "Level 1");
    EXPECT_EQ(text.render("", 20, "Level 1"), a);
    EXPECT_NE(text.render("", 21, "Level 1"), a);
    EXPECT_EQ(text.cachedTexts(), 2u);
    // Each pass stands for a frame. The size-20 text is asked for again before each trim and so
    // stays in use, while the size-21 text goes five trims without a request.
    for (int i = 0; i < 5; ++i) {
        text.render("", 20, "Level 1");
        text.trim(2);
    }
    EXPECT_EQ(text.cachedTexts(), 1u) << "the size-21 text went unused";
}

TEST_F(TextRendererTest, WrappingMakesMoreLines) {
    TextRenderer text;
    const platform::Texture* one = text.render("", 20, "one two three four five six");
    const platform::Texture* wrapped =
        text.render("", 20, "one two three four five six", 80, TextAlign::CENTER);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_GT(wrapped->height, one->height * 2);
    // A line may run past the wrap width a little, so up to one font size of 20 is allowed on top
    // of the 80.
    EXPECT_LE(wrapped->width, 80 + 20);
    const platform::Texture* lines = text.render("", 20, "a\nb\nc");
    ASSERT_NE(lines, nullptr);
    EXPECT_GT(lines->height, one->height * 2) << "line breaks";
}

TEST_F(TextRendererTest, EmptyTextAndMissingFontsAreHandled) {
    // This lookup finds no file for any name, so a named font has to fall back.
    TextRenderer text([](std::string_view) { return std::string(); });
    EXPECT_EQ(text.render("", 20, ""), nullptr);
    EXPECT_EQ(text.render("", 0, "x"), nullptr);
    engine::LogCapture log;
    const platform::Texture* t = text.render("fonts/nothere.ttf", 20, "Play");
    // A second, different string cannot be answered from the cached first text, so the missing
    // font is met again and must not be logged again.
    text.render("fonts/nothere.ttf", 20, "Again");
    EXPECT_NE(t, nullptr) << "falls back to the system font";
    EXPECT_TRUE(log.contains("fonts/nothere.ttf")) << log.text();
    // The first and last places of the name are the same only if it occurs once. They would also
    // match if it were absent, which the check before this one rules out.
    EXPECT_EQ(log.text().find("nothere"), log.text().rfind("nothere")) << "once: " << log.text();
}

TEST_F(TextRendererTest, ChineseInALatinFontAndSystemFontNamesUseTheSystemFont) {
    std::string latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // DejaVu Sans has no Chinese glyphs, which is what forces the fallback tested here.
    if (!std::filesystem::exists(latin)) GTEST_SKIP() << "no DejaVu font";
    TextRenderer text;
    engine::LogCapture log;
    const char* chinese = "\xe7\xb3\x96\xe6\x9e\x9c";
    const platform::Texture* fallback = text.render("", 16, chinese);
    const platform::Texture* asked = text.render(latin, 16, chinese);
    ASSERT_NE(asked, nullptr);
    ASSERT_NE(fallback, nullptr);
    // Set in the same (system) font: the same size, and glyphs, not boxes.
    EXPECT_EQ(asked->width, fallback->width);
    EXPECT_EQ(asked->height, fallback->height);
    EXPECT_EQ(text.measure(latin, 16, chinese), text.measure("", 16, chinese));
    // Latin text keeps its own font.
    EXPECT_NE(text.measure(latin, 16, "Sugarloom"), text.measure("", 16, "Sugarloom"));
    // A system font's name is no file to look for.
    EXPECT_NE(text.render("Arial", 16, "Play"), nullptr);
    // Nothing may be logged by any of the calls above, including the one for "Arial", which would
    // otherwise be reported as a missing file.
    EXPECT_EQ(log.text(), "");
}

TEST_F(TextRendererTest, ChineseAskedInABoldFaceIsDrawnEmboldened) {
    const std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (!std::filesystem::exists(regular) || !std::filesystem::exists(bold))
        GTEST_SKIP() << "no DejaVu fonts";
    TextRenderer text;
    const char* chinese = "\xe8\xae\xbe\xe7\xbd\xae";  // "settings"
    // Both counts use the same string, size and helper, so the weight of the strokes is what
    // differs. If both renders failed, the counts would be 0 and 0 and the comparison below would
    // still fail.
    const size_t plain = litPixels(text.render(regular, 24, chinese));
    const size_t heavy = litPixels(text.render(bold, 24, chinese));
    // Thicker strokes light clearly more of the same glyphs.
    EXPECT_GT(heavy, plain + plain / 10) << "regular face: " << plain << " lit, bold: " << heavy;
    // Measuring uses the same emboldened face the picture was drawn in.
    const platform::Texture* drawn = text.render(bold, 24, chinese);
    ASSERT_NE(drawn, nullptr);
    // Layout relies on measure() agreeing with the texture, so a width taken from the regular face
    // would not match here.
    EXPECT_EQ(text.measure(bold, 24, chinese).width, static_cast<float>(drawn->width));
    // A regular face's Chinese is the system font as it is.
    EXPECT_EQ(plain, litPixels(text.render("", 24, chinese)));
}

}  // namespace
