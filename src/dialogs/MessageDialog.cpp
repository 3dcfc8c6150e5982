/*
 * Asks a question whose words come from the string table and runs a listener when OK is pressed.
 * createWithType() refuses unknown types, initWithType() wires the three buttons, and
 * onLanguageChanged() fills in the texts.
 */
#include "dialogs/MessageDialog.h"

#include "engine/Log.h"
#include "engine/Widgets.h"
#include "meta/Localization.h"

MessageDialog* MessageDialog::createWithType(Type type) {
    auto* dialog = new MessageDialog();
    if (!dialog->initWithType(type)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool MessageDialog::initWithType(Type type) {
    // Checked before the scene is loaded, so a refused type builds nothing.
    if (type != MESSAGE_BUY_GOLD) {
        engine::logError("%s: no message of type %d", SCENE_FILE, static_cast<int>(type));
        return false;
    }
    if (!initWithScene(SCENE_FILE, true)) return false;
    _type = type;
    _title = seek("lbl_title");
    _text = seek("lbl_text");
    addClosingButton(seek<engine::Button>("btn_close"));
    addClosingButton(seek<engine::Button>("btn_cancel"));
    auto* ok = seek<engine::Button>("btn_ok");
    _ok = ok;
    addClosingButton(ok, [this] {
        // Tested at the press, so the listener may be set after creation or left out.
        if (_onOK) _onOK();
    });
    onLanguageChanged();
    return true;
}

void MessageDialog::onLanguageChanged() {
    Localization* texts = Localization::getInstance();
    setLabelText(_title, texts->getString("UIMessageBox"));
    setLabelText(_text, texts->getString("BuyGoldConfirm"));
    setLabelText(_ok, texts->getString("OK"));
}
