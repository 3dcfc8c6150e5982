// The application object: the order in which start-up brings the services
// up, going to the background and back, and taking everything down while a
// level is on screen.
#include "app/GameApplication.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include "app/Debugger.h"
#include "app/Host.h"
#include "app/Math.h"
#include "app/TambleBridge.h"
#include "board/Board.h"
#include "candy/SpawnManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"
#include "scene/GamePlayScene.h"
#include "scene/GameState.h"

namespace {

class GameApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        engine::AudioEngine::setInstance(nullptr);
        SoundManager::resetForTests();
        GameState::reset();
    }

    void TearDown() override {
        app.reset();
        EXPECT_EQ(GameApplication::getLiveCount(), 0);
        Debugger::destroyInstance();
        Debugger::setFolder("");
        Host::setInstance(nullptr);
        engine::Director::resetInstance();
        engine::AudioEngine::setInstance(nullptr);
        engine::FileService::resetInstance();
        SoundManager::resetForTests();
        GameState::reset();
    }

    // Headless, with the store and the log in the test's folder.
    GameApplication::Options headless() const {
        GameApplication::Options options;
        options.headless = true;
        options.dataFolder = temp.path();
        return options;
    }

    // The shipped levels and art, the first level on screen.
    bool launchOnLevelOne() {
        engine::FileService::getInstance()->addSearchPath(SUGARLOOM_ASSETS_DIR, true);
        GameApplication::Options options = headless();
        options.firstScene = [] { return GamePlayScene::createForLevel(1); };
        app = std::make_unique<GameApplication>(std::move(options));
        return app->launch();
    }

    static engine::RecordingAudioEngine* audio() {
        return static_cast<engine::RecordingAudioEngine*>(engine::AudioEngine::getInstance());
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    }

    testsupport::TempFolder temp;
    std::unique_ptr<GameApplication> app;
};

// Draws from the game's generator when the sound settings first reach the
// audio: what it draws tells whether the generator was seeded before.
class SeedProbeAudio : public engine::RecordingAudioEngine {
public:
    void setBackgroundMusicVolume(float volume) override {
        if (drawn.empty()) {
            for (int i = 0; i < 3; ++i)
                drawn.push_back(Math::next());
        }
        RecordingAudioEngine::setBackgroundMusicVolume(volume);
    }
    std::vector<int32_t> drawn;
};

// Where needle first shows in text; npos fails the check that uses it.
std::size_t at(const std::string& text, const std::string& needle) {
    std::size_t found = text.find(needle);
    EXPECT_NE(found, std::string::npos) << "\"" << needle << "\" not in:\n" << text;
    return found;
}

// ---------------------------------------------------------------------------
// Start-up

TEST_F(GameApplicationTest,
       StartUpBringsTheServicesUpInTheirOrderThenHidesTheBannerAndRunsTheFirstScene) {
    // Every service leaves a trace in the log as it is made: a damaged
    // progress value (GameData), the level file read (LevelManager), the
    // missing art (SpawnManager's preloading), the missing language file
    // (Localization), the banner (the host).
    // A known seed before the launch: the start-up must seed anew first.
    Math::seed(1);
    std::vector<int32_t> seedOne;
    for (int i = 0; i < 3; ++i)
        seedOne.push_back(Math::next());
    Math::seed(1);
    auto probe = std::make_unique<SeedProbeAudio>();
    SeedProbeAudio* seen = probe.get();
    engine::AudioEngine::setInstance(std::move(probe));
    engine::KeyValueStore::open(temp.file("sugarloom.db"))->setIntegerForKey("toplevel", 0);
    engine::KeyValueStore::resetInstance();
    engine::LogCapture log;
    std::vector<std::string> audioAtLevels;
    GameApplication::Options options = headless();
    options.levelReader = [&audioAtLevels](const std::string& name, std::string& text) {
        engine::logInfo("reading %s", name.c_str());
        audioAtLevels = audio()->calls();
        text = "[]";
        return true;
    };
    bool ranFirst = false;
    options.firstScene = [&ranFirst] {
        ranFirst = true;
        engine::logInfo("first scene");
        return engine::Scene::create();
    };
    app = std::make_unique<GameApplication>(std::move(options));
    ASSERT_TRUE(app->launch());
    ASSERT_TRUE(ranFirst);

    const std::string& text = log.text();
    const std::size_t progress = at(text, "progress store: \"toplevel\"");
    const std::size_t levels = at(text, "reading levels.txt");
    const std::size_t pools = at(text, "plist \"images/img_candy.plist\"");
    const std::size_t strings = at(text, "texts/English.txt");
    const std::size_t banner = at(text, "hideBanner");
    const std::size_t first = at(text, "first scene");
    EXPECT_LT(progress, levels);
    EXPECT_LT(levels, pools);
    EXPECT_LT(pools, strings);
    EXPECT_LT(strings, banner);
    EXPECT_LT(banner, first);

    ASSERT_EQ(seen->drawn.size(), 3u);
    EXPECT_NE(seen->drawn, seedOne) << "the generator was not seeded before the sound settings";
    // The sound settings and every preload came before the progress store.
    ASSERT_GE(audioAtLevels.size(), 2u + SoundManager::MUSIC_COUNT + SoundManager::SE_COUNT);
    EXPECT_EQ(audioAtLevels[0], "setBackgroundMusicVolume 0.70");
    EXPECT_EQ(audioAtLevels[1], "setEffectsVolume 0.70");
    EXPECT_EQ(audioAtLevels[2], "preloadBackgroundMusic sounds/challengeGame.ogg");
    EXPECT_EQ(audioAtLevels.back(), "preloadEffect sounds/XBomb.mp3");

    engine::Director* director = engine::Director::getInstance();
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getView().getDesignResolutionSize().width, 720.0f);
    EXPECT_EQ(director->getView().getDesignResolutionSize().height, 1280.0f);
}

TEST_F(GameApplicationTest, AFirstSceneThatCannotBeMadeFailsTheLaunch) {
    GameApplication::Options options = headless();
    options.firstScene = [] { return static_cast<engine::Scene*>(nullptr); };
    app = std::make_unique<GameApplication>(std::move(options));
    EXPECT_FALSE(app->launch());
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(GameApplicationTest, TheLevelManagerReadsTheLevelFileThroughTheEngine) {
    ASSERT_TRUE(launchOnLevelOne());
    ASSERT_NE(GamePlayScene::_instance, nullptr);
    EXPECT_EQ(GamePlayScene::_instance->getLevel()->getNumber(), 1);
    EXPECT_GT(LevelManager::getInstance()->getLevelCount(), 1);
}

// ---------------------------------------------------------------------------
// Background and foreground

struct BackgroundCase {
    const char* name;
    bool musicOn;
    bool pausedBefore;  // a paused level or a dialog had paused the music
    bool playingAfter;
};

TEST_F(GameApplicationTest, ComingBackResumesTheMusicOnlyIfItWasPlaying) {
    const BackgroundCase cases[] = {
        {"playing", true, false, true},
        {"music switched off", false, false, false},
        {"paused before", true, true, false},
    };
    for (const BackgroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A store in memory each time: the switch must not carry over.
        GameApplication::Options options;
        options.headless = true;
        app = std::make_unique<GameApplication>(std::move(options));
        ASSERT_TRUE(app->launch());
        ASSERT_TRUE(SoundManager::_bgMusicOn);
        if (!c.musicOn) SoundManager::toggleBgMusicOn();
        SoundManager::playBgMusic(SoundManager::MUSIC_GAME_ALT);
        if (c.pausedBefore) SoundManager::pauseBgMusic();

        app->enterBackground();
        engine::Director* director = engine::Director::getInstance();
        EXPECT_FALSE(director->isAnimating());
        EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
        app->enterForeground();
        EXPECT_TRUE(director->isAnimating());
        EXPECT_EQ(audio()->isBackgroundMusicPlaying(), c.playingAfter);
        EXPECT_EQ(SoundManager::isBgMusicPlaying(), c.playingAfter);
        app.reset();
        SoundManager::resetForTests();
    }
}

TEST_F(GameApplicationTest, APausedLevelStaysSilentAfterTheBackgroundAndItsResumeBringsTheMusic) {
    ASSERT_TRUE(launchOnLevelOne());
    GamePlayScene* play = GamePlayScene::_instance;
    ASSERT_NE(play, nullptr);
    frames(30);
    play->pauseGame(false);
    ASSERT_FALSE(audio()->isBackgroundMusicPlaying());

    app->enterBackground();
    app->enterForeground();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying()) << "the paused level woke the music";
    play->resumeGame();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
}

// ---------------------------------------------------------------------------
// Taking down

TEST_F(GameApplicationTest, DestroyingItWithALevelOnScreenEndsTheSceneBeforeTheServicesGo) {
    ASSERT_TRUE(launchOnLevelOne());
    GamePlayScene* play = GamePlayScene::_instance;
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->getBoard(), nullptr);
    // Let the board fill and settle: pooled pieces are on screen, and the
    // pools hold the preloaded effects.
    frames(240);
    ASSERT_GT(play->getBoard()->getPieceLayer()->getChildrenCount(), 0u);

    app.reset();
    // The board handed its pieces back to the pools while they still
    // existed, and the pools let go of them: a manager asked for now is a
    // new, empty one. Had the services gone first, the dying board would
    // have made a manager of its own and filled it with its pieces, and
    // nothing would ever delete it.
    EXPECT_EQ(GamePlayScene::_instance, nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
    for (int type = 0; type < CANDY_TYPE_COUNT; ++type)
        EXPECT_EQ(SpawnManager::getInstance()->candyPool(type).count(), 0) << "type " << type;
    SpawnManager::resetInstance();
}

// The host's report of a finished video reaches the coins through the coin
// shop alone: one video, 50 coins, once, and they are in the store.
TEST_F(GameApplicationTest, AFinishedRewardedVideoPaysFiftyCoinsOnce) {
    app = std::make_unique<GameApplication>(headless());
    ASSERT_TRUE(app->launch());
    const int before = GameData::getInstance()->getCoin();
    TambleBridge::onRewardedVideoFinished();
    EXPECT_EQ(GameData::getInstance()->getCoin(), before + 50);
    EXPECT_EQ(engine::KeyValueStore::getInstance()->getIntegerForKey("coin"), before + 50);

    app.reset();
    TambleBridge::onRewardedVideoFinished();
    app = std::make_unique<GameApplication>(headless());
    ASSERT_TRUE(app->launch());
    EXPECT_EQ(GameData::getInstance()->getCoin(), before + 50)
        << "a report after the game has gone pays nothing";
}

}  // namespace
