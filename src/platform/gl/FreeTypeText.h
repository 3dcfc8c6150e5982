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
// A font that is missing or cannot be opened, or that lacks some of a
// text's characters, gives way to the fallback font (the CJK font, which has Latin too),
// emboldened when the asked face is bold. Rendered texts are kept while
// they are asked for; trim() drops the rest.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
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
    // One glyph of a font at its size, loaded and rendered once.
    struct Glyph {
        bool valid = false;  // loaded; a glyph that fails takes no room
        int advance = 0;     // hinted, whole pixels
        int inkLeft = 0;     // the outline's left edge from the pen
        int inkRight = 0;    // and its right edge (with a bold smear)
        int left = 0;        // the bitmap's placement from the pen
        int top = 0;         // and from the baseline, up
        int width = 0;
        int rows = 0;
        std::vector<std::uint8_t> coverage;  // width x rows, before the smear
    };
    struct Font {
        FT_Face face = nullptr;
        int ascent = 0;    // pixels above the baseline
        int height = 0;    // one line alone
        int lineSkip = 0;  // from one line to the next
        int smear = 0;     // emboldened: how far each glyph is smeared to the right
        std::unordered_map<std::uint32_t, Glyph> glyphs;  // by code point
    };
    // A glyph placed on its line: its pen position from the text's start,
    // and where its character ends in the text.
    struct Placed {
        const Glyph* glyph;
        int pen;
        size_t end;
        bool space;
    };
    struct Line {
        size_t first = 0, last = 0;  // placed glyphs [first, last)
        int width = 0;
    };

    Font* font(std::string_view file, int size, bool bold = false);
    Font* fontFor(std::string_view file, int size, std::string_view text);
    static bool isBoldFace(const Font& f);
    bool hasGlyph(const Font& f, std::uint32_t codepoint) const;
    const Glyph& glyph(Font& f, std::uint32_t codepoint);
    // Places a text's glyphs on one line from pen 0 into _placed.
    void place(Font& f, std::string_view text);
    // The width placed glyphs [first, last) take as one line, in pixels.
    int lineWidth(size_t first, size_t last) const;
    // Lines of _placed (one paragraph of the text) into _lines.
    void breakLines(int wrapWidth);
    void drawLine(const Font& f, const Line& line, int x, int top, TextBitmap& out) const;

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
    std::set<std::string> _unopenable;
    std::map<Key, Entry> _texts;
    std::uint64_t _frame = 0;
    // Scratch
    std::vector<Placed> _placed;
    std::vector<Line> _lines;
};

}  // namespace platform
