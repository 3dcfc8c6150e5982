#include "app/GameApplication.h"

#include <ctime>

#include <memory>
#include <string>
#include <utility>

#include "app/Debugger.h"
#include "app/DesktopHost.h"
#include "app/Math.h"
#include "app/StartScene.h"
#include "app/TambleBridge.h"
#include "board/CandyList.h"
#include "candy/SpawnManager.h"
#include "dialogs/CoinShopDialog.h"
#include "dialogs/ExitGameDialog.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Transition.h"
#include "engine/View.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/LevelSelectScene.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"

namespace {

constexpr float kDesignWidth = 720.0f;
constexpr float kDesignHeight = 1280.0f;
constexpr float kFrameInterval = 1.0f / 60.0f;
const char* const kStoreFile = "sugarloom.db";
constexpr int kExitAlertZ = 100;

// Plays nothing and keeps nothing: a long headless run must not grow.
class SilentAudio : public engine::AudioEngine {
public:
    void preloadBackgroundMusic(std::string_view) override {}
    void playBackgroundMusic(std::string_view, bool) override {}
    void stopBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return false; }
    void setBackgroundMusicVolume(float) override {}
    float getBackgroundMusicVolume() const override { return 0.0f; }
    void preloadEffect(std::string_view) override {}
    unsigned playEffect(std::string_view, bool) override { return 0; }
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}
    float getEffectsVolume() const override { return 0.0f; }
    void pauseAll() override {}
    void resumeAll() override {}
};

// Where the title leads: the level map, which scrolls to the player's
// highest open level.
engine::Scene* openLevelMap() {
    return LevelSelectScene::createScene();
}

}  // namespace

int GameApplication::_liveCount = 0;

GameApplication::GameApplication() : GameApplication(Options{}) {}

GameApplication::GameApplication(Options options) : _options(std::move(options)) {
    ++_liveCount;
}

GameApplication::~GameApplication() {
    shutdown();
    --_liveCount;
}

engine::Scene* GameApplication::createOpeningScene() {
    return StartScene::createScene();
}

engine::Scene* GameApplication::createLevelShortcut(int level, std::string& refusal) {
    if (!LevelManager::getInstance()->setCurrentLevel(level)) {
        refusal = "level " + std::to_string(level) + " cannot be played";
        return nullptr;
    }
    engine::Scene* map = LevelSelectScene::createScene();
    if (!map) {
        refusal = "the level map cannot be built from its scene files";
        return nullptr;
    }
    LevelSelectScene::_instance->onSelectLevelIndex(level);
    return map;
}

bool GameApplication::readResource(const std::string& name, std::string& text) {
    return engine::FileService::getInstance()->readText(name, text);
}

// Life cycle

bool GameApplication::applicationDidFinishLaunching() {
    // The 720 x 1280 design canvas stretched over the whole screen, each
    // axis on its own: nothing cut off, no borders; the scaled layers put
    // right what must keep its shape.
    engine::Director* director = engine::Director::getInstance();
    director->getView().setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                engine::ResolutionPolicy::EXACT_FIT);
    director->setAnimationInterval(kFrameInterval);
    installHeadlessServices();
    // A new start empties the log: it only ever holds this run's lines.
    Debugger::destroyInstance();
    Debugger::setFolder(_options.dataFolder);
    Debugger::getInstance();

    initialize();
    DesktopHost::setExitHandler(showExitAlert);
    TambleBridge::hideBanner();
    StartScene::setNextScene(_options.afterTitle ? _options.afterTitle : openLevelMap);
    if (!_options.firstScene) return true;
    engine::Scene* first = _options.firstScene();
    if (first == nullptr) return false;
    director->runWithScene(first);
    return true;
}

void GameApplication::initialize() {
    Math::randomize();
    // The screens' own draws come from a source apart from the rules', so
    // however often a screen draws, the board's pieces stay the same.
    engine::Random::getInstance()->seed(static_cast<uint64_t>(std::time(nullptr)) ^ 0x5eedULL);
    SoundManager::readSettings();
    if (_options.preload) SoundManager::preloadSounds();
    _gameData = GameData::getInstance();
    // The level manager parses "levels.txt" as it is made: it must know how
    // to read it first, and the rules layer cannot reach the engine itself.
    LevelManager::setFileReader(_options.levelReader ? _options.levelReader : readResource);
    _levelManager = LevelManager::getInstance();
    _spawnManager = SpawnManager::getInstance();
    if (_options.preload) _spawnManager->preloadResources();
    _localization = Localization::getInstance();
    // A finished rewarded video is paid by the coin shop, whether or not a
    // shop is still on screen when the host reports it.
    TambleBridge::setRewardHandler(&CoinShopDialog::rewardedVideoFinish);
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    // A phone may end an app in the background without another word.
    if (engine::KeyValueStore* store = engine::KeyValueStore::getInstance()) store->flush();
    // Remember whether the track was heard: a level paused or a dialog open
    // had silenced it on purpose, and coming back must leave it so.
    _musicWasPlaying = SoundManager::isBgMusicPlaying();
    SoundManager::pauseBgMusic();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    if (_musicWasPlaying) SoundManager::resumeBgMusic();
}

// Leaving

void GameApplication::quit() {
    if (engine::KeyValueStore* store = engine::KeyValueStore::getInstance()) store->flush();
    engine::Director::getInstance()->end();
}

void GameApplication::showExitAlert() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (scene == nullptr || director->isEnded() ||
        dynamic_cast<engine::TransitionScene*>(scene) != nullptr)
        return;
    bool open = false;
    scene->visitInDrawOrder([&open](engine::Node* node) {
        auto* dialog = dynamic_cast<ExitGameDialog*>(node);
        if (dialog != nullptr && !dialog->isClosing()) open = true;
    });
    if (open) return;
    ExitGameDialog* dialog = ExitGameDialog::create();
    if (dialog == nullptr) return;  // its scene file is missing (logged)
    dialog->setOnQuitListener(quit);
    // Above whatever the scene shows, its own dialogs included.
    dialog->show(scene, kExitAlertZ);
}

// Services

void GameApplication::installHeadlessServices() {
    if (_options.silentAudio) {
        engine::AudioEngine::setInstance(std::make_unique<SilentAudio>());
        _installedAudio = true;
    }
    if (!_options.headless) return;
    if (_options.dataFolder.empty()) {
        engine::KeyValueStore::openInMemory();
    } else {
        std::string folder = _options.dataFolder;
        if (folder.back() != '/') folder += '/';
        engine::KeyValueStore::open(folder + kStoreFile);
    }
    _openedStore = true;
}

void GameApplication::removeHeadlessServices() {
    if (_openedStore && engine::KeyValueStore::getInstance())
        engine::KeyValueStore::resetInstance();
    if (_installedAudio) engine::AudioEngine::setInstance(nullptr);
    _openedStore = false;
    _installedAudio = false;
}

void GameApplication::shutdown() {
    DesktopHost::setExitHandler(nullptr);
    // Whatever way the program ends, what the player won is on disk before
    // anything is torn down.
    if (engine::KeyValueStore* store = engine::KeyValueStore::getInstance()) store->flush();
    if (_levelManager != nullptr) {
        // The running scenes end first, and with them the board and its
        // pieces, which hand themselves back to the pools; then the pools
        // let go of everything. Only then may the services go: a piece
        // dying later would reach for a manager that is no longer there.
        engine::Director::resetInstance();
        TambleBridge::setRewardHandler(nullptr);
        SpawnManager::getInstance()->clear();
        // Every board has given its explosion lists back by now.
        CandyList::freeRecycled();
        LevelManager::destroyInstance();
        SpawnManager::resetInstance();
        GameData::resetInstance();
        Localization::resetInstance();
        LevelManager::setFileReader(nullptr);
        _levelManager = nullptr;
        _spawnManager = nullptr;
        _gameData = nullptr;
        _localization = nullptr;
    }
    StartScene::setNextScene(nullptr);
    removeHeadlessServices();
}
