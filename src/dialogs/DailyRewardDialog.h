#pragma once
// DailyRewardDialog: the once-a-day gift the level map shows on entry. The
// gift is drawn and paid while the dialog is built, so it is the player's
// whichever button then closes it ("btn_close" and "btn_buy" both do; the
// back key does not). The scene's own animation loops from frame 0 while it
// is open.
//
// The draw uses the engine's random numbers (the screens' source, not the
// rules'): r from 1 to 1000; below 400 a booster, else 50 coins. The booster
// is e mod 10 for e from 1 to 9999, drawn again while it lands on
// BOOSTER_SPARE_3, which has a price but no screen that uses it. The map
// records the day's gift as taken (GameData::setTodayAdsClick).
//
// Sections: creation · the gift.

#include <string>

#include "dialogs/SceneDialog.h"

namespace engine {
class Random;
}

class DailyRewardDialog : public SceneDialog {
public:
    static constexpr const char* SCENE_FILE = "scene/MessageRewardDlg.csb";
    static constexpr const char* COIN_PICTURE = "images/ui/shop_coin_pack3.png";
    static constexpr int REWARD_COINS = 50;
    // r below this gives a booster.
    static constexpr int BOOSTER_CHANCE = 400;
    // What drawBooster answers for the coins.
    static constexpr int COINS = -1;

    // Creation
    // Draws and pays the gift; null only when the layer cannot be built
    // (nothing is paid then).
    static DailyRewardDialog* create();
    bool initReward();

    // The gift
    // A booster code, or COINS.
    int getReward() const { return _reward; }
    // One draw from random, as the dialog makes it.
    static int drawReward(engine::Random& random);
    // The picture a gift is shown by: "images/game/booster_%d.png" with the
    // code + 1, or COIN_PICTURE.
    static std::string pictureOf(int reward);

    // The dialog has no text of the player's language.
    void onLanguageChanged() override {}

private:
    void showReward();

    int _reward = COINS;
};
