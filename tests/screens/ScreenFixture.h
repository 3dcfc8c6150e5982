#pragma once
// What every picture of a game screen stands on: a window of the given size
// with the desktop renderer, the shipped assets, and the game's services
// fresh in a fixed state (store in memory, no sound, the language chosen,
// the shipped levels, the atlases loaded), the Director set to the 720 x
// 1280 design canvas over that window. Cases add their scene and seeds.
#include <memory>
#include <string>

#include "board/GameSession.h"
#include "candy/SpawnManager.h"
#include "dialogs/ScaledLayer.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"
#include "platform/GlTest.h"
#include "platform/ReferenceImage.h"
#include "platform/desktop/TextRenderer.h"
#include "platform/gl/RenderQueue.h"
#include "platform/gl/SceneRenderer.h"

namespace screentest {

inline std::string resolve(std::string_view name) {
    return engine::FileService::getInstance()->fullPathForFilename(name);
}

class ScreenTest : public platformtest::GlTest {
protected:
    void SetUp() override {}

    void openScreen(int width, int height, int languageIndex) {
        open(width, height);
        viewport.windowWidth = width;
        viewport.windowHeight = height;
        engine::FileService::getInstance()->setSearchPaths({SUGARLOOM_ASSETS_DIR "/"});
        // The game's own shaders (the board's blur), as the window reads them.
        ASSERT_TRUE(renderer.init([](std::string_view name, std::string& source) {
            return engine::FileService::getInstance()->readText(name, source);
        }));
        sceneTextures = std::make_unique<platform::TextureCache>(resolve);
        text = std::make_unique<platform::TextRenderer>(resolve);
        sceneRenderer = std::make_unique<platform::SceneRenderer>(*sceneTextures, *text);
        sceneRenderer->setViewport(viewport);
        // Labels lay out by the sizes the renderer draws, as in the game.
        sceneRenderer->installTextMeasurer();

        pro::ScaledLayer::resetValues();
        SoundManager::resetForTests();
        engine::AudioEngine::setInstance(nullptr);
        engine::KeyValueStore::openInMemory();
        GameData::resetInstance();
        Localization::setLocaleSource([] { return std::string("en_US.UTF-8"); });
        Localization::storeLanguageChoice(languageIndex);
        LevelManager::setFileReader([](const std::string& name, std::string& out) {
            return engine::FileService::getInstance()->readText(name, out);
        });
        SpawnManager::getInstance()->preloadResources();

        director = engine::Director::getInstance();
        director->getView().setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::EXACT_FIT);
        director->getView().setFrameSize({static_cast<float>(width), static_cast<float>(height)});
        director->setAnimationInterval(1.0f / 60.0f);
    }

    void TearDown() override {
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

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            director->mainLoop(1.0f / 60.0f);
    }

    // Channels may differ by this much per pixel: rounding of a later
    // software rasteriser, not a change.
    static constexpr int TOLERANCE = 3;

    // Draws the running scene and compares the whole window with
    // "<name>.png" of tests/data/screens/expected.
    void shootWindow(const std::string& name) {
        platform::RenderQueue queue;
        sceneRenderer->draw(director->getRunningScene(), queue);
        draw(queue);
        platform::RgbaImage shot{viewport.drawableWidth, viewport.drawableHeight, pixels};
        platformtest::expectLikeReference(
            shot, std::string(SUGARLOOM_TEST_DATA_DIR) + "/screens/expected/" + name + ".png", name,
            TOLERANCE);
    }

    engine::Director* director = nullptr;
    std::unique_ptr<platform::TextureCache> sceneTextures;
    std::unique_ptr<platform::TextRenderer> text;
    std::unique_ptr<platform::SceneRenderer> sceneRenderer;
};

}  // namespace screentest
