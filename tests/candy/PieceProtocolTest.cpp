// The explosion protocol of the small pieces: layers that come off one at a
// time, the milk bottle's spill, ingredients that never break, ice cream's
// burst count, neighbour hits, layers under a standing piece, and the flight
// to a target icon that holds the board until it lands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CandyFixture.h"
#include "board/CandyList.h"
#include "board/Cell.h"

namespace {

using namespace candytest;

TEST_F(BoardTest, AFiveLayerCakeTakesFiveHitsAndReportsEachNewKind) {
    makeBoard({{cake(5), EMPTY}, {EMPTY, EMPTY}}, {{TARGET_CAKE, 10}});
    CandySprite* piece = at(0, 0);
    const int countBefore = level->getTarget(0).count;
    // The expected type is computed by subtraction, which relies on the cake kinds being
    // consecutive values: hit 1 gives CANDY_CAKE_4 and hit 4 gives CANDY_CAKE_1. The same object
    // stays in the slot throughout, and explode answers false as long as a layer is left.
    for (int hit = 1; hit <= 4; ++hit) {
        EXPECT_FALSE(piece->explode(REASON_NEIGHBOR, hit, 50)) << "hit " << hit;
        EXPECT_EQ(piece->getType(), CANDY_CAKE_5 - hit) << "hit " << hit;
        EXPECT_EQ(at(0, 0), piece);
    }
    // With a target of 10 this expects 6. The fifth hit is not part of this check, because it
    // kills the piece instead of changing its kind.
    EXPECT_EQ(level->getTarget(0).count, countBefore - 4) << "every lost layer counts";
    EXPECT_TRUE(piece->explode(REASON_NEIGHBOR, 5, 50));
    EXPECT_EQ(at(0, 0), nullptr);
    EXPECT_FALSE(piece->explode(REASON_NEIGHBOR, 6, 50)) << "a dying piece takes no more hits";
}

TEST_F(BoardTest, DoublePaperComesOffInTwoHitsWithASoundEach) {
    makeBoard({{plain(1) + PAPER_2, EMPTY}, {EMPTY, EMPTY}});
    Cell& cell = board->getCell(0, 0);
    ASSERT_EQ(cell.overlays.count(), 1);
    CandySprite* paper = cell.overlays[0];
    EXPECT_EQ(paper->getType(), CANDY_PAPER_2);
    // The cell is hit directly, not through its candy, so only the layer reacts and the standing
    // piece can be checked at the end. The paper object itself changes kind on the first hit,
    // which is why the pointer taken above stays valid for the second.
    cell.onCandyExplosion(REASON_EFFECT);
    EXPECT_EQ(paper->getType(), CANDY_PAPER_1);
    ASSERT_EQ(cell.overlays.count(), 1) << "the thinner paper stays on the cell";
    // The count is exact: one sound after the first hit, two after the second. A silent hit or a
    // doubled sound would both fail.
    EXPECT_EQ(audio->playedEffects().size(), 1u);
    cell.onCandyExplosion(REASON_EFFECT);
    EXPECT_EQ(cell.overlays.count(), 0);
    EXPECT_TRUE(paper->isDying());
    EXPECT_EQ(audio->playedEffects().size(), 2u);
    EXPECT_TRUE(played("sounds/Jelly.mp3"));
    EXPECT_NE(at(0, 0), nullptr) << "a layer's death leaves the standing piece alone";
}

// When the layer under a piece is hit.
struct LayerCase {
    // Used as the suffix of the generated test's name, so it must be unique within the suite and
    // hold only letters, digits and underscores.
    const char* name;
    ExplosionReason reason;
    bool layerHit;
};

class LayerHits : public BoardTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerHits, TheStandingPieceTakesItsLayerAlong) {
    const LayerCase& c = GetParam();
    makeBoard({{plain(1) + PAPER, EMPTY}, {EMPTY, EMPTY}});
    // The piece dies for all four reasons, the neighbour hit included. Only the fate of the paper
    // below differs.
    EXPECT_TRUE(at(0, 0)->explode(c.reason, 1, 50));
    EXPECT_EQ(board->getCell(0, 0).overlays.count(), c.layerHit ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Reasons, LayerHits,
                         ::testing::Values(LayerCase{"Match", REASON_MATCH, true},
                                           LayerCase{"Effect", REASON_EFFECT, true},
                                           LayerCase{"Booster", REASON_BOOSTER, true},
                                           LayerCase{"Neighbour", REASON_NEIGHBOR, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, ACakeLosingALayerDoesNotHitTheLayerUnderIt) {
    makeBoard({{cake(2) + PAPER, EMPTY}, {EMPTY, EMPTY}});
    // REASON_EFFECT does take the paper along when the piece dies, as the cases above show. Here
    // explode returns false because one cake layer remains, and the paper is kept for that reason
    // alone.
    EXPECT_FALSE(at(0, 0)->explode(REASON_EFFECT, 1, 50));
    EXPECT_EQ(board->getCell(0, 0).overlays.count(), 1);
}

// Which neighbours a dying piece hits, by reason.
struct NeighbourCase {
    const char* name;
    ExplosionReason reason;
    // Covers the ice cream below as well as the three cakes.
    bool cakesHit;
};

class NeighbourHits : public BoardTest, public ::testing::WithParamInterface<NeighbourCase> {};

TEST_P(NeighbourHits, OnlyAMatchSpreadsToTheFourNeighbours) {
    const NeighbourCase& c = GetParam();
    // The candy that explodes is in the centre. Above, left and below stand pieces that one hit
    // destroys, to the right a cake of two layers, and the iron star at (0, 0) touches the centre
    // only diagonally.
    makeBoard({{IRONSTAR, cake(1), EMPTY}, {cake(1), plain(3), cake(2)}, {EMPTY, ICECREAM, EMPTY}});
    EXPECT_TRUE(at(1, 1)->explode(c.reason, 7, 50));
    EXPECT_EQ(at(0, 1) == nullptr, c.cakesHit) << "above";
    EXPECT_EQ(at(1, 0) == nullptr, c.cakesHit) << "left";
    EXPECT_EQ(at(2, 1) == nullptr, c.cakesHit) << "below";
    // The two-layer cake shows that a neighbour is hit exactly once: one hit leaves CANDY_CAKE_1,
    // a second would empty the cell. The assert guards the dereference on the next line.
    ASSERT_NE(at(1, 2), nullptr);
    EXPECT_EQ(at(1, 2)->getType(), c.cakesHit ? CANDY_CAKE_1 : CANDY_CAKE_2) << "right";
    EXPECT_NE(at(0, 0), nullptr) << "diagonal neighbours are never hit";
}

INSTANTIATE_TEST_SUITE_P(Reasons, NeighbourHits,
                         ::testing::Values(NeighbourCase{"Match", REASON_MATCH, true},
                                           NeighbourCase{"Effect", REASON_EFFECT, false},
                                           NeighbourCase{"Booster", REASON_BOOSTER, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, ANeighbourHitScores50) {
    makeBoard({{ICECREAM, plain(2)}, {EMPTY, EMPTY}});
    // The candy's own score is passed as 0, so whatever the level gains comes from the neighbour
    // hit.
    EXPECT_TRUE(at(0, 1)->explode(REASON_MATCH, 3, 0));
    EXPECT_EQ(level->getScore(), 50) << "the ice cream's death credits 50; the candy's 0";
}

TEST_F(BoardTest, AMilkBottleSpillsMilkUnlessTheCellHasSome) {
    makeBoard({{MILKBOTTLE, MILKBOTTLE + MILK}, {EMPTY, EMPTY}});
    at(0, 0)->explode(REASON_EFFECT, 1, 50);
    // A blast would also strip the milk already there, and one layer left afterwards could then be
    // either the old or a newly spilt one. With a neighbour hit the old layer stays, so a count of
    // 1 proves that nothing was added.
    at(0, 1)->explode(REASON_NEIGHBOR, 1, 50);  // a neighbour hit leaves the old milk alone
    ASSERT_EQ(board->getCell(0, 0).overlays.count(), 1);
    EXPECT_EQ(board->getCell(0, 0).overlays[0]->getType(), CANDY_MILK);
    EXPECT_EQ(board->getCell(0, 1).overlays.count(), 1) << "no second milk layer";
}

TEST_F(BoardTest, AnIngredientIsNeverDestroyed) {
    makeBoard({{DROP, EMPTY}, {EMPTY, EMPTY}});
    CandySprite* drop = at(0, 0);
    // One and the same piece takes all four reasons in turn, so a hit that quietly wore it down
    // would show up in a later one.
    for (ExplosionReason reason : {REASON_MATCH, REASON_EFFECT, REASON_NEIGHBOR, REASON_BOOSTER})
        EXPECT_FALSE(drop->explode(reason, 1, 50));
    EXPECT_EQ(at(0, 0), drop);
    EXPECT_FALSE(drop->isDying());
}

TEST_F(BoardTest, IceCreamCountsItsBurstsOncePerDeath) {
    makeBoard({{ICECREAM, ICECREAM}, {EMPTY, EMPTY}});
    CandySprite* first = at(0, 0);
    first->explode(REASON_EFFECT, 1, 50);
    first->explodeSelf(false, 50);   // a second request within one death
    at(0, 1)->explodeSelf(true, 0);  // silent deaths count too
    // The first ice cream adds 1, its repeated request adds 0 and the silent death adds 1. The
    // counter is static, so the expected 2 also needs it to stand at 0 when the bursts begin.
    EXPECT_EQ(IcecreamCandySprite::_burstCount, 2);
}

TEST_F(BoardTest, ASilentDeathCountsNothingAndScoresNothing) {
    makeBoard({{plain(2), EMPTY}, {EMPTY, EMPTY}}, {{TARGET_COLOR_2, 5}});
    // The first argument makes the death silent. The 500 points passed with it must be dropped,
    // and the target of 5 stays untouched although the colour matches.
    at(0, 0)->explodeSelf(true, 500);
    EXPECT_EQ(at(0, 0), nullptr);
    EXPECT_EQ(level->getScore(), 0);
    EXPECT_EQ(level->getTarget(0).count, 5);
    EXPECT_EQ(board->pendingAnimations, 0);
}

TEST_F(BoardTest, APieceWithoutATargetDiesAtOnceAndScores) {
    makeBoard({{plain(2), EMPTY}, {EMPTY, EMPTY}});
    CandySprite* piece = at(0, 0);
    // No target wants this colour, so there is no flight to wait for: scoring, detaching and the
    // return to the pool are all finished when explode returns, without a single frame.
    EXPECT_TRUE(piece->explode(REASON_EFFECT, 1, 70));
    EXPECT_EQ(board->pendingAnimations, 0);
    EXPECT_EQ(level->getScore(), 70);
    EXPECT_EQ(piece->getParent(), nullptr) << "detached and back in its pool";
    // A count of exactly 1 works because TearDown resets the spawn manager, so no pieces from
    // earlier tests are left in the pool.
    EXPECT_EQ(SpawnManager::getInstance()->candyPool(CANDY_SIMPLE).count(), 1);
}

TEST_F(BoardTest, APieceCountedByATargetHoldsTheBoardUntilItLands) {
    makeBoard({{plain(2), EMPTY}, {EMPTY, EMPTY}}, {{TARGET_COLOR_2, 5}});
    // The icon position is in world coordinates, and it is set before the explosion so that the
    // flight has a known end to compare with.
    level->targetIconPositions[0] = FloatVec2(100.0f, 900.0f);
    CandySprite* piece = at(0, 0);
    EXPECT_TRUE(piece->explode(REASON_EFFECT, 1, 50));
    EXPECT_EQ(at(0, 0), nullptr) << "the slot is free at once";
    EXPECT_EQ(board->pendingAnimations, 1);
    EXPECT_EQ(piece->getParent(), board->getLayer(Board::LAYER_EFFECTS)) << "flies over the board";
    EXPECT_EQ(level->getTarget(0).count, 5) << "counted on landing, not before";
    // After 54 frames the piece must still be in the air, and after 12 more it must have landed.
    // The flight time is therefore only pinned between 0.9 and 1.1 s.
    advance(0.9f);
    EXPECT_EQ(board->pendingAnimations, 1);
    advance(0.2f);
    EXPECT_EQ(board->pendingAnimations, 0);
    EXPECT_EQ(level->getTarget(0).count, 4);
    EXPECT_EQ(level->getScore(), 50);
    EXPECT_EQ(piece->getParent(), nullptr);
    // The piece has already left the scene, but nothing has spawned it again, so its position is
    // still the landing point. It is in board space, hence the conversion of the icon below.
    const engine::Vec2 landed = piece->getPosition();
    const engine::Vec2 icon = board->convertToNodeSpace(engine::Vec2(100.0f, 900.0f));
    EXPECT_NEAR(landed.x, icon.x, 0.01f);
    EXPECT_NEAR(landed.y, icon.y, 0.01f);
}

TEST_F(BoardTest, APieceWithoutACellCanStillDie) {
    makeBoard({{EMPTY, EMPTY}, {EMPTY, EMPTY}});
    // Spawned for the board but never placed in a slot. A match is the reason that reaches for
    // both the layer below and the four neighbours, so it is the one that would trip over a
    // missing cell.
    CandySprite* loose =
        SpawnManager::getInstance()->spawnCandySprite(CandyKind(CANDY_SIMPLE, 1), board);
    EXPECT_TRUE(loose->explode(REASON_MATCH, 1, 50));
    EXPECT_TRUE(loose->isDying());
    EXPECT_EQ(level->getScore(), 50);
}

}  // namespace

namespace {

// A layer under a piece: when it takes a hit, as the piece standing on it
// explodes, is converted, only loses a layer or is only hit as a neighbour.
struct UnderCase {
    const char* name;
    Codes board;
    // The cell whose overlays are counted. It need not be in the list: in the case next to a line
    // it is not.
    IntVec2 layerCell;
    std::vector<IntVec2> listCells;  // exploded together as one list
    ExplosionReason reason;
    bool layerHit;
};

class LayersUnderPieces : public BoardTest, public ::testing::WithParamInterface<UnderCase> {};

TEST_P(LayersUnderPieces, TakeAHitOnlyWithTheirPiece) {
    const UnderCase& c = GetParam();
    makeBoard(c.board);
    CandyList list;
    list.reason = c.reason;
    // The pieces are looked up before anything explodes, so the list holds the board's starting
    // state.
    for (IntVec2 p : c.listCells)
        list.append(at(p.row, p.col));
    board->explodeCandyList(list);
    // Each case starts with exactly one layer on this cell, so the count is 0 if it was hit and 1
    // if not.
    EXPECT_EQ(board->getCell(c.layerCell.row, c.layerCell.col).overlays.count(),
              c.layerHit ? 0 : 1);
}

// What matters is whether the piece on the layer gives way, not whether its slot ends up empty.
// Chocolate in a line becomes a plain candy and still takes the paper along, while a cake going
// from three layers to two leaves it. A line in row 1 does not reach the paper at (0, 0) above it.
// In the last case the paper lies under a slave cell of the big cake, which is hit through that
// cell and survives.
INSTANTIATE_TEST_SUITE_P(
    Situations, LayersUnderPieces,
    ::testing::Values(UnderCase{"PieceInALine",
                                {{plain(1) + PAPER, plain(1), plain(1)}, {EMPTY, EMPTY, EMPTY}},
                                {0, 0},
                                {{0, 0}, {0, 1}, {0, 2}},
                                REASON_MATCH,
                                true},
                      UnderCase{"ChocolateConvertedByALine",
                                {{choco(1) + PAPER, plain(1), plain(1)}, {EMPTY, EMPTY, EMPTY}},
                                {0, 0},
                                {{0, 0}, {0, 1}, {0, 2}},
                                REASON_MATCH,
                                true},
                      UnderCase{"PieceNextToALine",
                                {{plain(2) + PAPER, EMPTY, EMPTY}, {plain(1), plain(1), plain(1)}},
                                {0, 0},
                                {{1, 0}, {1, 1}, {1, 2}},
                                REASON_MATCH,
                                false},
                      UnderCase{"MilkUnderABlastedPiece",
                                {{plain(3) + MILK, EMPTY}, {EMPTY, EMPTY}},
                                {0, 0},
                                {{0, 0}},
                                REASON_EFFECT,
                                true},
                      UnderCase{"CakeOnlyLosingALayer",
                                {{cake(3) + PAPER, EMPTY}, {EMPTY, EMPTY}},
                                {0, 0},
                                {{0, 0}},
                                REASON_EFFECT,
                                false},
                      UnderCase{"BigCakeOnlyTakingAHit",
                                {{BIGCAKE, BIGCAKE_SLAVE + PAPER}, {BIGCAKE_SLAVE, BIGCAKE_SLAVE}},
                                {0, 1},
                                {{0, 1}},
                                REASON_EFFECT,
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
