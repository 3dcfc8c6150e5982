#include "dialogs/PurchaseItemDialog.h"

#include <string>

#include <gtest/gtest.h>

#include "ShopDialogsFixture.h"
#include "engine/KeyValueStore.h"
#include "level/Vocabulary.h"
#include "support/FaultyDisk.h"
#include "support/TempFolder.h"

namespace {

using dialogstest::ShopTest;

class PurchaseItemDialogTest : public ShopTest {
protected:
    PurchaseItemDialog* open(int type) {
        return showOnScene(PurchaseItemDialog::createWithType(type));
    }
    static std::string count(const PurchaseItemDialog* d) { return text(d, "lbl_count"); }
    static std::string cost(const PurchaseItemDialog* d) {
        return SceneDialog::getLabelText(node(d, "btn_buy")->getChildByName("cost"));
    }
    // Presses plus n times and returns the quantity shown.
    int raise(PurchaseItemDialog* d, int n) {
        for (int i = 0; i < n; ++i)
            press(node(d, "btn_plus"));
        return std::stoi(count(d));
    }
};

TEST_F(PurchaseItemDialogTest, ShowsTheBoosterItsTextsAndOneAtItsPrice) {
    PurchaseItemDialog* d = open(BOOSTER_GLOVE);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text(d, "lbl_title"), "Get Booster");
    EXPECT_EQ(text(d, "lbl_name"), "Glove");
    EXPECT_EQ(text(d, "lbl_desc"), "Swap any two neighbouring pieces, even if they make no match.");
    EXPECT_EQ(count(d), "1");
    EXPECT_EQ(cost(d), "80");
    EXPECT_EQ(PurchaseItemDialog::createWithType(BOOSTER_COUNT), nullptr);
    EXPECT_EQ(PurchaseItemDialog::createWithType(-1), nullptr);
}

// The quantity goes up while the coins pay for one more, so what the buy
// button shows can always be paid.
TEST_F(PurchaseItemDialogTest, TheQuantityStopsWhereTheCoinsStopAndBuyingTakesExactlyItsPrice) {
    struct Case {
        int coins;
        int type;
        int countBefore;  // -1: not enabled yet
        int most;         // the quantity after many presses on plus
        int coinsAfter;
        int countAfter;
    };
    const Case cases[] = {
        {200, BOOSTER_SPOON, 3, 3, 20, 6},      // 200 / 60 = 3
        {200, BOOSTER_SPOON, -1, 3, 20, 3},     // enabled with what was bought
        {60, BOOSTER_SPOON, 0, 1, 0, 1},        // exactly the price of one
        {1000, BOOSTER_PAINTER, 2, 9, 10, 11},  // 1000 / 110 = 9
        {59, BOOSTER_SPOON, 3, 1, 59, 3},       // not even one: nothing is bought
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("coins " + std::to_string(c.coins) + ", booster " + std::to_string(c.type));
        store()->setIntegerForKey(GameData::getBoosterCountKey(c.type), c.countBefore);
        GameData::resetInstance();
        setCoins(c.coins);
        PurchaseItemDialog* d = open(c.type);
        EXPECT_EQ(raise(d, 12), c.most);
        EXPECT_EQ(cost(d), std::to_string(c.most * gItemCosts[c.type]));
        press(node(d, "btn_buy"));
        wait(0.3f);
        EXPECT_EQ(d->getParent(), nullptr) << "buying closes the dialog";
        EXPECT_EQ(coins(), c.coinsAfter);
        EXPECT_EQ(data()->getBoosterCount(c.type), c.countAfter);
        EXPECT_EQ(store()->getIntegerForKey("coin"), c.coinsAfter);
    }
}

TEST_F(PurchaseItemDialogTest, MinusStopsAtOneAndTheButtonsAreSilent) {
    setCoins(500);
    PurchaseItemDialog* d = open(BOOSTER_SHUFFLE);
    raise(d, 3);
    EXPECT_EQ(count(d), "4");
    EXPECT_EQ(cost(d), "200");
    for (int i = 0; i < 5; ++i)
        press(node(d, "btn_minus"));
    EXPECT_EQ(count(d), "1");
    EXPECT_EQ(cost(d), "50");
    EXPECT_TRUE(recorder()->playedEffects().empty());
    EXPECT_FLOAT_EQ(node(d, "btn_plus")->getScaleX(), 1.0f) << "no press effect";
}

TEST_F(PurchaseItemDialogTest, CoinsSpentElsewhereMeanwhileBuyNothing) {
    setCoins(200);
    PurchaseItemDialog* d = open(BOOSTER_SPOON);
    raise(d, 2);
    setCoins(100);
    press(node(d, "btn_buy"));
    wait(0.3f);
    EXPECT_EQ(d->getParent(), nullptr);
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(data()->getBoosterCount(BOOSTER_SPOON), 3);
}

TEST_F(PurchaseItemDialogTest, TheBackKeyAndTheCloseButtonCloseWithoutBuying) {
    for (bool back : {true, false}) {
        SCOPED_TRACE(back ? "back key" : "btn_close");
        PurchaseItemDialog* d = open(BOOSTER_SPOON);
        if (back) {
            key(engine::KeyCode::KEY_BACK);
        } else {
            press(node(d, "btn_close"));
        }
        wait(0.3f);
        EXPECT_EQ(d->getParent(), nullptr);
        EXPECT_EQ(coins(), 200);
        EXPECT_EQ(data()->getBoosterCount(BOOSTER_SPOON), 3);
    }
}

// A purchase is one change of the file: whatever write of it the disk
// refuses, the file holds the coins and the boosters from before, or both
// from after, never the coins paid without the boosters or the other way.
TEST_F(PurchaseItemDialogTest, ADiskThatRefusesWritesNeverKeepsHalfAPurchase) {
    testsupport::TempFolder temp;
    testsupport::FaultyDisk disk;
    const std::string file = temp.file("store.db");
    for (int goodWrites = 0; goodWrites <= 12; ++goodWrites) {
        SCOPED_TRACE("writes that get through: " + std::to_string(goodWrites));
        GameData::resetInstance();
        engine::KeyValueStore::open(file);
        setCoins(200);
        store()->setIntegerForKey(GameData::getBoosterCountKey(BOOSTER_SPOON), 3);
        ASSERT_TRUE(store()->flush());
        GameData::resetInstance();

        PurchaseItemDialog* d = open(BOOSTER_SPOON);
        raise(d, 2);
        disk.fill(goodWrites);
        press(node(d, "btn_buy"));
        wait(0.3f);
        EXPECT_EQ(coins(), 20) << "the game plays on with what was bought";
        EXPECT_EQ(data()->getBoosterCount(BOOSTER_SPOON), 6);

        // The game is killed: what is pending is lost, the file is read again.
        engine::KeyValueStore::resetInstance();
        disk.makeRoom();
        GameData::resetInstance();
        engine::KeyValueStore::open(file);
        const int coinsNow = coins(), spoons = data()->getBoosterCount(BOOSTER_SPOON);
        EXPECT_TRUE((coinsNow == 200 && spoons == 3) || (coinsNow == 20 && spoons == 6))
            << coinsNow << " coins with " << spoons << " spoons";
        engine::KeyValueStore::resetInstance();
    }
    engine::KeyValueStore::openInMemory();
}

}  // namespace
