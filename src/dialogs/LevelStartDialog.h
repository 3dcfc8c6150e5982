#pragma once
// LevelStartDialog: the level's number, the best stars so far, its targets,
// the three pre-level boosters and the play button.
//
// A pre-level booster is chosen here and spent by the board when the level
// starts: the dialog only sets the level's startItems (all cleared when the
// dialog is built). A booster not enabled yet sits under its lock and cannot
// be touched; one with none left opens the coin shop on its boosters tab
// instead of being chosen, and the counts are read again when the shop
// closes, so a booster bought there can be chosen at once.

#include <array>
#include <functional>

#include "dialogs/SceneDialog.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

class Level;

class LevelStartDialog : public SceneDialog {
public:
    static constexpr const char* SCENE_FILE = "scene/LevelStartDlg.csb";
    static constexpr float TARGET_SPACING = 100.0f;
    static constexpr float TARGET_SCALE = 1.41f;
    static constexpr int SLOT_COUNT = 3;

    // Null when the level is null.
    static LevelStartDialog* create(Level* level);
    bool initWithLevel(Level* level);

    // Listeners
    // Run by "btn_play" right after the slide-out has started.
    void setOnPlayListener(std::function<void()> listener) { _onPlay = std::move(listener); }

    // Boosters
    // Locks, counts ("+" at none) and the items' visibility from GameData.
    void refreshItems();
    // A press on slot j's booster, after its press effect (0..2; others
    // are ignored).
    void toggleItem(int slot);
    bool isItemSelected(int slot) const;

    void onLanguageChanged() override;

private:
    struct Slot {
        engine::Node* lock = nullptr;
        engine::Node* item = nullptr;
        engine::Button* booster = nullptr;
        engine::Node* count = nullptr;
        engine::Node* countLabel = nullptr;
        engine::Node* selected = nullptr;
    };

    void showStars();
    void placeTargets();
    void setUpSlot(int slot);
    void openItemShop();

    Level* _level = nullptr;
    engine::Node* _title = nullptr;
    std::array<Slot, SLOT_COUNT> _slots{};
    std::function<void()> _onPlay;
};
