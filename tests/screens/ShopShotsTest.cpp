// The life shop and the daily gift as a player sees them, in English and in
// Chinese (see DialogShotFixture.h).
#include <cstdint>

#include <gtest/gtest.h>

#include "DialogShotFixture.h"
#include "dialogs/DailyRewardDialog.h"
#include "dialogs/LifeShopDialog.h"
#include "engine/KeyValueStore.h"
#include "engine/Random.h"
#include "level/Vocabulary.h"
#include "meta/GameData.h"

namespace {

using screentest::DialogShotTest;

// Compares the life shop and daily gift dialogs with reference pictures, once for each language of
// the suite. A case first fixes what the dialog depends on, the store through player() or the
// shared random generator through its seed. Only then does it create the dialog, check that its
// texts fit and shoot it.
class ShopShotsTest : public DialogShotTest {
protected:
    // A player with these lives and life boosters.
    static void player(int lives, int oneLife, int fiveLives) {
        engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
        store->setIntegerForKey("energy", lives);
        store->setStringForKey("lasttime", "1798000000");
        store->setIntegerForKey(GameData::getBoosterCountKey(BOOSTER_LIFE_1), oneLife);
        store->setIntegerForKey(GameData::getBoosterCountKey(BOOSTER_LIFE_5), fiveLives);
        // Has to come last: the next getInstance() then starts from a store that already holds
        // these values.
        GameData::resetInstance();
    }
};

TEST_P(ShopShotsTest, LifeShopWithTwoLivesAndOneBoosterToBuy) {
    player(2, 0, 3);
    LifeShopDialog* dialog = show(LifeShopDialog::create());
    ASSERT_NE(dialog, nullptr);
    // 17 * 60 + 5 = 1025 seconds, a fixed countdown for the picture.
    dialog->updateEnergyChargeTime(17 * 60 + 5);
    frames(1);
    expectTextsFit(dialog);
    shoot("life_shop");
}

TEST_P(ShopShotsTest, LifeShopRefilledAndReadyToPlay) {
    player(1, 0, 1);
    LifeShopDialog* dialog = show(LifeShopDialog::create());
    ASSERT_NE(dialog, nullptr);
    dialog->onClickUse(BOOSTER_LIFE_5);
    frames(1);
    // One life and a booster of five must end at 5, not 6.
    ASSERT_EQ(GameData::getInstance()->getEnergy(), 5);
    expectTextsFit(dialog);
    shoot("life_shop_full");
}

TEST_P(ShopShotsTest, DailyGiftOfCoinsAndOfABooster) {
    struct Case {
        bool coins;
        const char* name;
    };
    for (const Case& c : {Case{true, "daily_gift_coins"}, Case{false, "daily_gift_booster"}}) {
        SCOPED_TRACE(c.name);
        // The first seed that gives this kind of gift.
        std::uint64_t seed = 1;
        // Ends only because both kinds of gift can be drawn. Each seed is tried on a local
        // generator, which leaves the shared one alone.
        for (;; ++seed) {
            engine::Random random;
            random.seed(seed);
            if ((DailyRewardDialog::drawReward(random) == DailyRewardDialog::COINS) == c.coins)
                break;
        }
        // The dialog repeats the draw found above only if nothing else takes a number from the
        // shared generator first; the check on getReward() guards this.
        engine::Random::getInstance()->seed(seed);
        DailyRewardDialog* dialog = show(DailyRewardDialog::create());
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->getReward() == DailyRewardDialog::COINS, c.coins);
        expectTextsFit(dialog);
        shoot(c.name);
        // 30 frames are half a second for the closed dialog to go before the next case shows its
        // own.
        dialog->close();
        frames(30);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShopShotsTest, ::testing::ValuesIn(screentest::kShotLanguages),
                         [](const ::testing::TestParamInfo<screentest::ShotLanguage>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
