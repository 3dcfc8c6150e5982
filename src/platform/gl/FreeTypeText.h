#pragma once
// Text labels set with FreeType: the web's text renderer, laid out as the
// desktop's SDL2_ttf lays out the same text (the same line height, the same
// breaks, the same widths), so a label takes the same room and wraps at the
// same words in the browser as in the window.
//
// Lines break at '\n' and, with a wrap width, at the last space that keeps
// the line inside it; a word wider than the whole width breaks between
// characters (Chinese has no spaces). A wrapped text of several lines is as
// wide as the wrap width; other texts are as wide as their widest line.
//
// A font that cannot be opened, or that lacks some of a text's characters,
// gives way to the fallback font (the CJK font, which has Latin too),
// emboldened when the asked face is bold. Rendered texts are kept while
// they are asked for; trim() drops the rest.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/gl/TextRasterizer.h"
#include "platform/gl/Texture.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace platform {

// One text's coverage, white: alpha only, top row first.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
};

class FreeTypeText : public TextRasterizer {
public:
    // resolver: resource name to path (as for textures); fallbackFont: the
    // path of the font used when a label names none or one that fails.
    FreeTypeText(TextureCache::Resolver resolver, std::string fallbackFont);
    ~FreeTypeText() override;
    FreeTypeText(const FreeTypeText&) = delete;
    FreeTypeText& operator=(const FreeTypeText&) = delete;

    const Texture* render(std::string_view fontFile, int size, std::string_view text,
                          int wrapWidth = 0, TextAlign align = TextAlign::LEFT) override;
    engine::Size measure(std::string_view fontFile, int size, std::string_view text) override;
    void trim(int frames = 120) override;

    // The coverage render() uploads, without GL. False for empty text or
    // when no font can be opened.
    bool rasterize(std::string_view fontFile, int size, std::string_view text, int wrapWidth,
                   TextAlign align, TextBitmap& out);

    size_t cachedTexts() const { return _texts.size(); }
    void clear();

private:
    struct Font {
        FT_Face face = nullptr;
        int ascent = 0;    // pixels above the baseline
        int height = 0;    // one line alone
        int lineSkip = 0;  // from one line to the next
        int smear = 0;     // emboldened: how far each glyph is smeared to the right
    };
    struct Line {
        std::string_view text;
        int width = 0;
    };

    Font* font(std::string_view file, int size, bool bold = false);
    Font* fontFor(std::string_view file, int size, std::string_view text);
    static bool isBoldFace(const Font& f);
    bool hasGlyph(const Font& f, std::uint32_t codepoint) const;
    // The width a run of text takes on one line, in pixels.
    int lineWidth(Font& f, std::string_view text);
    void breakLines(Font& f, std::string_view text, int wrapWidth, std::vector<Line>& lines);
    void drawLine(Font& f, std::string_view text, int x, int top, TextBitmap& out);

    struct Entry {
        std::unique_ptr<Texture> texture;
        std::uint64_t lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, std::string, int, int>;

    TextureCache::Resolver _resolver;
    std::string _fallback;
    FT_Library _library = nullptr;
    std::map<std::tuple<std::string, int, bool>, Font> _fonts;
    std::map<std::string, bool, std::less<>> _warned;
    std::map<Key, Entry> _texts;
    std::uint64_t _frame = 0;
    std::vector<Line> _lines;  // scratch
};

}  // namespace platform
