#pragma once
// LevelSuccessDialog: a won level. It is where the win is recorded: while it
// is built it pays the coins for the stars that are new and stores the
// result (GameData::onLevelPass), so the win holds whichever button the
// player then presses, closing at once included.
//
// On screen: the score, the best score (this win included), the stars
// earned, the coins paid, and the star animation that plays once the
// slide-in has ended: "show_stars1" to "show_stars3" in turn, each star
// bursting 0.4 s after its own part, then "show" looping. The retry button
// springs in at once; the continue button springs in after half a second
// per star plus a short random wait, then keeps pulsing.

#include <functional>

#include "dialogs/SceneDialog.h"

namespace engine {
class Button;
class Timeline;
}  // namespace engine

class Level;

class LevelSuccessDialog : public SceneDialog {
public:
    static constexpr const char* SCENE_FILE = "scene/LevelSuccessDlg.csb";
    static constexpr const char* STAR_BURST_FILE =
        "effects/particle/particle_efx_star_done_large.plist";
    // Coins for the first, second and third star of a level, each paid once.
    static constexpr int STAR_COIN_REWARDS[3] = {1, 2, 3};
    static constexpr float BURST_DELAY = 0.4f;
    static constexpr float CONTINUE_DELAY_PER_STAR = 0.5f;
    static constexpr float CONTINUE_JITTER_MIN = 0.1f;
    static constexpr float CONTINUE_JITTER_MAX = 0.3f;
    static constexpr int ADS_AFTER_LEVEL = 9;

    // Null when the level is null.
    static LevelSuccessDialog* create(Level* level);
    bool initWithLevel(Level* level);

    // Coins for a win of `stars` on a level that had `storedStars` before:
    // the rewards of the stars above the stored ones; 0 when none is new.
    static int starReward(int storedStars, int stars);

    // Run by "btn_retry" / "btn_continue" right after the slide-out has
    // started.
    void setOnRetryListener(std::function<void()> listener) { _onRetry = std::move(listener); }
    void setOnContinueListener(std::function<void()> listener) {
        _onContinue = std::move(listener);
    }

    int getReward() const { return _reward; }
    // The star animation, once the slide-in has ended (null before).
    engine::Timeline* getStarTimeline() const { return _timeline; }

    void onLanguageChanged() override;
    // The star animation starts, then onShowListener runs.
    void onShow() override;

private:
    void showStars();
    void payReward();
    void startButtonEntrances();
    void playStarAnimation();
    void playStarStep(int star);
    static void addStarBurst(engine::Node* star);

    Level* _level = nullptr;
    int _stars = 0;
    int _reward = 0;
    engine::Node* _title = nullptr;
    engine::Node* _bestScore = nullptr;
    engine::Button* _retry = nullptr;
    engine::Button* _continue = nullptr;
    engine::Node* _starNodes[3] = {nullptr, nullptr, nullptr};
    engine::Timeline* _timeline = nullptr;  // runs on the scene tree
    std::function<void()> _onRetry;
    std::function<void()> _onContinue;
};
