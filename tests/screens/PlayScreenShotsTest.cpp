// The play screen as a player sees it: shipped level 3 with the real art,
// the header, the booster bar and the board, drawn by the desktop renderer
// and compared whole with a reference picture (tests/data/screens/expected)
// at the start of the level, with a banner over the board, and in windows
// of other shapes, where the board must stay square. A missing reference
// is written when SUGARLOOM_WRITE_REFERENCES=1; look at it before
// committing it.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/Math.h"
#include "board/Board.h"
#include "board/GameSession.h"
#include "candy/SpawnManager.h"
#include "dialogs/ScaledLayer.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"
#include "platform/GlTest.h"
#include "platform/ReferenceImage.h"
#include "platform/desktop/ImageFile.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/TextRenderer.h"
#include "scene/GamePlayScene.h"

namespace {

// As the dialog pictures allow: rounding of a later software rasteriser.
constexpr int TOLERANCE = 3;
constexpr int LEVEL = 3;

std::string resolve(std::string_view name) {
    return engine::FileService::getInstance()->fullPathForFilename(name);
}

class PlayScreenShotsTest : public platformtest::GlTest {
protected:
    void SetUp() override {}
    void TearDown() override {
        play = nullptr;
        engine::Director::resetInstance();
        engine::AutoreleasePool::getInstance()->clear();
        SpawnManager::getInstance()->clear();
        SpawnManager::resetInstance();
        LevelManager::destroyInstance();
        LevelManager::setFileReader(nullptr);
        Localization::resetInstance();
        Localization::setLocaleSource({});
        GameData::resetInstance();
        engine::KeyValueStore::resetInstance();
        engine::Random::resetInstance();
        engine::AudioEngine::setInstance(nullptr);
        pro::ScaledLayer::resetValues();
        GameSession::reset();
        sceneRenderer.reset();
        text.reset();
        sceneTextures.reset();
        engine::SpriteFrameCache::resetInstance();
        engine::FileService::resetInstance();
        GlTest::TearDown();
    }

    // The game's services fresh, the level on screen in a window of that
    // size, and frames until its first settling is over and the board waits
    // for the player (before the first hint pulse).
    void start(int width, int height) {
        open(width, height);
        viewport.windowWidth = width;
        viewport.windowHeight = height;
        engine::FileService::getInstance()->setSearchPaths({SUGARLOOM_ASSETS_DIR "/"});
        sceneTextures = std::make_unique<platform::TextureCache>(resolve);
        text = std::make_unique<platform::TextRenderer>(resolve);
        sceneRenderer = std::make_unique<platform::SceneRenderer>(*sceneTextures, *text);
        sceneRenderer->setViewport(viewport);
        sceneRenderer->installTextMeasurer();

        pro::ScaledLayer::resetValues();
        SoundManager::resetForTests();
        engine::AudioEngine::setInstance(nullptr);
        engine::KeyValueStore::openInMemory();
        GameData::resetInstance();
        Localization::setLocaleSource([] { return std::string("en_US.UTF-8"); });
        Localization::storeLanguageChoice(0);
        LevelManager::setFileReader([](const std::string& name, std::string& out) {
            return engine::FileService::getInstance()->readText(name, out);
        });
        ASSERT_TRUE(LevelManager::getInstance()->setCurrentLevel(LEVEL))
            << LevelManager::getInstance()->getError();
        SpawnManager::getInstance()->preloadResources();
        Math::seed(11);
        engine::Random::getInstance()->seed(11);

        engine::Director* director = engine::Director::getInstance();
        director->getView().setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::EXACT_FIT);
        director->getView().setFrameSize({static_cast<float>(width), static_cast<float>(height)});
        director->setAnimationInterval(1.0f / 60.0f);
        play = GamePlayScene::create(LevelManager::getInstance()->getCurrentLevel());
        ASSERT_NE(play, nullptr);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(play);
        director->runWithScene(scene);
        Board* board = play->getBoard();
        for (int i = 0; i < 600 && !(board->firstTurnDone && board->phase == Board::PHASE_IDLE &&
                                     board->movingCount == 0);
             ++i)
            frames(1);
        ASSERT_EQ(board->phase, Board::PHASE_IDLE) << "the level did not settle";
        frames(30);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    }

    void shoot(const std::string& name) {
        platform::RenderQueue queue;
        sceneRenderer->draw(engine::Director::getInstance()->getRunningScene(), queue);
        draw(queue);
        platform::RgbaImage shot{viewport.drawableWidth, viewport.drawableHeight, pixels};
        platformtest::expectLikeReference(
            shot, std::string(SUGARLOOM_TEST_DATA_DIR) + "/screens/expected/" + name + ".png", name,
            TOLERANCE);
    }

    // The on-screen size of one cell in window pixels, across and up.
    void expectSquareCells(const char* what) {
        Board* board = play->getBoard();
        const engine::Vec2 a = board->convertToWorldSpace(board->getCellPosition(0, 0));
        const engine::Vec2 b = board->convertToWorldSpace(board->getCellPosition(1, 1));
        const float across = (b.x - a.x) * viewport.scaleX();
        const float up = (a.y - b.y) * viewport.scaleY();
        EXPECT_NEAR(across, up, 0.5f) << what << ": a cell is " << across << " x " << up << " px";
    }

    std::unique_ptr<platform::TextureCache> sceneTextures;
    std::unique_ptr<platform::TextRenderer> text;
    std::unique_ptr<platform::SceneRenderer> sceneRenderer;
    GamePlayScene* play = nullptr;
};

TEST_F(PlayScreenShotsTest, TheStartOfALevel) {
    start(387, 774);
    expectSquareCells("9:16");
    shoot("play_start");
}

TEST_F(PlayScreenShotsTest, ABannerOverTheBoardMidLevel) {
    start(387, 774);
    // The banner of an excellent move, a third of the way into its show.
    play->showExcellentEffect();
    frames(20);
    shoot("play_banner");
}

TEST_F(PlayScreenShotsTest, AThreeByFourWindowKeepsTheBoardSquare) {
    start(480, 640);
    expectSquareCells("3:4");
    shoot("play_3x4");
}

TEST_F(PlayScreenShotsTest, ANineByTwentyOneWindowKeepsTheBoardSquare) {
    start(330, 770);
    expectSquareCells("9:21");
    shoot("play_9x21");
}

}  // namespace
