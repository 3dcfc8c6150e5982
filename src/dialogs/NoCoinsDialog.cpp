/*
 * Tells the player that there are not enough coins, in a panel built in code and not from a scene
 * file. initPanel() stacks a frame, a title, a text and an OK button around the middle of the
 * visible screen, then calls onLanguageChanged() to put the words in.
 */
#include "dialogs/NoCoinsDialog.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "meta/Localization.h"

namespace {

// The look of the dialogs built from scene files: their frame, button,
// font and ink, so the note reads as one of them.
constexpr float kPanelWidth = 560.0f;
constexpr float kPanelHeight = 360.0f;
constexpr const char* kFrame = "images/game/dlg_frame.png";
// The stretchable middle of the frame picture: 32 by 32, starting 44 in from its edges. The
// borders around it keep their thickness when the panel is sized.
constexpr engine::Rect kFrameInsets{44, 44, 32, 32};
constexpr const char* kButton = "images/game/btn_wide_green.png";
constexpr const char* kFont = "fonts/DejaVuSans-Bold.ttf";
constexpr engine::Color4B kInkColor{0x4a, 0x1a, 0x5a, 255};

}  // namespace

NoCoinsDialog* NoCoinsDialog::create() {
    auto* dialog = new NoCoinsDialog();
    if (!dialog->initPanel()) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool NoCoinsDialog::initPanel() {
    if (!initWithMask(true, POPUP_MASK_COLOR)) return false;
    closeOnBackKey = true;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 centre(visible.width / 2.0f, visible.height / 2.0f);

    auto* panel = engine::ImageView::create(kFrame, engine::TextureResType::PLIST);
    panel->setScale9Enabled(true);
    panel->setCapInsets(kFrameInsets);
    panel->ignoreContentAdaptWithSize(true);
    panel->setContentSize({kPanelWidth, kPanelHeight});
    panel->setPosition(centre);
    addChild(panel);

    // The parts are placed by their distance from the centre, and the panel reaches 180 up and
    // down. The title spans 92 to 148 and the text -60 to 80, so a taller text box would soon
    // touch the title.
    _title = engine::Label::createWithTTF("", kFont, 40, {kPanelWidth - 60.0f, 56.0f},
                                          engine::TextHAlignment::CENTER,
                                          engine::TextVAlignment::CENTER);
    _title->setTextColor(kInkColor);
    _title->setPosition({centre.x, centre.y + 120.0f});
    addChild(_title);

    // A label, not a text widget: it wraps to its box, and a translation
    // may be longer than the English.
    _text = engine::Label::createWithTTF("", kFont, 30, {kPanelWidth - 80.0f, 140.0f},
                                         engine::TextHAlignment::CENTER,
                                         engine::TextVAlignment::CENTER);
    _text->setTextColor(kInkColor);
    _text->setPosition({centre.x, centre.y + 10.0f});
    addChild(_text);

    _ok = engine::Button::create(kButton, {}, {}, engine::TextureResType::PLIST);
    _ok->setTitleFontName(kFont);
    _ok->setTitleFontSize(36);
    _ok->setTitleColor({255, 255, 255});
    _ok->setPosition({centre.x, centre.y - 115.0f});
    addChild(_ok);
    // No listener is passed: OK only closes the note.
    addClosingButton(_ok);

    // Must follow the creation of both labels and the button, because it uses all three without a
    // null check.
    onLanguageChanged();
    return true;
}

void NoCoinsDialog::onLanguageChanged() {
    Localization* texts = Localization::getInstance();
    _title->setString(texts->getString("UIMessageBox"));
    _text->setString(texts->getString("NotEnoughCoins"));
    _ok->setTitleText(texts->getString("OK"));
}
