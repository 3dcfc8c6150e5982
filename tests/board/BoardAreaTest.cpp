// Area selectors and neighbour rules on live boards.
#include "BoardFixture.h"
#include "candy/BigCandySprites.h"

namespace boardtest {
namespace {

// Runs the board's area selectors on small hand-laid boards and checks which pieces they collect,
// in what order and where they stop. Each test lays its start codes with build, lets a selector
// fill a List, then compares counts, membership or the cells that cellsOf reads back. That helper
// goes through getCell, so it needs pieces that still sit on the board.
class BoardArea : public BoardCase {
protected:
    std::vector<IntVec2> cellsOf(const List<CandySprite*>& list) {
        std::vector<IntVec2> out;
        for (CandySprite* p : list)
            out.push_back(p->getCell()->pos());
        return out;
    }
};

TEST_F(BoardArea, RowGoesOutwardsAlternatingSides) {
    Board* b = build(quietBoard(1, 5), {}, 0x1f);
    List<CandySprite*> hit;
    b->getAliveCandiesAtRow(0, 1, hit, true, true);
    // Distance 1 gives column 0, then column 2; at distance 2 the left side is already off the
    // board, so columns 3 and 4 follow directly.
    const std::vector<IntVec2> expect = {{0, 1}, {0, 0}, {0, 2}, {0, 3}, {0, 4}};
    EXPECT_EQ(cellsOf(hit), expect);
}

TEST_F(BoardArea, DiagonalStopsEachDirectionAtItsBlocker) {
    Codes codes = quietBoard(5, 5);
    codes[1][1] = IRONSTAR;
    Board* b = build(codes, {}, 0x1f);
    List<CandySprite*> hit;
    // The false argument leaves the centre out: one cell up-left plus two in each other direction
    // gives 1 + 3 x 2 = 7.
    b->getAliveCandiesAtDiagonal(2, 2, hit, false, true);
    // Up-left stops at the star (hit); the other three run to the corners.
    EXPECT_EQ(hit.count(), 7);
    EXPECT_TRUE(hit.contains(at(1, 1)));
    EXPECT_FALSE(hit.contains(at(0, 0)));
    EXPECT_TRUE(hit.contains(at(0, 4)));
    EXPECT_TRUE(hit.contains(at(4, 0)));
    EXPECT_TRUE(hit.contains(at(4, 4)));
}

TEST_F(BoardArea, CrossAndBigCrossSizes) {
    Board* b = build(quietBoard(9, 9), {}, 0x1f);
    List<CandySprite*> hit;
    b->getAliveCandiesAtCross(4, 4, hit, false);
    // 13 cells lie within two steps of the centre, 12 without it; the true form takes the 3 x 3
    // block, centre included.
    EXPECT_EQ(hit.count(), 12);
    EXPECT_EQ(hit[0], at(4, 3));
    EXPECT_EQ(hit[11], at(6, 4));
    hit.clear();
    b->getAliveCandiesAtCross(4, 4, hit, true);
    EXPECT_EQ(hit.count(), 9);
    hit.clear();
    b->getAliveCandiesAtBigCross(4, 3, 4, 4, hit);
    // Two diamonds of radius 3 around the pair share 18 cells: 25 + 25 - 18 = 32, less the pair
    // itself.
    EXPECT_EQ(hit.count(), 30);
    EXPECT_FALSE(hit.contains(at(4, 3)));
    EXPECT_FALSE(hit.contains(at(4, 4)));
}

TEST_F(BoardArea, SelectorsSkipMovingDyingAndUnexplodablePieces) {
    Board* b = build({{1, DROP, 3, 4, 5}}, {}, 0x1f);
    at(0, 3)->explodeSelf(false, 0);
    List<CandySprite*> hit;
    b->getAliveCandiesAtRow(0, 0, hit, true, false);
    const std::vector<IntVec2> expect = {{0, 0}, {0, 2}, {0, 4}};
    EXPECT_EQ(cellsOf(hit), expect);
}

TEST_F(BoardArea, AliveCandiesOfAKindMatchColourOnlyForColouredTypes) {
    Board* b = build({{1, 2, 1, cake(1)}, {cake(1), 1, 3, 1}}, {}, 0x1f);
    List<CandySprite*> found;
    b->getAliveCandies(CandyKind(CANDY_SIMPLE, 1, 0), found);
    EXPECT_EQ(found.count(), 4);
    found.clear();
    // Cakes carry no colour, so asking for colour 5 still finds both.
    b->getAliveCandies(CandyKind(CANDY_CAKE_1, 5, 0), found);
    EXPECT_EQ(found.count(), 2);
}

TEST_F(BoardArea, NeighbourCandiesForSpreadingIceCream) {
    // Around the ice cream at (1,1): a plain candy, a colour bomb, a cake
    // (colourless: no), a chocolate (no); (1,2) is shared by two sources.
    Board* b = build({{4, 1, 6}, {FIVE, ICECREAM, ICECREAM}, {5, choco(2), cake(1)}}, {}, 0x3f);
    List<CandySprite*> ice;
    ice.append(at(1, 1));
    ice.append(at(1, 2));
    List<CandySprite*> around;
    b->getNeighborCandies(ice, around);
    ASSERT_EQ(around.count(), 3);
    EXPECT_EQ(around[0], at(0, 1));
    EXPECT_EQ(around[1], at(1, 0));
    EXPECT_EQ(around[2], at(0, 2));
}

TEST_F(BoardArea, LineBesideTwoCellsOfABigCakeCostsOneLife) {
    // The line on row 2 touches both lower cells of the cake: one wave, one hit.
    Board* b = build({{81, 82, 3}, {82, 82, 4}, {1, 1, 1}, {2, 3, 4}});
    // The life is kept by the master, although the line touches slave cells only.
    auto* master = static_cast<BigMasterCandySprite*>(at(0, 0));
    ASSERT_EQ(master->getLife(), 4);
    EXPECT_TRUE(b->explodeCandies());
    EXPECT_EQ(master->getLife(), 3);
}

}  // namespace
}  // namespace boardtest
