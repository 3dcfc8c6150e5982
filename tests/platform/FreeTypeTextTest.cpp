// The web's FreeType text against the desktop's SDL2_ttf on the shipped
// fonts: a label must take the same room, break at the same places and look
// the same in the browser as in the window.
#include "platform/gl/FreeTypeText.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/desktop/TextRenderer.h"

#ifndef SUGARLOOM_ASSETS_DIR
// Used only when the build does not define the directory. Being relative, it is looked up from the
// working directory the test is started in.
#define SUGARLOOM_ASSETS_DIR "assets"
#endif

namespace {

using platform::TextAlign;

const std::string kAssets = std::string(SUGARLOOM_ASSETS_DIR) + "/";
const std::string kLatin = "fonts/DejaVuSans-Bold.ttf";
const std::string kChinese = "fonts/wqy-microhei.ttc";

// Both text engines and the SDL2_ttf reference open their fonts through this one mapping, so a
// case compares the same font files on each side. It only joins strings and does not look whether
// the file exists, which lets the last test pass it names that cannot be used.
std::string resolve(std::string_view name) {
    return kAssets + std::string(name);
}

// One label as a caller would ask for it, plus what the reference needs to reproduce it. `font`
// goes to the engine under test, while `sdlText` opens `setIn`; the two differ only where the text
// ends up in the fallback face.
struct Case {
    const char* what;
    std::string font;
    int size;
    const char* text;
    int wrap;
    TextAlign align;
    // How the desktop sets it: the font file it ends up in, emboldened or not.
    std::string setIn;
    bool bold;
    // How far one pixel's coverage may be from the desktop's (0..255).
    int tolerance = 0;
};

// Cases that leave out the last value get a tolerance of 0, so every pixel must match exactly.
// Only the emboldened fallback case allows a difference, of up to 80. A wrap of 0 breaks lines at
// newlines alone; any other value is a width in pixels.
const Case kCases[] = {
    {"a button", kLatin, 40, "Play", 0, TextAlign::LEFT, kLatin, false},
    {"digits", kLatin, 24, "Level 12: 3,450", 0, TextAlign::CENTER, kLatin, false},
    {"kerned pairs", kLatin, 32, "AVATAR Ty.", 0, TextAlign::LEFT, kLatin, false},
    {"wrapped words", kLatin, 30, "Swap two candies to make a line", 260, TextAlign::CENTER, kLatin,
     false},
    {"lines", kLatin, 25, "A\nB long line", 0, TextAlign::RIGHT, kLatin, false},
    {"lines wrapped", kLatin, 24, "Out of moves!\nFive more moves for 900 coins, or give up", 220,
     TextAlign::CENTER, kLatin, false},
    {"Chinese and Latin", kChinese, 30, "\xe5\xbc\x80\xe5\xa7\x8b\xe6\xb8\xb8\xe6\x88\x8f abc", 0,
     TextAlign::LEFT, kChinese, false},
    {"Chinese wrapped between characters", kChinese, 30,
     "\xe5\xbc\x80\xe5\xa7\x8b\xe6\xb8\xb8\xe6\x88\x8f\xe5\xbc\x80\xe5\xa7\x8b\xe6\xb8\xb8\xe6"
     "\x88\x8f\xe5\xbc\x80\xe5\xa7\x8b",
     100, TextAlign::LEFT, kChinese, false},
    {"Chinese in a bold Latin face", kLatin, 28, "\xe7\xb3\x96\xe6\x9e\x9c 12", 0, TextAlign::LEFT,
     kChinese, true, 80},
};

// What SDL2_ttf makes of the case, as the desktop's renderer asks for it:
// coverage, top row first.
platform::TextBitmap sdlText(const Case& c) {
    // Stays empty if the font cannot be opened or the text cannot be rendered; the box test
    // asserts a positive width to catch that.
    platform::TextBitmap out;
    TTF_Font* font = TTF_OpenFont(resolve(c.setIn).c_str(), c.size);
    if (!font) return out;
    // Style and alignment are state of the font object, so both have to be set before the text is
    // rendered.
    if (c.bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    TTF_SetFontWrappedAlign(font, c.align == TextAlign::CENTER  ? TTF_WRAPPED_ALIGN_CENTER
                                  : c.align == TextAlign::RIGHT ? TTF_WRAPPED_ALIGN_RIGHT
                                                                : TTF_WRAPPED_ALIGN_LEFT);
    // Opaque white leaves the glyph's coverage as the alpha of each pixel, which is the only
    // channel read below.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, c.text, SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(c.wrap));
    // RGBA32 names a byte order, not a packed integer: red, green, blue and alpha lie in memory in
    // that order on any machine, so alpha is at offset 3.
    SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rgba) {
        out.width = rgba->w;
        out.height = rgba->h;
        out.alpha.resize(static_cast<size_t>(out.width) * out.height);
        SDL_LockSurface(rgba);
        // Source rows are `pitch` bytes apart and may be padded, while the result is packed. In a
        // bitmap 5 wide, pixel (2, 1) is read from byte pitch + 11 and stored at index 7.
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                out.alpha[static_cast<size_t>(y) * out.width + x] =
                    static_cast<const std::uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    // The conversion made a second surface, so the original is freed separately, also when the
    // conversion failed.
    if (s) SDL_FreeSurface(s);
    TTF_CloseFont(font);
    return out;
}

// SDL2_ttf must be running before `sdlText` or the desktop renderer opens a font. Objects local to
// a test body are destroyed before TearDown, so their fonts are closed before the library quits.
class FreeTypeTextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    void TearDown() override { TTF_Quit(); }
};

TEST_F(FreeTypeTextTest, SetsTextInTheSameBoxAsTheDesktop) {
    // The second argument is the fallback font, which the Chinese text asked for in the Latin face
    // depends on. One object serves all the cases, so whatever it keeps from one label is present
    // for the next.
    platform::FreeTypeText text(resolve, resolve(kChinese));
    for (const Case& c : kCases) {
        platform::TextBitmap want = sdlText(c);
        ASSERT_GT(want.width, 0) << c.what;
        platform::TextBitmap got;
        ASSERT_TRUE(text.rasterize(c.font, c.size, c.text, c.wrap, c.align, got)) << c.what;
        EXPECT_EQ(got.width, want.width) << c.what;
        EXPECT_EQ(got.height, want.height) << c.what;
    }
}

TEST_F(FreeTypeTextTest, DrawsTheSameGlyphsAsTheDesktop) {
    platform::FreeTypeText text(resolve, resolve(kChinese));
    for (const Case& c : kCases) {
        platform::TextBitmap want = sdlText(c);
        platform::TextBitmap got;
        ASSERT_TRUE(text.rasterize(c.font, c.size, c.text, c.wrap, c.align, got)) << c.what;
        // With different sizes the same index would mean different pixels, and could run past the
        // end of the smaller bitmap.
        if (got.width != want.width || got.height != want.height) continue;  // reported above
        // Coverage per pixel: the same hinting and anti-aliasing give the
        // same values; the emboldening's smear rounds a few apart.
        size_t over = 0, first = want.alpha.size();
        for (size_t i = 0; i < want.alpha.size(); ++i) {
            // A difference equal to the tolerance still passes: at 80, coverage 200 against 120 is
            // accepted and 200 against 119 is counted.
            if (std::abs(int(got.alpha[i]) - int(want.alpha[i])) <= c.tolerance) continue;
            ++over;
            first = std::min(first, i);
        }
        // The message is built only on failure, when `first` is a real index; with no difference
        // it still equals the size and is not used to read. Index 215 in a bitmap 100 wide is
        // reported as (15, 2).
        EXPECT_EQ(over, 0u) << c.what << ": " << over << " pixels differ by more than "
                            << c.tolerance << ", the first at (" << first % want.width << ", "
                            << first / want.width << "): expected " << int(want.alpha[first])
                            << ", drew " << int(got.alpha[first]);
    }
}

TEST_F(FreeTypeTextTest, MeasuresAsTheDesktopDoes) {
    platform::FreeTypeText text(resolve, resolve(kChinese));
    platform::TextRenderer desktop(resolve);
    for (const Case& c : kCases) {
        engine::Size want = desktop.measure(c.font, c.size, c.text);
        engine::Size got = text.measure(c.font, c.size, c.text);
        EXPECT_EQ(got.width, want.width) << c.what;
        EXPECT_EQ(got.height, want.height) << c.what;
    }
}

TEST_F(FreeTypeTextTest, MissingOrBrokenFontFallsBackAndEmptyTextIsNothing) {
    platform::FreeTypeText text(resolve, resolve(kChinese));
    platform::TextBitmap got;
    EXPECT_TRUE(text.rasterize("fonts/none.ttf", 20, "Hi", 0, TextAlign::LEFT, got));
    EXPECT_GT(got.width, 0);
    // A file that is no font: the same, twice (it is not tried again).
    for (int i = 0; i < 2; ++i) {
        // Cleared so that the width left by an earlier call cannot satisfy the check.
        got = {};
        EXPECT_TRUE(text.rasterize("levels.txt", 20, "Hi", 0, TextAlign::LEFT, got));
        EXPECT_GT(got.width, 0) << "try " << i;
    }
    // Empty text and a size of 0 are refused even though the font itself is usable.
    EXPECT_FALSE(text.rasterize(kLatin, 20, "", 0, TextAlign::LEFT, got));
    EXPECT_FALSE(text.rasterize(kLatin, 0, "Hi", 0, TextAlign::LEFT, got));
    platform::FreeTypeText none(resolve, "");
    EXPECT_FALSE(none.rasterize("fonts/none.ttf", 20, "Hi", 0, TextAlign::LEFT, got))
        << "no font at all";
}

}  // namespace
