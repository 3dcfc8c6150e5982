#pragma once
// The stock widgets: button, check box, image view, text, bitmap-font text
// and loading bar. Each holds its pictures as frames (an image file or an
// atlas frame, see TextureResType) and its state; the renderer draws the
// frame the state selects. A picture that cannot be found is logged and
// left empty, and the widget keeps working.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Label.h"
#include "engine/ResourceLookup.h"
#include "engine/Widget.h"

namespace engine {

// A picture slot: what was asked for and the frame found for it.
struct WidgetPicture {
    std::string name;
    TextureResType type = TextureResType::LOCAL;
    SpriteFramePtr frame;

    void load(std::string_view n, TextureResType t) {
        name = n;
        type = t;
        frame = lookupFrame(n, t);
    }
    Size size() const { return frame ? frame->originalSize : Size::ZERO; }
};

// Buttons
class Button : public Widget {
public:
    DrawKind getDrawKind() const override { return DrawKind::BUTTON; }
    // Empty names leave the slot empty; never null.
    static Button* create(std::string_view normal = {}, std::string_view pressed = {},
                          std::string_view disabled = {},
                          TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(std::string_view normal, std::string_view pressed, std::string_view disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(std::string_view name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(std::string_view name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(std::string_view name, TextureResType type = TextureResType::LOCAL);
    const WidgetPicture& getNormalPicture() const { return _normal; }
    const WidgetPicture& getPressedPicture() const { return _pressed; }
    const WidgetPicture& getDisabledPicture() const { return _disabled; }
    // The frame for the present state: disabled, pressed, else normal (a
    // state without its own picture shows the normal one).
    const SpriteFramePtr& getCurrentFrame() const;

    // Title: a label child, made on first use, centred on the button.
    void setTitleText(std::string_view text);
    std::string getTitleText() const;
    void setTitleFontName(std::string_view font);
    void setTitleFontSize(float size);
    void setTitleColor(Color3B color);
    Label* getTitleLabel();

    // Pressed zoom: with the pressed action on, the renderer draws a pressed
    // button scaled by 1 + zoom (0.1 by default).
    void setPressedActionEnabled(bool enabled) { _pressedAction = enabled; }
    bool isPressedActionEnabled() const { return _pressedAction; }
    void setZoomScale(float zoom) { _zoom = zoom; }
    float getZoomScale() const { return _zoom; }
    float getPressedScaleFactor() const {
        return _pressedAction && isHighlighted() ? 1.0f + _zoom : 1.0f;
    }

private:
    WidgetPicture _normal, _pressed, _disabled;
    Label* _title = nullptr;  // a child
    bool _pressedAction = false;
    float _zoom = 0.1f;
};

// Check boxes: a click toggles the state and reports it.
class CheckBox : public Widget {
public:
    DrawKind getDrawKind() const override { return DrawKind::CHECK_BOX; }
    enum class EventType { SELECTED, UNSELECTED };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static CheckBox* create(std::string_view background = {}, std::string_view cross = {},
                            TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(std::string_view background, std::string_view cross,
                      TextureResType type = TextureResType::LOCAL);
    const WidgetPicture& getBackgroundPicture() const { return _background; }
    const WidgetPicture& getCrossPicture() const { return _cross; }

    // Setting the state from code does not report.
    void setSelected(bool selected) { _selected = selected; }
    bool isSelected() const { return _selected; }
    void addEventListener(EventCallback callback) { _onEvent = std::move(callback); }

protected:
    void onClicked() override;

private:
    WidgetPicture _background, _cross;
    EventCallback _onEvent;
    bool _selected = false;
};

// Image views
class ImageView : public Widget {
public:
    DrawKind getDrawKind() const override { return DrawKind::IMAGE_VIEW; }
    static ImageView* create(std::string_view image = {},
                             TextureResType type = TextureResType::LOCAL);
    void loadTexture(std::string_view image, TextureResType type = TextureResType::LOCAL);
    const WidgetPicture& getPicture() const { return _picture; }
    // Nine-slice stretching (drawn by the renderer).
    void setScale9Enabled(bool enabled) { _scale9 = enabled; }
    bool isScale9Enabled() const { return _scale9; }
    void setCapInsets(Rect insets) { _capInsets = insets; }
    Rect getCapInsets() const { return _capInsets; }

private:
    WidgetPicture _picture;
    Rect _capInsets;
    bool _scale9 = false;
};

// Text widgets: text in a TrueType or system font, sized like a label.
class Text : public Widget {
public:
    DrawKind getDrawKind() const override { return DrawKind::TEXT; }
    static Text* create(std::string_view text = {}, std::string_view font = {},
                        float fontSize = 24.0f);
    void setString(std::string_view text);
    const std::string& getString() const { return _text; }
    void setFontName(std::string_view font);
    const std::string& getFontName() const { return _font; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setTextColor(Color4B color) { _color = color; }
    Color4B getTextColor() const { return _color; }
    void setTextHorizontalAlignment(TextHAlignment a) { _hAlign = a; }
    TextHAlignment getTextHorizontalAlignment() const { return _hAlign; }
    void setTextVerticalAlignment(TextVAlignment a) { _vAlign = a; }
    TextVAlignment getTextVerticalAlignment() const { return _vAlign; }
    // A fixed box; zero goes back to sizing by the text.
    void setTextAreaSize(Size size);

private:
    void relayout();
    std::string _text, _font;
    float _fontSize = 24.0f;
    Color4B _color;
    Size _area;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
};

// Text in a bitmap font as a widget (what scene files hold).
class TextBMFont : public Widget {
public:
    DrawKind getDrawKind() const override { return DrawKind::TEXT_BMFONT; }
    static TextBMFont* create(std::string_view text = {}, std::string_view fntFile = {});
    void setString(std::string_view text);
    const std::string& getString() const { return _text; }
    void setFntFile(std::string_view fntFile);
    const std::string& getFntFile() const { return _fnt; }

private:
    void relayout();
    std::string _text, _fnt;
    bool _fntFailed = false;
};

// Loading bars: shows the first `percent` of its picture.
class LoadingBar : public Widget {
public:
    DrawKind getDrawKind() const override { return DrawKind::LOADING_BAR; }
    enum class Direction { LEFT, RIGHT };  // the side the bar grows from
    static LoadingBar* create(std::string_view image = {},
                              TextureResType type = TextureResType::LOCAL, float percent = 0.0f);
    void loadTexture(std::string_view image, TextureResType type = TextureResType::LOCAL);
    const WidgetPicture& getPicture() const { return _picture; }
    // Clamped to 0..100; not-a-number counts as 0.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction d) { _direction = d; }
    Direction getDirection() const { return _direction; }

private:
    WidgetPicture _picture;
    float _percent = 0.0f;
    Direction _direction = Direction::LEFT;
};

}  // namespace engine
