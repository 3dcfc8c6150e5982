#include "platform/gl/FreeTypeText.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/BMFont.h"
#include "engine/Log.h"

namespace platform {

namespace {

int ceilPixels(FT_Long value) {
    return static_cast<int>(((value + 63) & -64) / 64);
}

bool isBreak(std::uint32_t cp) {
    return cp == ' ' || cp == '\t';
}

}  // namespace

FreeTypeText::FreeTypeText(TextureCache::Resolver resolver, std::string fallbackFont)
    : _resolver(std::move(resolver)), _fallback(std::move(fallbackFont)) {
    if (FT_Init_FreeType(&_library) != 0) {
        engine::logError("text: FreeType does not start");
        _library = nullptr;
    }
}

FreeTypeText::~FreeTypeText() {
    clear();
    if (_library) FT_Done_FreeType(_library);
}

// Fonts

FreeTypeText::Font* FreeTypeText::font(std::string_view file, int size, bool bold) {
    if (!_library) return nullptr;
    // A name without an extension ("Arial") is a system font's: it is set
    // in the fallback font, quietly.
    if (file.find('.') == std::string_view::npos) file = {};
    std::string path;
    if (!file.empty()) path = _resolver ? _resolver(file) : std::string(file);
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) {
        if (!file.empty() && !_warned[std::string(file)]) {
            _warned[std::string(file)] = true;
            engine::logWarning("font \"%.*s\" is missing; using the fallback font",
                               static_cast<int>(file.size()), file.data());
        }
        path = _fallback;
    }
    auto key = std::make_tuple(path, size, bold);
    if (auto it = _fonts.find(key); it != _fonts.end()) return &it->second;
    FT_Face face = nullptr;
    if (path.empty() || FT_New_Face(_library, path.c_str(), 0, &face) != 0 ||
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, 0, 0) != 0) {
        if (face) FT_Done_Face(face);
        if (!_warned[path]) {
            _warned[path] = true;
            engine::logWarning("font \"%s\" cannot be opened%s", path.c_str(),
                               path.empty() ? ": no fallback font" : "");
        }
        return nullptr;
    }
    Font f;
    f.face = face;
    FT_Fixed scale = face->size->metrics.y_scale;
    f.ascent = ceilPixels(FT_MulFix(face->ascender, scale));
    f.height = ceilPixels(FT_MulFix(face->ascender - face->descender, scale));
    f.lineSkip = ceilPixels(FT_MulFix(face->height, scale));
    if (f.lineSkip <= 0) f.lineSkip = f.height;
    // Emboldening smears each glyph this many pixels to the right, keeping
    // its advance: strokes grow heavier, the line only wider at its end.
    if (bold) f.smear = std::max(1, static_cast<int>(face->size->metrics.y_ppem) / 10);
    return &_fonts.emplace(key, f).first->second;
}

bool FreeTypeText::isBoldFace(const Font& f) {
    return f.face && f.face->style_name && std::strstr(f.face->style_name, "Bold") != nullptr;
}

bool FreeTypeText::hasGlyph(const Font& f, std::uint32_t codepoint) const {
    return FT_Get_Char_Index(f.face, codepoint) != 0;
}

FreeTypeText::Font* FreeTypeText::fontFor(std::string_view file, int size, std::string_view text) {
    Font* f = font(file, size);
    if (!f || file.empty()) return f;
    // A Latin font asked to show Chinese (the language switched) would show
    // boxes: the fallback font, which has both, sets such a text instead.
    for (size_t pos = 0; pos < text.size();) {
        std::uint32_t cp = engine::decodeUtf8(text, pos);
        if (cp < 0x80 || cp == '\n' || hasGlyph(*f, cp)) continue;
        bool bold = isBoldFace(*f);
        if (Font* fallback = font("", size, bold)) return fallback;
        break;
    }
    return f;
}

// Layout

int FreeTypeText::lineWidth(Font& f, std::string_view text) {
    FT_Face face = f.face;
    int pen = 0, minX = 0, maxX = 0;
    for (size_t pos = 0; pos < text.size();) {
        std::uint32_t cp = engine::decodeUtf8(text, pos);
        FT_UInt index = FT_Get_Char_Index(face, cp);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        int left = pen + static_cast<int>(m.horiBearingX >> 6);
        int right = left + ceilPixels(m.width) + f.smear;
        int advance = static_cast<int>(face->glyph->advance.x >> 6);
        minX = std::min(minX, left);
        maxX = std::max({maxX, right, pen + advance});
        pen += advance;
    }
    return maxX - minX;
}

void FreeTypeText::breakLines(Font& f, std::string_view text, int wrapWidth,
                              std::vector<Line>& lines) {
    lines.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view rest = text.substr(start, end - start);
        // Greedy: the longest run that fits, ended at its last space when it
        // has one, else at the last character that fits.
        while (wrapWidth > 0 && !rest.empty() && lineWidth(f, rest) > wrapWidth) {
            size_t fitEnd = 0, lastBreak = std::string_view::npos;
            for (size_t pos = 0; pos < rest.size();) {
                size_t before = pos;
                std::uint32_t cp = engine::decodeUtf8(rest, pos);
                if (lineWidth(f, rest.substr(0, pos)) > wrapWidth) break;
                fitEnd = pos;
                if (isBreak(cp)) lastBreak = before;
            }
            // A line broken at a space keeps the space: it counts in the
            // line's width when the line is centred or set to the right.
            size_t cut =
                lastBreak != std::string_view::npos && lastBreak > 0 ? lastBreak + 1 : fitEnd;
            if (cut == 0) {  // not even one character fits: it goes alone
                size_t one = 0;
                engine::decodeUtf8(rest, one);
                cut = one;
            }
            lines.push_back({rest.substr(0, cut), 0});
            rest = rest.substr(cut);
            // The spaces a line broke at start no line.
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
                rest.remove_prefix(1);
        }
        lines.push_back({rest, 0});
        start = end + 1;
    }
    for (Line& line : lines)
        line.width = line.text.empty() ? 0 : lineWidth(f, line.text);
}

void FreeTypeText::drawLine(Font& f, std::string_view text, int x, int top, TextBitmap& out) {
    FT_Face face = f.face;
    int pen = 0, minX = 0;
    // Glyphs that reach left of the pen's start shift the whole line right,
    // as the width counted them.
    {
        int p = 0;
        for (size_t pos = 0; pos < text.size();) {
            std::uint32_t cp = engine::decodeUtf8(text, pos);
            FT_UInt index = FT_Get_Char_Index(face, cp);
            if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
            minX = std::min(minX, p + static_cast<int>(face->glyph->metrics.horiBearingX >> 6));
            p += static_cast<int>(face->glyph->advance.x >> 6);
        }
    }
    x -= minX;
    for (size_t pos = 0; pos < text.size();) {
        std::uint32_t cp = engine::decodeUtf8(text, pos);
        FT_UInt index = FT_Get_Char_Index(face, cp);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        int advance = static_cast<int>(slot->advance.x >> 6);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bitmap = slot->bitmap;
            int gx = x + pen + slot->bitmap_left;
            int gy = top + f.ascent - slot->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                int y = gy + static_cast<int>(row);
                if (y < 0 || y >= out.height) continue;
                const unsigned char* src = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
                // A bold glyph's smear adds up, so thin strokes fill in.
                for (int col = 0; col < static_cast<int>(bitmap.width) + f.smear; ++col) {
                    int px = gx + col;
                    if (px < 0 || px >= out.width) continue;
                    int sum = 0;
                    for (int from = std::max(0, col - f.smear);
                         from <= col && from < static_cast<int>(bitmap.width); ++from)
                        sum += src[from];
                    // Overlapping glyphs keep the stronger coverage.
                    std::uint8_t& dst = out.alpha[static_cast<size_t>(y) * out.width + px];
                    dst = std::max(dst, static_cast<std::uint8_t>(std::min(sum, 255)));
                }
            }
        }
        pen += advance;
    }
}

// Rendering

bool FreeTypeText::rasterize(std::string_view fontFile, int size, std::string_view text,
                             int wrapWidth, TextAlign align, TextBitmap& out) {
    if (text.empty() || size <= 0) return false;
    Font* f = fontFor(fontFile, size, text);
    if (!f) return false;
    breakLines(*f, text, wrapWidth, _lines);
    int widest = 0;
    for (const Line& line : _lines)
        widest = std::max(widest, line.width);
    out.width = wrapWidth > 0 && _lines.size() > 1 ? wrapWidth : widest;
    out.height = _lines.size() > 1 ? static_cast<int>(_lines.size()) * f->lineSkip : f->height;
    out.width = std::max(out.width, 1);
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (size_t i = 0; i < _lines.size(); ++i) {
        const Line& line = _lines[i];
        int x = align == TextAlign::CENTER  ? (out.width - line.width + 1) / 2
                : align == TextAlign::RIGHT ? out.width - line.width
                                            : 0;
        drawLine(*f, line.text, x, static_cast<int>(i) * f->lineSkip, out);
    }
    return true;
}

const Texture* FreeTypeText::render(std::string_view fontFile, int size, std::string_view text,
                                    int wrapWidth, TextAlign align) {
    if (text.empty() || size <= 0) return nullptr;
    Key key{std::string(fontFile), size, std::string(text), wrapWidth, static_cast<int>(align)};
    if (auto it = _texts.find(key); it != _texts.end()) {
        it->second.lastUsed = _frame;
        return it->second.texture.get();
    }
    TextBitmap bitmap;
    if (!rasterize(fontFile, size, text, wrapWidth, align, bitmap)) return nullptr;
    // White, premultiplied: every channel is the coverage.
    std::vector<std::uint8_t> pixels(bitmap.alpha.size() * 4);
    for (size_t i = 0; i < bitmap.alpha.size(); ++i)
        std::memset(&pixels[i * 4], bitmap.alpha[i], 4);
    Entry& entry = _texts[key];
    entry.texture = Texture::fromPixels(bitmap.width, bitmap.height, pixels.data());
    entry.lastUsed = _frame;
    return entry.texture.get();
}

engine::Size FreeTypeText::measure(std::string_view fontFile, int size, std::string_view text) {
    if (text.empty() || size <= 0) return {};
    Font* f = fontFor(fontFile, size, text);
    if (!f) return {};
    int widest = 0, lines = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty()) widest = std::max(widest, lineWidth(*f, line));
        ++lines;
        start = end + 1;
    }
    return {static_cast<float>(widest), static_cast<float>(lines * f->lineSkip)};
}

void FreeTypeText::trim(int frames) {
    ++_frame;
    for (auto it = _texts.begin(); it != _texts.end();) {
        if (_frame - it->second.lastUsed > static_cast<std::uint64_t>(frames))
            it = _texts.erase(it);
        else
            ++it;
    }
}

void FreeTypeText::clear() {
    _texts.clear();
    for (auto& [key, f] : _fonts)
        FT_Done_Face(f.face);
    _fonts.clear();
}

}  // namespace platform
