#include "dialogs/LevelQuitDialog.h"

#include "engine/Log.h"
#include "engine/Widgets.h"
#include "level/Level.h"
#include "meta/Localization.h"

LevelQuitDialog* LevelQuitDialog::create(Level* level) {
    auto* dialog = new LevelQuitDialog();
    if (!dialog->initWithLevel(level)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool LevelQuitDialog::initWithLevel(Level* level) {
    if (level == nullptr) {
        engine::logError("%s: no level to quit", SCENE_FILE);
        return false;
    }
    if (!initWithScene(SCENE_FILE, true)) return false;
    _level = level;
    addClosingButton(seek<engine::Button>("btn_close"));
    _title = seek("lbl_title");
    _text = seek("lbl_text");
    addClosingButton(seek<engine::Button>("btn_ok"), [this] {
        if (_onQuit) _onQuit();
    });
    // Filled from the string table like every dialog: the scene file's own
    // words are English, and a player of another language must not see them.
    onLanguageChanged();
    return true;
}

void LevelQuitDialog::onLanguageChanged() {
    Localization* texts = Localization::getInstance();
    setLabelText(_title, texts->getFormatted("UILevel", _level->getNumber()));
    setLabelText(_text, texts->getString("GameQuitMessage"));
}
