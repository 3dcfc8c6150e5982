#pragma once
// ExitGameDialog: asks whether to quit the game. Its creator says what
// quitting does (ending the application).

#include <functional>

#include "dialogs/SceneDialog.h"

class ExitGameDialog : public SceneDialog {
public:
    static constexpr const char* SCENE_FILE = "scene/ExitGameDlg.csb";

    static ExitGameDialog* create();
    bool initExitGame();

    // Run by "btn_ok" right after the slide-out has started, once however
    // often the button is pressed.
    void setOnQuitListener(std::function<void()> listener) { _onQuit = std::move(listener); }

    void onLanguageChanged() override;

private:
    engine::Node* _title = nullptr;
    engine::Node* _text = nullptr;
    std::function<void()> _onQuit;
};
