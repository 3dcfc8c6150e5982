/*
 * Turns the text of a .fnt resource into a font object and measures UTF-8 text with it. load()
 * looks in a shared cache, reads the file and hands the text to parse(), which goes line by line
 * through parseLine(); that splits a line into key=value pairs and passes them to the parser for
 * its tag. Checks that need the whole file, such as glyphs against pages, wait until the last line
 * is read. load() then drops glyphs that overrun their picture and caches the font, which from
 * then on is shared as const.
 */
#include "engine/BMFont.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <vector>

#include "engine/FileService.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace engine {

namespace {

// A page shared with an atlas ("../images/img_ui.png" beside "fonts/x.fnt")
// must come out under the same name the atlas gives it, or the renderer
// would hold the one picture twice and switch textures between them. "."
// and "name/.." pairs are folded away; a ".." with nothing left to fold stays.
std::string withoutDotSegments(std::string_view path) {
    // Splits at '/' and uses the parts as a stack: "fonts/../images/img_ui.png" pushes "fonts",
    // pops it at "..", then pushes the rest, giving "images/img_ui.png". The parts are views into
    // path, so path must outlive them.
    std::vector<std::string_view> parts;
    for (size_t start = 0; start <= path.size();) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string_view part = path.substr(start, end - start);
        // A leading empty part keeps an absolute path absolute; others are
        // doubled or trailing slashes.
        if (part == ".." && !parts.empty() && parts.back() != ".." && !parts.back().empty())
            parts.pop_back();
        else if (part != "." && (!part.empty() || start == 0))
            parts.push_back(part);
        start = end + 1;
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return out;
}

// More pages than this is a damaged count, not a font.
constexpr int kMaxPages = 64;
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

// Function-local so that it is built on first use, whatever the order in which other static
// objects start. std::less<> lets load() search with a string_view without building a string.
std::map<std::string, std::shared_ptr<const BMFont>, std::less<>>& cache() {
    static std::map<std::string, std::shared_ptr<const BMFont>, std::less<>> fonts;
    return fonts;
}

// One "key=value" pair of a line; quoted values may hold spaces.
struct Pair {
    std::string_view key;
    std::string_view value;
};

// Keys and values are views into the line, so the pairs are good only while the .fnt text is. For
// face="Arial Black" size=32 the result is face with Arial Black and size with 32; the quotes are
// not part of the value.
std::vector<Pair> splitPairs(std::string_view rest) {
    std::vector<Pair> pairs;
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t'))
            ++i;
        size_t keyStart = i;
        while (i < rest.size() && rest[i] != '=' && rest[i] != ' ' && rest[i] != '\t')
            ++i;
        std::string_view key = rest.substr(keyStart, i - keyStart);
        if (i >= rest.size() || rest[i] != '=') continue;  // a bare word: ignored
        ++i;
        std::string_view value;
        if (i < rest.size() && rest[i] == '"') {
            size_t close = rest.find('"', i + 1);
            if (close == std::string_view::npos) close = rest.size();
            value = rest.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t start = i;
            while (i < rest.size() && rest[i] != ' ' && rest[i] != '\t')
                ++i;
            value = rest.substr(start, i - start);
        }
        if (!key.empty()) pairs.push_back({key, value});
    }
    return pairs;
}

// Accepts a value only when from_chars uses up the whole text: "-2" passes, "12px" stops at 'p'
// and is refused, as are "" and a number too large for long long. out may have been written even
// when the result is false.
bool toNumber(std::string_view text, long long& out) {
    if (text.empty()) return false;
    auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

// pos must be inside text, since the byte there is read unchecked. Each call moves pos on by at
// least one byte, so a loop up to text.size() ends even on garbage.
std::uint32_t decodeUtf8(std::string_view text, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(pos);
    int length = first < 0x80           ? 1
                 : (first >> 5) == 0x6  ? 2
                 : (first >> 4) == 0xE  ? 3
                 : (first >> 3) == 0x1E ? 4
                                        : 0;
    if (length == 1) {
        ++pos;
        return first;
    }
    if (length == 0 || pos + static_cast<size_t>(length) > text.size()) {
        ++pos;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the first byte, and each later byte adds six. E2 82 AC
    // has length 3: E2 & 0F is 2, then 2 << 6 | 02 is 0x82, then 0x82 << 6 | 2C is 0x20AC.
    std::uint32_t code = first & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        unsigned char next = byte(pos + static_cast<size_t>(i));
        if ((next >> 6) != 0x2) {
            // Steps past the first byte only, so that the byte that broke the sequence is decoded
            // afresh: E2 41 42 gives U+FFFD, then 'A', then 'B'.
            ++pos;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // Over-long forms, surrogates and values past the last code point are
    // not characters.
    static const std::uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > kLastCodePoint || (code >= 0xD800 && code <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += static_cast<size_t>(length);
    return code;
}

// The key=value pairs of one line, read as numbers or text.
struct BMFont::Fields {
    std::vector<Pair> pairs;

    // Takes the first pair with this key whose value is a whole number, so a damaged value counts
    // as absent: size=abc gives the fallback, and size=abc size=12 gives 12.
    long long number(std::string_view key, long long fallback) const {
        for (const Pair& pair : pairs) {
            long long value = 0;
            if (pair.key == key && toNumber(pair.value, value)) return value;
        }
        return fallback;
    }
    std::string_view text(std::string_view key) const {
        for (const Pair& pair : pairs) {
            if (pair.key == key) return pair.value;
        }
        return {};
    }
    // Every size and place is kept within a range no font comes near.
    float clamped(std::string_view key, long long fallback) const {
        return static_cast<float>(std::clamp(number(key, fallback), -100000LL, 100000LL));
    }
};

bool BMFont::parseLine(std::string_view line, std::string& error) {
    size_t space = line.find_first_of(" \t");
    std::string_view tag = line.substr(0, space);
    Fields fields{
        splitPairs(space == std::string_view::npos ? std::string_view() : line.substr(space))};
    if (tag == "info") {
        _face = fields.text("face");
        // Clamp before abs: abs of the smallest long long is undefined.
        _size = std::abs(fields.clamped("size", 0));
        return true;
    }
    if (tag == "common") return parseCommon(fields, error);
    if (tag == "page") return parsePage(fields, error);
    if (tag == "char") return parseChar(fields, error);
    if (tag == "kerning") return parseKerning(fields, error);
    return true;  // unknown lines are skipped
}

bool BMFont::parseCommon(const Fields& fields, std::string& error) {
    _hasCommon = true;
    _lineHeight = fields.clamped("lineHeight", 0);
    _base = fields.clamped("base", 0);
    long long pages = fields.number("pages", 1);
    if (pages < 1 || pages > kMaxPages) {
        error = "bad page count";
        return false;
    }
    _pageCount = static_cast<int>(pages);
    if (_lineHeight < 0) {
        error = "negative lineHeight";
        return false;
    }
    return true;
}

bool BMFont::parsePage(const Fields& fields, std::string& error) {
    long long id = fields.number("id", -1);
    std::string_view file = fields.text("file");
    if (id < 0 || id >= kMaxPages || file.empty()) {
        error = "page without a valid id and file";
        return false;
    }
    // Page lines may come in any order, so the list grows to fit the id: id=1 first makes two
    // slots, with slot 0 empty until its own line. parse() refuses a slot that stays empty.
    if (_pages.size() <= static_cast<size_t>(id)) _pages.resize(static_cast<size_t>(id) + 1);
    _pages[static_cast<size_t>(id)] = withoutDotSegments(_folder + std::string(file));
    return true;
}

bool BMFont::parseChar(const Fields& fields, std::string& error) {
    long long id = fields.number("id", -1);
    if (id < 0 || id > static_cast<long long>(kLastCodePoint)) {
        error = "char with a bad id";
        return false;
    }
    // dropGlyphsOffTheirPage() relies on this: with no negative place or size, it need test only
    // the right and bottom edges. Offsets and xadvance may be negative.
    if (fields.number("width", 0) < 0 || fields.number("height", 0) < 0 ||
        fields.number("x", 0) < 0 || fields.number("y", 0) < 0) {
        error = "char " + std::to_string(id) + " with a negative place or size";
        return false;
    }
    long long page = fields.number("page", 0);
    // Only the general limit can be tested here, as page lines may still follow; parse() compares
    // the page with the real list at the end.
    if (page < 0 || page >= kMaxPages) {
        error = "char " + std::to_string(id) + " on a bad page";
        return false;
    }
    BMGlyph glyph;
    glyph.id = static_cast<std::uint32_t>(id);
    glyph.rect = Rect(fields.clamped("x", 0), fields.clamped("y", 0), fields.clamped("width", 0),
                      fields.clamped("height", 0));
    glyph.xOffset = fields.clamped("xoffset", 0);
    glyph.yOffset = fields.clamped("yoffset", 0);
    glyph.xAdvance = fields.clamped("xadvance", 0);
    glyph.page = static_cast<int>(page);
    _glyphs[glyph.id] = glyph;
    return true;
}

bool BMFont::parseKerning(const Fields& fields, std::string& error) {
    long long first = fields.number("first", -1), second = fields.number("second", -1);
    if (first < 0 || second < 0 || first > static_cast<long long>(kLastCodePoint) ||
        second > static_cast<long long>(kLastCodePoint)) {
        error = "kerning with a bad pair";
        return false;
    }
    // Packs the ordered pair into one key, first in the upper 32 bits: 65 and 86 give
    // 0x0000004100000056. kerning() must build its key the same way. The swapped pair is a
    // different key.
    _kerning[(static_cast<std::uint64_t>(first) << 32) | static_cast<std::uint64_t>(second)] =
        fields.clamped("amount", 0);
    return true;
}

std::shared_ptr<BMFont> BMFont::parse(std::string_view text, std::string_view name,
                                      std::string& error) {
    auto font = std::make_shared<BMFont>();
    size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) font->_folder = std::string(name.substr(0, slash + 1));

    int lineNumber = 0;
    size_t start = 0;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Without this, the last value of a line from a CRLF file would keep the '\r', and a
        // number such as page=0 would fail toNumber().
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNumber;
        start = end + 1;
        std::string lineError;
        if (!font->parseLine(line, lineError)) {
            error = "line " + std::to_string(lineNumber) + ": " + lineError;
            return nullptr;
        }
    }
    if (!font->_hasCommon) {
        error = "no \"common\" line";
        return nullptr;
    }
    if (font->_pages.empty() || static_cast<int>(font->_pages.size()) > font->_pageCount) {
        error = font->_pages.empty() ? "no page" : "more pages than \"common\" says";
        return nullptr;
    }
    for (const auto& page : font->_pages) {
        if (page.empty()) {
            error = "a page id is missing";
            return nullptr;
        }
    }
    // After this loop glyph.page is a valid index into _pages for each glyph, which
    // dropGlyphsOffTheirPage() uses unchecked.
    for (const auto& [id, glyph] : font->_glyphs) {
        if (glyph.page >= static_cast<int>(font->_pages.size())) {
            error = "char " + std::to_string(id) + " names page " + std::to_string(glyph.page) +
                    ", which the font does not have";
            return nullptr;
        }
    }
    return font;
}

// A failure is not cached, so the next call for the name reads the file again. The cache key is
// the name as given.
std::shared_ptr<const BMFont> BMFont::load(std::string_view name) {
    auto& fonts = cache();
    auto found = fonts.find(name);
    if (found != fonts.end()) return found->second;
    std::string text;
    if (!FileService::getInstance()->readText(name, text, FileKind::FONT)) {
        logError("font \"%.*s\": file not found", static_cast<int>(name.size()), name.data());
        return nullptr;
    }
    std::string error;
    std::shared_ptr<BMFont> font = parse(text, name, error);
    if (!font) {
        logError("font \"%.*s\": %s", static_cast<int>(name.size()), name.data(), error.c_str());
        return nullptr;
    }
    // Must come before the font is cached: afterwards callers share it and may hold pointers that
    // glyph() gave them.
    font->dropGlyphsOffTheirPage(name);
    fonts.emplace(std::string(name), font);
    return font;
}

// A glyph that reaches past its page would draw whatever texture memory lies
// beyond it, or with a huge width the whole page stretched over the screen.
// Pages that cannot be measured (missing, not a PNG) are left to the
// renderer, which draws them as nothing.
void BMFont::dropGlyphsOffTheirPage(std::string_view name) {
    std::vector<Size> sizes(_pages.size(), Size(-1, -1));
    for (size_t i = 0; i < _pages.size(); ++i) {
        if (FileService::getInstance()->isFileExist(_pages[i])) readImageSize(_pages[i], sizes[i]);
    }
    // By code point, so that the warnings come in the same order everywhere.
    std::vector<std::uint32_t> off;
    // Erasing inside this loop would invalidate its iterator, so the ids are gathered first. On a
    // 256-wide page, x=238 width=18 ends at 256 and stays; x=250 width=18 ends at 268 and goes.
    for (const auto& [id, glyph] : _glyphs) {
        const Size& page = sizes[static_cast<size_t>(glyph.page)];
        // In double: a width near 2^31 must not round back onto the page.
        const double right = static_cast<double>(glyph.rect.origin.x) + glyph.rect.size.width;
        const double bottom = static_cast<double>(glyph.rect.origin.y) + glyph.rect.size.height;
        if (page.width >= 0 && (right > page.width || bottom > page.height)) off.push_back(id);
    }
    std::sort(off.begin(), off.end());
    for (std::uint32_t id : off) {
        const BMGlyph& glyph = _glyphs[id];
        const Size& page = sizes[static_cast<size_t>(glyph.page)];
        logWarning(
            "font \"%.*s\": char %u (%.0f,%.0f %.0fx%.0f) lies outside its %.0fx%.0f page "
            "\"%s\"; char skipped",
            static_cast<int>(name.size()), name.data(), id, glyph.rect.origin.x,
            glyph.rect.origin.y, glyph.rect.size.width, glyph.rect.size.height, page.width,
            page.height, _pages[static_cast<size_t>(glyph.page)].c_str());
        _glyphs.erase(id);
    }
}

void BMFont::clearCache() {
    cache().clear();
}

const BMGlyph* BMFont::glyph(std::uint32_t codePoint) const {
    auto found = _glyphs.find(codePoint);
    return found == _glyphs.end() ? nullptr : &found->second;
}

float BMFont::kerning(std::uint32_t first, std::uint32_t second) const {
    auto found = _kerning.find((static_cast<std::uint64_t>(first) << 32) | second);
    return found == _kerning.end() ? 0.0f : found->second;
}

// previous is the code point to kern against, with 0 for none. With advances of 19 for A and 18
// for V and a kerning of -2, "AV" measures 19 - 2 + 18 = 35.
float BMFont::measureWidth(std::string_view text) const {
    float widest = 0.0f;
    float width = 0.0f;
    std::uint32_t previous = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        std::uint32_t code = decodeUtf8(text, pos);
        if (code == '\n') {
            widest = std::max(widest, width);
            width = 0.0f;
            previous = 0;
            continue;
        }
        if (const BMGlyph* g = glyph(code)) {
            if (previous) width += kerning(previous, code);
            width += g->xAdvance;
            previous = code;
        } else {
            // A missing glyph breaks the pair, so its neighbours are not kerned against each
            // other.
            previous = 0;
        }
    }
    return std::max(widest, width);
}

Size BMFont::measure(std::string_view text) const {
    if (text.empty()) return Size::ZERO;
    // Counts line breaks, so text ending in '\n' includes the empty line after it: "a\n" is two
    // lines high.
    float lines = 1.0f + static_cast<float>(std::count(text.begin(), text.end(), '\n'));
    return Size(measureWidth(text), lines * _lineHeight);
}

}  // namespace engine
