/*
 * Stores a label's text and font settings and turns them into the node's content size. The create
 * functions and setters write their fields first and then call relayout(), which picks the fixed
 * box, the bitmap font's measure, the installed measurer or the estimate. The measurer sits in one
 * slot shared by the whole program; installing another leaves existing labels at their old size
 * until relayout() next runs on them.
 */
#include "engine/Label.h"

#include <algorithm>

#include "engine/BMFont.h"
#include "engine/Log.h"
#include "engine/ResourceLookup.h"

namespace engine {

// Measuring

namespace {
TextMeasurer& measurerSlot() {
    static TextMeasurer measurer;
    return measurer;
}

// Code points per line, widest line, and the number of lines.
Size estimate(float fontSize, std::string_view text) {
    if (text.empty()) return Size::ZERO;
    // At font size 20, "ab\ncde" has a widest line of 3 code points and 2 lines, which gives 36 x
    // 48. A trailing newline counts as one more line, as it does in getLineCount().
    size_t widest = 0, current = 0, lines = 1, pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '\n') {
            widest = std::max(widest, current);
            current = 0;
            ++lines;
            ++pos;
            continue;
        }
        decodeUtf8(text, pos);
        ++current;
    }
    widest = std::max(widest, current);
    return {0.6f * fontSize * static_cast<float>(widest),
            1.2f * fontSize * static_cast<float>(lines)};
}
}  // namespace

void setTextMeasurer(TextMeasurer measurer) {
    measurerSlot() = std::move(measurer);
}

Size measureText(std::string_view font, float fontSize, std::string_view text) {
    if (auto& m = measurerSlot()) return m(font, fontSize, text);
    return estimate(fontSize, text);
}

// Creation

Label* Label::create() {
    return createAndInit<Label>();
}

bool Label::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

// An unusable font does not fail here, unlike in setBMFontFilePath(): relayout() then sizes the
// text by the estimate, at the default font size of 24.
Label* Label::createWithBMFont(std::string_view fntFile, std::string_view text,
                               TextHAlignment align) {
    Label* l = create();
    l->_hAlign = align;
    l->_text = text;
    l->_kind = FontKind::BMFONT;
    l->_font = fntFile;
    l->relayout();
    return l;
}

Label* Label::createWithTTF(std::string_view text, std::string_view fontFile, float fontSize,
                            Size dimensions, TextHAlignment h, TextVAlignment v) {
    Label* l = create();
    l->_text = text;
    l->_kind = FontKind::TTF;
    l->_font = fontFile;
    l->_fontSize = fontSize;
    l->_dimensions = dimensions;
    l->_hAlign = h;
    l->_vAlign = v;
    l->relayout();
    return l;
}

Label* Label::createWithSystemFont(std::string_view text, std::string_view fontName, float fontSize,
                                   Size dimensions, TextHAlignment h, TextVAlignment v) {
    // Laying out before the kind becomes SYSTEM gives the same size, because relayout() measures
    // TTF and SYSTEM alike.
    Label* l = createWithTTF(text, fontName, fontSize, dimensions, h, v);
    l->_kind = FontKind::SYSTEM;
    return l;
}

// Text and font

void Label::setString(std::string_view text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

int Label::getLineCount() const {
    if (_text.empty()) return 0;
    return 1 + static_cast<int>(std::count(_text.begin(), _text.end(), '\n'));
}

bool Label::setBMFontFilePath(std::string_view fntFile) {
    if (!BMFont::load(fntFile)) return false;
    _kind = FontKind::BMFONT;
    _font = fntFile;
    // The newly loaded font gets its own attempt and its own warning.
    _fontWarned = false;
    relayout();
    return true;
}

void Label::setTTFFont(std::string_view fontFile, float fontSize) {
    _kind = FontKind::TTF;
    _font = fontFile;
    _fontSize = fontSize;
    relayout();
}

void Label::setSystemFont(std::string_view fontName, float fontSize) {
    _kind = FontKind::SYSTEM;
    _font = fontName;
    _fontSize = fontSize;
    relayout();
}

void Label::setFontSize(float size) {
    _fontSize = size;
    relayout();
}

void Label::setDimensions(float width, float height) {
    // A negative side becomes zero, which leaves that axis to the text.
    _dimensions = {std::max(0.0f, width), std::max(0.0f, height)};
    relayout();
}

void Label::relayout() {
    // With both sides fixed the text is not measured, so a bad bitmap font goes unreported until a
    // side is freed.
    if (_dimensions.width > 0.0f && _dimensions.height > 0.0f) {
        setContentSize(_dimensions);
        return;
    }
    Size size;
    if (_kind == FontKind::BMFONT) {
        // A font that failed once is not read again on every new text.
        if (_fontWarned || !measureBitmapText(_font, _text, size)) {
            if (!_fontWarned)
                logWarning("Label: bitmap font \"%s\" unusable; sizing by estimate", _font.c_str());
            _fontWarned = true;
            size = estimate(_fontSize, _text);
        }
    } else {
        size = measureText(_font, _fontSize, _text);
    }
    // One fixed side replaces only its own axis: 200 x 0 keeps the measured height.
    if (_dimensions.width > 0.0f) size.width = _dimensions.width;
    if (_dimensions.height > 0.0f) size.height = _dimensions.height;
    setContentSize(size);
}

}  // namespace engine
