// The play scene around the board: straight into a level of the shipped
// file, pausing, the keys, and the painter's timings seen from the bar.
#include "TurnDriver.h"
#include "app/GameApplication.h"
#include "engine/EventDispatcher.h"
#include "engine/FileService.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/SpriteFrameCache.h"
#include "level/LevelManager.h"

namespace boardtest {
namespace {

class PlayScene : public PlayCase {
protected:
    bool release(engine::KeyCode key) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchKey(key, true);
        return dispatcher->dispatchKey(key, false);
    }
};

// A level the loader refuses says why before it says it cannot be played.
TEST_F(PlayScene, ALevelThatCannotBePlayedIsLoggedWithTheLoadersReasons) {
    engine::FileService::getInstance()->addSearchPath(
        std::string(SUGARLOOM_TEST_DATA_DIR) + "/levels/broken-as-levels", true);
    LevelManager::destroyInstance();
    // Through the file service, as the game reads it.
    LevelManager::setFileReader([](const std::string& name, std::string& text) {
        return engine::FileService::getInstance()->readText(name, text);
    });
    engine::LogCapture capture;
    EXPECT_EQ(GamePlayScene::createForLevel(2), nullptr);
    EXPECT_EQ(GamePlayScene::createForLevel(9), nullptr);
    // (The first call may also preload the art, which this folder lacks.)
    const std::string said = capture.text().substr(capture.text().find("ERROR: play:"));
    EXPECT_EQ(said,
              "ERROR: play: levels.txt: level 2: \"cells\" row 2 column 4: code -1 is negative\n"
              "ERROR: play: levels.txt: level 2: \"scores\": is missing\n"
              "ERROR: play: level 2 of levels.txt cannot be played\n"
              "ERROR: play: levels.txt has 5 levels, not 9\n"
              "ERROR: play: level 9 of levels.txt cannot be played\n");
    LevelManager::destroyInstance();
}

TEST_F(PlayScene, ALevelOfTheShippedFileOpensStraightAway) {
    engine::FileService::getInstance()->addSearchPath(SUGARLOOM_ASSETS_DIR, true);
    LevelManager::destroyInstance();
    LevelManager::setFileReader(GameApplication::readResource);
    EXPECT_EQ(GamePlayScene::createForLevel(9999), nullptr);
    engine::Scene* scene = GamePlayScene::createForLevel(1);
    ASSERT_NE(scene, nullptr);
    engine::Director::getInstance()->replaceScene(scene);
    ASSERT_NE(GamePlayScene::_instance, nullptr);
    board = GamePlayScene::_instance->getBoard();
    play = GamePlayScene::_instance;
    ASSERT_TRUE(settle(10.0f));
    EXPECT_EQ(board->getRows(), LevelManager::getInstance()->getCurrentLevel()->getRows());
    EXPECT_FALSE(board->hintCandies.empty());
    // Every shipped level opens the same way and waits for the player.
    for (int n = 2; n <= LevelManager::getInstance()->getLevelCount(); ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        engine::Scene* next = GamePlayScene::createForLevel(n);
        ASSERT_NE(next, nullptr);
        engine::Director::getInstance()->replaceScene(next);
        step();
        play = GamePlayScene::_instance;
        ASSERT_NE(play, nullptr);
        board = play->getBoard();
        ASSERT_EQ(play->getLevel()->getNumber(), n);
        ASSERT_TRUE(settle(30.0f));
        EXPECT_TRUE(idle());
    }
    LevelManager::destroyInstance();
    LevelManager::setFileReader(nullptr);
    engine::FileService::resetInstance();
    // The shipped screens stay out of the cases that follow in this process.
    engine::SceneLoader::reset();
    engine::SpriteFrameCache::resetInstance();
}

TEST_F(PlayScene, AGiftOnTheBoardAddsOneUseToThisScenesBar) {
    Codes g = plantedBoard();
    g[0][0] = gift(g[0][0]);
    ASSERT_NE(start(g), nullptr);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(board->getCandy(0, 0)->explode(REASON_EFFECT, 1, 50));
    run(1.5f);
    int uses = 0;
    for (int slot = 0; slot < GamePlayScene::SLOT_COUNT; ++slot)
        uses += play->getOnceCount(slot);
    EXPECT_EQ(uses, 1);
}

TEST_F(PlayScene, TheBackKeyPausesAndResumesAndDigitZeroWins) {
    ASSERT_NE(start(plantedBoard()), nullptr);
    ASSERT_TRUE(settle());
    release(engine::KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(GameState::_isPaused);
    EXPECT_TRUE(board->isPausedInTree());
    release(engine::KeyCode::KEY_BACK);
    EXPECT_FALSE(GameState::_isPaused);
    EXPECT_FALSE(board->isPausedInTree());
    // While a candy is being picked the key does nothing.
    ASSERT_TRUE(play->onItemClicked(0));
    release(engine::KeyCode::KEY_ESCAPE);
    EXPECT_FALSE(GameState::_isPaused);
    EXPECT_EQ(play->getItemPhase(), GamePlayScene::ITEM_PICK_FIRST);
    play->closeItemPopup();
    release(engine::KeyCode::KEY_0);
    EXPECT_TRUE(h.level->isSuccess());
}

TEST_F(PlayScene, APainterClosesTheBarWhenItsLightsHaveStarted) {
    ASSERT_NE(start(plantedBoard()), nullptr);
    ASSERT_TRUE(settle());
    CandySprite* target = at(0, 0);
    int same = 0;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            same += at(r, c)->getColor() == target->getColor() ? 1 : 0;
    board->enterBoosterTargetMode();
    float closedAt = -1.0f;
    float t = 0.0f;
    ASSERT_TRUE(board->useBooster(BOOSTER_PAINTER, target, nullptr, [&] { closedAt = t; }));
    ASSERT_EQ(board->getPendingCount(), 1);
    const int n = board->getPending(0)->count();
    EXPECT_EQ(n, same + 1) << "the target is listed twice";
    // 0.05 s a piece below a full board: done after n steps, the blast
    // after n + 12.
    const float gap = 0.05f;
    EXPECT_NEAR(board->getPending(0)->delay, static_cast<float>(n + 12) * gap, 1e-4f);
    while (closedAt < 0.0f && t < 3.0f) {
        step();
        t += Harness::FRAME;
    }
    EXPECT_NEAR(closedAt, static_cast<float>(n) * gap, 2.0f * Harness::FRAME);
}

}  // namespace
}  // namespace boardtest
