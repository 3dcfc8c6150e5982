#pragma once
// The level map in a headless game: the shipped assets and string tables, a
// store in memory, a level file of `count` plain levels, a fixed clock, and
// helpers to run frames, scroll and find the button that shows a level.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameApplication.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/Scene.h"
#include "level/LevelManager.h"
#include "meta/Clock.h"
#include "meta/GameData.h"
#include "meta/LevelSelectScene.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"
#include "scene/GameState.h"
#include "support/PlainLevels.h"

namespace maptest {

struct Progress {
    int top = 1;
    int lives = 5;
    std::vector<std::pair<int, int>> stars;  // (level, stars)
    bool quietEntry = true;                  // the day's gift taken and the rate prompt just seen
};

inline Progress progress(int top, int lives = 5, std::vector<std::pair<int, int>> stars = {},
                         bool quietEntry = true) {
    Progress p;
    p.top = top;
    p.lives = lives;
    p.stars = std::move(stars);
    p.quietEntry = quietEntry;
    return p;
}

class LevelMapTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1767225600;  // a fixed moment

    void SetUp() override {
        engine::AudioEngine::setInstance(nullptr);
        SoundManager::resetForTests();
        GameState::reset();
        Clock::setNow(kNow);
        Localization::setLocaleSource([] { return std::string("en_US.UTF-8"); });
        engine::FileService::getInstance()->addSearchPath(SUGARLOOM_ASSETS_DIR, true);
    }
    void TearDown() override {
        app.reset();
        engine::Director::resetInstance();
        engine::AudioEngine::setInstance(nullptr);
        engine::FileService::resetInstance();
        Localization::setLocaleSource({});
        SoundManager::resetForTests();
        GameState::reset();
        Clock::reset();
        EXPECT_EQ(LevelSelectScene::_instance, nullptr) << "the map outlived the game";
    }

    // The game with `count` levels and the given progress, nothing running.
    void launch(int count, const Progress& progress = {}) {
        GameApplication::Options options;
        options.headless = true;
        options.levelReader = testsupport::readerOf(testsupport::plainLevelFile(count));
        app = std::make_unique<GameApplication>(std::move(options));
        ASSERT_TRUE(app->launch());
        ASSERT_EQ(LevelManager::getInstance()->getLevelCount(), count);
        engine::KeyValueStore::getInstance()->setIntegerForKey("toplevel", progress.top);
        GameData::resetInstance();
        GameData* data = GameData::getInstance();
        for (auto [level, n] : progress.stars)
            data->setLevelStar(level, n);
        if (progress.lives < 5) {
            data->setLastEnergyTime(kNow);
            data->plusEnergy(progress.lives - 5);
        }
        if (progress.quietEntry) {
            data->setTodayAdsClick(LevelSelectScene::DAILY_REWARD_KIND);
            data->setRateAbsDays();
        }
    }

    // The game and the map running on it.
    LevelSelectScene* start(int count, const Progress& progress = {}) {
        launch(count, progress);
        engine::Scene* scene = LevelSelectScene::createScene();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        engine::Director::getInstance()->runWithScene(scene);
        wait(0.1f);
        return LevelSelectScene::_instance;
    }

    static void wait(float seconds) {
        const int n = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    }
    static engine::EventDispatcher* input() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    static engine::RecordingAudioEngine* audio() {
        return dynamic_cast<engine::RecordingAudioEngine*>(engine::AudioEngine::getInstance());
    }

    // The shown button of level, or null.
    static const LevelButton* buttonOf(const LevelSelectScene* map, int level) {
        for (const auto& piece : map->getSegments())
            for (const auto& button : piece->buttons)
                if (button->getLevel() == level && button->getNode()->isVisible())
                    return button.get();
        return nullptr;
    }
    // Where a level node stands in the scroll content.
    static engine::Vec2 inContent(const LevelSelectScene* map, const engine::Node* node) {
        engine::Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
        return map->getScrollView()->getInnerContainer()->convertToNodeSpace(world);
    }

    std::unique_ptr<GameApplication> app;
};

}  // namespace maptest
