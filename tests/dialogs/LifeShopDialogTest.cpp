/*
 * Checks the life shop by writing a player's lives and boosters into the store, opening the dialog
 * and reading its nodes back. A use press goes one of three ways: with full lives it only clicks,
 * with no booster left it opens the coin shop as a child, and otherwise it spends one booster and
 * refills. The clock is fixed for each test, so the restarted regeneration time can be compared
 * exactly. Changes are looked for in the labels, in GameData and, for lives, in the store itself.
 */
#include "dialogs/LifeShopDialog.h"

#include <string>

#include <gtest/gtest.h>

#include "LevelDialogsFixture.h"
#include "dialogs/CoinShopDialog.h"
#include "dialogs/Util.h"
#include "engine/ProgressTimer.h"
#include "engine/SceneLoader.h"
#include "level/Vocabulary.h"
#include "meta/Clock.h"
#include "meta/GameData.h"
#include "meta/SoundManager.h"

namespace {

using dialogstest::LevelDialogTest;

class LifeShopDialogTest : public LevelDialogTest {
protected:
    void SetUp() override {
        LevelDialogTest::SetUp();
        // The fixed time is set after the base set-up and undone before the base tear-down, so it
        // lasts for one test body only.
        Clock::setNow(kNow);
    }
    void TearDown() override {
        Clock::reset();
        LevelDialogTest::TearDown();
    }

    // A player with these lives and life boosters, as the store keeps them.
    static void player(int lives, int oneLife, int fiveLives) {
        // The store is filled first and GameData dropped last, so the next getInstance() starts
        // from these values. Swapping the order would leave an instance holding the old ones. The
        // stored time, 1000, is far from kNow, which lets a test tell a restarted clock from an
        // untouched one.
        store()->setIntegerForKey("energy", lives);
        store()->setStringForKey("lasttime", "1000");
        store()->setIntegerForKey(GameData::getBoosterCountKey(BOOSTER_LIFE_1).c_str(), oneLife);
        store()->setIntegerForKey(GameData::getBoosterCountKey(BOOSTER_LIFE_5).c_str(), fiveLives);
        GameData::resetInstance();
    }
    // Slots count from 0 while the scene's nodes count from 1: slot 0 is the one-life booster in
    // booster_1, slot 1 the five-life booster in booster_2.
    static engine::Node* useButton(const LifeShopDialog* d, int slot) {
        return node(d, "booster_" + std::to_string(slot + 1))->getChildByName("btn_use");
    }
    static std::string useWord(const LifeShopDialog* d, int slot) {
        return SceneDialog::getLabelText(useButton(d, slot)->getChildByName("label"));
    }
    static std::string countText(const LifeShopDialog* d, int slot) {
        return SceneDialog::getLabelText(
            node(d, "booster_" + std::to_string(slot + 1))->getChildByName("lbl_num"));
    }
    // Counts button sounds since the recorder started, so a test can tell a press that was heard
    // from one that did nothing.
    int clicks() {
        int n = 0;
        for (const std::string& file : recorder()->playedEffects())
            n += file == SoundManager::getEffectFileName(SoundManager::SE_BUTTON);
        return n;
    }

    // EXPECT_EQ takes its arguments by reference; a static constexpr member is inline from C++17
    // on, so this needs no definition outside the class.
    static constexpr std::int64_t kNow = 1798000000;
};

TEST_F(LifeShopDialogTest, TheHeartFillsAFifthPerLifeAndFullLivesSaySo) {
    struct Case {
        int lives;
        const char* count;
    };
    for (const Case& c :
         {Case{0, "0"}, Case{1, "1"}, Case{3, "3"}, Case{4, "4"}, Case{5, "Full"}}) {
        SCOPED_TRACE(c.lives);
        player(c.lives, 1, 1);
        LifeShopDialog* d = keep(LifeShopDialog::create());
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->getFill(), nullptr);
        EXPECT_FLOAT_EQ(d->getFill()->getPercentage(), c.lives * 20.0f);
        EXPECT_EQ(text(d, "lbl_count"), c.count);
        // Five lives is the limit, and reaching it swaps the number, the heart and the texts
        // together. At four lives the bar stands at 80 and the countdown still shows.
        const bool full = c.lives == 5;
        EXPECT_EQ(shown(d, "heart_full"), full);
        EXPECT_EQ(shown(d, "lbl_text_full"), full);
        EXPECT_EQ(shown(d, "lbl_text"), !full);
        EXPECT_EQ(shown(d, "lbl_time"), !full);
        EXPECT_FALSE(shown(d, "btn_play")) << "the way to play comes after a refill";
    }
}

TEST_F(LifeShopDialogTest, TheFillIsABarGrowingUpFromThePicturesBottomCentreUnderTheCount) {
    player(2, 0, 0);
    LifeShopDialog* d = keep(LifeShopDialog::create());
    engine::ProgressTimer* fill = d->getFill();
    ASSERT_NE(fill, nullptr);
    engine::Node* picture = node(d, "heart_fill");
    EXPECT_EQ(fill->getType(), engine::ProgressTimer::Type::BAR);
    // The midpoint fixes the bottom edge, and the change rate of 0 across and 1 up lets only the
    // height follow the percentage.
    EXPECT_EQ(fill->getMidpoint(), engine::Vec2(0.5f, 0.0f));
    EXPECT_EQ(fill->getBarChangeRate(), engine::Vec2(0.0f, 1.0f));
    EXPECT_EQ(fill->getParent(), d->getSceneRoot());
    EXPECT_EQ(fill->getPosition(), picture->getPosition());
    EXPECT_FLOAT_EQ(fill->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(fill->getScaleY(), 1.5f);
    EXPECT_FALSE(picture->isVisible()) << "the bar takes the picture's place";
    // The count has to be drawn one step above the bar, or a rising fill would cover the number.
    EXPECT_EQ(node(d, "lbl_count")->getLocalZOrder(), fill->getLocalZOrder() + 1);
    // Two lives: the lower two fifths of the heart, its whole width.
    const engine::Rect shown = fill->getBarRect();
    // The local rectangle hides the fixture's shown() helper from here to the end of the test.
    EXPECT_FLOAT_EQ(shown.origin.y, 0.0f);
    EXPECT_FLOAT_EQ(shown.size.height, 0.4f);
    EXPECT_FLOAT_EQ(shown.size.width, 1.0f);
}

TEST_F(LifeShopDialogTest, UsingALifeBoosterRefillsWithoutPassingFiveAndOffersToPlay) {
    struct Case {
        int slot;
        int lives;
        int livesAfter;
        int oneLeft, fiveLeft;
    };
    // Five lives at three give five, not eight; one life at three gives four.
    for (const Case& c : {Case{1, 3, 5, 2, 1}, Case{0, 3, 4, 1, 2}, Case{1, 0, 5, 2, 1}}) {
        SCOPED_TRACE("slot " + std::to_string(c.slot) + " at " + std::to_string(c.lives));
        // Both boosters start at two, so the counts left show which one was spent and that only
        // one went.
        player(c.lives, 2, 2);
        LifeShopDialog* d = showOnScene(LifeShopDialog::create());
        press(useButton(d, c.slot));
        // The result is read after a short wait, because it need not be there in the same frame as
        // the press.
        wait(0.15f);
        GameData* data = GameData::getInstance();
        EXPECT_EQ(data->getEnergy(), c.livesAfter);
        EXPECT_EQ(data->getBoosterCount(BOOSTER_LIFE_1), c.oneLeft);
        EXPECT_EQ(data->getBoosterCount(BOOSTER_LIFE_5), c.fiveLeft);
        EXPECT_EQ(data->getLastEnergyTime(), kNow) << "the regeneration clock restarts";
        // The default of -1 makes a missing key fail instead of passing for zero lives.
        EXPECT_EQ(store()->getIntegerForKey("energy", -1), c.livesAfter) << "stored at once";
        EXPECT_TRUE(shown(d, "btn_play"));
        EXPECT_EQ(text(d, "lbl_count"), c.livesAfter == 5 ? "Full" : std::to_string(c.livesAfter));
        EXPECT_EQ(countText(d, 0), std::to_string(c.oneLeft));
        EXPECT_EQ(countText(d, 1), std::to_string(c.fiveLeft));
        d->close();
        // The old dialog gets time to leave the scene before the next case shows its own.
        wait(0.3f);
    }
}

TEST_F(LifeShopDialogTest, WithFiveLivesTheUseButtonsOnlyClick) {
    // Slot 0 has boosters to spend and slot 1 has none, so both the use path and the buy path must
    // be stopped by full lives.
    player(5, 2, 0);
    LifeShopDialog* d = showOnScene(LifeShopDialog::create());
    // Counted before the presses, because a coin shop would be added as one more child of the
    // dialog.
    const size_t children = d->getChildren().size();
    for (int slot : {0, 1}) {
        press(useButton(d, slot));
        EXPECT_FALSE(Util::isButtonClickPlaying(useButton(d, slot))) << "no press effect";
    }
    wait(0.3f);
    EXPECT_EQ(clicks(), 2);
    GameData* data = GameData::getInstance();
    EXPECT_EQ(data->getEnergy(), 5);
    EXPECT_EQ(data->getBoosterCount(BOOSTER_LIFE_1), 2) << "nothing spent";
    EXPECT_EQ(data->getLastEnergyTime(), 1000);
    EXPECT_EQ(d->getChildren().size(), children) << "no coin shop either";
    EXPECT_FALSE(shown(d, "btn_play"));
}

TEST_F(LifeShopDialogTest, ABoosterWithNoneLeftReadsBuyAndOneWithSomeReadsUse) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        storeLanguage(language);
        // The localization must be dropped after the language is stored, so that the next use
        // picks up the new choice.
        Localization::resetInstance();
        // Three lives keep the shop short of full, and stocks of 0 and 4 put both words on screen
        // at once.
        player(3, 0, 4);
        LifeShopDialog* d = keep(LifeShopDialog::create());
        // The same English words in both languages.
        EXPECT_EQ(useWord(d, 0), "Buy");
        EXPECT_EQ(useWord(d, 1), "Use");
        EXPECT_EQ(countText(d, 0), "0");
        EXPECT_EQ(countText(d, 1), "4");
        EXPECT_EQ(text(d, "lbl_title"), Localization::getInstance()->getString("UIGetMoreLives"));
        // A change of language keeps them.
        d->onLanguageChanged();
        // The language change redraws the texts, so the words must again come from the stock and
        // not from a fixed string.
        EXPECT_EQ(useWord(d, 0), "Buy");
        EXPECT_EQ(useWord(d, 1), "Use");
    }
}

TEST_F(LifeShopDialogTest, BuyOpensTheItemShopOverTheShopAndABoughtBoosterCanBeUsed) {
    player(3, 0, 0);
    LifeShopDialog* d = showOnScene(LifeShopDialog::create());
    ASSERT_EQ(useWord(d, 0), "Buy");
    press(useButton(d, 0));
    wait(0.3f);
    CoinShopDialog* shop = nullptr;
    // The shop is reachable only as a child of the life shop, so it is searched for by type.
    for (engine::Node* child : d->getChildren())
        if (auto* found = dynamic_cast<CoinShopDialog*>(child)) shop = found;
    ASSERT_NE(shop, nullptr) << "the coin shop opens over the life shop";
    keep(shop);  // looked at after it has closed
    EXPECT_EQ(shop->getLocalZOrder(), LifeShopDialog::COIN_SHOP_Z_ORDER);
    EXPECT_EQ(shop->getTab(), CoinShopDialog::TAB_ITEMS);
    EXPECT_EQ(GameData::getInstance()->getEnergy(), 3) << "nothing used";

    // Two bought in the shop, then the shop is closed.
    GameData::getInstance()->plusBoosterCount(BOOSTER_LIFE_1, 2);
    // The count label is not tied to GameData. It holds the old 0 until the coin shop closes, and
    // then both the number and the word on the button change.
    EXPECT_EQ(countText(d, 0), "0") << "read again when the shop has closed";
    shop->close();
    wait(0.3f);
    EXPECT_EQ(shop->getParent(), nullptr);
    EXPECT_EQ(countText(d, 0), "2");
    EXPECT_EQ(useWord(d, 0), "Use");
    press(useButton(d, 0));
    wait(0.15f);
    // One of the two new boosters is spent: lives go from 3 to 4 and the stock from 2 to 1.
    EXPECT_EQ(GameData::getInstance()->getEnergy(), 4);
    EXPECT_EQ(countText(d, 0), "1");
}

TEST_F(LifeShopDialogTest, TheTimerShowsMinutesAndSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    player(2, 0, 0);
    LifeShopDialog* d = keep(LifeShopDialog::create());
    for (const Case& c :
         {Case{1800, "30:00"}, Case{1799, "29:59"}, Case{61, "01:01"}, Case{9, "00:09"},
          Case{0, "00:00"}, Case{-4, "00:00"}, Case{6000, "100:00"}}) {
        d->updateEnergyChargeTime(c.seconds);
        EXPECT_EQ(text(d, "lbl_time"), c.text) << c.seconds << " s";
    }
}

TEST_F(LifeShopDialogTest, PlayClosesTheShopAndAsksItsOpenerToStartTheLevel) {
    // No lives and one booster: the play button is hidden until a refill, so the test has to use
    // the booster first.
    player(0, 1, 0);
    LifeShopDialog* d = showOnScene(LifeShopDialog::create());
    int plays = 0;
    d->setOnPlayListener([&] { ++plays; });
    press(useButton(d, 0));
    wait(0.15f);
    ASSERT_TRUE(shown(d, "btn_play"));
    // The second tap lands while the shop is closing and must not ask for the level again.
    doubleTap(node(d, "btn_play"));
    EXPECT_EQ(plays, 1);
    wait(0.3f);
    EXPECT_EQ(d->getParent(), nullptr);
}

TEST_F(LifeShopDialogTest, TheBackKeyClosesTheShop) {
    player(2, 0, 0);
    LifeShopDialog* d = showOnScene(LifeShopDialog::create());
    EXPECT_TRUE(key(engine::KeyCode::KEY_BACK));
    wait(0.3f);
    EXPECT_EQ(d->getParent(), nullptr);
}

TEST_F(LifeShopDialogTest, WithoutItsSceneFileTheShopStillRefillsAndCloses) {
    // The loader is cleared before the dialog is created, or a scene loaded by an earlier test
    // could hide that the file cannot be found.
    engine::SceneLoader::reset();  // nothing cached from an earlier case
    useFolders({std::string(SUGARLOOM_TEST_DATA_DIR) + "/meta/"});  // no scene files there
    player(2, 1, 0);
    LifeShopDialog* d = showOnScene(LifeShopDialog::create());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getFill(), nullptr);
    // With no scene there is neither a bar nor a time label, so this call and the later refresh()
    // must cope with absent nodes.
    d->updateEnergyChargeTime(100);
    // There is no button to press either, so the handler is called directly. Lives still go from 2
    // to 3.
    d->onUsePressed(0);
    wait(0.15f);
    EXPECT_EQ(GameData::getInstance()->getEnergy(), 3);
    d->refresh();
    EXPECT_TRUE(key(engine::KeyCode::KEY_BACK));
    wait(0.3f);
    EXPECT_EQ(d->getParent(), nullptr);
}

}  // namespace
