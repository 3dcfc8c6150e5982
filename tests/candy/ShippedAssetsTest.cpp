// The shipped art against the names the pieces look for: every effect the
// pools preload, the bomb's countdown label and the big cake's life display.

#include <gtest/gtest.h>

#include "CandyFixture.h"
#include "candy/BigCandySprites.h"
#include "candy/CandyArt.h"
#include "candy/TimebombCandySprite.h"
#include "engine/FileService.h"
#include "engine/SceneLoader.h"
#include "engine/SpriteFrameCache.h"

namespace {

using namespace candytest;

// Loads the shipped art through the same code as the game and checks that the scenes hold the
// nodes the pieces look up by name. Unlike the fixture scenes, the search path here is the assets
// directory alone, and SetUp preloads the effect pools before each test. The tests then look at
// pool counts, labels, bars and pictures on freshly built boards.
class ShippedAssetsTest : public BoardTest {
protected:
    void SetUp() override {
        engine::FileService::getInstance()->setSearchPaths({SUGARLOOM_ASSETS_DIR});
        BoardTest::SetUp();
        SpawnManager::getInstance()->preloadResources();
    }
    void TearDown() override {
        BoardTest::TearDown();
        engine::SceneLoader::reset();
        engine::SpriteFrameCache::resetInstance();
        engine::FileService::resetInstance();
    }
};

TEST_F(ShippedAssetsTest, EveryPreloadedEffectPoolIsFull) {
    auto* spawner = SpawnManager::getInstance();
    struct Fill {
        int first, last, count;
    };
    // Ranges include both ends: {2, 5, 20} says that each of the ids 2 to 5 has 20 effects
    // waiting. A failure names the scene file of the id.
    for (Fill f : {Fill{1, 1, 64}, Fill{2, 5, 20}, Fill{6, 10, 1}, Fill{11, 11, 20},
                   Fill{12, 12, 10}, Fill{16, 39, 16}, Fill{40, 41, 1}, Fill{42, 42, 8}})
        for (int id = f.first; id <= f.last; ++id)
            EXPECT_EQ(spawner->effectPool(id).count(), f.count) << EFFECT_FILES[id];
    for (int id : {0, 13, 14, 15, 43, 49})
        EXPECT_EQ(spawner->effectPool(id).count(), 0) << id;
}

TEST_F(ShippedAssetsTest, TheBombSceneHoldsItsCountdownLabel) {
    makeBoard({{timebomb(2, 9), chocoBomb(4, 3)}, {EMPTY, EMPTY}});
    for (auto [r, c, text] : {std::tuple{0, 0, "09"}, {0, 1, "03"}}) {
        auto* bomb = dynamic_cast<TimebombCandySprite*>(at(r, c));
        ASSERT_NE(bomb, nullptr);
        ASSERT_NE(bomb->getTimerLabel(), nullptr) << "txt_timer in the bomb scene";
        EXPECT_EQ(candyart::getLabelText(bomb->getTimerLabel()), text);
    }
}

TEST_F(ShippedAssetsTest, TheBigCakeSceneHoldsItsLifeLabelAndBar) {
    makeBoard({{BIGCAKE, BIGCAKE_SLAVE}, {BIGCAKE_SLAVE, BIGCAKE_SLAVE}});
    auto* cake = dynamic_cast<BigCakeMasterCandySprite*>(at(0, 0));
    ASSERT_NE(cake, nullptr);
    ASSERT_NE(cake->getLifeLabel(), nullptr) << "Node_1/img_lifebar/lbl_life";
    ASSERT_NE(cake->getLifeBar(), nullptr) << "Node_1/img_lifebar/lifebar";
    EXPECT_EQ(candyart::getLabelText(cake->getLifeLabel()), "4");
    // This hit goes straight to the master, not through a slave, and costs one life of four as
    // well, leaving 75 percent.
    cake->explode(REASON_EFFECT, 1, 50);
    EXPECT_EQ(candyart::getLabelText(cake->getLifeLabel()), "3");
    EXPECT_FLOAT_EQ(candyart::getBarPercent(cake->getLifeBar()), 75.0f);
}

TEST_F(ShippedAssetsTest, PiecesFindTheirPictures) {
    makeBoard({{plain(1), vertical(2), cross(3)},
               {FIVE, cake(3), IRONSTAR},
               {DROP, ICECREAM + PAPER_2, MILKBOTTLE}});
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            CandySprite* p = at(r, c);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(p->hasPicture())
                << "type " << static_cast<int>(p->getType()) << " at " << r << "," << c;
        }
    // The ice cream at (2,1) was laid out with paper over it. The paper is a piece in the cell's
    // overlay list, which at() does not return, so its picture is checked apart.
    EXPECT_TRUE(board->getCell(2, 1).overlays[0]->hasPicture());
}

TEST_F(ShippedAssetsTest, TheBigLoafShowsOnePictureOverItsFourCells) {
    makeBoard({{BIGBREAD, BIGBREAD_SLAVE, BIGBREAD_SLAVE, BIGBREAD_SLAVE}});
    CandySprite* loaf = at(0, 0);
    ASSERT_NE(loaf, nullptr);
    ASSERT_TRUE(loaf->hasPicture());
    // A picture for one cell is about as wide as it is high, and one across four cells about four
    // times as wide. The limit of 3.5 tells them apart and leaves room for uneven borders.
    EXPECT_GT(loaf->getContentSize().width, 3.5f * loaf->getContentSize().height)
        << "one picture across the block, not one per cell";
}

}  // namespace
