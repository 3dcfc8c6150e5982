#pragma once
// LevelSelectScene: the scrolling level map between levels.
//
// Four tall pieces (seg1..seg4 of "scene/LevelSelectScene.csb") repeat
// upward over a bottom piece (seg0) for as many levels as the level file
// holds; only four live at a time, and as the player scrolls the lowest
// piece is lifted above the highest (or the highest dropped below the
// lowest) and renumbered. Over the map: lives with the countdown to the next
// one, coins, the settings and map-overview buttons, from
// "scene/LevelSelect.csb".
//
// The map is where levels are entered from and returned to: a level button
// opens the level-start dialog, whose play button spends a life and pushes
// the play scene over the map; the play scene's way out refreshes the map
// and may open the start dialog of the same or the next level.
//
// Sections: making · levels · layout · lives and coins · screen life.
//
// Layout, in scroll-content units: y = 0 is the bottom of seg0 (height B),
// the level pieces stack from y = B; one cycle of the four pieces is H tall
// and holds N level buttons. Level L lies in cycle L div N.

#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "meta/BgSegment.h"
#include "meta/ILocalized.h"
#include "meta/LifeRegen.h"
#include "scene/GamePlayScene.h"

namespace engine {
class Event;
class KeyListener;
class Node;
class Sprite;
}  // namespace engine

class GameData;
class LevelManager;
class LifeShopDialog;
class Popup;

class LevelSelectScene : public engine::Layer,
                         public engine::ScrollViewDelegate,
                         public ILocalized,
                         public LevelMapEvents {
public:
    static constexpr const char* UI_FILE = "scene/LevelSelect.csb";
    static constexpr const char* MAP_FILE = "scene/LevelSelectScene.csb";
    static constexpr const char* INDICATOR_IMAGE = "images/map/level_indicator.png";
    static constexpr const char* COMING_SOON_IMAGE = "images/cloud_comingsoon.png";
    static constexpr int SEGMENT_COUNT = 4;
    static constexpr int LEVELS_PER_BLOCK = 15;
    static constexpr float VIEW_WIDTH = 720.0f;
    static constexpr float VIEW_HEIGHT = 1280.0f;
    static constexpr float TOP_MARGIN = 853.3333f;       // two thirds of the screen
    static constexpr float LEVEL_ON_SCREEN = 426.6667f;  // a shown level, one third up
    static constexpr float LOCK_OVERHANG = 100.0f;
    static constexpr int LOCK_Z = 2001;
    static constexpr float INDICATOR_SCALE = 0.5f;
    static constexpr float INDICATOR_RISE = 38.0f;
    static constexpr float BOB_HEIGHT = 5.0f;
    static constexpr float BOB_SECONDS = 0.8f;
    static constexpr float GLIDE_SECONDS = 1.0f;
    static constexpr float GLIDE_PAUSE = 0.1f;
    static constexpr float PLAY_FADE = 1.0f;
    static constexpr float LOCK_FADE_SECONDS = 0.3f;
    static constexpr int LOCK_FADED_OPACITY = 125;
    static constexpr int Z_UI = 1;
    static constexpr int Z_DIALOG = 10;
    static constexpr int RATE_FROM_LEVEL = 20;
    static constexpr int RATE_AFTER_DAYS = 6;
    static constexpr int DAILY_REWARD_KIND = 3;

    // The live map, if any: set while it is built, cleared when it goes.
    static LevelSelectScene* _instance;

    // Making
    // A new engine scene holding one map; null (logged, naming the file and
    // what is wrong) when the scene files cannot make a map.
    static engine::Scene* createScene();
    static LevelSelectScene* create();
    bool init() override;
    ~LevelSelectScene() override;

    // Levels
    // The click of every level button: the click sound, then its level.
    void onSelectLevel(engine::Ref* sender);
    // Makes level current and opens its start dialog over the map; nothing
    // when the level cannot be set. While the play scene covers the map the
    // dialog opens when the map is shown again.
    void onSelectLevelIndex(int level) override;
    // The start dialog's play: a life and the play scene, or the life shop
    // when no life is left.
    void startLevel(int level);
    // Recomputes the shown part of the map and scrolls to the current level
    // (the top level without one); force renumbers every button.
    void refresh(bool force) override;
    // Scrolls so that level is one third up the screen.
    void gotoLevel(int level);
    // The indicator to level: a jump, or a 1 s glide; then it bobs.
    void moveHeaderTo(int level, bool animated);

    // Layout (B not included: callers add getBaseHeight()). segmentIndex,
    // when given, receives the index in `segments` of the piece of level.
    float getOffsetForLevel(int level, int* segmentIndex = nullptr) const;
    // The level node's centre: x in the content, y as getOffsetForLevel.
    engine::Vec2 getPositionForLevel(int level, int* segmentIndex = nullptr) const;
    float getCycleHeight() const { return cycleHeight; }
    int getLevelsPerCycle() const { return levelsPerCycle; }
    float getBaseHeight() const { return baseHeight; }
    float getContentHeight() const { return contentHeight; }
    float getWindowBase() const { return windowBase; }
    // The level shown last (the end of the top level's block of 15).
    int getLastShownLevel() const { return lastShownLevel; }

    // Lives and coins
    void onPlusEnergy(engine::Ref* sender);
    void onPlusCoin(engine::Ref* sender);
    // Brings the countdown up to the wall clock and shows it.
    void refreshEnergyTime();
    // Shows lives and the countdown (or "HeartMax" at five lives).
    void updateEnergyTime();
    // A countdown second passed (or a life arrived): the display and the
    // open life shop follow.
    void onTick();
    void update(float dt) override;
    const LifeRegen& getLifeRegen() const { return lifeRegen; }
    LifeShopDialog* getLifeShop() const;

    // Screen life
    void onLanguageChanged() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void showExitDlg();
    // engine::ScrollViewDelegate: recycles the pieces.
    void scrollViewDidScroll(engine::ScrollView* view) override;

    // Parts (tests and tools look at them)
    engine::ScrollView* getScrollView() const { return scrollView; }
    engine::Sprite* getLevelIndicator() const { return levelIndicator; }
    engine::Sprite* getMapLock() const { return mapLock; }
    engine::Node* getUi() const { return ui; }
    engine::Node* getEnergyLabel() const { return energyLabel; }
    engine::Node* getTimeLabel() const { return timeLabel; }
    engine::Node* getCoinLabel() const { return coinLabel; }
    engine::Node* getOptionLabel() const { return optionLabel; }
    engine::Node* getStarCountLabel() const { return starCountLabel; }
    engine::Node* getTotalLabel() const { return totalLabel; }
    const std::vector<std::unique_ptr<BgSegment>>& getSegments() const { return segments; }
    // The start dialog opened from the map, while it is open.
    Popup* getStartDialog() const;
    // Key listeners the map has registered (one, once it has been shown).
    int getKeyListenerCount() const { return keyListenerCount; }

    // The dialogs the map opens, so tests can reach them. Each is shown
    // over the map and remembered until it closes.
    Popup* getShownDialog() const;

private:
    LevelSelectScene() = default;
    bool buildUi();
    void pinToEdges(engine::Node* energyBar, engine::Node* coinBar, engine::Node* option,
                    engine::Node* mapButton);
    bool buildMap();
    void installStoreListeners();
    void showDialog(Popup* dialog);
    void openLifeShop();
    void showEntryDialogs();
    void startBob();
    void recycleUp(float& d, float threshold);
    void recycleDown(float& d, float threshold);
    BgSegment* lowest() const { return segments.front().get(); }
    BgSegment* highest() const { return segments.back().get(); }

    engine::Sprite* levelIndicator = nullptr;  // children of the scroll content
    LevelManager* levelManager = nullptr;
    GameData* gameData = nullptr;
    engine::ScrollView* scrollView = nullptr;  // a child
    std::vector<std::unique_ptr<BgSegment>> segments;
    float windowBase = 0.0f;
    float cycleHeight = 0.0f;
    int levelsPerCycle = 0;
    float baseHeight = 0.0f;
    float contentHeight = 0.0f;
    int lastShownLevel = 0;
    LifeRegen lifeRegen;
    engine::Sprite* mapLock = nullptr;
    engine::Node* ui = nullptr;
    engine::Node* energyLabel = nullptr;
    engine::Node* timeLabel = nullptr;
    engine::Node* coinLabel = nullptr;
    engine::Node* optionLabel = nullptr;
    engine::Node* starCountLabel = nullptr;
    engine::Node* totalLabel = nullptr;
    engine::WeakRef<Popup> lifeShop;
    engine::WeakRef<Popup> startDialog;
    engine::WeakRef<Popup> shownDialog;
    int pendingLevel = 0;  // chosen while the play scene covers the map
    int keyListenerCount = 0;
    bool enteredOnce = false;
};
