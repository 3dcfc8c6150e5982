#include "dialogs/NoCoinsDialog.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "meta/Localization.h"

namespace {

constexpr float kPanelWidth = 560.0f;
constexpr float kPanelHeight = 360.0f;
constexpr engine::Color4B kPanelColor{255, 244, 230, 255};
constexpr engine::Color4B kInkColor{90, 50, 30, 255};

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

    auto* panel = engine::LayerColor::create(kPanelColor, kPanelWidth, kPanelHeight);
    panel->setPosition(centre.x - kPanelWidth / 2.0f, centre.y - kPanelHeight / 2.0f);
    addChild(panel);

    _title = engine::Text::create("", "", 40);
    _title->setTextColor(kInkColor);
    _title->setPosition({centre.x, centre.y + 120.0f});
    addChild(_title);

    _text = engine::Text::create("", "", 30);
    _text->setTextColor(kInkColor);
    _text->setTextAreaSize({kPanelWidth - 60.0f, 140.0f});
    _text->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    _text->setPosition({centre.x, centre.y + 10.0f});
    addChild(_text);

    _ok = engine::Button::create();
    _ok->ignoreContentAdaptWithSize(true);
    _ok->setContentSize({200, 80});
    _ok->setTitleFontSize(34);
    _ok->setPosition({centre.x, centre.y - 115.0f});
    addChild(_ok);
    addClosingButton(_ok);

    onLanguageChanged();
    return true;
}

void NoCoinsDialog::onLanguageChanged() {
    Localization* texts = Localization::getInstance();
    _title->setString(texts->getString("UIMessageBox"));
    _text->setString(texts->getString("NotEnoughCoins"));
    _ok->setTitleText(texts->getString("OK"));
}
