#pragma once
// SettingsDialog: the music and sound switches and one action button whose
// title and action its creator sets (the map's rate button, the play
// screen's way out of the level).
//
// A switch takes effect and is stored the moment it is pressed, and the
// dialog stays open. The click is played after the switch has changed, so
// turning effects off is silent and turning them on is heard.

#include <functional>
#include <string>

#include "dialogs/SceneDialog.h"

namespace engine {
class CheckBox;
}

class SettingsDialog : public SceneDialog {
public:
    static constexpr const char* SCENE_FILE = "scene/SettingsDlg.csb";

    static SettingsDialog* create();
    bool initSettings();

    // The action button ("btn_exit")
    // A fixed title, shown as given in every language.
    void setExitButtonTitle(const std::string& text);
    // A title from the string table, refilled when the language changes.
    void setExitButtonTitleKey(const std::string& key);
    // Run right after the slide-out has started.
    void setOnQuitListener(std::function<void()> listener) { _onQuit = std::move(listener); }

    void onLanguageChanged() override;

private:
    engine::Node* _title = nullptr;
    engine::Node* _music = nullptr;
    engine::Node* _sound = nullptr;
    engine::Node* _exitLabel = nullptr;
    std::string _exitTitleKey;  // empty: the title is fixed
    std::function<void()> _onQuit;
};
