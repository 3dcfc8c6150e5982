#pragma once
// LifeShopDialog: the player's lives as a heart that fills a fifth per life,
// the time to the next one, and the two life boosters (one life, five
// lives) to use or to buy.
//
// The heart's fill is a bar that grows from the bottom centre of the
// scene's "heart_fill" picture, which it replaces. With five lives the shop
// says so and the boosters do nothing but click; below five a booster with
// none left opens the coin shop on its items tab over the life shop, and
// the shop reads the counts again when the coin shop has closed, so a
// booster bought there can be used at once. Using one refills (never past
// five), restarts the regeneration clock and shows "btn_play".
//
// The shop is the level map's: the map opens it, ticks its timer every
// second while it is open, refreshes it when a life arrives, and sets its
// play listener to open the level-start dialog.
//
// Sections: creation · listeners · lives · boosters.

#include <array>
#include <functional>

#include "dialogs/SceneDialog.h"
#include "level/Vocabulary.h"

namespace engine {
class Button;
class Node;
class ProgressTimer;
}  // namespace engine

class LifeShopDialog : public SceneDialog {
public:
    static constexpr const char* SCENE_FILE = "scene/LifeShop.csb";
    // The two boosters the shop sells: "booster_1" and "booster_2".
    static constexpr std::array<int, 2> BOOSTERS = {BOOSTER_LIFE_1, BOOSTER_LIFE_5};
    static constexpr float PERCENT_PER_LIFE = 20.0f;
    // The z-order of the coin shop over the life shop.
    static constexpr int COIN_SHOP_Z_ORDER = 2;

    // Creation
    static LifeShopDialog* create();
    bool initLifeShop();

    // Listeners
    // Run by "btn_play" right after the slide-out has started. The level map
    // sets it to open the level-start dialog of the current level (level 1
    // when there is none); a dialog cannot reach the map itself.
    void setOnPlayListener(std::function<void()> listener) { _onPlay = std::move(listener); }

    // Lives
    // Lives, fill, texts, counts and the boosters' "Buy" / "Use" from
    // GameData.
    void refresh();
    // The time to the next life as "%02d:%02d" (minutes, seconds); below 0
    // shows 00:00.
    void updateEnergyChargeTime(int seconds);
    // The fill built from "heart_fill"; null when the scene has no picture.
    engine::ProgressTimer* getFill() const { return _fill; }

    // Boosters
    // A press on a booster's use button after its click (0 for "booster_1",
    // 1 for "booster_2"; others are ignored): nothing at five lives; with
    // none left the coin shop; else onClickUse.
    void onUsePressed(int slot);
    // Spends one BOOSTER_LIFE_5 for five lives, any other code one
    // BOOSTER_LIFE_1 for one life; restarts the regeneration clock, refreshes
    // and shows "btn_play".
    void onClickUse(int booster);

    void onLanguageChanged() override;

private:
    struct Slot {
        engine::Node* count = nullptr;
        engine::Button* use = nullptr;
        engine::Node* label = nullptr;
    };

    void buildFill();
    void setUpSlot(int slot);
    void showButtonWords();
    void openCoinShop();

    engine::Node* _title = nullptr;
    engine::Node* _count = nullptr;
    engine::Node* _full = nullptr;
    engine::Node* _time = nullptr;
    engine::Node* _text = nullptr;
    engine::Node* _textFull = nullptr;
    engine::Button* _play = nullptr;
    engine::ProgressTimer* _fill = nullptr;  // a child of the scene's root
    std::array<Slot, BOOSTERS.size()> _slots{};
    std::function<void()> _onPlay;
};
