// Every shipped level, built headless with the shipped art, has every piece
// and layer blasted away: each breaks as its rules say (cakes layer by layer,
// big pieces after four waves, double paper after two hits), the flights to
// the targets land, and only the ingredients are left.

#include <gtest/gtest.h>

#include <string>

#include "CandyFixture.h"
#include "board/Cell.h"
#include "engine/FileService.h"
#include "engine/SceneLoader.h"
#include "engine/SpriteFrameCache.h"
#include "level/LevelManager.h"

namespace {

using namespace candytest;

class ShippedLevels : public BoardTest, public ::testing::WithParamInterface<int> {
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

TEST_P(ShippedLevels, EveryPieceAndLayerBreaksAndOnlyIngredientsRemain) {
    LevelManager levels;
    ASSERT_TRUE(levels.loadFromFile(SUGARLOOM_ASSETS_DIR "/levels.txt")) << levels.getError();
    if (GetParam() >= levels.getLevelCount()) GTEST_SKIP() << "fewer levels shipped";
    level = levels.getLevel(GetParam());
    ASSERT_NE(level, nullptr);
    board = Board::create(level.get(), nullptr);
    scene->addChild(board);
    for (int i = 0; i < 4; ++i)
        level->targetIconPositions[i] = FloatVec2(100.0f + 150.0f * static_cast<float>(i), 1200.0f);

    int standing = 0;
    for (int r = 0; r < board->getRows(); ++r)
        for (int c = 0; c < board->getCols(); ++c)
            standing += board->getCandy(r, c) != nullptr;
    ASSERT_GT(standing, 0) << "the level starts with pieces";

    // Five waves: a five-layer cake needs them all; every hit a new id.
    int id = 1000;
    for (int wave = 0; wave < 5; ++wave) {
        for (int r = 0; r < board->getRows(); ++r)
            for (int c = 0; c < board->getCols(); ++c) {
                Cell& cell = board->getCell(r, c);
                if (cell.isVoid) continue;
                if (CandySprite* piece = board->getCandy(r, c); piece && !piece->isDying())
                    piece->explode(REASON_EFFECT, ++id, 50);
                else
                    cell.onCandyExplosion(REASON_EFFECT);
            }
        advance(0.1f);
    }
    advance(2.0f);
    EXPECT_EQ(board->pendingAnimations, 0) << "every death animation has ended";
    for (int r = 0; r < board->getRows(); ++r)
        for (int c = 0; c < board->getCols(); ++c) {
            const Cell& cell = board->getCell(r, c);
            EXPECT_EQ(cell.overlays.count(), 0) << "layer left at " << r << "," << c;
            if (CandySprite* piece = board->getCandy(r, c)) {
                EXPECT_TRUE(piece->getType() == CANDY_DROP_1 || piece->getType() == CANDY_DROP_2)
                    << "type " << static_cast<int>(piece->getType()) << " left at " << r << ","
                    << c;
            }
        }
    EXPECT_GT(level->getScore(), 0);
    EXPECT_EQ(board->getLayer(Board::LAYER_SCORES)->getChildrenCount(), 0u)
        << "every label has faded";
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevels, ::testing::Range(0, 20),
                         [](const auto& info) { return "Level" + std::to_string(info.param + 1); });

}  // namespace
