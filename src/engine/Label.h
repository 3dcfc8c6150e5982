#pragma once
// Label: a node that shows a line (or lines) of text, set in a bitmap font
// (.fnt), a TrueType font file or a system font. It holds only the text and
// how to set it; the renderer draws it.
//
// Content size: the fixed dimensions when set; otherwise the text's size,
// measured from the bitmap font's glyphs, or, for TrueType and system fonts,
// by the text measurer the renderer installs (until one is installed, an
// estimate of 0.6 x font size per code point and 1.2 x font size per line,
// which keeps headless layout stable). A bitmap font that cannot be loaded
// logs once per label and falls back to the estimate.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Node.h"

namespace engine {

enum class TextHAlignment : uint8_t { LEFT, CENTER, RIGHT };
enum class TextVAlignment : uint8_t { TOP, CENTER, BOTTOM };

enum class FontKind : uint8_t { BMFONT, TTF, SYSTEM };

// Measures text in a TrueType or system font: (font, size in points, UTF-8
// text) to its size in design units.
using TextMeasurer =
    std::function<Size(std::string_view font, float fontSize, std::string_view text)>;
// Installs the measurer (an empty one restores the estimate).
void setTextMeasurer(TextMeasurer measurer);
// The size of text in a TrueType or system font, by the installed measurer.
Size measureText(std::string_view font, float fontSize, std::string_view text);

class Label : public Node {
public:
    DrawKind getDrawKind() const override { return DrawKind::LABEL; }
    // Creation (never null)
    static Label* create();
    static Label* createWithBMFont(std::string_view fntFile, std::string_view text,
                                   TextHAlignment align = TextHAlignment::LEFT);
    static Label* createWithTTF(std::string_view text, std::string_view fontFile, float fontSize,
                                Size dimensions = Size::ZERO,
                                TextHAlignment h = TextHAlignment::LEFT,
                                TextVAlignment v = TextVAlignment::TOP);
    static Label* createWithSystemFont(std::string_view text, std::string_view fontName,
                                       float fontSize, Size dimensions = Size::ZERO,
                                       TextHAlignment h = TextHAlignment::LEFT,
                                       TextVAlignment v = TextVAlignment::TOP);
    bool init() override;

    // Text
    void setString(std::string_view text);
    const std::string& getString() const { return _text; }
    // Lines of the text ('\n' separated); 0 for empty text.
    int getLineCount() const;

    // Font
    // Switches to a bitmap font; false (and the font unchanged) when the
    // font cannot be loaded.
    bool setBMFontFilePath(std::string_view fntFile);
    void setTTFFont(std::string_view fontFile, float fontSize);
    void setSystemFont(std::string_view fontName, float fontSize);
    void setFontSize(float size);
    FontKind getFontKind() const { return _kind; }
    const std::string& getFontFile() const { return _font; }
    float getFontSize() const { return _fontSize; }

    // Layout
    void setAlignment(TextHAlignment h) { _hAlign = h; }
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        _hAlign = h;
        _vAlign = v;
    }
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    TextVAlignment getVerticalAlignment() const { return _vAlign; }
    // A fixed box (zero: size to the text).
    void setDimensions(float width, float height);
    Size getDimensions() const { return _dimensions; }
    // Wrapping width for the renderer (0: no wrapping).
    void setMaxLineWidth(float width) { _maxLineWidth = width; }
    float getMaxLineWidth() const { return _maxLineWidth; }

    // Effects (drawn by the renderer)
    void setTextColor(Color4B color) { _textColor = color; }
    Color4B getTextColor() const { return _textColor; }
    void enableOutline(Color4B color, int size) {
        _outlineColor = color;
        _outlineSize = size > 0 ? size : 0;
    }
    int getOutlineSize() const { return _outlineSize; }
    Color4B getOutlineColor() const { return _outlineColor; }
    void enableShadow(Color4B color, Vec2 offset) {
        _shadow = true;
        _shadowColor = color;
        _shadowOffset = offset;
    }
    bool isShadowEnabled() const { return _shadow; }
    Color4B getShadowColor() const { return _shadowColor; }
    Vec2 getShadowOffset() const { return _shadowOffset; }
    void disableEffects() {
        _outlineSize = 0;
        _shadow = false;
    }

private:
    void relayout();

    std::string _text;
    std::string _font;
    FontKind _kind = FontKind::SYSTEM;
    float _fontSize = 24.0f;
    Size _dimensions;
    float _maxLineWidth = 0.0f;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    Color4B _textColor;
    Color4B _outlineColor;
    int _outlineSize = 0;
    bool _shadow = false;
    Color4B _shadowColor{0, 0, 0, 255};
    Vec2 _shadowOffset{2, -2};
    bool _fontWarned = false;
};

}  // namespace engine
