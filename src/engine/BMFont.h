#pragma once
// Bitmap fonts in the text .fnt format: a page image holds the glyphs, the
// .fnt file says where each one is and how far the pen advances.
//
//   info face="Arial" size=32 ...
//   common lineHeight=36 base=29 scaleW=256 scaleH=256 pages=1
//   page id=0 file="arial_0.png"
//   char id=65 x=10 y=20 width=18 height=22 xoffset=0 yoffset=7 xadvance=19 page=0
//   kerning first=65 second=86 amount=-2
//
// Unknown lines and keys are ignored. A file without a "common" line or a
// page, or with a glyph that names a page it does not have, is refused. Page
// files are resource names relative to the .fnt file's folder. load() skips,
// with a warning, every glyph that does not lie wholly on its page picture.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

struct BMGlyph {
    std::uint32_t id = 0;
    Rect rect;  // on its page, in pixels, top-left origin
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float xAdvance = 0.0f;
    int page = 0;
};

class BMFont {
public:
    // Loads a .fnt resource (cached by name until clearCache()). Null, with
    // an error naming the file and the line, when it is missing or bad.
    static std::shared_ptr<const BMFont> load(std::string_view name);
    static void clearCache();
    // Parses .fnt text; `name` is used for messages and to place the pages.
    static std::shared_ptr<BMFont> parse(std::string_view text, std::string_view name,
                                         std::string& error);

    const std::string& face() const { return _face; }
    float size() const { return _size; }
    float lineHeight() const { return _lineHeight; }
    float base() const { return _base; }
    const std::vector<std::string>& pages() const { return _pages; }

    // The glyph of a code point, null when the font lacks it.
    const BMGlyph* glyph(std::uint32_t codePoint) const;
    // Extra advance between a pair of code points (usually negative), 0 if none.
    float kerning(std::uint32_t first, std::uint32_t second) const;

    // Measuring
    // Width of the widest line of UTF-8 text (lines split at '\n'): the sum of
    // advances and kerning. Code points the font lacks add nothing; bytes that
    // are not UTF-8 count as one missing code point each.
    float measureWidth(std::string_view text) const;
    // Widest line by the number of lines times the line height; zero for "".
    Size measure(std::string_view text) const;

private:
    struct Fields;
    bool parseLine(std::string_view line, std::string& error);
    bool parseCommon(const Fields& fields, std::string& error);
    bool parsePage(const Fields& fields, std::string& error);
    bool parseChar(const Fields& fields, std::string& error);
    bool parseKerning(const Fields& fields, std::string& error);
    // Drops, with a warning naming the file and the char, every glyph that
    // does not lie wholly on its page (once the page picture's size is known).
    void dropGlyphsOffTheirPage(std::string_view name);

    std::string _face;
    float _size = 0.0f;
    float _lineHeight = 0.0f;
    float _base = 0.0f;
    int _pageCount = -1;
    bool _hasCommon = false;
    std::string _folder;
    std::vector<std::string> _pages;
    std::unordered_map<std::uint32_t, BMGlyph> _glyphs;
    std::unordered_map<std::uint64_t, float> _kerning;
};

// Decodes one code point of UTF-8 at text[pos] and moves pos past it. A bad
// or cut-off sequence gives U+FFFD and moves past one byte.
std::uint32_t decodeUtf8(std::string_view text, size_t& pos);

}  // namespace engine
