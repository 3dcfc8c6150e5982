/*
 * Presses the coin shop's buttons as a player would and checks what comes of it: coins, boosters,
 * daily allowances, calls to the ad host and the popups left on the scene. The tests go from the
 * tabs to buying a booster, then to the coin packs, and end with shops whose scene files cannot be
 * found. ShopTest supplies the state they share, such as the store, the game data, the scene and
 * the host that records ad calls. Popups take time to slide in and close, so many steps wait
 * before the result is read, and keep() holds a popup so that it can still be asked after it has
 * left the scene.
 */
#include "dialogs/CoinShopDialog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShopDialogsFixture.h"
#include "dialogs/LevelStartDialog.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/Widgets.h"
#include "level/Vocabulary.h"
#include "meta/Localization.h"

namespace {

using dialogstest::ShopTest;

class CoinShopDialogTest : public ShopTest {
protected:
    // A null node, or one that is no Widget, counts as not enabled, since dynamic_cast gives null
    // for both.
    static bool enabled(const engine::Node* button) {
        auto* widget = dynamic_cast<const engine::Widget*>(button);
        return widget != nullptr && widget->isEnabled();
    }
    // Packs count from 0 in the code and from 1 in the scene, so pack 0 is the node "pack1". The
    // badge sits inside the pack's button, not beside it.
    static engine::Node* badge(const CoinShopDialog* shop, int pack) {
        return node(shop, "pack" + std::to_string(pack + 1))
            ->getChildByName("button")
            ->getChildByName("img_num");
    }
    static std::string badgeText(const CoinShopDialog* shop, int pack) {
        return SceneDialog::getLabelText(badge(shop, pack)->getChildByName("lbl_num"));
    }
    // Asks for running actions, not for a changed scale: the wait before the first squash is an
    // action too, so this is true while the badge still has its full size.
    static bool wobbles(const CoinShopDialog* shop, int pack) {
        return badge(shop, pack)->getNumberOfRunningActions() > 0;
    }
    // Counts every effect the recorder holds, whatever its sound, and goes on counting through the
    // test. Expecting 0 therefore rules out other sounds as well as the click.
    int clicks() { return static_cast<int>(recorder()->playedEffects().size()); }
};

// ---------------------------------------------------------------------------
// Tabs and items

TEST_F(CoinShopDialogTest, OpensOnTheTabItIsAskedForAndAPressOnTheOtherTabSwitchesWithOneClick) {
    struct Case {
        CoinShopDialog::TAB tab;
        const char* shownContent;
        const char* hiddenContent;
    };
    for (const Case& c : {Case{CoinShopDialog::TAB_ITEMS, "items", "coins"},
                          Case{CoinShopDialog::TAB_COINS, "coins", "items"}}) {
        SCOPED_TRACE(c.shownContent);
        // The shop is created but not shown, so content, selectors and titles must already be
        // right when create returns.
        CoinShopDialog* shop = keep(CoinShopDialog::create(c.tab));
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->getTab(), c.tab);
        EXPECT_TRUE(shown(shop, c.shownContent));
        EXPECT_FALSE(shown(shop, c.hiddenContent));
        EXPECT_EQ(shown(shop, "tab_selector_1"), c.tab == CoinShopDialog::TAB_ITEMS);
        EXPECT_EQ(shown(shop, "tab_selector_2"), c.tab == CoinShopDialog::TAB_COINS);
        EXPECT_EQ(text(shop, "tab_title_1"), "Boosters");
        EXPECT_EQ(text(shop, "tab_title_2"), "Coins");
    }
    EXPECT_EQ(clicks(), 0) << "opening on a tab is silent";

    CoinShopDialog* shop = openShop(CoinShopDialog::TAB_COINS);
    press(node(shop, "tab_button_2"));
    EXPECT_EQ(clicks(), 0) << "the tab that is open already";
    press(node(shop, "tab_button_1"));
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(shop->getTab(), CoinShopDialog::TAB_ITEMS);
    EXPECT_TRUE(shown(shop, "items"));
    EXPECT_FALSE(shown(shop, "coins"));
    EXPECT_TRUE(shown(shop, "tab_selector_1"));
    EXPECT_FALSE(shown(shop, "tab_selector_2"));
}

TEST_F(CoinShopDialogTest, TheItemsShowTheirPricesAndTheirNamesWhileTheirTabIsOpen) {
    CoinShopDialog* shop = keep(CoinShopDialog::create(CoinShopDialog::TAB_ITEMS));
    // Indexed by booster code, in step with gItemCosts. A new booster needs its name here at the
    // same place, or the loop up to BOOSTER_COUNT reads past the end.
    const std::vector<std::string> names = {"Extra Life",  "Five Lives",   "Spoon",   "Spare Moves",
                                            "Glove",       "Shuffle",      "Painter", "+3 Moves",
                                            "Colour Bomb", "Cross Candies"};
    for (int code = 0; code < BOOSTER_COUNT; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(SceneDialog::getLabelText(item(shop, code)->getChildByName("cost")),
                  std::to_string(gItemCosts[code]));
        EXPECT_EQ(SceneDialog::getLabelText(item(shop, code)->getChildByName("label")),
                  names[code]);
    }
    // In Chinese the names follow at once.
    Localization::getInstance()->changeLanguage(1);
    // This is still the shop made before the change of language. Even the title of the tab that is
    // not open has to follow.
    EXPECT_EQ(SceneDialog::getLabelText(item(shop, 2)->getChildByName("label")), "魔法勺");
    EXPECT_EQ(text(shop, "tab_title_2"), "金币");
}

TEST_F(CoinShopDialogTest, TheNewestShopIsTheInstanceUntilItIsDestroyed) {
    EXPECT_EQ(CoinShopDialog::_instance, nullptr);
    CoinShopDialog* first = keep(CoinShopDialog::create());
    EXPECT_EQ(CoinShopDialog::_instance, first);
    {
        // Once the pool is cleared, this RefPtr is the last owner, so the end of the block
        // destroys the second shop. The first is still alive through keep(), which makes a null
        // instance, and not the first shop, the telling result.
        engine::RefPtr<CoinShopDialog> second(CoinShopDialog::create());
        EXPECT_EQ(CoinShopDialog::_instance, second.get());
        engine::AutoreleasePool::getInstance()->clear();
    }
    EXPECT_EQ(CoinShopDialog::_instance, nullptr)
        << "never left pointing at a shop that is gone, nor handed back to an older one";
}

// ---------------------------------------------------------------------------
// Buying a booster

TEST_F(CoinShopDialogTest, AnItemTheCoinsPayForOpensThePurchaseDialogOverTheShop) {
    // Just enough for one spoon: with 59 coins, as in the next test, the question comes up instead
    // of the purchase dialog.
    setCoins(60);
    CoinShopDialog* shop = openShop(CoinShopDialog::TAB_ITEMS);
    press(item(shop, BOOSTER_SPOON));
    auto* purchase = popupOn<PurchaseItemDialog>(shop);
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->getType(), BOOSTER_SPOON);
    EXPECT_EQ(purchase->getLocalZOrder(), CoinShopDialog::Z_PURCHASE);
    EXPECT_EQ(clicks(), 0) << "the item plays no sound of its own";
    EXPECT_FALSE(shop->isClosing());
}

// Too few coins: the question takes the shop's place; its OK opens a new
// shop on the coins tab there, and the one who opened the first shop hears
// once that the shops are gone, when the last of them closes.
TEST_F(CoinShopDialogTest, TooFewCoinsAskAndAYesOpensANewShopThatTellsTheOpenerWhenItCloses) {
    setCoins(59);
    engine::Node* opener = engine::Node::create();
    scene->addChild(opener);
    CoinShopDialog* shop = keep(CoinShopDialog::create(CoinShopDialog::TAB_ITEMS));
    int closes = 0;
    shop->onCloseListener = [&closes] { ++closes; };
    // The 3 is the z-order on the opener. The question and the second shop each take the place of
    // the popup before them, so both are expected at 3 as well.
    shop->show(opener, 3);
    wait(0.2f);

    press(item(shop, BOOSTER_SPOON));
    wait(0.3f);
    EXPECT_EQ(shop->getParent(), nullptr) << "the shop closed";
    EXPECT_EQ(popupOn<PurchaseItemDialog>(shop), nullptr);
    MessageDialog* question = keep(popupOn<MessageDialog>(opener));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getType(), MessageDialog::MESSAGE_BUY_GOLD);
    EXPECT_EQ(question->getLocalZOrder(), 3);
    EXPECT_EQ(closes, 0) << "the opener's shop lives on in the question";

    press(node(question, "btn_ok"));
    wait(0.3f);
    CoinShopDialog* again = keep(popupOn<CoinShopDialog>(opener));
    ASSERT_NE(again, nullptr);
    // The first shop is still held by keep(), so its address cannot have been used again: a
    // different pointer really means a different shop.
    EXPECT_NE(again, shop);
    EXPECT_EQ(again->getTab(), CoinShopDialog::TAB_COINS);
    EXPECT_EQ(again->getLocalZOrder(), 3);
    EXPECT_EQ(CoinShopDialog::_instance, again);
    EXPECT_EQ(question->getParent(), nullptr);
    EXPECT_EQ(closes, 0);

    press(node(again, "btn_close"));
    wait(0.3f);
    EXPECT_EQ(again->getParent(), nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(coins(), 59) << "nothing was bought";
}

TEST_F(CoinShopDialogTest, ANoToTheQuestionTellsTheOpenerOnceWhenTheQuestionHasGone) {
    // Cancelling and closing the question both count as a no. Each round has its own shop and its
    // own counter, so one call is expected for each button and not two over the whole test.
    for (const char* button : {"btn_cancel", "btn_close"}) {
        SCOPED_TRACE(button);
        setCoins(10);
        CoinShopDialog* shop = keep(CoinShopDialog::create(CoinShopDialog::TAB_ITEMS));
        int closes = 0;
        shop->onCloseListener = [&closes] { ++closes; };
        shop->show(scene, 4);
        wait(0.2f);
        press(item(shop, BOOSTER_GLOVE));
        wait(0.3f);
        MessageDialog* question = keep(popupOn<MessageDialog>(scene));
        ASSERT_NE(question, nullptr);
        press(node(question, button));
        wait(0.3f);
        EXPECT_EQ(question->getParent(), nullptr);
        EXPECT_EQ(popupOn<CoinShopDialog>(scene), nullptr);
        EXPECT_EQ(closes, 1);
    }
}

// The start dialog's "+" goes through the whole chain and shows what was
// bought the moment the last shop has gone.
TEST_F(CoinShopDialogTest, TheStartDialogsPlusBuysThroughTheItemsTabAndShowsItOnClose) {
    // The zero goes into the store first and GameData is reset after it, so that the next instance
    // reads the count from there instead of keeping one it had loaded before.
    store()->setIntegerForKey(GameData::getBoosterCountKey(BOOSTER_START_FIVE).c_str(), 0);
    GameData::resetInstance();
    setCoins(200);
    LevelStartDialog* start = showOnScene(LevelStartDialog::create(makeLevel(3)));
    engine::Node* plus = node(start, "item2")->getChildByName("booster");
    press(plus);
    wait(0.15f);
    CoinShopDialog* shop = keep(popupOn<CoinShopDialog>(start));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getTab(), CoinShopDialog::TAB_ITEMS);
    wait(0.2f);

    press(item(shop, BOOSTER_START_FIVE));
    PurchaseItemDialog* purchase = keep(popupOn<PurchaseItemDialog>(shop));
    ASSERT_NE(purchase, nullptr);
    wait(0.2f);
    press(node(purchase, "btn_plus"));
    EXPECT_EQ(purchase->getQuantity(), 2);
    // Two boosters are bought for 200 - 100 = 100 coins, so each is charged at 50. The coins and
    // the count change with the purchase, before the shop closes.
    press(node(purchase, "btn_buy"));
    wait(0.3f);
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(data()->getBoosterCount(BOOSTER_START_FIVE), 2);
    EXPECT_EQ(SceneDialog::getLabelText(
                  node(start, "item2")->getChildByName("count")->getChildByName("label")),
              "+")
        << "read again when the shop closes";

    press(node(shop, "btn_close"));
    wait(0.3f);
    EXPECT_EQ(SceneDialog::getLabelText(
                  node(start, "item2")->getChildByName("count")->getChildByName("label")),
              "2");
}

// ---------------------------------------------------------------------------
// Coin packs

TEST_F(CoinShopDialogTest, PacksShowTheirCoinsAndTheDaysAllowanceOnAWobblingBadge) {
    // Uses up part of the day before the shop opens. Each ad kind starts with 5: one video leaves
    // 4 for kind 1, and five interstitials leave 0 for kind 0, whose button must then be off and
    // its badge still.
    data()->setTodayAdsClick(1);
    for (int i = 0; i < 5; ++i)
        data()->setTodayAdsClick(0);
    CoinShopDialog* shop = openShop();
    for (int pack = 0; pack < CoinShopDialog::PACK_COUNT; ++pack) {
        engine::Node* row = node(shop, "pack" + std::to_string(pack + 1));
        EXPECT_EQ(SceneDialog::getLabelText(row->getChildByName("lbl_count")),
                  std::to_string(CoinShopDialog::COIN_PACKS[pack].coins))
            << "pack " << pack + 1;
    }
    EXPECT_EQ(badgeText(shop, 0), "0");
    EXPECT_FALSE(enabled(packButton(shop, 0))) << "the day's five interstitials are used";
    EXPECT_FALSE(wobbles(shop, 0));
    EXPECT_EQ(badgeText(shop, 1), "4");
    EXPECT_TRUE(enabled(packButton(shop, 1)));
    EXPECT_TRUE(wobbles(shop, 1));
    EXPECT_TRUE(enabled(packButton(shop, 2)));

    // The wobble waits 0.5 to 1.5 s, drawn from the engine's generator, then
    // squashes the badge.
    engine::Node* b = badge(shop, 1);
    EXPECT_FLOAT_EQ(b->getScaleX(), 1.0f);
    bool squashed = false;
    // 180 frames, three seconds at 60 a second, are twice the longest wait, so a badge that never
    // moves ends the loop and fails the check below instead of hanging. The loop counter hides the
    // fixture's frame(), hence the this-> in the body.
    for (int frame = 0; frame < 60 * 3 && !squashed; ++frame) {
        this->frame();
        squashed = b->getScaleX() != 1.0f;
    }
    EXPECT_TRUE(squashed);
}

TEST_F(CoinShopDialogTest, TheWobblesWaitComesFromTheEnginesGenerator) {
    // The same seed, the same wait: the squash starts on the same frame.
    auto firstSquash = [this] {
        // Seeded before the shop opens, so that whatever the shop draws while opening comes from
        // the same state in both runs.
        engine::Random::getInstance()->seed(7);
        CoinShopDialog* shop = openShop();
        engine::Node* b = badge(shop, 0);
        for (int frame = 0; frame < 60 * 3; ++frame) {
            this->frame();
            if (b->getScaleX() != 1.0f) {
                shop->close();
                wait(0.3f);
                return frame;
            }
        }
        return -1;
    };
    const int once = firstSquash();
    // Without this check, two runs in which the badge never moved would both return -1 and pass as
    // equal.
    EXPECT_GE(once, 0);
    EXPECT_EQ(firstSquash(), once);
}

TEST_F(CoinShopDialogTest, WithNoAdReadyTheAdPacksSayAdsNotReadyAndSpendNothing) {
    for (int pack : {0, 1}) {
        SCOPED_TRACE(pack);
        CoinShopDialog* shop = openShop();
        const int before = coins();
        press(packButton(shop, pack));
        MessageBoxDialog* box = note(shop);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getTitle(), "Ads Info");
        EXPECT_EQ(box->getMessage(), "Ads not ready!");
        EXPECT_EQ(box->getLocalZOrder(), CoinShopDialog::Z_MESSAGE_BOX);
        EXPECT_EQ(coins(), before);
        // The pack number serves as the ad kind here, because the two agree for packs 0 and 1.
        EXPECT_EQ(data()->getTodayAvailableAds(pack), 5) << "no allowance spent";
        EXPECT_TRUE(host->calls.empty());
        // Nothing may reach the store either: a refused press must not leave a used ad behind to
        // be loaded later.
        EXPECT_FALSE(store()->hasKey("DailyAds_" + std::to_string(pack)));
        shop->close();
        wait(0.3f);
    }
}

TEST_F(CoinShopDialogTest, TheInterstitialPackShowsTheAdAndPaysTenAtOnce) {
    host->interstitialReady = true;
    setCoins(100);
    CoinShopDialog* shop = openShop();
    press(packButton(shop, 0));
    // Comparing the whole list also proves that the ad was asked for only once. No callback is
    // needed for the payment: 100 becomes 110 within the press, and the allowance drops from 5 to
    // 4.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"interstitial after 0 kind 0"}));
    EXPECT_EQ(coins(), 110);
    EXPECT_EQ(data()->getTodayAvailableAds(0), 4);
    EXPECT_EQ(badgeText(shop, 0), "4");
    EXPECT_TRUE(wobbles(shop, 0));
    EXPECT_EQ(note(shop), nullptr);
}

// The video pays when the host says it was watched: by then the shop may
// be closed and gone, and it still pays once.
TEST_F(CoinShopDialogTest, TheVideoPackPaysFiftyWhenTheVideoEndsEvenAfterTheShopHasGone) {
    host->videoReady = true;
    setCoins(100);
    CoinShopDialog* shop = openShop();
    press(packButton(shop, 1));
    EXPECT_EQ(host->calls, (std::vector<std::string>{"video 1"}));
    EXPECT_EQ(coins(), 100) << "not before the video has been watched";
    // The allowance is spent when the video starts, the coins come only when it ends. Between the
    // two the shop shows 4 left while the balance is still 100.
    EXPECT_EQ(data()->getTodayAvailableAds(1), 4);
    EXPECT_EQ(badgeText(shop, 1), "4");

    shop->close();
    wait(0.3f);
    // The kept list and the release pool still hold the shop, so both must let go before it is
    // destroyed and _instance turns null. The callback below then has no shop to go through, and
    // the reward must not depend on one.
    kept.clear();
    engine::AutoreleasePool::getInstance()->clear();
    ASSERT_EQ(CoinShopDialog::_instance, nullptr);
    TambleBridge::onRewardedVideoFinished();
    EXPECT_EQ(coins(), 150);
    EXPECT_EQ(store()->getIntegerForKey("coin"), 150);
}

TEST_F(CoinShopDialogTest, TheFreePackPaysOnceADayItsButtonOffUntilTheNextDay) {
    setCoins(100);
    CoinShopDialog* shop = openShop();
    press(packButton(shop, 2));
    EXPECT_EQ(coins(), 110);
    EXPECT_FALSE(enabled(packButton(shop, 2)));
    press(packButton(shop, 2));
    EXPECT_EQ(coins(), 110) << "a second press does nothing";
    EXPECT_EQ(note(shop), nullptr) << "not even a note: the button is off";
    shop->close();
    wait(0.3f);

    // Later the same day (16:00 UTC is midnight here) a new shop still has it off.
    Clock::setNow(kNoonUtc + 3 * 3600);
    shop = openShop();
    EXPECT_FALSE(enabled(packButton(shop, 2)));
    shop->close();
    wait(0.3f);

    // 17:00 UTC, an hour past local midnight, while the check before it ran at 15:00, an hour
    // short of it. The two times close in on the change of day from both sides, and the second
    // gift takes 110 to 120.
    Clock::setNow(kNoonUtc + 5 * 3600);
    shop = openShop();
    EXPECT_TRUE(enabled(packButton(shop, 2))) << "a new day";
    press(packButton(shop, 2));
    EXPECT_EQ(coins(), 120);
}

// The day's allowance may run out while a shop is open (the same reward
// taken elsewhere): the press then only says so and pays nothing.
TEST_F(CoinShopDialogTest, APackWithTheDaysAllowanceGoneSaysSoAndPaysNothing) {
    // With both ads ready, the press can only be refused for the allowance, so the note cannot be
    // the one about ads that are not ready.
    host->interstitialReady = true;
    host->videoReady = true;
    struct Case {
        int pack;
        const char* message;
    };
    for (const Case& c : {Case{0, "Today you can not click on ads to get diamonds."},
                          Case{1, "Today you can not click on ads to get diamonds."},
                          Case{2, "You have get today's free gold coins."}}) {
        SCOPED_TRACE(c.pack);
        CoinShopDialog* shop = openShop();
        const int kind = CoinShopDialog::COIN_PACKS[c.pack].adKind;
        // Emptied only after the shop has opened, while its button is still on. Done earlier, the
        // shop would open with the button off and the press would bring up no note at all.
        while (data()->getTodayAvailableAds(kind) > 0)
            data()->setTodayAdsClick(kind);
        const int before = coins();
        host->calls.clear();
        press(packButton(shop, c.pack));
        MessageBoxDialog* box = note(shop);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getTitle(), "Info");
        EXPECT_EQ(box->getMessage(), c.message);
        EXPECT_EQ(coins(), before);
        EXPECT_TRUE(host->calls.empty()) << "no ad shown";
        EXPECT_EQ(store()->getIntegerForKey("DailyTotalAds_" + std::to_string(kind)), 0)
            << "the allowance did not go below nothing";
        // The refused press also brings the button up to date: it was on when pressed and is off
        // afterwards.
        EXPECT_FALSE(enabled(packButton(shop, c.pack)));
        shop->close();
        wait(0.3f);
    }
}

// ---------------------------------------------------------------------------
// Broken files

// Without their scene files the shops still open, take presses in code and
// close; every missing node was said, and nothing is bought or paid.
TEST_F(CoinShopDialogTest, ShopsWithoutTheirSceneFilesStillOpenAndCloseAndSellNothing) {
    // Only the meta folder is left to search, so the scene files are not found. The capture has to
    // start before the popups are created, or what they log about missing files would be lost.
    useFolders({std::string(SUGARLOOM_TEST_DATA_DIR) + "/meta/"});
    // Files read by earlier cases are remembered: forget them.
    engine::SceneLoader::reset();
    engine::LogCapture capture;
    // Held from the start: the first one's slide-in drains the release pool.
    std::vector<Popup*> popups = {
        keep(CoinShopDialog::create(CoinShopDialog::TAB_ITEMS)),
        keep(PurchaseItemDialog::createWithType(BOOSTER_SPOON)),
        keep(MessageDialog::createWithType(MessageDialog::MESSAGE_BUY_GOLD)),
        keep(MessageBoxDialog::create())};
    for (Popup* popup : popups) {
        ASSERT_NE(popup, nullptr);
        showOnScene(popup);
    }
    // The casts rely on the order of the list above: the shop is at 0 and the purchase dialog at
    // 1. Reordering the list would still compile and make them wrong.
    auto* shop = static_cast<CoinShopDialog*>(popups[0]);
    shop->changeTab(CoinShopDialog::TAB_COINS);
    // There are no buttons to press without a scene, so the handlers are called directly.
    for (int pack = 0; pack < CoinShopDialog::PACK_COUNT; ++pack)
        shop->onPackPressed(pack);
    auto* purchase = static_cast<PurchaseItemDialog*>(popups[1]);
    purchase->increase();
    EXPECT_EQ(purchase->getQuantity(), 2);
    EXPECT_TRUE(capture.contains("scene/CoinShop.csb")) << capture.text();
    EXPECT_TRUE(capture.contains("no node \"coins\"")) << capture.text();
    // All are closed first and share one wait. Their pointers stay valid after they leave the
    // scene because keep() holds them.
    for (Popup* popup : popups)
        popup->close();
    wait(0.5f);
    for (Popup* popup : popups)
        EXPECT_EQ(popup->getParent(), nullptr);
    // The free pack pays 10, so the balance was 200 before: the two ad packs added nothing, and
    // raising the quantity in the purchase dialog cost nothing.
    EXPECT_EQ(coins(), 210) << "only the free gift, which needs no scene to be paid";
    EXPECT_EQ(data()->getBoosterCount(BOOSTER_SPOON), 3);
}

}  // namespace
