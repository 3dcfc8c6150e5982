/*
 * Sets up the settings popup: initSettings looks the nodes up once, wires the switches and
 * buttons, then calls onLanguageChanged to fill in the texts. The on/off state lives in
 * SoundManager, not here.
 */
#include "dialogs/SettingsDialog.h"

#include "engine/Widgets.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"

SettingsDialog* SettingsDialog::create() {
    auto* dialog = new SettingsDialog();
    if (!dialog->initSettings()) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool SettingsDialog::initSettings() {
    if (!initWithScene(SCENE_FILE, true)) return false;
    _title = seek("lbl_title");
    _music = seek("lbl_music");
    _sound = seek("lbl_sound");
    addClosingButton(seek<engine::Button>("btn_close"));

    // The switches
    if (auto* music = seek<engine::CheckBox>("chk_music")) {
        music->setSelected(SoundManager::_bgMusicOn);
        // The listener flips the stored flag without reading the box, so the box has to start from
        // that flag or the two would stay opposite.
        music->addEventListener([](engine::Ref*, engine::CheckBox::EventType) {
            SoundManager::toggleBgMusicOn();
            SoundManager::playEffectSound(SoundManager::SE_BUTTON);
        });
    }
    if (auto* sound = seek<engine::CheckBox>("chk_sound")) {
        sound->setSelected(SoundManager::_effectsOn);
        sound->addEventListener([](engine::Ref*, engine::CheckBox::EventType) {
            SoundManager::toggleEffectsOn();
            SoundManager::playEffectSound(SoundManager::SE_BUTTON);
        });
    }

    auto* exit = seek<engine::Button>("btn_exit");
    // A missing button gives a null label here without a second warning, and setLabelText then
    // ignores it.
    _exitLabel = seekIn(exit, "label");
    // _onQuit is read at the press, so a listener set after create() still runs.
    addClosingButton(exit, [this] {
        if (_onQuit) _onQuit();
    });
    onLanguageChanged();
    return true;
}

void SettingsDialog::setExitButtonTitle(const std::string& text) {
    // With the key left in place, the next language change would overwrite the fixed text.
    _exitTitleKey.clear();
    setLabelText(_exitLabel, text);
}

void SettingsDialog::setExitButtonTitleKey(const std::string& key) {
    _exitTitleKey = key;
    setLabelText(_exitLabel, Localization::getInstance()->getString(key));
}

void SettingsDialog::onLanguageChanged() {
    Localization* texts = Localization::getInstance();
    setLabelText(_title, texts->getString("UITitleSetting"));
    setLabelText(_music, texts->getString("UIMusic"));
    setLabelText(_sound, texts->getString("UISound"));
    if (!_exitTitleKey.empty()) setLabelText(_exitLabel, texts->getString(_exitTitleKey));
}
