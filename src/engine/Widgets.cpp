/*
 * Implements the stock widgets on top of the base widget's touch handling and sizing. Loading a
 * picture or changing text stores the new content and then passes the resulting size to
 * adaptSize(), which leaves the box alone when size adaptation is switched off. Factories
 * initialise the object first and fill in its content afterwards. Button and CheckBox enable touch
 * in init(); the other widgets here stay passive unless a caller enables it.
 */
#include "engine/Widgets.h"

#include <cmath>

namespace engine {

// Button

Button* Button::create(std::string_view normal, std::string_view pressed, std::string_view disabled,
                       TextureResType type) {
    Button* b = createAndInit<Button>();
    b->loadTextures(normal, pressed, disabled, type);
    return b;
}

bool Button::init() {
    Widget::init();
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(std::string_view normal, std::string_view pressed,
                          std::string_view disabled, TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(std::string_view name, TextureResType type) {
    _normal.load(name, type);
    // Only the normal picture sets the button's size; the pressed and disabled ones leave the box
    // as it is. The title is positioned in absolute units, so it has to be centred again after the
    // size may have changed.
    adaptSize(_normal.size());
    if (_title) _title->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

void Button::loadTexturePressed(std::string_view name, TextureResType type) {
    _pressed.load(name, type);
}

void Button::loadTextureDisabled(std::string_view name, TextureResType type) {
    _disabled.load(name, type);
}

const SpriteFramePtr& Button::getCurrentFrame() const {
    // A disabled look wins over a pressed one. A state whose frame is missing falls through, and
    // the result may still be null when the normal picture is missing too.
    if (!isEnabled() && _disabled.frame) return _disabled.frame;
    if (isHighlighted() && _pressed.frame) return _pressed.frame;
    return _normal.frame;
}

Label* Button::getTitleLabel() {
    if (!_title) {
        _title = Label::createWithSystemFont("", "", 24.0f);
        _title->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        // The child list keeps the label alive, and order 1 places it in front of children at
        // order 0.
        addChild(_title, 1);
    }
    return _title;
}

void Button::setTitleText(std::string_view text) {
    getTitleLabel()->setString(text);
}

std::string Button::getTitleText() const {
    return _title ? _title->getString() : std::string();
}

void Button::setTitleFontName(std::string_view font) {
    Label* t = getTitleLabel();
    // The file suffix picks the kind of font, and the match is case-sensitive: any name not ending
    // in exactly .fnt or .ttf is taken as a system font. The last two branches pass the current
    // size on, so changing the font keeps it.
    if (font.ends_with(".fnt")) {
        t->setBMFontFilePath(font);
    } else if (font.ends_with(".ttf")) {
        t->setTTFFont(font, t->getFontSize());
    } else {
        t->setSystemFont(font, t->getFontSize());
    }
}

void Button::setTitleFontSize(float size) {
    getTitleLabel()->setFontSize(size);
}

void Button::setTitleColor(Color3B color) {
    getTitleLabel()->setColor(color);
}

// CheckBox

CheckBox* CheckBox::create(std::string_view background, std::string_view cross,
                           TextureResType type) {
    CheckBox* c = createAndInit<CheckBox>();
    c->loadTextures(background, cross, type);
    return c;
}

bool CheckBox::init() {
    Widget::init();
    setTouchEnabled(true);
    return true;
}

void CheckBox::loadTextures(std::string_view background, std::string_view cross,
                            TextureResType type) {
    _background.load(background, type);
    _cross.load(cross, type);
    adaptSize(_background.size());
}

void CheckBox::onClicked() {
    // Toggles before reporting, so this event and the click handler that follows it both see the
    // new state: an unticked box reports SELECTED.
    _selected = !_selected;
    if (_onEvent) {
        auto handler = _onEvent;
        handler(this, _selected ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

// ImageView

ImageView* ImageView::create(std::string_view image, TextureResType type) {
    ImageView* v = createAndInit<ImageView>();
    v->loadTexture(image, type);
    return v;
}

void ImageView::loadTexture(std::string_view image, TextureResType type) {
    _picture.load(image, type);
    adaptSize(_picture.size());
}

// Text

Text* Text::create(std::string_view text, std::string_view font, float fontSize) {
    Text* t = createAndInit<Text>();
    // Sets the fields directly so that the text is measured once, not once per setter.
    t->_text = text;
    t->_font = font;
    t->_fontSize = fontSize;
    t->relayout();
    return t;
}

void Text::setString(std::string_view text) {
    _text = text;
    relayout();
}

void Text::setFontName(std::string_view font) {
    _font = font;
    relayout();
}

void Text::setFontSize(float size) {
    _fontSize = size;
    relayout();
}

void Text::setTextAreaSize(Size size) {
    _area = size;
    relayout();
}

void Text::relayout() {
    Size size = measureText(_font, _fontSize, _text);
    // Each axis is fixed on its own: an area of 300 x 0 around text measuring 180 x 24 gives 300 x
    // 24.
    if (_area.width > 0.0f) size.width = _area.width;
    if (_area.height > 0.0f) size.height = _area.height;
    adaptSize(size);
}

// TextBMFont

TextBMFont* TextBMFont::create(std::string_view text, std::string_view fntFile) {
    TextBMFont* t = createAndInit<TextBMFont>();
    t->_text = text;
    t->_fnt = fntFile;
    t->relayout();
    return t;
}

void TextBMFont::setString(std::string_view text) {
    _text = text;
    relayout();
}

void TextBMFont::setFntFile(std::string_view fntFile) {
    _fnt = fntFile;
    // A new file deserves a fresh attempt, even if the previous one failed.
    _fntFailed = false;
    relayout();
}

void TextBMFont::relayout() {
    Size size;
    // A font that failed once is not read again on every new text.
    if (_fntFailed || _fnt.empty() || !measureBitmapText(_fnt, _text, size)) {
        // Having no font file is not a failure, so only a named font sets the flag. Later texts
        // then go straight to the fallback measure, at size 24 with no font name, until
        // setFntFile() clears it.
        _fntFailed = !_fnt.empty();
        size = measureText({}, 24.0f, _text);
    }
    adaptSize(size);
}

// LoadingBar

LoadingBar* LoadingBar::create(std::string_view image, TextureResType type, float percent) {
    LoadingBar* b = createAndInit<LoadingBar>();
    b->loadTexture(image, type);
    b->setPercent(percent);
    return b;
}

void LoadingBar::loadTexture(std::string_view image, TextureResType type) {
    _picture.load(image, type);
    adaptSize(_picture.size());
}

void LoadingBar::setPercent(float percent) {
    // NaN fails both comparisons below and would be stored unchanged, so it is replaced first.
    // Otherwise -5 becomes 0 and 130 becomes 100.
    if (std::isnan(percent)) percent = 0.0f;
    _percent = percent < 0.0f ? 0.0f : percent > 100.0f ? 100.0f : percent;
}

}  // namespace engine
