/*
 * Asks the player to confirm quitting: both buttons close the dialog, and "btn_ok" also runs the
 * listener, which does the actual quitting.
 */
#include "dialogs/ExitGameDialog.h"

#include "engine/Widgets.h"
#include "meta/Localization.h"

ExitGameDialog* ExitGameDialog::create() {
    auto* dialog = new ExitGameDialog();
    if (!dialog->initExitGame()) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool ExitGameDialog::initExitGame() {
    if (!initWithScene(SCENE_FILE, true)) return false;
    _title = seek("lbl_title");
    _text = seek("lbl_text");
    addClosingButton(seek<engine::Button>("btn_close"));
    // _onQuit is read at the press, so it can be set after create(); while it is empty the button
    // only closes.
    addClosingButton(seek<engine::Button>("btn_ok"), [this] {
        if (_onQuit) _onQuit();
    });
    onLanguageChanged();
    return true;
}

void ExitGameDialog::onLanguageChanged() {
    Localization* texts = Localization::getInstance();
    setLabelText(_title, texts->getString("UIExit"));
    setLabelText(_text, texts->getString("QuitConfirm"));
}
