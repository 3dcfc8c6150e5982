// The level map on the shipped scene files: what part of the map shows for
// a player's progress, where levels lie and how the four pieces are
// recycled while scrolling, the header on windows of every shape, the
// buttons' locks, stars and pulse, the indicator, lives with their
// countdown, and the map's life across the levels played from it.
#include "meta/LevelSelectScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "LevelMapFixture.h"
#include "board/Board.h"
#include "board/CandyList.h"
#include "dialogs/DailyRewardDialog.h"
#include "dialogs/LevelQuitDialog.h"
#include "dialogs/LevelRetryDialog.h"
#include "dialogs/LevelStartDialog.h"
#include "dialogs/LevelSuccessDialog.h"
#include "dialogs/LifeShopDialog.h"
#include "dialogs/RateDialog.h"
#include "dialogs/ScaledLayer.h"
#include "dialogs/SceneDialog.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "level/Level.h"
#include "scene/GamePlayScene.h"

namespace {

using maptest::LevelMapTest;
using maptest::progress;

std::string text(const engine::Node* label) {
    return SceneDialog::getLabelText(label);
}

// What part of the map shows ----------------------------------------------------

TEST_F(LevelMapTest, TheMapShowsUpToTheEndOfTheTopLevelsBlockOfFifteen) {
    struct Case {
        int count, top, last;
        bool comingSoon;
    } cases[] = {
        {200, 1, 15, false},    {200, 15, 15, false},
        {200, 16, 30, false},   {190, 181, 190, true},  // capped at the level count
        {200, 186, 195, true},  // the last block but one is near enough the end
        {200, 171, 180, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + ", top " + std::to_string(c.top));
        LevelSelectScene* map = start(c.count, progress(c.top));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getLastShownLevel(), c.last);
        const float expectedHeight =
            std::floor(map->getOffsetForLevel(c.last) + map->getBaseHeight()) +
            LevelSelectScene::TOP_MARGIN;
        EXPECT_FLOAT_EQ(map->getContentHeight(), expectedHeight);
        EXPECT_FLOAT_EQ(map->getScrollView()->getInnerContainerSize().height, expectedHeight);
        // The cloud hangs over the top of the content, above the last level.
        engine::Sprite* lock = map->getMapLock();
        const float lockHeight = lock->getContentSize().height * lock->getScaleY();
        EXPECT_FLOAT_EQ(lock->getPositionY(), expectedHeight - lockHeight / 2 + 100.0f);
        EXPECT_GT(lock->getPositionY() - lockHeight / 2,
                  map->getOffsetForLevel(c.last) + map->getBaseHeight());
        // The coming-soon sign is the 260 x 160 picture, the lock cloud another.
        EXPECT_EQ(lock->getContentSize().width == 260.0f, c.comingSoon)
            << "lock picture " << lock->getContentSize().width << " wide";
        app.reset();
        engine::Director::resetInstance();
    }
}

TEST_F(LevelMapTest, TheFirstMapPulsesLevelOneAndPointsTheIndicatorAtIt) {
    LevelSelectScene* map = start(200);
    ASSERT_NE(map, nullptr);
    const LevelButton* one = buttonOf(map, 1);
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one->getButton()->getActionByTag(LevelButton::PULSE_TAG), nullptr);
    const LevelButton* two = buttonOf(map, 2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->getButton()->getActionByTag(LevelButton::PULSE_TAG), nullptr);
    // The indicator stands 38 above level 1 and bobs within 5 units.
    engine::Vec2 target = map->getPositionForLevel(1);
    target.y += map->getBaseHeight() + LevelSelectScene::INDICATOR_RISE;
    for (int i = 0; i < 8; ++i) {
        wait(0.25f);
        const engine::Vec2 at = map->getLevelIndicator()->getPosition();
        EXPECT_FLOAT_EQ(at.x, target.x);
        EXPECT_GE(at.y, target.y - 0.01f);
        EXPECT_LE(at.y, target.y + LevelSelectScene::BOB_HEIGHT + 0.01f);
    }
    EXPECT_EQ(text(map->getTotalLabel()), "/ 600");
    EXPECT_EQ(text(map->getTimeLabel()), "Full");
    EXPECT_EQ(text(map->getEnergyLabel()), "5/5");
    EXPECT_EQ(text(map->getOptionLabel()), "Options");
}

// Where levels lie ----------------------------------------------------------------

TEST_F(LevelMapTest, AMultipleOfTheLevelsPerCycleLiesOnSeg4sLastButton) {
    LevelSelectScene* map = start(200, progress(200));
    ASSERT_NE(map, nullptr);
    const int n = map->getLevelsPerCycle();
    const float h = map->getCycleHeight();
    ASSERT_GT(n, 0);
    for (int q = 1; q * n <= 200; ++q) {
        int index = -1;
        const float y = map->getOffsetForLevel(q * n, &index);
        ASSERT_GE(index, 0);
        const BgSegment& piece = *map->getSegments()[static_cast<size_t>(index)];
        EXPECT_EQ(piece.typeIndex, 3) << "level " << q * n;
        const engine::Vec2 last = piece.getButtonPosition(piece.getButtonCount() - 1);
        EXPECT_FLOAT_EQ(y, q * h - (piece.getHeight() - last.y)) << "level " << q * n;
        // The same place as walking the cycle to its last button.
        int walked = -1;
        EXPECT_FLOAT_EQ(map->getOffsetForLevel(q * n - 1, &walked) + 0.0f,
                        (q - 1) * h + h - piece.getHeight() +
                            piece.getButtonPosition(piece.getButtonCount() - 2).y)
            << "level " << q * n - 1;
    }
}

TEST_F(LevelMapTest, EveryShownButtonStandsWhereTheLayoutPutsItsLevel) {
    // Jumps to levels all over the map, then a wheel ride down to the bottom:
    // at every stop each visible button's place is its level's place.
    LevelSelectScene* map = start(200, progress(200));
    ASSERT_NE(map, nullptr);
    auto check = [map](const std::string& where) {
        int shown = 0;
        for (const auto& piece : map->getSegments()) {
            for (const auto& button : piece->buttons) {
                if (!button->getNode()->isVisible()) continue;
                ++shown;
                engine::Vec2 expected = map->getPositionForLevel(button->getLevel());
                expected.y += map->getBaseHeight();
                const engine::Vec2 at = inContent(map, button->getNode());
                EXPECT_NEAR(at.x, expected.x, 0.01f) << where << ", level " << button->getLevel();
                EXPECT_NEAR(at.y, expected.y, 0.05f) << where << ", level " << button->getLevel();
            }
        }
        EXPECT_GT(shown, 0) << where;
    };
    for (int level : {1, 19, 20, 21, 77, 150, 200, 3, 120}) {
        map->gotoLevel(level);
        check("after gotoLevel(" + std::to_string(level) + ")");
        // The level is on screen, a third up where the map is tall enough.
        const LevelButton* button = buttonOf(map, level);
        ASSERT_NE(button, nullptr) << "level " << level << " is not shown";
        const float onScreen =
            inContent(map, button->getNode()).y + map->getScrollView()->getContentOffset().y;
        EXPECT_GE(onScreen, 0.0f) << level;
        EXPECT_LE(onScreen, LevelSelectScene::VIEW_HEIGHT) << level;
    }
    map->gotoLevel(200);
    int stops = 0;
    while (map->getScrollView()->getContentOffset().y < 0.0f && stops < 2000) {
        input()->dispatchScroll({360, 640}, -1.0f);
        wait(0.1f);
        if (++stops % 10 == 0) check("scrolling down, stop " + std::to_string(stops));
        EXPECT_GE(map->getSegments().front()->firstLevel, 1) << "stop " << stops;
    }
    wait(2.0f);
    check("at the bottom");
    EXPECT_EQ(map->getScrollView()->getContentOffset().y, 0.0f);
    // Nothing lies below the piece that starts at level 1, right over seg0.
    const BgSegment& lowest = *map->getSegments().front();
    EXPECT_EQ(lowest.firstLevel, 1);
    EXPECT_NEAR(lowest.node->getPositionY() - lowest.getHeight() / 2, map->getBaseHeight(), 0.01f);
}

TEST_F(LevelMapTest, DraggingUpPastAWholeCycleRenumbersThePiecesOnTheWay) {
    LevelSelectScene* map = start(200, progress(200));
    ASSERT_NE(map, nullptr);
    map->gotoLevel(1);
    const float start = map->getScrollView()->getContentOffset().y;
    // Slow drags (no fling): finger up the screen pulls the map down.
    float moved = 0.0f;
    while (moved < map->getCycleHeight() * 1.5f) {
        input()->dispatchTouch(engine::TouchPhase::BEGAN, {360, 200});
        for (int i = 1; i <= 20; ++i) {
            wait(1.0f / 60.0f);
            input()->dispatchTouch(engine::TouchPhase::MOVED, {360, 200.0f - i * 40.0f});
        }
        wait(0.5f);  // the finger rests: no speed is left when it lifts
        input()->dispatchTouch(engine::TouchPhase::ENDED, {360, -600});
        moved += 800.0f;
    }
    wait(1.0f);
    const float travelled = start - map->getScrollView()->getContentOffset().y;
    EXPECT_NEAR(travelled, moved, 20.0f);
    int lowestFirst = map->getSegments().front()->firstLevel;
    EXPECT_GT(lowestFirst, 1) << "the pieces below the screen went up";
    for (size_t i = 1; i < map->getSegments().size(); ++i) {
        const BgSegment& below = *map->getSegments()[i - 1];
        const BgSegment& above = *map->getSegments()[i];
        EXPECT_EQ(above.firstLevel, below.firstLevel + below.getButtonCount());
        EXPECT_EQ(above.typeIndex, (below.typeIndex + 1) % 4);
        EXPECT_NEAR(above.node->getPositionY() - above.getHeight() / 2,
                    below.node->getPositionY() + below.getHeight() / 2, 0.01f);
    }
}

TEST_F(LevelMapTest, PullingPastTheTopFadesTheCloudAndPastTheBottomStopsAtRest) {
    LevelSelectScene* map = start(200, progress(16));
    ASSERT_NE(map, nullptr);
    engine::ScrollView* view = map->getScrollView();
    view->setContentOffset({0, view->getMinOffset().y});
    wait(0.1f);
    ASSERT_EQ(map->getMapLock()->getOpacity(), 255);
    // A finger pulls the top end down past it: the cloud fades, and comes
    // back once the content has sprung back.
    input()->dispatchTouch(engine::TouchPhase::BEGAN, {360, 900});
    for (int i = 1; i <= 10; ++i) {
        wait(1.0f / 60.0f);
        input()->dispatchTouch(engine::TouchPhase::MOVED, {360, 900.0f - i * 30.0f});
    }
    wait(LevelSelectScene::LOCK_FADE_SECONDS + 0.05f);
    EXPECT_EQ(map->getMapLock()->getOpacity(), LevelSelectScene::LOCK_FADED_OPACITY);
    input()->dispatchTouch(engine::TouchPhase::ENDED, {360, 600});
    wait(1.5f);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, view->getMinOffset().y);
    EXPECT_EQ(map->getMapLock()->getOpacity(), 255);
    // Past the bottom there is nothing to show: the content stays at rest.
    view->setContentOffset({0, 0});
    input()->dispatchTouch(engine::TouchPhase::BEGAN, {360, 300});
    for (int i = 1; i <= 10; ++i) {
        wait(1.0f / 60.0f);
        input()->dispatchTouch(engine::TouchPhase::MOVED, {360, 300.0f + i * 30.0f});
        EXPECT_LE(view->getContentOffset().y, 0.0f);
    }
    input()->dispatchTouch(engine::TouchPhase::ENDED, {360, 600});
    wait(0.5f);
    EXPECT_EQ(view->getContentOffset().y, 0.0f);
}

// The header ---------------------------------------------------------------------------

// A node's box on the design canvas: (left, bottom, right, top).
struct Box {
    float left, bottom, right, top;
};
Box boxOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace({0, 0});
    const engine::Vec2 b = node->convertToWorldSpace({size.width, size.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

TEST_F(LevelMapTest, TheHeaderKeepsToTheWindowsEdgesAndTheStarsReadAsOneLine) {
    // The desktop's window, a phone of 9:19.5, a tablet of 3:4; the window
    // may change shape after the map is built.
    const engine::Size frames[] = {{387, 774}, {720, 1560}, {768, 1024}};
    pro::ScaledLayer::resetValues();
    engine::View& view = engine::Director::getInstance()->getView();
    const engine::Size before = view.getFrameSize();
    view.setFrameSize(frames[0]);
    LevelSelectScene* map = start(200, progress(27, 5, {{1, 3}, {2, 2}}));
    ASSERT_NE(map, nullptr);
    engine::Node* ui = map->getUi();
    for (const engine::Size& frame : frames) {
        SCOPED_TRACE(std::to_string(static_cast<int>(frame.width)) + "x" +
                     std::to_string(static_cast<int>(frame.height)));
        view.setFrameSize(frame);
        for (const char* bar : {"energy_bar", "coin_bar"}) {
            const Box b = boxOf(ui->getChildByName(bar));
            EXPECT_LE(b.top, LevelSelectScene::VIEW_HEIGHT) << bar;
            EXPECT_GT(b.top, LevelSelectScene::VIEW_HEIGHT - 80.0f) << bar << " stays at the top";
        }
        for (const engine::Node* caption :
             {map->getOptionLabel(), map->getStarCountLabel(), map->getTotalLabel()}) {
            const Box b = boxOf(caption);
            // Clear of the bottom edge, whole.
            EXPECT_GE(b.bottom, 8.0f) << text(caption);
            EXPECT_LE(b.right, LevelSelectScene::VIEW_WIDTH) << text(caption);
        }
        // "53 / 600": the count and the total on one line, side by side.
        const Box count = boxOf(map->getStarCountLabel());
        const Box total = boxOf(map->getTotalLabel());
        EXPECT_NEAR((count.bottom + count.top) / 2, (total.bottom + total.top) / 2, 0.5f);
        EXPECT_LE(count.right, total.left);
        EXPECT_LT(total.left - count.right, 20.0f);
    }
    EXPECT_EQ(text(map->getStarCountLabel()), "5");
    EXPECT_EQ(text(map->getTotalLabel()), "/ 600");
    view.setFrameSize(before);
    pro::ScaledLayer::resetValues();
}

// Buttons -------------------------------------------------------------------------

TEST_F(LevelMapTest, ButtonsShowLocksStarsAndTheTopLevel) {
    LevelSelectScene* map = start(200, progress(3, 5, {{1, 2}, {2, 0}, {4, 3}}));
    ASSERT_NE(map, nullptr);
    struct Case {
        int level;
        bool enabled, star, pulses;
    } cases[] = {
        {1, true, true, false},    {2, true, false, false},  // played without stars
        {3, true, false, true},                              // the top level
        {4, false, false, false},  // locked: stars stored for it do not show
        {15, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const LevelButton* b = buttonOf(map, c.level);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(text(b->getLabel()), std::to_string(c.level));
        EXPECT_EQ(b->getButton()->isEnabled(), c.enabled);
        EXPECT_EQ(b->getStar()->isVisible(), c.star);
        EXPECT_EQ(b->getButton()->getActionByTag(LevelButton::PULSE_TAG) != nullptr, c.pulses);
    }
    EXPECT_EQ(text(map->getStarCountLabel()), "2");
}

TEST_F(LevelMapTest, ANewLevelStopsThePulseAtTheBaseScale) {
    LevelSelectScene* map = start(200, progress(2));
    ASSERT_NE(map, nullptr);
    LevelButton* two = nullptr;
    for (const auto& piece : map->getSegments())
        for (const auto& button : piece->buttons)
            if (button->getLevel() == 2) two = button.get();
    ASSERT_NE(two, nullptr);
    wait(0.5f);
    EXPECT_GT(two->getButton()->getScaleX(), two->baseScale) << "halfway through the pulse";
    two->setLevel(1);
    EXPECT_FLOAT_EQ(two->getButton()->getScaleX(), two->baseScale);
    EXPECT_FLOAT_EQ(two->getButton()->getScaleY(), two->baseScale);
    EXPECT_EQ(two->getButton()->getNumberOfRunningActions(), 0u);
    // Levels outside the file hide the whole node and leave the rest alone.
    for (int outside : {0, -3, 201}) {
        two->setLevel(outside);
        EXPECT_FALSE(two->getNode()->isVisible()) << outside;
        EXPECT_EQ(two->getLevel(), 1) << outside;
    }
}

TEST_F(LevelMapTest, PressingALevelOpensItsStartDialog) {
    LevelSelectScene* map = start(200, progress(5));
    ASSERT_NE(map, nullptr);
    map->gotoLevel(4);
    const LevelButton* four = buttonOf(map, 4);
    ASSERT_NE(four, nullptr);
    engine::Button* button = four->getButton();
    const engine::Size size = button->getContentSize();
    const engine::Vec2 at = button->convertToWorldSpace({size.width / 2, size.height / 2});
    input()->dispatchTouch(engine::TouchPhase::BEGAN, at);
    input()->dispatchTouch(engine::TouchPhase::ENDED, at);
    wait(0.3f);
    ASSERT_NE(map->getStartDialog(), nullptr);
    ASSERT_NE(LevelManager::getInstance()->getCurrentLevel(), nullptr);
    EXPECT_EQ(LevelManager::getInstance()->getCurrentLevel()->getNumber(), 4);
    // A level the manager cannot set opens nothing.
    map->getStartDialog()->close();
    wait(0.3f);
    map->onSelectLevelIndex(500);
    wait(0.3f);
    EXPECT_EQ(map->getStartDialog(), nullptr);
}

// Lives -------------------------------------------------------------------------------

TEST_F(LevelMapTest, StartingWithFiveLivesSpendsOneAndStartsThirtyMinutes) {
    LevelSelectScene* map = start(200);
    ASSERT_NE(map, nullptr);
    map->startLevel(1);
    EXPECT_EQ(text(map->getEnergyLabel()), "4/5");
    EXPECT_EQ(text(map->getTimeLabel()), "30:00");
    EXPECT_EQ(GameData::getInstance()->getEnergy(), 4);
    wait(1.5f);  // the fade to the play scene
    EXPECT_NE(GamePlayScene::_instance, nullptr);
}

TEST_F(LevelMapTest, WithoutLivesTheLifeShopOpensAndHearsTheCountdown) {
    LevelSelectScene* map = start(200, progress(1, 0));
    ASSERT_NE(map, nullptr);
    map->startLevel(1);
    wait(0.3f);
    LifeShopDialog* shop = map->getLifeShop();
    ASSERT_NE(shop, nullptr) << "the life shop opens instead of the level";
    EXPECT_EQ(GamePlayScene::_instance, nullptr);
    EXPECT_EQ(GameData::getInstance()->getEnergy(), 0);
    // A shop opened by the play button gets the countdown too.
    Clock::advance(2);
    wait(2.0f);
    engine::Node* time = shop->getSceneRoot()->findChildRecursive("lbl_time");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(text(time), text(map->getTimeLabel()));
    EXPECT_EQ(text(time), "29:58");
}

TEST_F(LevelMapTest, TheCountdownIsBroughtUpToDateOnEveryReturn) {
    LevelSelectScene* map = start(200, progress(1, 4));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(text(map->getTimeLabel()), "30:00");
    engine::Director* director = engine::Director::getInstance();
    // Ten minutes under another screen, left without the map being told.
    director->pushScene(engine::Scene::create());
    wait(0.1f);
    Clock::advance(600);
    director->popScene();
    wait(0.1f);
    EXPECT_EQ(text(map->getTimeLabel()), "20:00");
    // A life that came due under it arrives on return.
    director->pushScene(engine::Scene::create());
    wait(0.1f);
    Clock::advance(1200);
    director->popScene();
    wait(0.1f);
    EXPECT_EQ(text(map->getEnergyLabel()), "5/5");
    EXPECT_EQ(text(map->getTimeLabel()), "Full");
}

// The map's life ------------------------------------------------------------------------

TEST_F(LevelMapTest, EveryEntryHidesTheBannerPlaysTheMusicAndKeepsOneKeyListener) {
    LevelSelectScene* map = start(200);
    ASSERT_NE(map, nullptr);
    engine::Director* director = engine::Director::getInstance();
    const size_t listeners = input()->getListenerCount();
    const std::string mapMusic = SoundManager::getMusicFileName(SoundManager::MUSIC_GAME_ALT);
    EXPECT_EQ(audio()->currentMusic(), mapMusic);
    for (int round = 0; round < 3; ++round) {
        director->pushScene(engine::Scene::create());
        wait(0.1f);
        SoundManager::playBgMusic(SoundManager::MUSIC_GAME);
        SoundManager::pauseBgMusic();  // a level's end stops its music
        {
            engine::LogCapture hostLines;
            director->popScene();
            wait(0.1f);
            EXPECT_TRUE(hostLines.contains("hideBanner")) << "round " << round;
        }
        EXPECT_EQ(audio()->currentMusic(), mapMusic) << "round " << round;
        EXPECT_TRUE(SoundManager::isBgMusicPlaying()) << "round " << round;
        EXPECT_EQ(input()->getListenerCount(), listeners) << "round " << round;
        EXPECT_EQ(map->getKeyListenerCount(), 1);
    }
    // Other keys pass; the back keys ask the host and go no further (the
    // host's alert may then hold the keys itself).
    engine::LogCapture log;
    EXPECT_FALSE(input()->dispatchKey(engine::KeyCode::KEY_A, false));
    EXPECT_TRUE(input()->dispatchKey(engine::KeyCode::KEY_ESCAPE, false));
    EXPECT_TRUE(input()->dispatchKey(engine::KeyCode::KEY_BACKSPACE, false));
    EXPECT_TRUE(log.contains("exitAlert")) << log.text();
}

TEST_F(LevelMapTest, TheMapLeavesNoListenersOrInstanceBehind) {
    LevelSelectScene* map = start(200);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(GamePlayScene::getLevelMap(), map);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    wait(0.2f);
    EXPECT_EQ(LevelSelectScene::_instance, nullptr);
    EXPECT_EQ(GamePlayScene::getLevelMap(), nullptr);
    GameData* data = GameData::getInstance();
    EXPECT_FALSE(data->energyListener);
    EXPECT_FALSE(data->coinListener);
    data->plusEnergy(-1);  // nothing left to reach the dead map's labels
    data->plusCoin(10);
}

TEST_F(LevelMapTest, ReturningFromAWonLevelGlidesTheIndicatorToTheNewTopLevel) {
    LevelSelectScene* map = start(200, progress(7));
    ASSERT_NE(map, nullptr);
    engine::Director* director = engine::Director::getInstance();
    ASSERT_TRUE(LevelManager::getInstance()->setCurrentLevel(7));
    director->pushScene(engine::Scene::create());
    wait(0.1f);
    GameData::getInstance()->onLevelPass(7, 2500, 2);
    map->refresh(true);
    director->popScene();
    wait(0.1f);
    engine::Vec2 target = map->getPositionForLevel(8);
    target.y += map->getBaseHeight() + LevelSelectScene::INDICATOR_RISE;
    const engine::Vec2 early = map->getLevelIndicator()->getPosition();
    EXPECT_GT(early.distance(target), 1.0f) << "still gliding";
    wait(1.2f);
    const engine::Vec2 late = map->getLevelIndicator()->getPosition();
    EXPECT_NEAR(late.x, target.x, 0.01f);
    EXPECT_NEAR(late.y, target.y, LevelSelectScene::BOB_HEIGHT + 0.01f);
    // The played level is where the map scrolled to, level 8 now pulses.
    EXPECT_NE(buttonOf(map, 7), nullptr);
    EXPECT_NE(buttonOf(map, 8)->getButton()->getActionByTag(LevelButton::PULSE_TAG), nullptr);
    EXPECT_EQ(buttonOf(map, 7)->getButton()->getActionByTag(LevelButton::PULSE_TAG), nullptr);
    EXPECT_TRUE(buttonOf(map, 7)->getStar()->isVisible());
}

TEST_F(LevelMapTest, TheDailyGiftOrTheRatePromptGreetsThePlayer) {
    // A fresh day: the gift, recorded as taken.
    LevelSelectScene* map = start(200, progress(30, 5, {}, false));
    ASSERT_NE(map, nullptr);
    wait(0.3f);
    EXPECT_NE(dynamic_cast<DailyRewardDialog*>(map->getShownDialog()), nullptr);
    EXPECT_EQ(GameData::getInstance()->getTodayAvailableAds(LevelSelectScene::DAILY_REWARD_KIND),
              0);
    app.reset();
    engine::Director::resetInstance();
    // The gift taken, far enough on and not asked for a week: the rate prompt.
    launch(200, progress(30, 5, {}, false));
    GameData::getInstance()->setTodayAdsClick(LevelSelectScene::DAILY_REWARD_KIND);
    engine::Director::getInstance()->runWithScene(LevelSelectScene::createScene());
    map = LevelSelectScene::_instance;
    ASSERT_NE(map, nullptr);
    wait(0.3f);
    EXPECT_NE(dynamic_cast<RateDialog*>(map->getShownDialog()), nullptr);
    EXPECT_EQ(GameData::getInstance()->getLastRateAbsDays(), 0);
}

}  // namespace

namespace {

// The map on small scene files of its own, put before the shipped ones.
class LevelMapFileTest : public LevelMapTest {
protected:
    void TearDown() override {
        engine::SceneLoader::reset();
        LevelMapTest::TearDown();
    }
    void useMapFile(const std::string& folder) {
        engine::SceneLoader::reset();
        engine::FileService::getInstance()->addSearchPath(
            std::string(SUGARLOOM_TEST_DATA_DIR) + "/meta/" + folder + "/", true);
    }
};

TEST_F(LevelMapFileTest, PiecesWithoutLevelButtonsAreRefusedByName) {
    launch(200);
    useMapFile("map_empty");
    engine::LogCapture log;
    EXPECT_EQ(LevelSelectScene::createScene(), nullptr);
    EXPECT_EQ(LevelSelectScene::_instance, nullptr);
    EXPECT_TRUE(log.contains("scene/LevelSelectScene.csb")) << log.text();
    EXPECT_TRUE(log.contains("hold 0 level buttons")) << log.text();
}

TEST_F(LevelMapFileTest, ButtonsComeFromTheLevelContainerOrThePieceAndKeepTheirScale) {
    launch(200, progress(2));
    useMapFile("map_small");
    engine::Scene* scene = LevelSelectScene::createScene();
    ASSERT_NE(scene, nullptr);
    engine::Director::getInstance()->runWithScene(scene);
    wait(0.1f);
    LevelSelectScene* map = LevelSelectScene::_instance;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getLevelsPerCycle(), 6);
    EXPECT_FLOAT_EQ(map->getCycleHeight(), 1600.0f);
    EXPECT_FLOAT_EQ(map->getBaseHeight(), 200.0f);
    struct Case {
        int type, buttons;
        float baseScale;
    } cases[] = {{0, 2, 1.0f}, {1, 2, 1.0f}, {2, 1, 1.0f}, {3, 1, 1.0f}};
    for (const Case& c : cases) {
        const BgSegment* piece = nullptr;
        for (const auto& p : map->getSegments())
            if (p->typeIndex == c.type) piece = p.get();
        ASSERT_NE(piece, nullptr) << c.type;
        ASSERT_EQ(piece->getButtonCount(), c.buttons) << "piece " << c.type;
        // The container's 0.5 times the buttons' own 2.
        for (const auto& b : piece->buttons)
            EXPECT_FLOAT_EQ(b->baseScale, c.baseScale) << "piece " << c.type;
    }
    // Level 2 stands where its node says, with the container at scale 1.
    const engine::Vec2 two = map->getPositionForLevel(2);
    EXPECT_FLOAT_EQ(two.x, 500.0f);
    EXPECT_FLOAT_EQ(two.y, 300.0f);
    EXPECT_FLOAT_EQ(map->getOffsetForLevel(3), 400.0f + 120.0f);
    EXPECT_FLOAT_EQ(map->getOffsetForLevel(6), 1600.0f - (400.0f - 350.0f));
    EXPECT_FLOAT_EQ(map->getOffsetForLevel(12), 2 * 1600.0f - (400.0f - 350.0f));
    EXPECT_FLOAT_EQ(map->getOffsetForLevel(7), 1600.0f + 100.0f);
    const LevelButton* two2 = buttonOf(map, 2);
    ASSERT_NE(two2, nullptr);
    EXPECT_NEAR(inContent(map, two2->getNode()).y, 300.0f + 200.0f, 0.01f);
}

}  // namespace

namespace {

// Levels played from the map: the play scene over it, and back.
class LevelMapPlayTest : public LevelMapTest {
protected:
    void TearDown() override {
        GamePlayScene::_devShortcuts = false;
        LevelMapTest::TearDown();
    }
    static bool press(const engine::Node* root, const std::string& name) {
        const engine::Node* node = root ? root->findChildRecursive(name) : nullptr;
        if (!node || !node->isRunning()) return false;
        const engine::Size size = node->getContentSize();
        const engine::Vec2 at = node->convertToWorldSpace({size.width / 2, size.height / 2});
        input()->dispatchTouch(engine::TouchPhase::BEGAN, at);
        input()->dispatchTouch(engine::TouchPhase::ENDED, at);
        return true;
    }
    static void key(engine::KeyCode code) {
        input()->dispatchKey(code, true);
        input()->dispatchKey(code, false);
    }
    // From the map's start dialog into the level; true with the level running.
    static bool play(LevelSelectScene* map) {
        if (!press(map->getStartDialog(), "btn_play")) return false;
        wait(1.5f);  // the slide-out and the fade
        return GamePlayScene::_instance != nullptr;
    }
    static Popup* shownInLevel() {
        return GamePlayScene::_instance ? GamePlayScene::_instance->getShownPopup() : nullptr;
    }
    static int startDialogLevel() {
        Level* current = LevelManager::getInstance()->getCurrentLevel();
        return current ? current->getNumber() : 0;
    }
};

TEST_F(LevelMapPlayTest, ARetriedLevelComesBackToTheMapWithItsStartDialogAndAFreshCountdown) {
    LevelSelectScene* map = start(200, progress(3));
    ASSERT_NE(map, nullptr);
    engine::Scene* mapScene = engine::Director::getInstance()->getRunningScene();
    map->onSelectLevelIndex(2);
    wait(0.3f);
    ASSERT_TRUE(play(map));
    EXPECT_EQ(text(map->getEnergyLabel()), "4/5");
    // Out through the quit dialog and the retry dialog's retry.
    key(engine::KeyCode::KEY_ESCAPE);
    wait(0.3f);
    ASSERT_NE(dynamic_cast<LevelQuitDialog*>(shownInLevel()), nullptr);
    ASSERT_TRUE(press(shownInLevel(), "btn_ok"));
    wait(1.0f);
    ASSERT_NE(dynamic_cast<LevelRetryDialog*>(shownInLevel()), nullptr);
    Clock::advance(300);  // five minutes of thinking it over
    ASSERT_TRUE(press(shownInLevel(), "btn_retry"));
    wait(0.5f);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), mapScene);
    EXPECT_NE(dynamic_cast<LevelStartDialog*>(map->getStartDialog()), nullptr);
    EXPECT_EQ(startDialogLevel(), 2);
    EXPECT_EQ(text(map->getTimeLabel()), "25:00") << "not the time the level started at";
    EXPECT_EQ(audio()->currentMusic(),
              SoundManager::getMusicFileName(SoundManager::MUSIC_GAME_ALT));
    // And the level can be played again from there.
    ASSERT_TRUE(play(map));
    EXPECT_EQ(text(map->getEnergyLabel()), "3/5");
}

TEST_F(LevelMapPlayTest, AWonLevelUnlocksTheNextOneAndOffersIt) {
    GamePlayScene::_devShortcuts = true;
    LevelSelectScene* map = start(200, progress(1));
    ASSERT_NE(map, nullptr);
    map->onSelectLevelIndex(1);
    wait(0.3f);
    ASSERT_TRUE(play(map));
    key(engine::KeyCode::KEY_0);  // the testers' win
    for (int i = 0; i < 60 && !dynamic_cast<LevelSuccessDialog*>(shownInLevel()); ++i)
        wait(0.5f);
    ASSERT_NE(dynamic_cast<LevelSuccessDialog*>(shownInLevel()), nullptr);
    wait(2.0f);
    ASSERT_TRUE(press(shownInLevel(), "btn_continue"));
    wait(0.6f);
    EXPECT_EQ(GameData::getInstance()->getTopLevel(), 2);
    EXPECT_NE(dynamic_cast<LevelStartDialog*>(map->getStartDialog()), nullptr);
    EXPECT_EQ(startDialogLevel(), 2);
    // The indicator glides up to level 2, and level 2 pulses.
    wait(1.2f);
    engine::Vec2 target = map->getPositionForLevel(2);
    target.y += map->getBaseHeight() + LevelSelectScene::INDICATOR_RISE;
    EXPECT_NEAR(map->getLevelIndicator()->getPositionY(), target.y,
                LevelSelectScene::BOB_HEIGHT + 0.01f);
    EXPECT_NE(buttonOf(map, 2)->getButton()->getActionByTag(LevelButton::PULSE_TAG), nullptr);
    EXPECT_TRUE(buttonOf(map, 1)->getStar()->isVisible());
}

// Explosion lists are kept for reuse once exploded; a board that goes,
// whatever it was doing, gives back the ones still queued. No list may stay
// unaccounted for: the leak checker would find it at the end of the run,
// the count finds it here.
class LevelMapListsTest : public LevelMapPlayTest {
protected:
    // Level 1 from the map, won by the testers' key with moves left for the
    // finale; frames until its result dialog, or with stopMidFinale until
    // bonus time has a list waiting. True when bonus time queued lists.
    bool winLevelOne(bool stopMidFinale) {
        GamePlayScene::_devShortcuts = true;
        LevelSelectScene* map = start(200, progress(1));
        if (!map) return false;
        map->onSelectLevelIndex(1);
        wait(0.3f);
        if (!play(map)) return false;
        key(engine::KeyCode::KEY_0);
        bool queued = false;
        for (int i = 0; i < 60 * 30 && !dynamic_cast<LevelSuccessDialog*>(shownInLevel()); ++i) {
            wait(1.0f / 60.0f);
            const Board* board =
                GamePlayScene::_instance ? GamePlayScene::_instance->getBoard() : nullptr;
            const bool waiting = GameState::_isBonusTime && board && board->getPendingCount() > 0;
            queued = queued || waiting;
            if (stopMidFinale && waiting) break;
        }
        return queued;
    }
    const int before = CandyList::countInUse();
};

TEST_F(LevelMapListsTest, ABoardLeftThroughTheResultDialogGivesBackEveryList) {
    ASSERT_TRUE(winLevelOne(false)) << "bonus time never had a list waiting";
    ASSERT_NE(dynamic_cast<LevelSuccessDialog*>(shownInLevel()), nullptr);
    wait(2.0f);
    ASSERT_TRUE(press(shownInLevel(), "btn_continue"));
    wait(0.6f);
    ASSERT_EQ(GamePlayScene::_instance, nullptr) << "still in the level";
    EXPECT_EQ(CandyList::countInUse(), before) << "lists the gone board did not give back";
    EXPECT_GT(CandyList::countRecycled(), 0) << "kept for the next level";
    app.reset();
    EXPECT_EQ(CandyList::countRecycled(), 0) << "the game's end frees the kept lists";
}

TEST_F(LevelMapListsTest, ABoardEndingWithTheGameMidFinaleGivesBackEveryList) {
    ASSERT_TRUE(winLevelOne(true)) << "bonus time never had a list waiting";
    EXPECT_GT(CandyList::countInUse(), before) << "lists queued on the board";
    app.reset();
    EXPECT_EQ(CandyList::countInUse(), before) << "lists the gone board did not give back";
    EXPECT_EQ(CandyList::countRecycled(), 0) << "the game's end frees the kept lists";
}

}  // namespace
