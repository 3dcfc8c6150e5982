// The level-flow, settings and no-coins dialogs as a player sees them: the
// shipped assets, string tables and levels, each dialog shown over the
// game's background and played until its entrance has settled, drawn by the
// desktop renderer at the default 387 x 774 window, and the part of the
// window it covers compared with a reference picture
// (tests/data/screens/expected), in English and in Chinese. A missing
// reference is written when SUGARLOOM_WRITE_REFERENCES=1; look at it before
// committing it.
//
// Besides the pictures, every text of a dialog must fit the box its label
// gives it, so a translation that runs over is caught by name even where a
// reference was taken with the fault in it.
#include <string>

#include <gtest/gtest.h>

#include "DialogShotFixture.h"
#include "candy/SpawnManager.h"
#include "dialogs/CoinShopDialog.h"
#include "dialogs/ExitGameDialog.h"
#include "dialogs/LevelQuitDialog.h"
#include "dialogs/LevelRetryDialog.h"
#include "dialogs/LevelStartDialog.h"
#include "dialogs/LevelSuccessDialog.h"
#include "dialogs/MapDialog.h"
#include "dialogs/MessageBoxDialog.h"
#include "dialogs/MessageDialog.h"
#include "dialogs/NoCoinsDialog.h"
#include "dialogs/OutofMovesDialog.h"
#include "dialogs/PurchaseItemDialog.h"
#include "dialogs/RateDialog.h"
#include "dialogs/SettingsDialog.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/Widgets.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "level/Vocabulary.h"
#include "meta/GameData.h"
#include "meta/SoundManager.h"

namespace {

using screentest::ShotLanguage;

class DialogShotsTest : public screentest::DialogShotTest {
protected:
    void SetUp() override {
        DialogShotTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_GT(LevelManager::getInstance()->getLevelCount(), 6)
            << LevelManager::getInstance()->getError();
    }

    // Level `number` of the shipped file, made the current one.
    Level* level(int number) {
        EXPECT_TRUE(LevelManager::getInstance()->setCurrentLevel(number)) << "level " << number;
        return LevelManager::getInstance()->getCurrentLevel();
    }
};

TEST_P(DialogShotsTest, StartDialogWithOneBoosterChosenAndOneLocked) {
    // The third booster is not enabled yet on this player's store.
    engine::KeyValueStore::getInstance()->setIntegerForKey(
        GameData::getBoosterCountKey(gLevelStartItems[2]), -1);
    GameData::resetInstance();
    GameData* data = GameData::getInstance();
    data->plusBoosterCount(gLevelStartItems[0], 2);
    data->plusBoosterCount(gLevelStartItems[1], 1);
    data->setLevelStar(3, 2);
    LevelStartDialog* dialog = show(LevelStartDialog::create(level(3)));
    ASSERT_NE(dialog, nullptr);
    dialog->toggleItem(1);
    frames(30);
    ASSERT_TRUE(dialog->isItemSelected(1));
    ASSERT_FALSE(data->getBoosterEnabled(gLevelStartItems[2])) << "the third stays locked";
    expectTextsFit(dialog);
    shoot("level_start");
}

TEST_P(DialogShotsTest, SuccessWithTwoStarsAndItsCoinReward) {
    Level* won = level(3);
    won->addScore(40000);  // between the second and the third threshold
    ASSERT_EQ(won->getStar(), 2);
    LevelSuccessDialog* dialog = show(LevelSuccessDialog::create(won), 4.0f);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getReward(), 3) << "the first and the second star of a first win";
    ASSERT_NE(dialog->getStarTimeline(), nullptr) << "the star chain has started";
    expectTextsFit(dialog);
    shoot("level_success");
}

TEST_P(DialogShotsTest, RetryWithTargetsLeft) {
    Level* lost = level(6);
    ASSERT_EQ(lost->getTargetCount(), 3);
    // Some of two colours collected, none of the third.
    for (int i = 0; i < 12; ++i)
        lost->onCandyAcquired(CandyKind(CANDY_SIMPLE, lost->getTargetDef(0).code));
    for (int i = 0; i < 5; ++i)
        lost->onCandyAcquired(CandyKind(CANDY_SIMPLE, lost->getTargetDef(1).code));
    ASSERT_EQ(lost->getTarget(0).count, lost->getTargetDef(0).count - 12);
    LevelRetryDialog* dialog = show(LevelRetryDialog::create(lost));
    expectTextsFit(dialog);
    shoot("level_retry");
}

TEST_P(DialogShotsTest, OutOfMovesInTheFreeAndTheCoinLook) {
    struct Case {
        bool free;
        const char* name;
    };
    for (const Case& c : {Case{true, "out_of_moves_free"}, Case{false, "out_of_moves_coins"}}) {
        SCOPED_TRACE(c.name);
        // A new player's counter gives the free look; after a continue was
        // taken the coin look comes.
        if (!c.free) GameData::getInstance()->clearOutOfMovesTotal();
        OutofMovesDialog* dialog = show(OutofMovesDialog::create(level(3)));
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->isFreeLook(), c.free);
        expectTextsFit(dialog);
        shoot(c.name);
        dialog->close();
        frames(30);
    }
}

TEST_P(DialogShotsTest, TooFewCoinsForTheContinueOpenTheCoinShopOverTheOffer) {
    GameData* data = GameData::getInstance();
    data->clearOutOfMovesTotal();
    data->plusCoin(-data->getCoin() + 10);
    OutofMovesDialog* dialog = show(OutofMovesDialog::create(level(3)));
    ASSERT_NE(dialog, nullptr);
    engine::Node* button = dialog->getSceneRoot()->findChildRecursive("btn_continue");
    ASSERT_NE(button, nullptr);
    const engine::Size size = button->getContentSize();
    const engine::Vec2 at = button->convertToWorldSpace({size.width / 2, size.height / 2});
    director->getEventDispatcher()->dispatchTouch(engine::TouchPhase::BEGAN, at);
    director->getEventDispatcher()->dispatchTouch(engine::TouchPhase::ENDED, at);
    frames(30);
    CoinShopDialog* shop = nullptr;
    for (engine::Node* child : dialog->getChildren())
        if (auto* found = dynamic_cast<CoinShopDialog*>(child)) shop = found;
    ASSERT_NE(shop, nullptr) << "the shop opens over the offer";
    EXPECT_EQ(shop->getTab(), CoinShopDialog::TAB_COINS);
    EXPECT_FALSE(dialog->isClosing());
    expectTextsFit(shop);
    shoot("out_of_moves_shop");
}

// The plain note, where a screen has nothing better to offer yet (no lives
// before the life shop).
TEST_P(DialogShotsTest, TheNoCoinsNote) {
    NoCoinsDialog* note = show(NoCoinsDialog::create());
    ASSERT_NE(note, nullptr);
    expectTextsFit(note);
    shoot("no_coins");
}

TEST_P(DialogShotsTest, QuitTheLevel) {
    LevelQuitDialog* dialog = show(LevelQuitDialog::create(level(3)));
    expectTextsFit(dialog);
    shoot("level_quit");
}

TEST_P(DialogShotsTest, ExitTheGame) {
    ExitGameDialog* dialog = show(ExitGameDialog::create());
    ASSERT_NE(dialog, nullptr);
    expectTextsFit(dialog);
    shoot("exit_game");
}

TEST_P(DialogShotsTest, RateInvitation) {
    RateDialog* dialog = show(RateDialog::create());
    ASSERT_NE(dialog, nullptr);
    expectTextsFit(dialog);
    shoot("rate");
}

TEST_P(DialogShotsTest, MapOverviewOfTwoHundredLevelsOpenOnTheTopLevelsChapter) {
    // 200 copies of the first shipped level; the player has reached level 38
    // with a few stars on the way.
    std::string first;
    ASSERT_TRUE(engine::FileService::getInstance()->readText("levels.txt", first));
    const size_t open = first.find('{', first.find('['));
    ASSERT_NE(open, std::string::npos);
    int depth = 0;
    size_t close = open;
    for (; close < first.size(); ++close) {
        depth += first[close] == '{' ? 1 : first[close] == '}' ? -1 : 0;
        if (depth == 0) break;
    }
    const std::string level = first.substr(open, close - open + 1);
    std::string file = "{\"levels\":[";
    for (int i = 0; i < 200; ++i)
        file += (i ? "," : "") + level;
    file += "]}";
    LevelManager::destroyInstance();
    LevelManager::setFileReader([file](const std::string&, std::string& out) {
        out = file;
        return true;
    });
    ASSERT_EQ(LevelManager::getInstance()->getLevelCount(), 200);
    engine::KeyValueStore::getInstance()->setIntegerForKey("toplevel", 38);
    GameData::resetInstance();
    for (int n = 1; n < 38; ++n)
        GameData::getInstance()->setLevelStar(n, 1 + n % 3);
    MapDialog* dialog = show(MapDialog::create());
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->getChapters().size(), 14u);
    shoot("map_overview");
}

TEST_P(DialogShotsTest, MapOverviewOfTheShippedLevels) {
    // The chapter count follows the level file as it grows; once the
    // chapters fill the list, its ground no longer shows above them.
    engine::KeyValueStore::getInstance()->setIntegerForKey("toplevel", 16);
    GameData::resetInstance();
    GameData::getInstance()->setLevelStar(1, 3);
    GameData::getInstance()->setLevelStar(2, 2);
    const int chapters = MapDialog::chapterCount(LevelManager::getInstance()->getLevelCount());
    MapDialog* dialog = show(MapDialog::create());
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->getChapters().size(), static_cast<size_t>(chapters));
    shoot("map_overview_short");
}

TEST_P(DialogShotsTest, SettingsWithMusicOnAndSoundOff) {
    SoundManager::_bgMusicOn = true;
    SoundManager::_effectsOn = false;
    SettingsDialog* dialog = SettingsDialog::create();
    ASSERT_NE(dialog, nullptr);
    // As the play screen sets it: the way out of the level.
    dialog->setExitButtonTitleKey("BtnQuitLevel");
    show(dialog);
    auto* music = dialog->seek<engine::CheckBox>("chk_music");
    auto* sound = dialog->seek<engine::CheckBox>("chk_sound");
    ASSERT_TRUE(music != nullptr && sound != nullptr);
    EXPECT_TRUE(music->isSelected());
    EXPECT_FALSE(sound->isSelected());
    expectTextsFit(dialog);
    shoot("settings");
}

// Shops and messages

TEST_P(DialogShotsTest, CoinShopOnItsBoostersTab) {
    CoinShopDialog* shop = show(CoinShopDialog::create(CoinShopDialog::TAB_ITEMS));
    ASSERT_NE(shop, nullptr);
    expectTextsFit(shop);
    shoot("coin_shop_items");
}

TEST_P(DialogShotsTest, CoinShopOnItsCoinsTabWithTheDaysGiftTaken) {
    GameData* data = GameData::getInstance();
    data->setTodayAdsClick(2);
    data->setTodayAdsClick(0);
    data->setTodayAdsClick(0);
    CoinShopDialog* shop = show(CoinShopDialog::create(CoinShopDialog::TAB_COINS));
    ASSERT_NE(shop, nullptr);
    expectTextsFit(shop);
    shoot("coin_shop_coins");
}

TEST_P(DialogShotsTest, PurchaseOfAsManyGlovesAsTheCoinsPayFor) {
    GameData* data = GameData::getInstance();
    data->plusCoin(250 - data->getCoin());
    PurchaseItemDialog* dialog = show(PurchaseItemDialog::createWithType(BOOSTER_GLOVE));
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < 5; ++i)
        dialog->increase();
    ASSERT_EQ(dialog->getQuantity(), 3);
    expectTextsFit(dialog);
    shoot("purchase_item");
}

TEST_P(DialogShotsTest, TheQuestionWhetherToGetMoreCoins) {
    MessageDialog* dialog = show(MessageDialog::createWithType(MessageDialog::MESSAGE_BUY_GOLD));
    ASSERT_NE(dialog, nullptr);
    expectTextsFit(dialog);
    shoot("message_buy_gold");
}

TEST_P(DialogShotsTest, TheMessageBoxOfTheDaysAdsUsed) {
    MessageBoxDialog* box = MessageBoxDialog::create();
    ASSERT_NE(box, nullptr);
    box->setTitle("Info");
    box->setMessage("Today you can not click on ads to get diamonds.");
    show(box);
    expectTextsFit(box);
    shoot("message_box");
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogShotsTest,
                         ::testing::ValuesIn(screentest::kShotLanguages),
                         [](const ::testing::TestParamInfo<ShotLanguage>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
