/*
 * Checks the dialog shown before a level: stars, targets, the three booster slots and the play
 * button. The slots tie the parts together, since the stored booster counts decide whether a slot
 * is locked, offers the shop or can be chosen, and a choice is written to the level's startItems,
 * where it must still stand when the play listener runs. Counts and stars are therefore stored
 * before the dialog is created.
 */
#include "dialogs/LevelStartDialog.h"

#include <string>

#include <gtest/gtest.h>

#include "LevelDialogsFixture.h"
#include "dialogs/CoinShopDialog.h"
#include "engine/Sprite.h"
#include "level/Vocabulary.h"

namespace {

using dialogstest::LevelDialogTest;

class LevelStartDialogTest : public LevelDialogTest {
protected:
    // The booster button of slot j (0..2).
    static engine::Node* booster(const LevelStartDialog* d, int slot) {
        // Slots count from 0 and the scene's nodes from 1, so slot 2 is "item3". The button is
        // looked up below its own item, as all three items use the same child names.
        return node(d, "item" + std::to_string(slot + 1))->getChildByName("booster");
    }
    // Gives the text on a slot's count badge: a number, or "+" when none are left.
    static std::string countText(const LevelStartDialog* d, int slot) {
        engine::Node* item = node(d, "item" + std::to_string(slot + 1));
        return SceneDialog::getLabelText(item->getChildByName("count")->getChildByName("label"));
    }
};

TEST_F(LevelStartDialogTest, ShowsTheBestStarsSoFarAndTheTargetsInACentredRow) {
    GameData::getInstance()->setLevelStar(12, 2);
    Level* lv = makeLevel(12, {{1, 10}, {2, 5}});
    LevelStartDialog* d = keep(LevelStartDialog::create(lv));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(shown(d, "star1"));
    EXPECT_TRUE(shown(d, "star2"));
    EXPECT_FALSE(shown(d, "star3"));

    // The targets stand beside "target_pos" (360, 760), 100 apart.
    engine::Node* row = node(d, "target_pos")->getParent();
    std::vector<engine::Vec2> at;
    for (engine::Node* child : row->getChildren()) {
        // Targets are told from the row's other children by being sprites, so another sprite added
        // beside "target_pos" in the scene file would be counted as a target.
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
            at.push_back(sprite->getPosition());
            EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.41f);
        }
    }
    // An ASSERT, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(at.size(), 2u);
    // Two targets, 100 apart and centred on 360: the first at 360 - 50 = 310, the second at 360 +
    // 50 = 410.
    EXPECT_EQ(at[0], engine::Vec2(310, 760));
    EXPECT_EQ(at[1], engine::Vec2(410, 760));
}

TEST_F(LevelStartDialogTest, BoostersShowTheirLocksAndCountsAndBuildingClearsTheChoice) {
    // Slot 0 not enabled yet, slot 1 with none left, slot 2 with four.
    store()->setIntegerForKey(GameData::getBoosterCountKey(BOOSTER_PLUS_MOVES).c_str(), -1);
    store()->setIntegerForKey(GameData::getBoosterCountKey(BOOSTER_START_FIVE).c_str(), 0);
    store()->setIntegerForKey(GameData::getBoosterCountKey(BOOSTER_START_CROSS).c_str(), 4);
    Level* lv = makeLevel(3);
    // All three start out chosen, so that finding them false afterwards proves that creating the
    // dialog cleared them.
    lv->startItems[0] = lv->startItems[1] = lv->startItems[2] = true;
    LevelStartDialog* d = keep(LevelStartDialog::create(lv));
    ASSERT_NE(d, nullptr);

    // A count of -1 hides the item and shows the lock, while 0 leaves the item open with a "+" in
    // place of the number.
    EXPECT_TRUE(shown(d, "locked1"));
    EXPECT_FALSE(shown(d, "item1"));
    EXPECT_FALSE(shown(d, "locked2"));
    EXPECT_TRUE(shown(d, "item2"));
    EXPECT_EQ(countText(d, 1), "+");
    EXPECT_EQ(countText(d, 2), "4");
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_FALSE(lv->startItems[slot]) << "slot " << slot;
}

TEST_F(LevelStartDialogTest, PressingAnOwnedBoosterChoosesItAndPressingAgainUndoesIt) {
    Level* lv = makeLevel(3);
    LevelStartDialog* d = showOnScene(LevelStartDialog::create(lv));
    engine::Node* item = node(d, "item3");

    press(booster(d, 2));
    wait(0.15f);
    EXPECT_TRUE(lv->startItems[2]);
    // The mark and the count badge take turns: a chosen slot shows the mark, an unchosen one the
    // count.
    EXPECT_TRUE(item->getChildByName("selected")->isVisible());
    EXPECT_FALSE(item->getChildByName("count")->isVisible());
    EXPECT_EQ(GameData::getInstance()->getBoosterCount(BOOSTER_START_CROSS), 3)
        << "choosing spends nothing; the board does when the level starts";
    EXPECT_EQ(recorder()->playedEffects().size(), 1u) << "one click";

    press(booster(d, 2));
    wait(0.15f);
    EXPECT_FALSE(lv->startItems[2]);
    EXPECT_FALSE(item->getChildByName("selected")->isVisible());
    EXPECT_TRUE(item->getChildByName("count")->isVisible());
    EXPECT_EQ(d->getParent(), scene) << "the dialog stays open";
}

TEST_F(LevelStartDialogTest, ABoosterWithNoneLeftOpensTheShopAndABuyThereShowsAtOnce) {
    store()->setIntegerForKey(GameData::getBoosterCountKey(BOOSTER_PLUS_MOVES).c_str(), -1);
    store()->setIntegerForKey(GameData::getBoosterCountKey(BOOSTER_START_FIVE).c_str(), 0);
    Level* lv = makeLevel(3);
    LevelStartDialog* d = showOnScene(LevelStartDialog::create(lv));
    // The shop is opened as a direct child of this dialog and not of the scene, so it is looked
    // for among the dialog's children.
    auto shopOn = [d]() -> CoinShopDialog* {
        for (engine::Node* child : d->getChildren())
            if (auto* shop = dynamic_cast<CoinShopDialog*>(child)) return shop;
        return nullptr;
    };

    press(booster(d, 0));
    wait(0.15f);
    EXPECT_EQ(shopOn(), nullptr) << "a locked booster cannot be touched";
    EXPECT_FALSE(lv->startItems[0]);

    press(booster(d, 1));
    wait(0.15f);
    EXPECT_FALSE(lv->startItems[1]);
    // Kept, so that the pointer stays valid after the shop has closed and left its parent.
    CoinShopDialog* shop = keep(shopOn());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getLocalZOrder(), 0);
    EXPECT_EQ(shop->getTab(), CoinShopDialog::TAB_ITEMS);

    // Adds to the count directly, as a purchase would, without going through the shop's own
    // buttons.
    GameData::getInstance()->plusBoosterCount(BOOSTER_START_FIVE, 2);
    shop->close();
    wait(0.2f);
    // The badge goes from "+" to "2" on the dialog already open; it is not built again.
    EXPECT_EQ(countText(d, 1), "2");
    press(booster(d, 1));
    wait(0.15f);
    EXPECT_TRUE(lv->startItems[1]) << "bought, so it can be chosen now";
}

TEST_F(LevelStartDialogTest, PlayClosesTheDialogAndKeepsTheChosenBoosters) {
    Level* lv = makeLevel(3);
    LevelStartDialog* d = showOnScene(LevelStartDialog::create(lv));
    bool chosenAtPlay = false;
    int plays = 0;
    d->setOnPlayListener([&] {
        ++plays;
        // Read inside the listener, because that is the moment at which the level's start would
        // look at the choice.
        chosenAtPlay = lv->startItems[0];
    });
    press(booster(d, 0));
    wait(0.15f);
    doubleTap(node(d, "btn_play"));
    EXPECT_EQ(plays, 1);
    EXPECT_TRUE(chosenAtPlay);
    wait(0.2f);
    EXPECT_EQ(d->getParent(), nullptr);
}

}  // namespace
