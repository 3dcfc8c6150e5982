/*
 * Checks which gift the daily reward dialog hands out, and that it is already paid while the
 * dialog is on screen. The cases predict the gift from a seed: drawsFor replays the engine's
 * generator on an instance of its own, seedWhere looks for a seed whose draws lead to the branch
 * wanted, and build puts that seed into the shared generator just before the dialog is created.
 * The predictions hold only while the dialog makes its draws in the same order and over the same
 * ranges as drawsFor.
 */
#include "dialogs/DailyRewardDialog.h"

#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "LevelDialogsFixture.h"
#include "engine/Random.h"
#include "engine/SceneLoader.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"
#include "engine/Widgets.h"
#include "level/Vocabulary.h"
#include "meta/GameData.h"

namespace {

using dialogstest::LevelDialogTest;

// What the engine's random numbers give after seed(s): the first r, and the
// booster codes that the draws after it would give (e mod 10).
struct Draws {
    int r;
    std::array<int, 3> codes;
};
Draws drawsFor(std::uint64_t seed) {
    // A local generator, so that looking for a seed leaves the shared one untouched.
    engine::Random random;
    random.seed(seed);
    // r has to be drawn before the codes: both come from one sequence, so another order would give
    // other values for the same seed.
    Draws d{random.randomInt(1, 1000), {}};
    // A draw of 4237 gives code 7. The range 1 to 9999 holds 999 multiples of ten and 1000 numbers
    // for each other last digit, so the codes are as good as equally likely.
    for (int& code : d.codes)
        code = random.randomInt(1, 9999) % 10;
    return d;
}

// The first seed from 1 whose draws pass the test.
template <typename Test>
std::uint64_t seedWhere(Test test) {
    // The upper bound turns a condition that no seed meets into a failed test instead of an
    // endless loop.
    for (std::uint64_t seed = 1; seed < 100000; ++seed)
        if (test(drawsFor(seed))) return seed;
    // ASSERT macros return void and cannot be used in a function with a result, so the failure is
    // recorded here and the caller goes on with 0, a seed the search itself never yields.
    ADD_FAILURE() << "no such seed";
    return 0;
}

class DailyRewardDialogTest : public LevelDialogTest {
protected:
    // The base set-up has to run first, because it sets the search folders through which the
    // relative plist path is found.
    void SetUp() override {
        LevelDialogTest::SetUp();
        // The shipped pictures the gift is shown by.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            "images/img_ui.plist"));
    }
    // The generator and the frame cache are shared by the whole process; dropping both keeps a
    // seed or loaded frames from reaching the next case.
    void TearDown() override {
        engine::Random::resetInstance();
        engine::SpriteFrameCache::resetInstance();
        LevelDialogTest::TearDown();
    }

    // Nothing may draw from the shared generator between the seeding and create, or the dialog
    // would get other numbers than drawsFor foretold. The dialog comes back after its slide-in,
    // about 0.2 s later.
    DailyRewardDialog* build(std::uint64_t seed) {
        engine::Random::getInstance()->seed(seed);
        return showOnScene(DailyRewardDialog::create());
    }
    // A missing node, or one that is no image view, gives an empty name, so the comparison in the
    // case fails instead of the test crashing.
    static std::string picture(const DailyRewardDialog* d) {
        auto* view = dynamic_cast<engine::ImageView*>(node(d, "item_image"));
        return view != nullptr ? view->getPicture().name : std::string();
    }
};

TEST_F(DailyRewardDialogTest, BelowFourHundredABoosterIsGivenElseFiftyCoins) {
    const std::uint64_t boosterSeed =
        seedWhere([](const Draws& d) { return d.r < 400 && d.codes[0] != BOOSTER_SPARE_3; });
    // r of 399 and r of 400 pin the border from both sides: the first still gives a booster, the
    // second already gives coins.
    const std::uint64_t edgeSeed = seedWhere([](const Draws& d) { return d.r == 399; });
    const std::uint64_t coinSeed = seedWhere([](const Draws& d) { return d.r >= 400; });
    const std::uint64_t coinEdgeSeed = seedWhere([](const Draws& d) { return d.r == 400; });
    for (std::uint64_t seed : {boosterSeed, edgeSeed, coinSeed, coinEdgeSeed}) {
        const Draws draws = drawsFor(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", r " + std::to_string(draws.r));
        GameData::resetInstance();
        GameData* data = GameData::getInstance();
        // Only GameData is made anew for each seed, while the store stays open for the whole case,
        // so the checks compare with the amounts found here and not with fixed totals.
        const int coins = data->getCoin();
        std::array<int, BOOSTER_COUNT> counts{};
        for (int b = 0; b < BOOSTER_COUNT; ++b)
            counts[b] = data->getBoosterCount(b);

        DailyRewardDialog* d = build(seed);
        ASSERT_NE(d, nullptr);
        if (draws.r < 400) {
            // A seed whose first code is the spare one would be drawn again.
            const int code = draws.codes[0] == BOOSTER_SPARE_3 ? draws.codes[1] : draws.codes[0];
            EXPECT_EQ(d->getReward(), code);
            EXPECT_EQ(data->getBoosterCount(code), counts[code] + 1);
            EXPECT_EQ(data->getCoin(), coins);
            // Codes count from 0 and the pictures from 1, so code 4 is shown by booster_5.png.
            EXPECT_EQ(picture(d), "images/game/booster_" + std::to_string(code + 1) + ".png");
            EXPECT_FALSE(shown(d, "lbl_coin"));
        } else {
            EXPECT_EQ(d->getReward(), DailyRewardDialog::COINS);
            EXPECT_EQ(data->getCoin(), coins + 50);
            // Read past GameData, straight from the store, to show that the coins were written and
            // not just held in memory.
            EXPECT_EQ(store()->getIntegerForKey("coin", 0), coins + 50) << "stored at once";
            EXPECT_EQ(picture(d), "images/ui/shop_coin_pack3.png");
            EXPECT_TRUE(shown(d, "lbl_coin"));
            for (int b = 0; b < BOOSTER_COUNT; ++b)
                EXPECT_EQ(data->getBoosterCount(b), counts[b]) << "booster " << b;
        }
        // The dialog has to be gone before the next seed's one is shown on the same scene.
        d->close();
        wait(0.3f);
    }
}

TEST_F(DailyRewardDialogTest, ABoosterDrawnOnTheSpareCodeIsDrawnAgain) {
    // One spare draw, and two in a row.
    const std::uint64_t once = seedWhere([](const Draws& d) {
        return d.r < 400 && d.codes[0] == BOOSTER_SPARE_3 && d.codes[1] != BOOSTER_SPARE_3;
    });
    const std::uint64_t twice = seedWhere([](const Draws& d) {
        // The third code must be usable, because drawsFor records just three and a further redraw
        // could not be foretold.
        return d.r < 400 && d.codes[0] == BOOSTER_SPARE_3 && d.codes[1] == BOOSTER_SPARE_3 &&
               d.codes[2] != BOOSTER_SPARE_3;
    });
    struct Case {
        std::uint64_t seed;
        int code;
    };
    // The gift expected is the first code after the spare ones: the second draw for one seed, the
    // third for the other.
    for (const Case& c :
         {Case{once, drawsFor(once).codes[1]}, Case{twice, drawsFor(twice).codes[2]}}) {
        GameData::resetInstance();
        const int before = GameData::getInstance()->getBoosterCount(BOOSTER_SPARE_3);
        DailyRewardDialog* d = build(c.seed);
        EXPECT_EQ(d->getReward(), c.code) << "seed " << c.seed;
        EXPECT_EQ(GameData::getInstance()->getBoosterCount(BOOSTER_SPARE_3), before);
        d->close();
        wait(0.3f);
    }
    // Over many draws the spare code never comes, every other one does, and
    // boosters come about two times in five.
    engine::Random random;
    // A fixed seed makes the counts below the same on every run, so the limits cannot fail by
    // chance.
    random.seed(7);
    std::array<int, BOOSTER_COUNT> boosters{};
    int coins = 0;
    for (int i = 0; i < 5000; ++i) {
        // drawReward takes the generator as an argument, so 5000 gifts can be drawn without
        // building a dialog or paying anything out.
        const int reward = DailyRewardDialog::drawReward(random);
        if (reward == DailyRewardDialog::COINS)
            ++coins;
        else
            ++boosters.at(reward);
    }
    EXPECT_EQ(boosters[BOOSTER_SPARE_3], 0);
    for (int b = 0; b < BOOSTER_COUNT; ++b) {
        if (b != BOOSTER_SPARE_3) {
            // Nine codes share about 1995 boosters, some 222 each, so 100 leaves ample room for
            // chance.
            EXPECT_GT(boosters[b], 100) << "booster " << b;
        }
    }
    // r from 1 to 399 out of 1000 is a share of 0.399, or 1995 of 5000 draws; 1845 to 2145 pass.
    EXPECT_NEAR(5000 - coins, 5000 * 0.399, 150);
}

TEST_F(DailyRewardDialogTest, IsDeafToTheBackKeyAndBothButtonsCloseItWithTheGiftKept) {
    for (const char* button : {"btn_close", "btn_buy"}) {
        SCOPED_TRACE(button);
        GameData::resetInstance();
        // A coin seed makes the gift a known 50, so a second payment would show as 100.
        const std::uint64_t seed = seedWhere([](const Draws& d) { return d.r >= 400; });
        const int coins = GameData::getInstance()->getCoin();
        DailyRewardDialog* d = build(seed);
        EXPECT_TRUE(key(engine::KeyCode::KEY_BACK)) << "the key stops at the dialog";
        wait(0.3f);
        EXPECT_EQ(d->getParent(), scene) << "still open";
        doubleTap(node(d, button));
        wait(0.3f);
        // The closed dialog can still be asked for its parent because showOnScene keeps a
        // reference to it.
        EXPECT_EQ(d->getParent(), nullptr);
        EXPECT_EQ(GameData::getInstance()->getCoin(), coins + 50) << "paid once";
    }
}

TEST_F(DailyRewardDialogTest, ItsAnimationLoopsFromTheFirstFrame) {
    DailyRewardDialog* d = keep(DailyRewardDialog::create());
    ASSERT_NE(d, nullptr);
    engine::Node* light = node(d, "light");
    // Read before the dialog is shown and before a frame has run, so creating it must already have
    // put the animation on frame 0.
    EXPECT_FLOAT_EQ(light->getRotation(), 0.0f) << "frame 0 at once";
    d->show(scene, 4);
    // 12 frames of the fixture's 60-frame loop (0 to 45 degrees), then two
    // whole loops more: the same place again.
    wait(0.2f);
    // Sixty frames have 59 steps between them, so 12 frames in the light stands at 12 * 45 / 59,
    // about 9.15 degrees.
    EXPECT_NEAR(light->getRotation(), 12 * 45.0f / 59.0f, 0.01f);
    wait(2.0f);
    // One step is about 0.76 degrees, so this wider margin lets the loop be a frame off after its
    // restarts.
    EXPECT_NEAR(light->getRotation(), 12 * 45.0f / 59.0f, 1.0f) << "it started again";
    EXPECT_EQ(d->getParent(), scene);
}

// The payment must not hang on the scene's nodes: with no scene file to read, the dialog is still
// created, pays its 50 coins and can be closed.
TEST_F(DailyRewardDialogTest, WithoutItsSceneFileTheGiftIsStillPaidAndTheDialogCloses) {
    engine::SceneLoader::reset();  // nothing cached from an earlier case
    useFolders({std::string(SUGARLOOM_TEST_DATA_DIR) + "/meta/"});  // no scene files there
    const std::uint64_t seed = seedWhere([](const Draws& d) { return d.r >= 400; });
    const int coins = GameData::getInstance()->getCoin();
    DailyRewardDialog* d = build(seed);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GameData::getInstance()->getCoin(), coins + 50);
    d->close();
    wait(0.3f);
    EXPECT_EQ(d->getParent(), nullptr);
}

}  // namespace
