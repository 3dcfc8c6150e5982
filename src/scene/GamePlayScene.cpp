// GamePlayScene: hosting the board, the flow of one level, and the rules of
// the booster bar.
#include "scene/GamePlayScene.h"

#include "app/AdsControl.h"
#include "app/TambleBridge.h"
#include "board/Board.h"
#include "board/GameSession.h"
#include "candy/CandyArt.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/SoundManager.h"
#include "scene/GameState.h"

GamePlayScene* GamePlayScene::_instance = nullptr;
const int GamePlayScene::gInGameItemPhases[SLOT_COUNT] = {1, 0, 1, 2};

namespace {
constexpr int MORE_MOVES = 5;
constexpr int Z_BACK = 0;
constexpr int Z_BOARD = 1;
constexpr int Z_EFFECTS = 3;
// The bar's buttons on the design canvas until the scene file places them.
constexpr float BAR_FIRST_X = 144.0f;
constexpr float BAR_STEP_X = 144.0f;
constexpr float BAR_Y = 90.0f;
}  // namespace

// ---------------------------------------------------------------------------
// Making

engine::Scene* GamePlayScene::createScene() {
    Level* current = LevelManager::getInstance()->getCurrentLevel();
    if (!current) return nullptr;
    GamePlayScene* layer = create(current);
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

namespace {

// The loader's reasons first, in the level checker's words, then the verdict.
void logWhyNotPlayable(const LevelManager& manager, int number) {
    const char* file = manager.getFileName().c_str();
    if (!manager.getError().empty()) {
        engine::logError("play: %s", manager.getError().c_str());
    } else if (number < 1 || number > manager.getLevelCount()) {
        engine::logError("play: %s has %d levels, not %d", file, manager.getLevelCount(), number);
    } else {
        LevelProblems problems;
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

engine::Scene* GamePlayScene::createForLevel(int number) {
    LevelManager* manager = LevelManager::getInstance();
    if (!manager->setCurrentLevel(number)) {
        logWhyNotPlayable(*manager, number);
        return nullptr;
    }
    return createScene();
}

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
    if (!engine::Layer::init()) return false;
    // A level starts from a clean session: nothing of the level played
    // before (its end flags, the finale's pacing, a flourish's blur) leaks in.
    GameSession::reset();
    _instance = this;
    GameState::_isPaused = true;
    SoundManager::playBgMusic(SoundManager::MUSIC_GAME);
    level = lvl;
    level->reset();

    board = Board::create(level, this);
    if (!board) return false;
    engine::ParticleSystem* particles =
        engine::ParticleSystem::create("effects/particle/star.plist");
    starParticle = particles ? static_cast<engine::Node*>(particles) : engine::Node::create();
    starParticle->setPosition(engine::Vec2(BOARD_X, BOARD_Y));
    starParticle->setVisible(false);
    addChild(starParticle, Z_BOARD);
    board->setPosition(engine::Vec2(BOARD_X, BOARD_Y));
    addChild(board, Z_BOARD);

    effectLayer = engine::Node::create();
    addChild(effectLayer, Z_EFFECTS);
    refreshItemCounts();
    (void)Z_BACK;
    TambleBridge::sendUMEvent(level->getNumber(), 0);  // level started
    return true;
}

GamePlayScene::~GamePlayScene() {
    if (_instance == this) _instance = nullptr;
    // The board may outlive this layer for a moment (the release pool).
    if (board) board->setEvents(nullptr);
}

// ---------------------------------------------------------------------------
// Game flow

void GamePlayScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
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
    startGame();
    TambleBridge::showBanner();
}

void GamePlayScene::startGame() {
    GameState::_isBonusTime = false;
    GameState::_isPaused = false;
    GameState::_isEnded = false;
    ending = false;
    scheduleUpdate();
    if (board) board->startTurnCycle();
}

void GamePlayScene::update(float) {
    // endGame pauses, so this runs once.
    if (!GameState::_isPaused && GameState::_isEnded && !GameState::_isBonusTime) endGame();
}

void GamePlayScene::pauseGame(bool showDialog) {
    if (GameState::_isPaused) return;
    GameState::_isPaused = true;
    // The whole layer stops: the board, its pieces' own moves, the effects.
    pause();
    SoundManager::pauseBgMusic();
    // The pause dialog comes with the dialogs; until then a pause is silent.
    (void)showDialog;
}

void GamePlayScene::resumeGame() {
    if (!GameState::_isPaused) return;
    GameState::_isPaused = false;
    resume();
    SoundManager::resumeBgMusic();
}

void GamePlayScene::endGame() {
    if (ending) return;
    ending = true;
    pauseGame(false);
    // Levels 1 to 9 ask the host to hold its full-screen ad back.
    if (level && level->getNumber() <= 9) AdsControl::delayFullAds(0.0f, 0);
    // The layer itself is paused: the delay runs on a child that keeps running.
    engine::Node* timer = engine::Node::create();
    timer->setKeepRunning(true);
    addChild(timer);
    timer->runAction(
        engine::Sequence::create({engine::DelayTime::create(RESULT_DELAY),
                                  engine::CallFunc::create([this] { showResultDlg(); })}));
    if (level) TambleBridge::sendUMEvent(level->getNumber(), level->isSuccess() ? 1 : 2);
}

void GamePlayScene::showResultDlg() {
    ++counters.results;
    const bool won = level && level->isSuccess();
    SoundManager::playEffectSound(won ? SoundManager::SE_MISSION_BOARD_IN
                                      : SoundManager::SE_GAME_FAILED);
    if (level) {
        engine::logInfo("play: level %d %s with %d points and %d stars", level->getNumber(),
                        won ? "won" : "lost", level->getScore(), level->getStar());
    }
    if (hooks.onResult) hooks.onResult(won);
}

void GamePlayScene::onKeyReleased(engine::KeyCode key, engine::Event* event) {
    if (engine::isBackKey(key)) {
        if (selectedItem < 0) {
            if (GameState::_isPaused) {
                resumeGame();
            } else {
                pauseGame(false);
            }
        } else if (itemPhase == ITEM_APPLYING) {
            closeItemPopup();
        }
        if (event) event->stopPropagation();
        return;
    }
    if (engine::keyDigit(key) == 0 && level) level->setGameSuccess();
}

// ---------------------------------------------------------------------------
// Board calls

void GamePlayScene::onGameFailed() {
    ++counters.failed;
    GameState::_isPaused = true;
    // A bomb that went off or a board that could not be reshuffled: no offer.
    if (!level || level->noMove) {
        GameState::_isPaused = false;
        GameState::_isEnded = true;
        return;
    }
    if (hooks.onOutOfMoves && hooks.onOutOfMoves()) {
        level->incRemainMove(MORE_MOVES);
        level->noMove = false;
        GameState::_isPaused = false;
        return;
    }
    level->noMove = true;
    GameState::_isEnded = true;
    GameState::_isPaused = false;
}

void GamePlayScene::showBanner(engine::Node*& banner, const char* file, const char* animation) {
    if (!banner) {
        banner = candyart::loadScene(file);
        if (!banner) return;
        banner->setPosition(engine::Vec2(BOARD_X, BOARD_Y));
        effectLayer->addChild(banner);
    }
    if (engine::Action* timeline = candyart::loadTimeline(file)) {
        banner->stopAllActions();
        candyart::timelinePlay(timeline, animation, false);
        banner->runAction(timeline);
    }
}

void GamePlayScene::showFiveLeftEffect() {
    ++counters.fiveLeft;
    SoundManager::playEffectSound(SoundManager::SE_LAST_MOVES_5);
    showBanner(fiveLeftEffect, "effects/five_left.csb", "notify");
}

void GamePlayScene::showExcellentEffect() {
    ++counters.excellent;
    SoundManager::playEffectSound(SoundManager::SE_EXCELLENT);
    showBanner(excellentEffect, "effects/excellent.csb", "show");
}

void GamePlayScene::showStarEffect() {
    ++counters.stars;
    if (starParticle) starParticle->setVisible(true);
}

engine::Vec2 GamePlayScene::getMoveStepPos() const {
    return convertToWorldSpace(DEFAULT_MOVE_STEP_POS);
}

// ---------------------------------------------------------------------------
// Booster bar

int GamePlayScene::slotOf(BoosterType booster) {
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (gInGameItems[i] == booster) return i;
    return -1;
}

bool GamePlayScene::onItemClicked(int slot) {
    if (slot < 0 || slot >= SLOT_COUNT || !board) return false;
    const BoosterType booster = gInGameItems[slot];
    if (itemPhase != ITEM_IDLE || !board->canUseBooster(booster)) return false;
    SoundManager::playEffectSound(SoundManager::SE_BUTTON);
    if (onceCounts[slot] >= 1 || GameData::getInstance()->getBoosterCount(booster) >= 1) {
        selectedItem = slot;
        openItemPopup();
        return true;
    }
    // None owned: the shop opens here once it exists.
    return false;
}

void GamePlayScene::openItemPopup() {
    if (selectedItem < 0 || !board) return;
    board->enterBoosterTargetMode();
    if (gInGameItemPhases[selectedItem] >= 1) {
        itemPhase = ITEM_PICK_FIRST;
    } else {
        itemPhase = ITEM_APPLYING;
        useBooster();
    }
}

void GamePlayScene::onSelectBoosterCandy(CandySprite* candy) {
    if (selectedItem < 0 || !candy) return;
    const int needed = gInGameItemPhases[selectedItem];
    if (needed == 0) return;
    if (itemPhase == ITEM_PICK_FIRST) {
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
    const int slot = selectedItem;
    const BoosterType booster = gInGameItems[slot];
    const bool once = onceCounts[slot] >= 1;
    if (once) {
        --onceCounts[slot];
        refreshItemCounts();
    } else {
        GameData::getInstance()->decBoosterCount(booster);
    }
    const int needed = gInGameItemPhases[slot];
    CandySprite* first = needed >= 1 ? firstCandy.getAlive() : nullptr;
    CandySprite* second = needed >= 2 ? secondCandy.getAlive() : nullptr;
    engine::WeakRef<GamePlayScene> self(this);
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
    board->hideGloveSelectedEffect();
    closeItemPopup();
}

void GamePlayScene::closeItemPopup() {
    selectedItem = -1;
    itemPhase = ITEM_IDLE;
    firstCandy.reset();
    secondCandy.reset();
    if (board) board->leaveBoosterTargetMode();
}

void GamePlayScene::refreshItemCounts() {
    // The bar's badges come with the scene file; the counts live in
    // GameData and onceCounts.
}

void GamePlayScene::incBoosterOnceCount(int slot) {
    if (slot < 0 || slot >= SLOT_COUNT) return;
    ++onceCounts[slot];
    refreshItemCounts();
}

engine::Vec2 GamePlayScene::getBoosterButtonWorldPosition(int slot) const {
    const float x = BAR_FIRST_X + BAR_STEP_X * static_cast<float>(slot);
    return convertToWorldSpace(engine::Vec2(x, BAR_Y));
}
