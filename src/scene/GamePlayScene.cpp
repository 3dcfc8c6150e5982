// GamePlayScene: the play screen around the board, the flow of one level,
// and the rules of the booster bar.
#include "scene/GamePlayScene.h"

#include <cstdio>

#include "app/AdsControl.h"
#include "app/TambleBridge.h"
#include "board/Board.h"
#include "board/GameSession.h"
#include "candy/CandyArt.h"
#include "candy/SpawnManager.h"
#include "dialogs/CoinShopDialog.h"
#include "dialogs/HintDialog.h"
#include "dialogs/LevelQuitDialog.h"
#include "dialogs/LevelRetryDialog.h"
#include "dialogs/LevelSuccessDialog.h"
#include "dialogs/OutofMovesDialog.h"
#include "dialogs/Popup.h"
#include "dialogs/PurchaseItemDialog.h"
#include "dialogs/SceneDialog.h"
#include "dialogs/SettingsDialog.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneLoader.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"
#include "engine/Transition.h"
#include "engine/Widget.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/SoundManager.h"
#include "scene/FirstTimeHint.h"
#include "scene/GameState.h"
#include "scene/TargetBar.h"

// Runs one level as a layer around the board. createScene, createForLevel or create builds the
// layer paused, and nothing moves until startGame, reached when the scene's transition finishes or
// the last hint closes. From there the GameState flags steer it: code that decides the level is
// over sets _isEnded and clears _isPaused, and the next update turns that into endGame, a delay
// and the result. Boosters follow their own path, from a tap on the bar through target picking to
// the board's use of it, and finishCloseItem brings bar and board back to rest together.
GamePlayScene* GamePlayScene::_instance = nullptr;
// The static switches are defaults: createScene copies them into each layer it makes, so a later
// change does not reach a layer already playing.
bool GamePlayScene::_devShortcuts = false;
bool GamePlayScene::_firstTimeHints = false;
// Null means there is no map scene beneath this one; leaveToMap then replaces the screen instead
// of popping it.
LevelMapEvents* GamePlayScene::_levelMap = nullptr;
// How many candies must be picked on the board before each slot's booster is used: slot 1 works at
// once, slots 0 and 2 need one target, slot 3 needs two.
const int GamePlayScene::gInGameItemPhases[SLOT_COUNT] = {1, 0, 1, 2};

namespace {
// The bar's buttons on the design canvas when the scene file has none.
constexpr float BAR_FIRST_X = 144.0f;
constexpr float BAR_STEP_X = 144.0f;
constexpr float BAR_Y = 90.0f;
const engine::Vec2 BOARD_POS(GamePlayScene::BOARD_X, GamePlayScene::BOARD_Y);

// The named child of parent, with one logged line naming the place when it
// is missing (a missing parent was reported already).
engine::Node* need(engine::Node* parent, const char* name, const std::string& path) {
    // Null passes through quietly, so a chain of lookups below one missing node logs a single
    // line, not one for each descendant.
    if (!parent) return nullptr;
    engine::Node* found = parent->getChildByName(name);
    if (!found) {
        engine::logWarning("play: %s: no node \"%s%s\"", GamePlayScene::SCENE_FILE, path.c_str(),
                           name);
    }
    return found;
}

// Takes a node out of the loaded tree, for the caller to add elsewhere.
engine::Node* detach(engine::Node* node) {
    // The parent may hold the last reference, so the node is retained across the removal. The
    // autorelease balances that retain and leaves the caller time to add the node to its new
    // parent.
    if (!node) return nullptr;
    node->retain();
    node->removeFromParent(false);
    node->autorelease();
    return node;
}

void setText(engine::Node* node, const std::string& text) {
    SceneDialog::setLabelText(node, text);
}

}  // namespace

// ---------------------------------------------------------------------------
// Making

engine::Scene* GamePlayScene::createScene() {
    // The share is handed to the layer below, which keeps the level alive while it plays even if
    // the manager moves on to another one.
    std::shared_ptr<Level> current = LevelManager::getInstance()->shareCurrentLevel();
    if (!current) return nullptr;
    auto* layer = new GamePlayScene();
    // Besides owning the level, a set sharedLevel marks a layer that came from the manager;
    // restartGame and startNextLevel choose their way by it.
    layer->sharedLevel = current;
    layer->dialogsShown = true;
    layer->hintsShown = _firstTimeHints;
    layer->devShortcuts = _devShortcuts;
    if (!layer->initWithLevel(current.get())) {
        // Gives back the reference taken by new; after a successful init the autorelease below
        // does that job.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

namespace {

// The loader's reasons first, in the level checker's words, then the verdict.
void logWhyNotPlayable(const LevelManager& manager, int number) {
    const char* file = manager.getFileName().c_str();
    // The first reason that applies is logged: a loader error, then a number outside 1 to the
    // level count, then the faults of that level itself.
    if (!manager.getError().empty()) {
        engine::logError("play: %s", manager.getError().c_str());
    } else if (number < 1 || number > manager.getLevelCount()) {
        engine::logError("play: %s has %d levels, not %d", file, manager.getLevelCount(), number);
    } else {
        LevelProblems problems;
        // Level numbers start at 1 but getLevel counts from 0, so level 1 is asked for as index 0.
        // The call is made only for the problems it fills in.
        manager.getLevel(number - 1, &problems);
        for (const LevelProblem& p : problems) {
            if (!p.warning) {
                engine::logError("play: %s: level %d: %s", file, number, p.toString().c_str());
            }
        }
    }
    engine::logError("play: level %d of %s cannot be played", number, file);
}

}  // namespace

// The level travels through the manager: it becomes the current one here and createScene reads it
// back, so a failed choice must stop before that call.
engine::Scene* GamePlayScene::createForLevel(int number) {
    LevelManager* manager = LevelManager::getInstance();
    if (!manager->setCurrentLevel(number)) {
        logWhyNotPlayable(*manager, number);
        return nullptr;
    }
    return createScene();
}

// Makes a bare layer on the caller's level. Only the pointer is kept, no share, so the level has
// to outlive the layer; the caller also has to put the layer into a scene.
GamePlayScene* GamePlayScene::create(Level* level) {
    if (!level) return nullptr;
    auto* layer = new GamePlayScene();
    if (!layer->initWithLevel(level)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GamePlayScene::initWithLevel(Level* lvl) {
    if (!pro::ScaledLayer::init()) return false;
    // A level starts from a clean session: nothing of the level played
    // before (its end flags, the finale's pacing, a flourish's blur) leaks in.
    GameSession::reset();
    // Set before the old scene is gone when a level is restarted; the destructor compares against
    // it to learn whether a successor has taken over.
    _instance = this;
    GameState::_isPaused = true;
    SoundManager::playBgMusic(SoundManager::MUSIC_GAME);
    level = lvl;
    // A restart plays the same Level object again, so its progress is cleared before the board and
    // the target bar are built from it.
    level->reset();

    buildScreen();
    // The board is the one part the level cannot do without. Missing panels or pictures are only
    // logged.
    if (!board) return false;
    // The file's timeline rests at frame 0 on this layer until the bar
    // plays "open_item" or "close_item".
    if (engine::Timeline* timeline = engine::SceneLoader::createTimeline(SCENE_FILE)) {
        // Without a timeline barTimeline stays empty, playBarAnimation answers false and a
        // booster's close finishes immediately.
        barTimeline = timeline;
        timeline->gotoFrameAndPause(0);
        runAction(timeline);
    }
    TambleBridge::sendUMEvent(level->getNumber(), 0);  // level started
    return true;
}

// Moves the wanted nodes out of the loaded scene file onto this layer and builds the board between
// them. With no file at all, every lookup yields null and the board still gets its place.
void GamePlayScene::buildScreen() {
    // The rest of the loaded tree is only a source of nodes.
    engine::Node* root = candyart::loadScene(SCENE_FILE);
    if (!root) engine::logWarning("play: %s: the board plays without its screen", SCENE_FILE);
    if (engine::Node* bg = detach(need(root, "bg", ""))) addChild(bg, Z_BACK);
    if (engine::Node* mask = detach(need(root, "mask", ""))) {
        // The board's frame keeps the board's square shape: the mask is
        // re-centred on the board and corrected like the board's holder.
        const engine::Vec2 shift = BOARD_POS - mask->getPosition();
        // Children shift against the mask's own move, so they stay where they were while the
        // scaling now pivots on the board. With the mask at x 300 and the board at x 360, a child
        // at x 10 goes to -50, and 360 - 50 is the same 310 as before.
        for (engine::Node* child : mask->getChildren())
            child->setPosition(child->getPosition() - shift);
        mask->setPosition(BOARD_POS);
        addChild(mask, Z_BACK);
        adjustNodeScale(mask, pro::SCALE_FIT);
    }

    // The layer passes itself as the receiver of the board's events; the destructor takes that
    // link away again.
    board = Board::create(level, this);
    if (!board) return;
    engine::ParticleSystem* particles =
        engine::ParticleSystem::create("effects/particle/star.plist");
    // An empty node stands in when the particle file fails to load, so the layout below has
    // something to place either way.
    starParticle = particles ? static_cast<engine::Node*>(particles) : engine::Node::create();
    starParticle->setVisible(false);
    addChildLayout(starParticle, pro::SCALE_FIT, BOARD_POS, pro::V_ANCHOR_NONE, pro::H_ANCHOR_NONE,
                   Z_BOARD);
    addChildLayout(board, pro::SCALE_FIT, BOARD_POS, pro::V_ANCHOR_NONE, pro::H_ANCHOR_NONE,
                   Z_BOARD);

    // The panels keep their shape too (round buttons stay round), and on a
    // screen taller than the canvas they stay against its top and bottom
    // edges, as a phone's safe area would have them, rather than shrinking
    // about their centres towards the board.
    if (engine::Node* top = detach(need(root, "top", ""))) {
        addChild(top, Z_PANELS);
        pinNodeToEdge(top, pro::SCALE_FIT, pro::V_ANCHOR_TOP);
        // The target bar depends on the top panel. When either is missing, getMoveStepPos falls
        // back to a fixed point.
        targetBar = TargetBar::create(level, top);
        if (targetBar) {
            addChild(targetBar, Z_PANELS);
            targetBar->attachLevelListeners();
        }
    }
    engine::Node* bottom = detach(need(root, "bottom", ""));
    if (bottom) {
        addChild(bottom, Z_PANELS);
        pinNodeToEdge(bottom, pro::SCALE_FIT, pro::V_ANCHOR_BOTTOM);
    }
    // Called even when the bottom panel is missing: the slots then stay empty, but the booster
    // listeners are still registered. It must come before refreshItemCounts, which writes into the
    // labels found here.
    buildBoosterBar(bottom);
    refreshItemCounts();

    effectLayer = engine::Node::create();
    // The two banners, added on their first show in play.
    effectLayer->reserveChildren(2);
    addChild(effectLayer, Z_EFFECTS);
}

void GamePlayScene::buildBoosterBar(engine::Node* bottom) {
    // The cast gives null both for a missing node and for one that is not a widget, and either way
    // no click listener is added.
    if (auto* pause = dynamic_cast<engine::Widget*>(need(bottom, "btn_pause", "bottom/"))) {
        pause->addClickEventListener([this](engine::Ref*) {
            SoundManager::playEffectSound(SoundManager::SE_BUTTON);
            pauseGame(true);
        });
    }
    // GameData is shared between scenes and may call a listener when this layer is gone, so its
    // closures hold a weak reference. The buttons sit in this layer's own tree and capture it
    // directly.
    engine::WeakRef<GamePlayScene> self(this);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        char name[8];
        // Slots count from 0 and node names from 1: slot 0 is "item1", slot 3 is "item4".
        std::snprintf(name, sizeof name, "item%d", i + 1);
        const std::string path = std::string("bottom/") + name + "/";
        engine::Node* item = need(bottom, name, "bottom/");
        countBadges[i] = need(item, "count", path);
        countLabels[i] = need(countBadges[i].get(), "label", path + "count/");
        onceBadges[i] = need(item, "count_once", path);
        onceLabels[i] = need(onceBadges[i].get(), "label", path + "count_once/");
        if (engine::Node* once = onceBadges[i].get()) once->setVisible(false);
        // There is one listener per booster type, so a new scene's assignment replaces the one
        // left by the scene before it.
        GameData::getInstance()->boosterListeners[gInGameItems[i]] = [self] {
            if (GamePlayScene* scene = self.get()) scene->refreshItemCounts();
        };
        engine::Node* button = need(item, "booster", path);
        itemButtons[i] = button;
        if (auto* widget = dynamic_cast<engine::Widget*>(button)) {
            widget->addClickEventListener([this, i](engine::Ref*) { onItemClicked(i); });
        }
    }
    // Tells the destructor that this layer's listeners are in place. A layer whose board could not
    // be made never gets here and must not clear those of another scene.
    listenersSet = true;
}

// On a restart the next layer is built first: it becomes _instance and overwrites the booster
// listeners. When this layer dies afterwards, _instance no longer matches and the newcomer's
// listeners are left alone.
GamePlayScene::~GamePlayScene() {
    // A scene that replaced this one may already be the instance: its
    // listeners stay.
    if (_instance == this || _instance == nullptr) {
        _instance = nullptr;
        if (listenersSet) {
            for (int i = 0; i < SLOT_COUNT; ++i)
                GameData::getInstance()->boosterListeners[gInGameItems[i]] = nullptr;
        }
    }
    // The board may outlive this layer for a moment (the release pool).
    if (board) board->setEvents(nullptr);
    // The banners serve the next level's scene (a manager already gone has
    // let go of them).
    if (SpawnManager* pools = SpawnManager::peekInstance()) {
        pools->returnFileEffect(fiveLeftEffect);
        pools->returnFileEffect(excellentEffect);
    }
    // The level's pictures that nothing shows any more.
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
}

// ---------------------------------------------------------------------------
// Game flow

void GamePlayScene::onEnterTransitionDidFinish() {
    pro::ScaledLayer::onEnterTransitionDidFinish();
    // The listener is made once per layer, so a second call of this method does not have each key
    // heard twice.
    if (!keyListener) {
        keyListener = engine::KeyListener::create();
        keyListener->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
            onKeyReleased(key, event);
        };
        // Pausing deafens the play layer's subtree, and the back key must
        // still resume: the keys are heard by a child that keeps running.
        engine::Node* ears = engine::Node::create();
        ears->setKeepRunning(true);
        addChild(ears);
        engine::Director::getInstance()->getEventDispatcher()->addEventListener(keyListener, ears);
    }
    // The level's new mechanics are taught before the first move; the last
    // hint's tap starts play.
    if (hintsShown && level) {
        // The entries are indexes into gHints, and showNextHint consumes them from the front.
        pendingHints = firsttimehint::dueHints(*level, *GameData::getInstance());
        // With a hint up, startGame is left to its close listener and the board does not begin its
        // turns yet.
        if (showNextHint()) {
            TambleBridge::showBanner();
            return;
        }
    }
    startGame();
    TambleBridge::showBanner();
}

// ---------------------------------------------------------------------------
// First-time hints

bool GamePlayScene::showNextHint() {
    // False means that no hint is on screen, and the caller then has to start play itself.
    if (pendingHints.empty()) return false;
    const FirstTimeHintInfo& info = firsttimehint::gHints[pendingHints.front()];
    // Removed before the dialog is made, so the close listener's next call moves on to the
    // following hint. With two due, the first close shows the second and the second close starts
    // play.
    pendingHints.erase(pendingHints.begin());
    HintDialog* hint = HintDialog::create(info.textKey);
    if (!hint) {
        // If one dialog cannot be made the remaining hints are dropped too, and the false below
        // lets the level start.
        pendingHints.clear();
        return false;
    }
    // Seen as soon as it is up: leaving the level under it does not bring
    // it back next time.
    GameData::getInstance()->setHintSeen(info.name);
    IntVec2 from;
    IntVec2 to;
    // The pointer is optional: when no swap scores, the hint appears with its text alone.
    if (info.pointsAtSwap && board && findHintSwap(from, to)) {
        // Cell positions are in the board's own space. They go through world space into this
        // layer's, because the dialog is shown as a child of this layer.
        auto place = [this](IntVec2 cell) {
            return convertToNodeSpace(
                board->convertToWorldSpace(board->getCellPosition(cell.row, cell.col)));
        };
        hint->pointAtSwap(place(from), place(to));
    }
    engine::WeakRef<GamePlayScene> self(this);
    hint->onCloseListener = [self] {
        GamePlayScene* scene = self.get();
        // Runs on each hint's close: either another hint follows, or play begins.
        if (scene && !scene->showNextHint()) scene->startGame();
    };
    shownHint = hint;
    hint->show(this, Z_POPUP);
    return true;
}

// A hint counts as shown only while it has a parent and is not closing; one that is sliding out
// already answers null.
HintDialog* GamePlayScene::getShownHint() const {
    HintDialog* hint = shownHint.get();
    return hint && hint->getParent() && !hint->isClosing() ? hint : nullptr;
}

// Finds the board's best-ranked swap and turns its index back into two cells. It returns false
// when no swap scores, and the outputs are then not to be used.
bool GamePlayScene::findHintSwap(IntVec2& from, IntVec2& to) const {
    if (!board) return false;
    // Two entries for each cell, one for the swap to the right and one for the swap down, sized
    // for the largest board.
    int scores[2 * Board::MAX_ROWS * Board::MAX_COLS];
    int ranks[2 * Board::MAX_ROWS * Board::MAX_COLS];
    const int n = board->getSwapPossibilities(scores, ranks);
    if (n <= 0 || scores[ranks[0]] <= 0) return false;
    // An index is twice the cell number, plus 1 for down. On a board 8 columns wide, index 37
    // gives cell 18, which is row 2, column 2, and being odd it means the swap with the neighbour
    // below.
    const int k = ranks[0] / 2;
    from = IntVec2(k / board->getCols(), k % board->getCols());
    const Direction dir = ranks[0] % 2 == 0 ? DIR_RIGHT : DIR_DOWN;
    return board->getNeighborPos(from, dir, &to);
}

// Clears the pause that initWithLevel set. The flags are settled before the update is scheduled
// and the board's first turn begins, since update reads them.
void GamePlayScene::startGame() {
    GameState::_isBonusTime = false;
    GameState::_isPaused = false;
    GameState::_isEnded = false;
    ending = false;
    scheduleUpdate();
    if (board) board->startTurnCycle();
}

// The end is polled: giveUpMoves and onGameFailed only set flags, and the next frame picks them up
// here. While _isBonusTime is set, an ended level keeps running.
void GamePlayScene::update(float) {
    // endGame pauses, so this runs once.
    if (!GameState::_isPaused && GameState::_isEnded && !GameState::_isBonusTime) endGame();
}

void GamePlayScene::pauseGame(bool showDialog) {
    // A repeated call does nothing, so it neither stops the layer twice nor opens a second dialog.
    if (GameState::_isPaused) return;
    GameState::_isPaused = true;
    // The whole layer stops: the board, its pieces' own moves, the effects.
    pause();
    SoundManager::pauseBgMusic();
    if (showDialog && dialogsShown) showPauseDlg();
}

void GamePlayScene::resumeGame() {
    // An ended level stays still under its result: a dialog closing late
    // (the quit dialog's slide-out after its OK) must not wake it.
    if (!GameState::_isPaused || ending) return;
    GameState::_isPaused = false;
    resume();
    SoundManager::resumeBgMusic();
}

void GamePlayScene::endGame() {
    if (ending) return;
    // Comes first so that the layer stands still whoever called. If the quit dialog had already
    // paused play, this returns at once and the pause remains.
    pauseGame(false);
    // From here on resumeGame, the back key and a second endGame are all refused.
    ending = true;
    // Levels 1 to 9 ask the host to hold its full-screen ad back.
    if (level && level->getNumber() <= 9) AdsControl::delayFullAds(0.0f, 0);
    // The layer itself is paused: the delay runs on a child that keeps running.
    engine::Node* timer = engine::Node::create();
    timer->setKeepRunning(true);
    addChild(timer);
    engine::WeakRef<GamePlayScene> self(this);
    timer->runAction(engine::Sequence::create(
        {engine::DelayTime::create(RESULT_DELAY), engine::CallFunc::create([self] {
             if (GamePlayScene* scene = self.get()) scene->showResultDlg();
         })}));
    // The second value tells the stage: 0 was sent at the start, 1 stands for a win and 2 for any
    // other end.
    if (level) TambleBridge::sendUMEvent(level->getNumber(), level->isSuccess() ? 1 : 2);
}

void GamePlayScene::showResultDlg() {
    // Counted before the branches, so a result handed to the hook or shown without a dialog is
    // counted as well.
    ++counters.results;
    const bool won = level && level->isSuccess();
    if (level) {
        engine::logInfo("play: level %d %s with %d points and %d stars", level->getNumber(),
                        won ? "won" : "lost", level->getScore(), level->getStar());
    }
    // A result hook, or a layer with its dialogs off, gets the sound but no dialog, and the scene
    // stays until someone else replaces it.
    if (hooks.onResult || !dialogsShown || !level) {
        SoundManager::playEffectSound(won ? SoundManager::SE_MISSION_BOARD_IN
                                          : SoundManager::SE_GAME_FAILED);
        if (hooks.onResult) hooks.onResult(won);
        return;
    }
    const int number = level->getNumber();
    engine::WeakRef<GamePlayScene> self(this);
    Popup* dialog = nullptr;
    if (won) {
        LevelSuccessDialog* success = LevelSuccessDialog::create(level);
        if (success) {
            success->setOnRetryListener([self, number] {
                if (GamePlayScene* scene = self.get()) scene->leaveToMap(true, number);
            });
            success->setOnContinueListener([self] {
                GamePlayScene* scene = self.get();
                // The manager moves on first; if it cannot, no energy is given and the scene does
                // not leave.
                if (!scene || !LevelManager::getInstance()->gotoNextLevel()) return;
                GameData::getInstance()->plusEnergy(1);
                Level* next = LevelManager::getInstance()->getCurrentLevel();
                // The number is read after the move, so the map selects the new level; 0 selects
                // none.
                scene->leaveToMap(true, next ? next->getNumber() : 0);
            });
            success->onCloseListener = [self] {
                if (GamePlayScene* scene = self.get()) scene->leaveToMap(true, 0);
            };
        }
        dialog = success;
        SoundManager::playEffectSound(SoundManager::SE_MISSION_BOARD_IN);
    } else {
        LevelRetryDialog* retry = LevelRetryDialog::create(level);
        if (retry) {
            retry->setOnRetryListener([self, number] {
                // After a loss the map is told which level to select but not to refresh, unlike
                // after a win.
                if (GamePlayScene* scene = self.get()) scene->leaveToMap(false, number);
            });
            retry->onCloseListener = [self] {
                if (GamePlayScene* scene = self.get()) scene->leaveToMap(false, 0);
            };
        }
        dialog = retry;
        SoundManager::playEffectSound(SoundManager::SE_GAME_FAILED);
    }
    if (dialog) {
        shownPopup = dialog;
        dialog->show(this, Z_POPUP);
    }
}

// Goes back to the map, or restarts in place when there is none. A selectLevel of 0 means no
// choice: the map keeps its selection, and without a map the current level is played again.
void GamePlayScene::leaveToMap(bool refresh, int selectLevel) {
    engine::Director* director = engine::Director::getInstance();
    if (_levelMap) {
        // The map gets its orders before the pop, while this scene is still the running one.
        if (selectLevel > 0) _levelMap->onSelectLevelIndex(selectLevel);
        if (refresh) _levelMap->refresh(true);
        director->popScene();
        return;
    }
    // No map beneath (a level opened straight from the command line): the
    // chosen level, or this one again, replaces the screen.
    LevelManager* manager = LevelManager::getInstance();
    // With 0 the manager is not asked and its current level stands. A level it refuses leaves this
    // screen as it is.
    if (selectLevel > 0 && !manager->setCurrentLevel(selectLevel)) return;
    if (engine::Scene* next = createScene())
        director->replaceScene(engine::TransitionFade::create(RESTART_FADE, next));
}

// Shows a popup with its sound and remembers it for getShownPopup. The settings, shop and offer
// dialogs are shown without this method and so without this sound.
void GamePlayScene::showPopup(Popup* popup) {
    if (!popup) return;
    SoundManager::playEffectSound(SoundManager::SE_MISSION_BOARD_IN);
    shownPopup = popup;
    popup->show(this, Z_POPUP);
}

Popup* GamePlayScene::getShownPopup() const {
    Popup* popup = shownPopup.get();
    return popup && popup->getParent() && !popup->isClosing() ? popup : nullptr;
}

void GamePlayScene::showPauseDlg() {
    SettingsDialog* dialog = SettingsDialog::create();
    if (!dialog) return;
    dialog->setExitButtonTitleKey("BtnQuitLevel");
    engine::WeakRef<GamePlayScene> self(this);
    // Closing the settings resumes play, which is why the quit listener below has to pause again.
    dialog->onCloseListener = [self] {
        if (GamePlayScene* scene = self.get()) scene->resumeGame();
    };
    dialog->setOnQuitListener([self] {
        if (GamePlayScene* scene = self.get()) {
            // If the dialog's close has already resumed play, this stops it once more; if play is
            // still paused, it has no effect.
            scene->pauseGame(false);
            scene->showExitDlg();
        }
    });
    shownPopup = dialog;
    dialog->show(this, Z_POPUP);
}

// Expects play to be paused already. Closing the dialog resumes it, while confirming goes through
// endGame, so a level that is quit is reported and gets a result like any other.
void GamePlayScene::showExitDlg() {
    LevelQuitDialog* dialog = LevelQuitDialog::create(level);
    if (!dialog) return;
    engine::WeakRef<GamePlayScene> self(this);
    dialog->onCloseListener = [self] {
        if (GamePlayScene* scene = self.get()) scene->resumeGame();
    };
    dialog->setOnQuitListener([self] {
        if (GamePlayScene* scene = self.get()) scene->endGame();
    });
    showPopup(dialog);
}

void GamePlayScene::restartGame() {
    pauseGame(false);
    engine::Scene* next = nullptr;
    // createScene takes whatever level the manager now holds as current, not this layer's own.
    // That is what lets startNextLevel reuse this method after moving the manager on.
    if (sharedLevel) {
        next = createScene();
    } else if (GamePlayScene* layer = create(level)) {
        // A bare layer comes back as it was made.
        layer->hooks = hooks;
        layer->dialogsShown = dialogsShown;
        layer->devShortcuts = devShortcuts;
        next = engine::Scene::create();
        next->addChild(layer);
    }
    if (!next) {
        engine::logError("play: level %d cannot be started again", level ? level->getNumber() : 0);
        return;
    }
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(RESTART_FADE, next));
}

void GamePlayScene::startNextLevel() {
    // The order of the test matters: a bare layer never touches the manager. With no next level to
    // go to, the current one simply ends.
    if (sharedLevel && LevelManager::getInstance()->gotoNextLevel()) {
        restartGame();
    } else {
        endGame();
    }
}

void GamePlayScene::onKeyReleased(engine::KeyCode key, engine::Event* event) {
    if (engine::isBackKey(key)) {
        if (event) event->stopPropagation();
        // Once ended, the key waits for the result: a resume now would let
        // the next frame end the level a second time.
        if (ending) return;
        // With no booster chosen the key is a toggle: paused play resumes, running play stops and
        // asks about quitting.
        if (selectedItem < 0) {
            if (GameState::_isPaused) {
                resumeGame();
            } else {
                // Paused without the settings dialog, because the quit dialog takes its place.
                pauseGame(false);
                if (dialogsShown) showExitDlg();
            }
        } else if (itemPhase == ITEM_APPLYING) {
            closeItemPopup();
        }
        return;
    }
    if (devShortcuts && engine::keyDigit(key) == 0 && level && !ending) {
        level->setGameSuccess();
        // The board tests the end when a move has settled; on a board that
        // waits for the player the shortcut ends the level now.
        if (board && !GameState::_isPaused && board->phase == Board::PHASE_IDLE &&
            board->inputEnabled && board->movingCount == 0 && !board->boosterTargetMode)
            board->checkGameEnd();
    }
}

// ---------------------------------------------------------------------------
// Board calls

void GamePlayScene::onGameFailed() {
    ++counters.failed;
    // Only the flag is set, without stopping the layer as pauseGame does, so the answers below
    // need only clear the flag and no resume call.
    GameState::_isPaused = true;
    // A bomb that went off or a board that could not be reshuffled: no offer.
    if (!level || level->noMove) {
        GameState::_isPaused = false;
        GameState::_isEnded = true;
        return;
    }
    // The hook has priority over the dialog. Without a hook the dialog is tried, and if it cannot
    // be made the code falls through to the plain ending at the bottom.
    if (!hooks.onOutOfMoves && dialogsShown) {
        if (OutofMovesDialog* offer = OutofMovesDialog::create(level)) {
            engine::WeakRef<GamePlayScene> self(this);
            offer->setOnQuitListener([self] {
                if (GamePlayScene* scene = self.get()) scene->giveUpMoves();
            });
            offer->setOnContinueListener([self] {
                GamePlayScene* scene = self.get();
                if (!scene) return;
                // The moves are added before the flag is cleared, so play does not go on with none
                // left.
                scene->level->incRemainMove(MORE_MOVES);
                scene->level->noMove = false;
                GameState::_isPaused = false;
            });
            shownPopup = offer;
            offer->show(this, Z_POPUP);
            return;
        }
    }
    // True from the hook means that play goes on with extra moves; false is taken as giving up.
    if (hooks.onOutOfMoves && hooks.onOutOfMoves()) {
        level->incRemainMove(MORE_MOVES);
        level->noMove = false;
        GameState::_isPaused = false;
        return;
    }
    // A set noMove also rules out another offer, since the check at the top of this method ends
    // such a level directly.
    level->noMove = true;
    GameState::_isEnded = true;
    GameState::_isPaused = false;
}

// Turns the offer down without calling endGame itself; the flags let the next update do it.
void GamePlayScene::giveUpMoves() {
    if (level) level->noMove = true;
    GameState::_isEnded = true;
    GameState::_isPaused = false;
}

// Lets code answer the offer in the player's place. It returns false and changes nothing when the
// popup on screen is not that offer or is already closing.
bool GamePlayScene::declineShownOffer() {
    auto* offer = dynamic_cast<OutofMovesDialog*>(getShownPopup());
    if (!offer) return false;
    offer->close();
    giveUpMoves();
    return true;
}

// Plays a banner from its start. Node and timeline are references to the caller's fields: the
// first call fills them and later calls reuse them, and after a failed spawn the next call tries
// again.
void GamePlayScene::showBanner(engine::Node*& banner, engine::Action*& timeline, const char* file,
                               const char* animation) {
    if (!banner) {
        banner = SpawnManager::getInstance()->spawnFileEffect(file, timeline);
        if (!banner) return;
        effectLayer->addChild(banner);
    }
    // A banner may be asked for while it is still playing. Its running timeline is stopped first,
    // or the same action would be started on it twice.
    banner->stopAllActions();
    candyart::timelinePlay(timeline, animation, false);
    banner->runAction(timeline);
}

void GamePlayScene::showFiveLeftEffect() {
    ++counters.fiveLeft;
    SoundManager::playEffectSound(SoundManager::SE_LAST_MOVES_5);
    showBanner(fiveLeftEffect, fiveLeftTimeline, "effects/five_left.csb", "notify");
}

void GamePlayScene::showExcellentEffect() {
    ++counters.excellent;
    SoundManager::playEffectSound(SoundManager::SE_EXCELLENT);
    showBanner(excellentEffect, excellentTimeline, "effects/excellent.csb", "show");
    if (targetBar) targetBar->headerHappy(false);
}

void GamePlayScene::showStarEffect() {
    ++counters.stars;
    if (starParticle) starParticle->setVisible(true);
}

engine::Vec2 GamePlayScene::getMoveStepPos() const {
    if (targetBar && targetBar->getMoveLabel()) return targetBar->getMoveStepPos();
    // The fallback is a point in this layer, converted to world space for the caller.
    return convertToWorldSpace(DEFAULT_MOVE_STEP_POS);
}

// ---------------------------------------------------------------------------
// Booster bar

int GamePlayScene::slotOf(BoosterType booster) {
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (gInGameItems[i] == booster) return i;
    return -1;
}

// True only when a booster was taken in hand. A refused tap and a tap that leads to the shop both
// give false.
bool GamePlayScene::onItemClicked(int slot) {
    if (slot < 0 || slot >= SLOT_COUNT || !board) return false;
    const BoosterType booster = gInGameItems[slot];
    // One booster at a time: until finishCloseItem sets the phase back to idle, taps on the bar
    // are ignored, without a sound.
    if (itemPhase != ITEM_IDLE || !board->canUseBooster(booster)) return false;
    SoundManager::playEffectSound(SoundManager::SE_BUTTON);
    if (onceCounts[slot] >= 1 || GameData::getInstance()->getBoosterCount(booster) >= 1) {
        selectedItem = slot;
        openItemPopup();
        return true;
    }
    openShop(booster);
    return false;
}

void GamePlayScene::openShop(BoosterType booster) {
    if (!dialogsShown) return;
    // A balance equal to the price is enough. Below it the player is sent to buy coins first.
    const bool canAfford = GameData::getInstance()->getCoin() >= gItemCosts[booster];
    Popup* shop = canAfford ? static_cast<Popup*>(PurchaseItemDialog::createWithType(booster))
                            : CoinShopDialog::create(CoinShopDialog::TAB_COINS);
    if (!shop) return;
    shownPopup = shop;
    shop->show(this, Z_POPUP);
}

// Returns false when the timeline or the animation is missing. In that case done is dropped
// without being called, so a caller that relies on it has to do the work itself.
bool GamePlayScene::playBarAnimation(const char* name, std::function<void()> done) {
    engine::Timeline* timeline = barTimeline.get();
    if (!timeline || !timeline->hasAnimation(name)) return false;
    // Set before playing, and set even when empty, so that a callback from an earlier animation
    // cannot fire at the end of this one.
    timeline->setLastFrameCallFunc(std::move(done));
    timeline->play(name, false);
    return true;
}

void GamePlayScene::openItemPopup() {
    if (selectedItem < 0 || !board) return;
    // Entered before any use of the booster and undone by finishCloseItem, on both the normal and
    // the refused path.
    board->enterBoosterTargetMode();
    // Slot 1 needs no target and goes straight to useBooster. The others wait for
    // onSelectBoosterCandy.
    if (gInGameItemPhases[selectedItem] >= 1) {
        itemPhase = ITEM_PICK_FIRST;
    } else {
        itemPhase = ITEM_APPLYING;
        useBooster();
    }
    // A booster that finished at once has already asked for the close.
    if (!closingItem) playBarAnimation("open_item", nullptr);
}

// Receives the candies tapped in target mode. A one-target booster is used on the first tap; slot
// 3 stores the first candy, waits in ITEM_PICK_SECOND and is used on the second.
void GamePlayScene::onSelectBoosterCandy(CandySprite* candy) {
    if (selectedItem < 0 || !candy || closingItem) return;
    const int needed = gInGameItemPhases[selectedItem];
    if (needed == 0) return;
    if (itemPhase == ITEM_PICK_FIRST) {
        // Held through a handle, not a bare pointer, because the candy can die before the booster
        // is used.
        firstCandy = CandyHandle(candy);
        if (needed == 1) {
            useBooster();
        } else {
            itemPhase = ITEM_PICK_SECOND;
            if (gInGameItems[selectedItem] == BOOSTER_GLOVE) board->showGloveSelectedEffect(candy);
        }
    } else if (itemPhase == ITEM_PICK_SECOND) {
        // The same candy again cannot be exchanged with itself: keep waiting.
        if (firstCandy.get() == candy) return;
        secondCandy = CandyHandle(candy);
        useBooster();
    }
}

void GamePlayScene::useBooster() {
    if (selectedItem < 0 || !board) return;
    // Copied because the board may finish during the call below, and the close that follows resets
    // selectedItem to -1 while this method still needs the slot.
    const int slot = selectedItem;
    const BoosterType booster = gInGameItems[slot];
    // Once uses are spent before owned boosters: with 1 once and 3 owned, this use leaves 0 and 3.
    // The choice is remembered because the count may already be 0 when a refused use is given
    // back.
    const bool once = onceCounts[slot] >= 1;
    if (once) {
        --onceCounts[slot];
        // The once counts belong to this scene and not to GameData, so the bar is redrawn by hand.
        refreshItemCounts();
    } else {
        GameData::getInstance()->decBoosterCount(booster);
    }
    const int needed = gInGameItemPhases[slot];
    // Picks the booster does not need are passed as null.
    CandySprite* first = needed >= 1 ? firstCandy.getAlive() : nullptr;
    CandySprite* second = needed >= 2 ? secondCandy.getAlive() : nullptr;
    engine::WeakRef<GamePlayScene> self(this);
    // The close is tied to the board's completion call, not to the return value, which only says
    // whether the use was accepted.
    const bool started = board->useBooster(booster, first, second, [self] {
        if (GamePlayScene* scene = self.get()) scene->closeItemPopup();
    });
    if (started) return;
    // The board refused (a target died meanwhile): the use comes back and
    // the bar closes, or the board would wait in target mode for ever.
    if (once) {
        ++onceCounts[slot];
        refreshItemCounts();
    } else {
        GameData::getInstance()->plusBoosterCount(booster, 1);
    }
    // The first pick of the glove may have left its mark on a candy.
    board->hideGloveSelectedEffect();
    // Nothing was used: the bar snaps back to rest instead of playing out.
    if (barTimeline) barTimeline->gotoFrameAndPause(0);
    finishCloseItem();
}

// Starts the close and leaves the rest to finishCloseItem, after the animation or at once when
// there is none to play.
void GamePlayScene::closeItemPopup() {
    if (closingItem) return;
    // Set before the animation because it guards its whole length: further candy picks and a
    // second close are turned away until finishCloseItem clears it.
    closingItem = true;
    engine::WeakRef<GamePlayScene> self(this);
    const bool playing = playBarAnimation("close_item", [self] {
        if (GamePlayScene* scene = self.get()) scene->finishCloseItem();
    });
    if (!playing) finishCloseItem();
}

void GamePlayScene::finishCloseItem() {
    // Drops the close callback so that the timeline cannot run this method again.
    if (barTimeline) barTimeline->setLastFrameCallFunc(nullptr);
    closingItem = false;
    selectedItem = -1;
    // Idle is what lets onItemClicked accept the next booster.
    itemPhase = ITEM_IDLE;
    firstCandy.reset();
    secondCandy.reset();
    if (board) board->leaveBoosterTargetMode();
}

// Shows one of the two badges per slot. With 2 once and 5 owned the once badge reads 2; with no
// once uses the count badge reads 5, or "+" when none is owned, and a tap on that slot leads to
// the shop.
void GamePlayScene::refreshItemCounts() {
    GameData* data = GameData::getInstance();
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const bool once = onceCounts[i] >= 1;
        if (engine::Node* badge = countBadges[i].get()) badge->setVisible(!once);
        if (engine::Node* badge = onceBadges[i].get()) badge->setVisible(once);
        if (once) {
            setText(onceLabels[i].get(), std::to_string(onceCounts[i]));
        } else {
            const int owned = data->getBoosterCount(gInGameItems[i]);
            setText(countLabels[i].get(), owned >= 1 ? std::to_string(owned) : "+");
        }
    }
}

// Grants a use that lives only in this layer's counts; a restarted level gets a new layer and does
// not carry it over.
void GamePlayScene::incBoosterOnceCount(int slot) {
    if (slot < 0 || slot >= SLOT_COUNT) return;
    ++onceCounts[slot];
    refreshItemCounts();
}

engine::Vec2 GamePlayScene::getBoosterButtonWorldPosition(int slot) const {
    if (slot >= 0 && slot < SLOT_COUNT) {
        if (engine::Node* button = itemButtons[slot].get()) {
            // The button's position is relative to its parent, so the parent has to do the
            // conversion.
            engine::Node* parent = button->getParent();
            return parent ? parent->convertToWorldSpace(button->getPosition())
                          : button->getPosition();
        }
    }
    // Used when the scene file gave no button. Slot 3, for example, lands at 144 + 3 * 144 = 576.
    const float x = BAR_FIRST_X + BAR_STEP_X * static_cast<float>(slot);
    return convertToWorldSpace(engine::Vec2(x, BAR_Y));
}

// This and the getters below give null for a slot out of range and for a node the scene file did
// not have, so callers must test the result.
engine::Node* GamePlayScene::getItemButton(int slot) const {
    return slot >= 0 && slot < SLOT_COUNT ? itemButtons[slot].get() : nullptr;
}
engine::Node* GamePlayScene::getCountLabel(int slot) const {
    return slot >= 0 && slot < SLOT_COUNT ? countLabels[slot].get() : nullptr;
}
engine::Node* GamePlayScene::getOnceLabel(int slot) const {
    return slot >= 0 && slot < SLOT_COUNT ? onceLabels[slot].get() : nullptr;
}
engine::Node* GamePlayScene::getCountBadge(int slot) const {
    return slot >= 0 && slot < SLOT_COUNT ? countBadges[slot].get() : nullptr;
}
engine::Node* GamePlayScene::getOnceBadge(int slot) const {
    return slot >= 0 && slot < SLOT_COUNT ? onceBadges[slot].get() : nullptr;
}
