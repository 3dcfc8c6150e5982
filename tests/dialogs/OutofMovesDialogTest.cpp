/*
 * Checks the out-of-moves offer: whether it is free or costs coins, what continuing does to the
 * balance, and how it slides in and treats the back key. The look is settled while the dialog is
 * built, so creating an offer can already raise the stored counter, even if nobody presses
 * anything. A taken continue leaves that counter at 0. The results therefore depend on the order
 * in which offers are built and taken, as the counter and the coins are read through GameData and
 * not from the dialog.
 */
#include "dialogs/OutofMovesDialog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelDialogsFixture.h"
#include "dialogs/CoinShopDialog.h"
#include "engine/Widgets.h"

namespace {

using dialogstest::LevelDialogTest;

class OutofMovesDialogTest : public LevelDialogTest {
protected:
    // One offer: the dialog as it opens (declining needs no press: the look
    // and the counter are decided when it is built).
    OutofMovesDialog* offer() { return keep(OutofMovesDialog::create(makeLevel(5))); }
    // An offer taken on screen: the continue pressed.
    OutofMovesDialog* take(int* continues = nullptr) {
        OutofMovesDialog* d = showOnScene(OutofMovesDialog::create(makeLevel(5)));
        // The caller's counter is written through this pointer when the continue runs, so it must
        // outlive the wait below.
        if (continues) d->setOnContinueListener([continues] { ++*continues; });
        press(node(d, "btn_continue"));
        wait(0.3f);
        return d;
    }
    // Looks at direct children and tells the shop by its type; null means no shop is open.
    static CoinShopDialog* shopOn(const OutofMovesDialog* d) {
        for (engine::Node* child : d->getChildren())
            if (auto* shop = dynamic_cast<CoinShopDialog*>(child)) return shop;
        return nullptr;
    }
    static int total() { return GameData::getInstance()->getOutOfMovesTotal(); }
};

TEST_F(OutofMovesDialogTest, ANewPlayersFirstOfferIsFreeAndWritesNothingAndStaysFreeIfDeclined) {
    // Two rounds, since the second offer is free just because the first left the key unwritten.
    for (int i = 0; i < 2; ++i) {
        OutofMovesDialog* d = offer();
        EXPECT_TRUE(d->isFreeLook()) << "offer " << i + 1;
        EXPECT_TRUE(shown(d, "lblfree"));
        EXPECT_FALSE(shown(d, "img_coin"));
        EXPECT_FALSE(shown(d, "lbl_price"));
        EXPECT_FALSE(store()->hasKey("outofmoves_total")) << "offer " << i + 1;
    }
}

TEST_F(OutofMovesDialogTest, AfterAContinueSixCoinOffersCountUpAndTheSeventhIsFree) {
    // Taking the free offer leaves the counter at 0 and ends the new-player state, so the next
    // offers have the coin look.
    take();
    EXPECT_EQ(total(), 0);
    std::vector<bool> free;
    std::vector<int> counter;
    for (int i = 0; i < 7; ++i) {
        OutofMovesDialog* d = offer();
        free.push_back(d->isFreeLook());
        // Read after the offer is built, so it includes that offer: the first gives 1, the sixth
        // 6. The seventh finds 6, is free and leaves it there.
        counter.push_back(total());
        EXPECT_EQ(shown(d, "img_coin"), !d->isFreeLook()) << "offer " << i + 1;
        EXPECT_EQ(shown(d, "lblfree"), d->isFreeLook()) << "offer " << i + 1;
    }
    EXPECT_EQ(free, (std::vector<bool>{false, false, false, false, false, false, true}));
    EXPECT_EQ(counter, (std::vector<int>{1, 2, 3, 4, 5, 6, 6}));
}

TEST_F(OutofMovesDialogTest, TheCoinLookShowsItsPriceAndTakingItPaysIt) {
    take();  // counter 0: the next offers have the coin look
    GameData* data = GameData::getInstance();
    ASSERT_EQ(data->getCoin(), 200);
    int continues = 0;
    OutofMovesDialog* d = take(&continues);
    EXPECT_FALSE(d->isFreeLook());
    EXPECT_EQ(text(d, "lbl_price"), std::to_string(OutofMovesDialog::OUT_OF_MOVES_PRICE));
    EXPECT_TRUE(shown(d, "lbl_price"));
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(data->getCoin(), 200 - OutofMovesDialog::OUT_OF_MOVES_PRICE);
    // Building this offer raised the counter from 0 to 1; the continue brought it back to 0.
    EXPECT_EQ(total(), 0);
    EXPECT_EQ(d->getParent(), nullptr);

    // The free look costs nothing.
    store()->setIntegerForKey("outofmoves_total", 6);
    int coins = data->getCoin();
    take(&continues);
    EXPECT_EQ(continues, 2);
    EXPECT_EQ(data->getCoin(), coins);
}

TEST_F(OutofMovesDialogTest, TooFewCoinsOpensTheCoinShopOnceAndCoinsGotThereTakeTheContinue) {
    take();
    GameData* data = GameData::getInstance();
    // Adds the difference, which is negative when the balance is higher, so the player ends one
    // coin short of the price.
    data->plusCoin(OutofMovesDialog::OUT_OF_MOVES_PRICE - 1 - data->getCoin());
    int continues = 0, quits = 0;
    OutofMovesDialog* d = showOnScene(OutofMovesDialog::create(makeLevel(5)));
    d->setOnContinueListener([&] { ++continues; });
    d->setOnQuitListener([&] { ++quits; });
    doubleTap(node(d, "btn_continue"));
    wait(0.3f);
    EXPECT_EQ(continues, 0);
    EXPECT_EQ(data->getCoin(), OutofMovesDialog::OUT_OF_MOVES_PRICE - 1);
    EXPECT_EQ(total(), 1) << "no continue was taken";
    EXPECT_EQ(d->getParent(), scene);
    CoinShopDialog* shop = shopOn(d);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getTab(), CoinShopDialog::TAB_COINS);
    // shopOn() stops at the first match, so a second shop opened by the double tap would show up
    // only in this count.
    int shops = 0;
    for (engine::Node* child : d->getChildren())
        shops += dynamic_cast<CoinShopDialog*>(child) != nullptr;
    EXPECT_EQ(shops, 1);

    // The day's free coins are enough; the shop closes, the offer is still
    // there and now takes the coins.
    press(shop->seek("pack3")->getChildByName("button"));
    // Going from price - 1 to price + 9 means the pack gave 10 coins; paying the price later
    // leaves the 9 checked at the end.
    EXPECT_EQ(data->getCoin(), OutofMovesDialog::OUT_OF_MOVES_PRICE + 9);
    press(shop->seek("btn_close"));
    wait(0.4f);
    EXPECT_EQ(shopOn(d), nullptr);
    press(node(d, "btn_continue"));
    wait(0.4f);
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(data->getCoin(), 9);
    EXPECT_EQ(d->getParent(), nullptr);
}

TEST_F(OutofMovesDialogTest, ItSlidesInFromBelowAndIgnoresTheBackKey) {
    OutofMovesDialog* d = keep(OutofMovesDialog::create(makeLevel(5)));
    d->show(scene, 4);
    // Read before a frame runs: the dialog starts one screen height, 1280, below its resting
    // place.
    EXPECT_EQ(d->getPosition(), engine::Vec2(0, -1280));
    wait(0.2f);
    EXPECT_EQ(d->getPosition(), engine::Vec2(0, 0));
    EXPECT_TRUE(key(engine::KeyCode::KEY_BACK));
    wait(0.3f);
    EXPECT_EQ(d->getParent(), scene);
}

}  // namespace
