#pragma once
// LevelQuitDialog: asks whether to leave the level being played.

#include <functional>

#include "dialogs/SceneDialog.h"

class Level;

class LevelQuitDialog : public SceneDialog {
public:
    static constexpr const char* SCENE_FILE = "scene/LevelQuitDlg.csb";

    // Null when the level is null.
    static LevelQuitDialog* create(Level* level);
    bool initWithLevel(Level* level);

    // Run by "btn_ok" right after the slide-out has started.
    void setOnQuitListener(std::function<void()> listener) { _onQuit = std::move(listener); }

    void onLanguageChanged() override;

private:
    Level* _level = nullptr;
    engine::Node* _title = nullptr;
    engine::Node* _text = nullptr;
    std::function<void()> _onQuit;
};
