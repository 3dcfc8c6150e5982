// The level map as a player sees it, drawn by the desktop renderer at the
// default 387 x 774 window and compared whole with a reference picture
// (tests/data/screens/expected): the bottom of the map for a new player with
// a few stars, and the map scrolled up past a whole cycle of its four pieces
// with the lock cloud over the last shown block, in English and Chinese. A
// missing reference is written when SUGARLOOM_WRITE_REFERENCES=1; look at it
// before committing it.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/KeyValueStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/LevelSelectScene.h"
#include "platform/ReferenceImage.h"
#include "support/PlainLevels.h"

namespace {

class MapShotsTest : public screentest::ScreenTest {
protected:
    // The map of 200 levels with that progress, its entry over, no greeting.
    LevelSelectScene* start(int language, int top, const std::vector<std::pair<int, int>>& stars) {
        openScreen(387, 774, language);
        // The shipped file has too few levels to scroll past a cycle.
        testsupport::usePlainLevels(200);
        engine::KeyValueStore::getInstance()->setIntegerForKey("toplevel", top);
        GameData::resetInstance();
        GameData* data = GameData::getInstance();
        for (auto [level, n] : stars)
            data->setLevelStar(level, n);
        data->setTodayAdsClick(LevelSelectScene::DAILY_REWARD_KIND);
        data->setRateAbsDays();
        engine::Random::getInstance()->seed(5);
        engine::Scene* scene = LevelSelectScene::createScene();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        director->runWithScene(scene);
        frames(2);
        return LevelSelectScene::_instance;
    }
};

TEST_F(MapShotsTest, TheBottomOfTheMap) {
    for (auto [language, suffix] : {std::pair{0, "en"}, std::pair{1, "zh"}}) {
        SCOPED_TRACE(suffix);
        LevelSelectScene* map = start(language, 4, {{1, 3}, {2, 2}, {3, 1}});
        ASSERT_NE(map, nullptr);
        map->getScrollView()->setContentOffset({0, 0});
        frames(45);
        shootWindow(std::string("map_bottom_") + suffix);
        TearDown();
    }
}

TEST_F(MapShotsTest, PastAWholeCycleUnderTheLockCloud) {
    for (auto [language, suffix] : {std::pair{0, "en"}, std::pair{1, "zh"}}) {
        SCOPED_TRACE(suffix);
        std::vector<std::pair<int, int>> stars;
        for (int level = 1; level < 27; ++level)
            stars.emplace_back(level, 1 + level % 3);
        LevelSelectScene* map = start(language, 27, stars);
        ASSERT_NE(map, nullptr);
        // Wheeled up from the bottom to the top end: the pieces of levels 1
        // to 20 have gone up once, and the cloud covers what is past 30.
        map->getScrollView()->setContentOffset({0, 0});
        for (int i = 0; i < 40; ++i) {
            director->getEventDispatcher()->dispatchScroll({360, 640}, 2.0f);
            frames(6);
        }
        frames(120);
        EXPECT_GT(map->getSegments().front()->firstLevel, 1);
        shootWindow(std::string("map_cycle_") + suffix);
        TearDown();
    }
}

}  // namespace
