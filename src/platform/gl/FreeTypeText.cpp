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
    // A file that is no font (or a broken one) is tried once, then the
    // fallback sets its texts.
    if (_unopenable.count(path)) return path == _fallback ? nullptr : font("", size, bold);
    FT_Face face = nullptr;
    if (path.empty() || FT_New_Face(_library, path.c_str(), 0, &face) != 0 ||
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, 0, 0) != 0) {
        if (face) FT_Done_Face(face);
        engine::logWarning("font \"%s\" cannot be opened%s", path.c_str(),
                           path.empty()        ? ": no fallback font"
                           : path == _fallback ? ""
                                               : "; using the fallback font");
        _unopenable.insert(path);
        return path == _fallback ? nullptr : font("", size, bold);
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

// Glyphs

const FreeTypeText::Glyph& FreeTypeText::glyph(Font& f, std::uint32_t codepoint) {
    auto [it, added] = f.glyphs.try_emplace(codepoint);
    Glyph& g = it->second;
    if (!added) return g;
    FT_Face face = f.face;
    // A character the font lacks shows as the font's own missing-glyph box.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, codepoint), FT_LOAD_DEFAULT) != 0) return g;
    g.valid = true;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    g.advance = static_cast<int>(face->glyph->advance.x >> 6);
    g.inkLeft = static_cast<int>(m.horiBearingX >> 6);
    g.inkRight = g.inkLeft + ceilPixels(m.width) + f.smear;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.width = static_cast<int>(bitmap.width);
    g.rows = static_cast<int>(bitmap.rows);
    g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
    for (int row = 0; row < g.rows; ++row)
        std::memcpy(g.coverage.data() + static_cast<size_t>(row) * g.width,
                    bitmap.buffer + static_cast<long>(row) * bitmap.pitch,
                    static_cast<size_t>(g.width));
    return g;
}

// Layout

void FreeTypeText::place(Font& f, std::string_view text) {
    _placed.clear();
    int pen = 0;
    for (size_t pos = 0; pos < text.size();) {
        std::uint32_t cp = engine::decodeUtf8(text, pos);
        const Glyph& g = glyph(f, cp);
        if (!g.valid) continue;
        _placed.push_back({&g, pen, pos, isBreak(cp)});
        pen += g.advance;
    }
}

int FreeTypeText::lineWidth(size_t first, size_t last) const {
    if (first >= last) return 0;
    // Advances do not depend on the glyph before, so a line's glyphs stand
    // where they stood in the whole run, shifted by its first pen.
    int origin = _placed[first].pen, minX = 0, maxX = 0;
    for (size_t i = first; i < last; ++i) {
        const Placed& p = _placed[i];
        int pen = p.pen - origin;
        minX = std::min(minX, pen + p.glyph->inkLeft);
        maxX = std::max({maxX, pen + p.glyph->inkRight, pen + p.glyph->advance});
    }
    return maxX - minX;
}

void FreeTypeText::breakLines(int wrapWidth) {
    size_t start = 0, count = _placed.size();
    // Greedy: the longest run that fits, ended after its last space when it
    // has one (the space stays: it counts in the line's width when the line
    // is centred or set to the right), else at the last character that fits;
    // a character wider than the whole width goes alone.
    while (wrapWidth > 0 && start < count) {
        int origin = _placed[start].pen, minX = 0, maxX = 0;
        size_t i = start, lastBreak = count;
        for (; i < count; ++i) {
            const Placed& p = _placed[i];
            int pen = p.pen - origin;
            int lo = std::min(minX, pen + p.glyph->inkLeft);
            int hi = std::max({maxX, pen + p.glyph->inkRight, pen + p.glyph->advance});
            if (hi - lo > wrapWidth) break;
            minX = lo;
            maxX = hi;
            if (p.space && i > start) lastBreak = i;
        }
        if (i == count) break;  // the rest fits
        size_t cut = lastBreak < count ? lastBreak + 1 : std::max(i, start + 1);
        _lines.push_back({start, cut, lineWidth(start, cut)});
        // The spaces a line broke at start no line.
        for (start = cut; start < count && _placed[start].space;)
            ++start;
    }
    _lines.push_back({start, count, lineWidth(start, count)});
}

void FreeTypeText::drawLine(const Font& f, const Line& line, int x, int top,
                            TextBitmap& out) const {
    if (line.first >= line.last) return;
    int origin = _placed[line.first].pen, minX = 0;
    // Glyphs that reach left of the pen's start shift the whole line right,
    // as the width counted them.
    for (size_t i = line.first; i < line.last; ++i)
        minX = std::min(minX, _placed[i].pen - origin + _placed[i].glyph->inkLeft);
    x -= minX;
    for (size_t i = line.first; i < line.last; ++i) {
        const Glyph& g = *_placed[i].glyph;
        int gx = x + _placed[i].pen - origin + g.left;
        int gy = top + f.ascent - g.top;
        for (int row = 0; row < g.rows; ++row) {
            int y = gy + row;
            if (y < 0 || y >= out.height) continue;
            const std::uint8_t* src = g.coverage.data() + static_cast<size_t>(row) * g.width;
            std::uint8_t* dst = out.alpha.data() + static_cast<size_t>(y) * out.width;
            // A bold glyph's smear adds up, so thin strokes fill in.
            for (int col = 0; col < g.width + f.smear; ++col) {
                int px = gx + col;
                if (px < 0 || px >= out.width) continue;
                int sum = 0;
                for (int from = std::max(0, col - f.smear); from <= col && from < g.width; ++from)
                    sum += src[from];
                // Overlapping glyphs keep the stronger coverage.
                dst[px] = std::max(dst[px], static_cast<std::uint8_t>(std::min(sum, 255)));
            }
        }
    }
}

// Rendering

bool FreeTypeText::rasterize(std::string_view fontFile, int size, std::string_view text,
                             int wrapWidth, TextAlign align, TextBitmap& out) {
    if (text.empty() || size <= 0) return false;
    Font* f = fontFor(fontFile, size, text);
    if (!f) return false;
    // Paragraphs (split at '\n') break on their own; _placed holds one at a
    // time, so each paragraph is drawn before the next is placed.
    struct Paragraph {
        std::string_view text;
        size_t firstLine;
    };
    std::vector<Paragraph> paragraphs;
    _lines.clear();
    for (size_t start = 0; start <= text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        paragraphs.push_back({text.substr(start, end - start), _lines.size()});
        place(*f, paragraphs.back().text);
        breakLines(wrapWidth);
        start = end + 1;
    }
    int widest = 0;
    for (const Line& line : _lines)
        widest = std::max(widest, line.width);
    out.width = wrapWidth > 0 && _lines.size() > 1 ? wrapWidth : widest;
    out.height = _lines.size() > 1 ? static_cast<int>(_lines.size()) * f->lineSkip : f->height;
    out.width = std::max(out.width, 1);
    out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        place(*f, paragraphs[p].text);
        size_t end = p + 1 < paragraphs.size() ? paragraphs[p + 1].firstLine : _lines.size();
        for (size_t i = paragraphs[p].firstLine; i < end; ++i) {
            const Line& line = _lines[i];
            int x = align == TextAlign::CENTER  ? (out.width - line.width + 1) / 2
                    : align == TextAlign::RIGHT ? out.width - line.width
                                                : 0;
            drawLine(*f, line, x, static_cast<int>(i) * f->lineSkip, out);
        }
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
    for (size_t start = 0; start <= text.size(); ++lines) {
        size_t end = std::min(text.find('\n', start), text.size());
        place(*f, text.substr(start, end - start));
        widest = std::max(widest, lineWidth(0, _placed.size()));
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
