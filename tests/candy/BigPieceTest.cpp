// The big cake and the big loaf: one hit per explosion id whichever cell it
// reaches, four lives, and the break that takes every cell along.

#include <gtest/gtest.h>

#include "CandyFixture.h"
#include "board/Cell.h"
#include "candy/BigCandySprites.h"
#include "candy/CandyArt.h"

namespace {

using namespace candytest;

// The cake fills a two by two block: the master sits at row 0, column 0 and the three slaves take
// the other cells. The empty third row and column keep other pieces away from it.
const Codes kCake = {
    {BIGCAKE, BIGCAKE_SLAVE, EMPTY}, {BIGCAKE_SLAVE, BIGCAKE_SLAVE, EMPTY}, {EMPTY, EMPTY, EMPTY}};
// Adding PAPER to the master's code puts one overlay on cell (0, 0). The loaf tests count it to
// see which break reaches the layer.
const Codes kLoaf = {{BIGBREAD + PAPER, BIGBREAD_SLAVE, BIGBREAD_SLAVE, BIGBREAD_SLAVE},
                     {EMPTY, EMPTY, EMPTY, EMPTY}};

TEST_F(BoardTest, BigCakeSlavesRegisterWithTheirMaster) {
    makeBoard(kCake);
    auto* master = dynamic_cast<BigCakeMasterCandySprite*>(at(0, 0));
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->getSlaveCount(), 3);
    EXPECT_EQ(master->getLife(), 4);
    for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {1, 1}}) {
        auto* slave = dynamic_cast<BigSlaveCandySprite*>(at(r, c));
        ASSERT_NE(slave, nullptr) << r << "," << c;
        EXPECT_EQ(slave->getMaster(), master);
    }
}

// Hits by explosion id on the cells of the cake; the life after each.
struct HitCase {
    const char* name;
    std::vector<std::pair<IntVec2, int>> hits;  // cell hit, explosion id
    int life;
};

// Each case gets a board of its own, so no life or last id carries over from the case before.
class BigCakeHits : public BoardTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(BigCakeHits, OneLifePerExplosionId) {
    const HitCase& c = GetParam();
    makeBoard(kCake);
    auto* master = dynamic_cast<BigCakeMasterCandySprite*>(at(0, 0));
    // No hit here may return true, because true means the cake broke. A new case therefore has to
    // stay below four counted hits.
    for (const auto& [cell, id] : c.hits)
        EXPECT_FALSE(at(cell.row, cell.col)->explode(REASON_NEIGHBOR, id, 50));
    EXPECT_EQ(master->getLife(), c.life);
    EXPECT_EQ(at(0, 0), master);
    // A life is worth a quarter of the bar: with 3 left the label reads "3" and the bar stands at
    // 75.
    if (master->getLifeLabel()) {
        EXPECT_EQ(candyart::getLabelText(master->getLifeLabel()), std::to_string(c.life));
        EXPECT_FLOAT_EQ(candyart::getBarPercent(master->getLifeBar()), c.life * 25.0f);
    }
}

// Only a repeat of the latest id is ignored. Ids 5, 5, 5 cost one life and leave 3, while 1, 2, 1
// cost three and leave 1, since the second 1 follows a 2.
INSTANTIATE_TEST_SUITE_P(
    Ids, BigCakeHits,
    ::testing::Values(
        HitCase{"OneWaveOverTwoCells", {{{0, 1}, 5}, {{1, 1}, 5}}, 3},
        HitCase{"TheSameWaveAgainOnTheMaster", {{{0, 0}, 5}, {{1, 0}, 5}, {{0, 1}, 5}}, 3},
        HitCase{"ThreeWaves", {{{0, 0}, 1}, {{1, 0}, 2}, {{1, 1}, 3}}, 1},
        HitCase{"AlternatingWavesEachCount", {{{0, 0}, 1}, {{0, 0}, 2}, {{0, 0}, 1}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, TheFourthWaveBreaksTheCakeAndScoresFourTimesOnTheMaster) {
    makeBoard(kCake);
    CandySprite* master = at(0, 0);
    for (int id = 1; id <= 3; ++id)
        master->explode(REASON_NEIGHBOR, id, 50);
    EXPECT_EQ(level->getScore(), 0);
    // The breaking hit lands on a slave, yet the master goes too. Nothing was scored for the first
    // three hits; the break credits 4 x 50 = 200 at once.
    EXPECT_TRUE(at(1, 1)->explode(REASON_NEIGHBOR, 4, 50));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(at(r, c), nullptr) << r << "," << c;
    EXPECT_EQ(level->getScore(), 200) << "a neighbour hit of 50 breaking the cake";
    EXPECT_TRUE(played("sounds/Clear_Rock.mp3"));
    // Id 5 is new, so it is the piece's broken state that refuses the hit, not the check for a
    // repeated wave.
    EXPECT_FALSE(master->explode(REASON_NEIGHBOR, 5, 50));
}

TEST_F(BoardTest, ABigCakeCountedByATargetFliesAPictureAndHoldsTheBoard) {
    makeBoard(kCake, {{TARGET_BIGCAKE, 1}});
    level->targetIconPositions[0] = FloatVec2(360.0f, 1200.0f);
    CandySprite* master = at(0, 0);
    // The fourth hit breaks the cake, but the target's count stays at 1 while the animation is
    // pending and drops to 0 when it ends.
    for (int id = 1; id <= 4; ++id)
        master->explode(REASON_EFFECT, id, 50);
    EXPECT_EQ(board->pendingAnimations, 1);
    EXPECT_FALSE(master->isVisible()) << "the picture flies in the cake's place";
    EXPECT_EQ(level->getTarget(0).count, 1);
    advance(1.1f);
    EXPECT_EQ(board->pendingAnimations, 0);
    EXPECT_EQ(level->getTarget(0).count, 0);
}

TEST_F(BoardTest, TheBigLoafTakesFourWavesAndItsMasterHitsItsLayer) {
    makeBoard(kLoaf);
    auto* master = dynamic_cast<BigBreadMasterCandySprite*>(at(0, 0));
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->getSlaveCount(), 3);
    // Lives run 4, 3, 3, 2, 1: the second hit repeats id 1 and costs nothing. Id 4 then breaks the
    // loaf for 4 x 60 = 240.
    EXPECT_FALSE(at(0, 3)->explode(REASON_EFFECT, 1, 60));
    EXPECT_FALSE(at(0, 2)->explode(REASON_EFFECT, 1, 60)) << "the same wave";
    EXPECT_FALSE(at(0, 1)->explode(REASON_EFFECT, 2, 60));
    EXPECT_FALSE(at(0, 0)->explode(REASON_EFFECT, 3, 60));
    EXPECT_EQ(master->getLife(), 1);
    EXPECT_EQ(board->getCell(0, 0).overlays.count(), 1);
    EXPECT_TRUE(at(0, 2)->explode(REASON_EFFECT, 4, 60));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(at(0, c), nullptr) << c;
    EXPECT_EQ(level->getScore(), 240);
    EXPECT_EQ(board->getCell(0, 0).overlays.count(), 0) << "the master's death hits its layer";
}

TEST_F(BoardTest, ANeighbourBreakingTheLoafLeavesTheLayer) {
    makeBoard(kLoaf);
    // The slave at (0, 1) takes all four hits, with the neighbour reason instead of the effect
    // reason. The loaf still breaks, but the overlay survives.
    for (int id = 1; id <= 4; ++id)
        at(0, 1)->explode(REASON_NEIGHBOR, id, 50);
    EXPECT_EQ(at(0, 0), nullptr);
    EXPECT_EQ(board->getCell(0, 0).overlays.count(), 1);
}

TEST_F(BoardTest, AReusedMasterStartsAfresh) {
    makeBoard(kCake);
    CandySprite* master = at(0, 0);
    for (int id = 1; id <= 4; ++id)
        master->explode(REASON_EFFECT, id, 50);
    auto* again = dynamic_cast<BigCakeMasterCandySprite*>(
        SpawnManager::getInstance()->spawnCandySprite(CandyKind(CANDY_BIGCAKE_MASTER, 0), board));
    // The same pointer proves the master came from the pool, so the values below were reset and
    // not merely built fresh. Its last id was 4; back at -1, it lets a new wave 4 count again.
    ASSERT_EQ(again, master);
    EXPECT_EQ(again->getLife(), 4);
    EXPECT_EQ(again->getSlaveCount(), 0);
    EXPECT_EQ(again->getLastExplosionId(), -1);
    EXPECT_TRUE(again->isVisible());
}

// There is no fixture and no board here, so the test itself has to reset the spawn manager and the
// release pool at the end.
TEST(BigSlave, WithoutAMasterItTakesNoHit) {
    CandySprite* slave =
        SpawnManager::getInstance()->spawnCandySprite(CandyKind(CANDY_BIGCAKE_SLAVE, 0), nullptr);
    EXPECT_FALSE(slave->explode(REASON_EFFECT, 1, 50));
    EXPECT_FALSE(slave->isDying());
    SpawnManager::resetInstance();
    engine::AutoreleasePool::resetInstance();
}

}  // namespace
