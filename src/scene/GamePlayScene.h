#pragma once
// GamePlayScene: the screen on which one level is played. It lays out the
// play screen of "scene/GameScene.csb" around the board (background, board
// frame, the header with the target bar, the booster bar), owns pausing and
// resuming, answers the board's calls (moves running low, an excellent
// turn, a loss, the finale's stars), runs the booster bar, and ends the
// level once the board has decided it and bonus time is over: the
// out-of-moves offer, 0.3 s of stillness, then the result dialog.
//
// Index of this header:
//   Making          createScene, createForLevel, create, setLevelMap
//   Game flow       startGame, pauseGame, resumeGame, endGame, showResultDlg,
//                   showPauseDlg, showExitDlg, showPopup, restartGame,
//                   startNextLevel, the key handler
//   Board calls     BoardEvents: onGameFailed, showFiveLeftEffect,
//                   showExcellentEffect, showStarEffect, onSelectBoosterCandy,
//                   getMoveStepPos, the victory and bonus-light hosts, the bar
//   Booster bar     onItemClicked, openItemPopup, closeItemPopup, useBooster,
//                   refreshItemCounts, incBoosterOnceCount
//   Host hooks      what a host without dialogs decides in their place
//   First-time hints  the lessons shown before play starts
//
// One instance at a time, reachable through _instance.
//
// Two kinds of host. The game makes the scene with createScene(): the scene
// shares the level with LevelManager (so a level chosen meanwhile cannot
// pull it away during a fade), shows the dialogs, and takes the digit key 0
// only when _devShortcuts is set. A tool or a test makes the bare layer
// with create(Level*) on a level it keeps: no dialogs unless
// setDialogsShown(true), the hooks decide in their place, and the digit 0
// is always taken.
//
// The scene file's nodes are looked up by name with a check: a file that is
// missing or lacks a node gives one logged line per missing node, and the
// screen plays the board without that part.

#include <functional>
#include <memory>
#include <vector>

#include "board/BoardEvents.h"
#include "candy/CandySprite.h"
#include "candy/GiftCandySprite.h"
#include "dialogs/ScaledLayer.h"
#include "engine/Geometry.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "level/Vocabulary.h"

namespace engine {
class KeyListener;
class Node;
class Timeline;
}  // namespace engine

class Board;
class HintDialog;
class Level;
class Popup;
class TargetBar;

// What the play scene tells the level map beneath it when the player leaves
// a level. The map implements it; until there is one, the program's stand-in
// does.
class LevelMapEvents {
public:
    virtual ~LevelMapEvents() = default;
    // Opens the start dialog of level number (from 1).
    virtual void onSelectLevelIndex(int number) = 0;
    // The progress shown on the map may have changed.
    virtual void refresh(bool animate) = 0;
};

class GamePlayScene : public pro::ScaledLayer, public BoosterButtons, public BoardEvents {
public:
    static constexpr int SLOT_COUNT = 4;
    // Candies each bar slot needs picked: spoon 1, shuffle 0, painter 1, glove 2.
    static const int gInGameItemPhases[SLOT_COUNT];
    enum ItemPhase { ITEM_IDLE = 0, ITEM_APPLYING = 1, ITEM_PICK_FIRST = 2, ITEM_PICK_SECOND = 3 };
    // Where the board stands on the 720 x 1280 design canvas.
    static constexpr float BOARD_X = 360.0f;
    static constexpr float BOARD_Y = 635.0f;
    static constexpr float RESULT_DELAY = 0.3f;
    static constexpr float RESTART_FADE = 1.0f;
    static constexpr int MORE_MOVES = 5;
    static constexpr const char* SCENE_FILE = "scene/GameScene.csb";
    static constexpr int Z_BACK = 0;
    static constexpr int Z_BOARD = 1;
    static constexpr int Z_PANELS = 2;
    static constexpr int Z_EFFECTS = 3;
    static constexpr int Z_POPUP = 4;

    static GamePlayScene* _instance;
    // The digit key 0 wins the level at once in scenes made by createScene
    // (testers only: the desktop program sets it with --dev).
    static bool _devShortcuts;
    // The scenes made by createScene show the first-time hints. The programs
    // (desktop, phone) set it; tools and tests leave it off unless they play
    // as the program does, so their scripted levels start at once.
    static bool _firstTimeHints;

    // -----------------------------------------------------------------------
    // Making

    // A new engine scene holding a play layer on LevelManager's current
    // level, which the layer shares; null without a current level.
    static engine::Scene* createScene();
    // Makes level number current in LevelManager, then createScene(); null
    // (with a logged line) when the level does not exist or is refused.
    static engine::Scene* createForLevel(int number);
    // A play layer on a level the caller keeps alive (tools and tests).
    // Level::reset() runs on it. Null level: null.
    static GamePlayScene* create(Level* level);
    // The map the result dialogs lead back to (not owned; null: none, and
    // leaving a level only pops the scene).
    static void setLevelMap(LevelMapEvents* map) { _levelMap = map; }
    static LevelMapEvents* getLevelMap() { return _levelMap; }

    ~GamePlayScene() override;

    // -----------------------------------------------------------------------
    // Game flow

    // The entry transition has ended: keys are heard and the game starts.
    void onEnterTransitionDidFinish() override;
    // Clears the three game-state flags and starts the board's cycle.
    void startGame();
    // Pausing stops this node's and the board's own actions and schedules.
    // A second pause (or resume) does nothing, and so does a resume once the
    // level has ended: the result is coming, and nothing may wake the board.
    void pauseGame(bool showDialog);
    void resumeGame();
    // The level is over: pause, and 0.3 s later the result. Runs once.
    void endGame();
    bool isEnding() const { return ending; }
    // The success or retry dialog (or, without dialogs, hooks.onResult).
    void showResultDlg();
    // The settings dialog as the pause dialog; its action button leaves the
    // level through the quit dialog.
    void showPauseDlg();
    void showExitDlg();
    // Null does nothing; otherwise the popup is shown over the scene at
    // z-order 4 with its sound.
    void showPopup(Popup* popup);
    // The same level again through a 1 s fade.
    void restartGame();
    // The next level through a 1 s fade; endGame() when there is none.
    void startNextLevel();
    void update(float dt) override;
    // Back/escape: with no booster selected, resume when paused, else pause
    // with the quit dialog; while a booster is applying it closes the bar;
    // while candies are picked it does nothing; once the level has ended it
    // waits for the result. Digit 0 wins the level (see _devShortcuts).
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
    // World position of the target bar's moves counter (the bonus lights
    // start there); DEFAULT_MOVE_STEP_POS on the canvas without a bar.
    engine::Vec2 getMoveStepPos() const override;
    // The victory scene and the finale's lights play on this layer.
    engine::Node* getVictoryHost() override { return this; }
    engine::Node* getBonusLightHost() override { return this; }
    // The gifts fly to this scene's booster bar.
    BoosterButtons* getBoosterButtons() override { return this; }

    // -----------------------------------------------------------------------
    // Booster bar (slots 0..3: spoon, shuffle, painter, glove)

    // A tap on slot's button. False when ignored (a booster in use, the
    // board refusing) or when the player owns none (then the coin shop
    // opens on its coins tab when the coins do not reach the booster's
    // price, else the purchase dialog for it).
    bool onItemClicked(int slot);
    // The booster mode: the board takes targets, the bar plays "open_item".
    void openItemPopup();
    // Plays "close_item"; when it ends the bar is idle again.
    void closeItemPopup();
    void useBooster();
    // The badges: the free uses on "count_once" when there are any, else
    // the owned count on "count" ("+" for none).
    void refreshItemCounts();
    // One free use of slot's booster for this level (a gift); slots outside
    // 0..3 are ignored.
    void incBoosterOnceCount(int slot) override;
    // The slot's button in world coordinates (where a gift flies); the
    // slot's place on the canvas when the scene file has no button.
    engine::Vec2 getBoosterButtonWorldPosition(int slot) const override;
    int getOnceCount(int slot) const {
        return slot >= 0 && slot < SLOT_COUNT ? onceCounts[slot] : 0;
    }
    static int slotOf(BoosterType booster);

    // -----------------------------------------------------------------------
    // Host hooks and what happened (tools, tests, the desktop window)

    struct Hooks {
        // The out-of-moves offer: answer true to buy five more moves. Unset:
        // the dialog when dialogs are shown, else the offer is declined.
        std::function<bool()> onOutOfMoves;
        // The level is over; won tells which. Set: it replaces the dialog.
        std::function<void(bool won)> onResult;
    };
    Hooks hooks;
    // Whether the dialogs are shown (the game's scenes) or the hooks decide
    // (a bare layer).
    void setDialogsShown(bool shown) { dialogsShown = shown; }
    bool areDialogsShown() const { return dialogsShown; }
    void setDevShortcuts(bool on) { devShortcuts = on; }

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
    TargetBar* getTargetBar() const { return targetBar; }
    int getSelectedItem() const { return selectedItem; }
    int getItemPhase() const { return itemPhase; }
    engine::Node* getStarParticle() const { return starParticle; }
    // The bar's nodes of slot (null when the scene file lacks them).
    engine::Node* getItemButton(int slot) const;
    engine::Node* getCountLabel(int slot) const;
    engine::Node* getOnceLabel(int slot) const;
    engine::Node* getCountBadge(int slot) const;
    engine::Node* getOnceBadge(int slot) const;
    // The popup shown last by showPopup while it is open.
    Popup* getShownPopup() const;
    // Says no to the out-of-moves offer on screen, as its close button does:
    // the dialog goes and the level ends as lost. False (nothing happens)
    // when no offer is shown.
    bool declineShownOffer();

    // -----------------------------------------------------------------------
    // First-time hints

    // Whether the level's first-time hints are shown before play starts:
    // the game's scenes when _firstTimeHints is set, a bare layer only
    // after setHintsShown(true). Set before the scene enters.
    void setHintsShown(bool shown) { hintsShown = shown; }
    bool areHintsShown() const { return hintsShown; }
    // The hint on screen (null when none is open). Each one is recorded as
    // seen when it opens; closing it opens the next one due, and closing the
    // last starts play.
    HintDialog* getShownHint() const;
    // The swap the hand of a hint shows: the best-ranked legal swap of the
    // board, as the piece's cell and its neighbour's. False when no swap
    // makes a line.
    bool findHintSwap(IntVec2& from, IntVec2& to) const;

private:
    using NodeHandle = engine::WeakRef<engine::Node>;

    GamePlayScene() = default;
    bool initWithLevel(Level* level);
    void buildScreen();
    void buildBoosterBar(engine::Node* bottom);
    void showBanner(engine::Node*& banner, engine::Action*& timeline, const char* file,
                    const char* animation);
    bool playBarAnimation(const char* name, std::function<void()> done);
    void finishCloseItem();
    void openShop(BoosterType booster);
    void leaveToMap(bool refresh, int selectLevel);
    void giveUpMoves();
    // Opens the next due hint; false when none is left.
    bool showNextHint();

    static LevelMapEvents* _levelMap;

    Level* level = nullptr;
    // The game's scenes share their level with LevelManager.
    std::shared_ptr<Level> sharedLevel;
    Board* board = nullptr;
    TargetBar* targetBar = nullptr;
    engine::Node* effectLayer = nullptr;
    // The banners come from the SpawnManager's file effects (kept for the
    // next level's scene) with their timelines, shown again and again.
    engine::Node* fiveLeftEffect = nullptr;
    engine::Node* excellentEffect = nullptr;
    engine::Action* fiveLeftTimeline = nullptr;
    engine::Action* excellentTimeline = nullptr;
    engine::Node* starParticle = nullptr;
    engine::KeyListener* keyListener = nullptr;
    // The scene file's timeline, run on this layer ("open_item", "close_item").
    engine::RefPtr<engine::Timeline> barTimeline;
    NodeHandle countLabels[SLOT_COUNT];
    NodeHandle onceLabels[SLOT_COUNT];
    NodeHandle countBadges[SLOT_COUNT];
    NodeHandle onceBadges[SLOT_COUNT];
    NodeHandle itemButtons[SLOT_COUNT];
    engine::WeakRef<Popup> shownPopup;
    int selectedItem = -1;
    int itemPhase = ITEM_IDLE;
    CandyHandle firstCandy;
    CandyHandle secondCandy;
    int onceCounts[SLOT_COUNT] = {0, 0, 0, 0};
    bool ending = false;
    bool closingItem = false;
    bool dialogsShown = false;
    bool devShortcuts = true;
    bool listenersSet = false;
    bool hintsShown = false;
    // The hints still to show at this start, indices into the hint table.
    std::vector<int> pendingHints;
    engine::WeakRef<HintDialog> shownHint;
    Counters counters;
};
