#pragma once
// LevelRetryDialog: a lost level, with what its targets have collected so
// far (collected/required under each icon) and a retry button.

#include <functional>

#include "dialogs/SceneDialog.h"

class Level;

class LevelRetryDialog : public SceneDialog {
public:
    static constexpr const char* SCENE_FILE = "scene/LevelRetryDlg.csb";
    static constexpr const char* TARGET_FILE = "scene/TargetNode.csb";
    static constexpr float TARGET_SPACING = 100.0f;
    // Levels above this one may show an interstitial as the dialog opens.
    static constexpr int ADS_AFTER_LEVEL = 9;

    // Null when the level is null.
    static LevelRetryDialog* create(Level* level);
    bool initWithLevel(Level* level);

    // Run by "btn_retry" right after the slide-out has started.
    void setOnRetryListener(std::function<void()> listener) { _onRetry = std::move(listener); }

    void onLanguageChanged() override;

private:
    void placeTargets();

    Level* _level = nullptr;
    engine::Node* _title = nullptr;
    engine::Node* _content = nullptr;
    std::function<void()> _onRetry;
};
