#pragma once
// GamePlayScene: the screen on which one level is played. It hosts the
// board, owns pausing and resuming, answers the board's calls (moves
// running low, an excellent turn, a loss, the finale's stars), runs the
// booster bar's rules and ends the level once the board has decided it and
// bonus time is over.
//
// Index of this header:
//   Making          createScene, createForLevel, create
//   Game flow       startGame, pauseGame, resumeGame, endGame, showResultDlg
//   Board calls     BoardEvents: onGameFailed, showFiveLeftEffect,
//                   showExcellentEffect, showStarEffect, onSelectBoosterCandy,
//                   getMoveStepPos, the victory and bonus-light hosts, the bar
//   Booster bar     onItemClicked, openItemPopup, closeItemPopup, useBooster,
//                   refreshItemCounts, incBoosterOnceCount
//   Host hooks      what a host without dialogs decides in their place
//
// One instance at a time, reachable through _instance. The dialogs (more
// moves, result, pause, quit, shops) and the head-up display come later;
// until then the host hooks stand in for them: without a hook, an offer of
// more moves is declined and the result is only recorded.

#include <functional>

#include "board/BoardEvents.h"
#include "candy/CandySprite.h"
#include "candy/GiftCandySprite.h"
#include "engine/Geometry.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "level/Vocabulary.h"

namespace engine {
class KeyListener;
class Node;
}  // namespace engine

class Board;
class Level;

class GamePlayScene : public engine::Layer, public BoosterButtons, public BoardEvents {
public:
    static constexpr int SLOT_COUNT = 4;
    // Candies each bar slot needs picked: spoon 1, shuffle 0, painter 1, glove 2.
    static const int gInGameItemPhases[SLOT_COUNT];
    enum ItemPhase { ITEM_IDLE = 0, ITEM_APPLYING = 1, ITEM_PICK_FIRST = 2, ITEM_PICK_SECOND = 3 };
    // Where the board stands on the 720 x 1280 design canvas.
    static constexpr float BOARD_X = 360.0f;
    static constexpr float BOARD_Y = 635.0f;
    // The moves counter of the head-up display stands at
    // DEFAULT_MOVE_STEP_POS until the bar tells it.
    static constexpr float RESULT_DELAY = 0.3f;

    static GamePlayScene* _instance;

    // -----------------------------------------------------------------------
    // Making

    // A new engine scene holding a play layer on LevelManager's current
    // level; null without a current level.
    static engine::Scene* createScene();
    // Makes level number current in LevelManager, then createScene(); null
    // (with a logged line) when the level does not exist or is refused.
    static engine::Scene* createForLevel(int number);
    // A play layer on a level the caller keeps alive (tools and tests).
    // Level::reset() runs on it. Null level: null.
    static GamePlayScene* create(Level* level);

    ~GamePlayScene() override;

    // -----------------------------------------------------------------------
    // Game flow

    // The entry transition has ended: keys are heard and the game starts.
    void onEnterTransitionDidFinish() override;
    // Clears the three game-state flags and starts the board's cycle.
    void startGame();
    // Pausing stops this node's and the board's own actions and schedules.
    // A second pause (or resume) does nothing.
    void pauseGame(bool showDialog);
    void resumeGame();
    // The level is over: pause, and 0.3 s later the result.
    void endGame();
    void showResultDlg();
    void update(float dt) override;
    // Back/escape: resume when paused, else pause (the quit dialog comes
    // later); while a booster is applying it closes the bar. Digit 0 wins
    // the level at once (a developer shortcut).
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

    // -----------------------------------------------------------------------
    // Board calls (BoardEvents)

    // The board's end check found the level lost. With the level's noMove
    // flag there is no offer; otherwise the out-of-moves offer is made.
    void onGameFailed() override;
    void showFiveLeftEffect() override;
    void showExcellentEffect() override;
    void showStarEffect() override;
    // A candy touched while the bar waits for booster targets.
    void onSelectBoosterCandy(CandySprite* candy) override;
    // World position of the moves counter (the bonus lights start there).
    engine::Vec2 getMoveStepPos() const override;
    // The victory scene and the finale's lights play on this layer.
    engine::Node* getVictoryHost() override { return this; }
    engine::Node* getBonusLightHost() override { return this; }
    // The gifts fly to this scene's booster bar.
    BoosterButtons* getBoosterButtons() override { return this; }

    // -----------------------------------------------------------------------
    // Booster bar (slots 0..3: spoon, shuffle, painter, glove)

    // A tap on slot's button. False when ignored (a booster in use, the
    // board refusing) or when the player owns none (the shop would open).
    bool onItemClicked(int slot);
    void openItemPopup();
    void closeItemPopup();
    void useBooster();
    void refreshItemCounts();
    // One free use of slot's booster for this level (a gift); slots outside
    // 0..3 are ignored.
    void incBoosterOnceCount(int slot) override;
    engine::Vec2 getBoosterButtonWorldPosition(int slot) const override;
    int getOnceCount(int slot) const {
        return slot >= 0 && slot < SLOT_COUNT ? onceCounts[slot] : 0;
    }
    static int slotOf(BoosterType booster);

    // -----------------------------------------------------------------------
    // Host hooks and what happened (tools, tests, the desktop window)

    struct Hooks {
        // The out-of-moves offer: answer true to buy five more moves. Unset:
        // the offer is declined.
        std::function<bool()> onOutOfMoves;
        // The level is over; won tells which.
        std::function<void(bool won)> onResult;
    };
    Hooks hooks;

    struct Counters {
        int fiveLeft = 0;
        int excellent = 0;
        int failed = 0;
        int stars = 0;
        int results = 0;
    };
    const Counters& getCounters() const { return counters; }

    Board* getBoard() const { return board; }
    Level* getLevel() const { return level; }
    int getSelectedItem() const { return selectedItem; }
    int getItemPhase() const { return itemPhase; }

private:
    GamePlayScene() = default;
    bool initWithLevel(Level* level);
    void showBanner(engine::Node*& banner, const char* file, const char* animation);

    Level* level = nullptr;
    Board* board = nullptr;
    engine::Node* effectLayer = nullptr;
    engine::Node* fiveLeftEffect = nullptr;
    engine::Node* excellentEffect = nullptr;
    engine::Node* starParticle = nullptr;
    engine::KeyListener* keyListener = nullptr;
    int selectedItem = -1;
    int itemPhase = ITEM_IDLE;
    CandyHandle firstCandy;
    CandyHandle secondCandy;
    int onceCounts[SLOT_COUNT] = {0, 0, 0, 0};
    bool ending = false;
    Counters counters;
};
