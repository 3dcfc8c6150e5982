// Building the board: geometry, the initial fill, layers and big pieces.
#include <cmath>

#include "BoardFixture.h"
#include "candy/BigCandySprites.h"
#include "candy/TimebombCandySprite.h"
#include "engine/ClippingNode.h"

namespace boardtest {
namespace {

// Builds small levels through the Harness and checks what the board holds before any turn is
// played: scale and cell positions, pieces decoded from start codes, layers, big pieces with their
// slaves, sources, neighbour links and the node tree. Tests on the fixture share one board per
// test, while the table and seed loops make a fresh Harness for each round, because its destructor
// resets the director, the piece pools and the session that the board relies on.
class BoardBuild : public BoardCase {};

TEST(BoardGeometry, FollowsTheSmallerScale) {
    struct Case {
        int rows, cols;
        float scale;
    } cases[] = {{5, 9, 1.0f}, {3, 3, 1.5f}, {9, 4, 1.0f}, {6, 7, 1.1f}, {1, 1, 1.5f}};
    for (const Case& c : cases) {
        Harness local;
        Board* b = local.build(Codes(c.rows, std::vector<int>(c.cols, EMPTY)));
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(b->getScale(), c.scale) << c.rows << "x" << c.cols;
        EXPECT_FLOAT_EQ(b->getCellWidth(), 76.0f * c.scale);
        EXPECT_FLOAT_EQ(b->getCandyScale(), 0.78f * c.scale);
        // Left and top are the centre of cell (0,0), not the board's edge. For 3 x 3 at scale 1.5
        // a cell is 114 wide, so left is -(2 x 114) / 2 = -114 and top is 114; the last cell then
        // mirrors the first around the origin.
        EXPECT_FLOAT_EQ(b->getLeft(), -(c.cols - 1) * 76.0f * c.scale / 2.0f);
        EXPECT_FLOAT_EQ(b->getTop(), (c.rows - 1) * 76.0f * c.scale / 2.0f);
        const engine::Vec2 last = b->getCellPosition(c.rows - 1, c.cols - 1);
        EXPECT_FLOAT_EQ(last.x, -b->getLeft());
        EXPECT_FLOAT_EQ(last.y, -b->getTop());
    }
}

TEST_F(BoardBuild, PointsMapToCellsByTruncation) {
    Board* b =
        build(Codes(3, std::vector<int>(3, EMPTY)));  // cells 114, centre (0,0) at (-114, 114)
    // The table fits this rule: distance from the first centre, divided by 114, plus one half, cut
    // toward zero. x = 56 gives 1.99, column 1, and x = 58 gives 2.01, column 2. Upwards, y = 280
    // gives -0.96, which cuts to row 0, while y = 300 gives -1.13 and row -1.
    struct Case {
        float x, y;
        bool inside;
        IntVec2 cell;
    } cases[] = {
        {-114, 114, true, {0, 0}},
        {0, 0, true, {1, 1}},
        {114, -114, true, {2, 2}},
        {-114, 170, true, {0, 0}},  // half a cell above the top row
        {-114, 280, true, {0, 0}},  // truncation toward zero keeps a further half cell
        {-114, 300, false, {-1, 0}},
        {56, 0, true, {1, 1}},
        {58, 0, true, {1, 2}},
        {400, 0, false, {1, 4}},
        {1e9f, 0, false, {}},  // far off: not wrapped around onto
                               // the board
        {std::nanf(""), 0, false, {}},
    };
    // NaN compares false with everything, so a check that only looks for values below or above the
    // range lets it through, and converting it to int is undefined in C++. It has to be turned
    // down as a float.
    for (const Case& c : cases) {
        IntVec2 cell;
        EXPECT_EQ(b->getInBoardPos(engine::Vec2(c.x, c.y), &cell), c.inside) << c.x << "," << c.y;
        // For points off the board only the false result counts; the cell column of those rows is
        // not compared.
        if (c.inside) {
            EXPECT_EQ(cell, c.cell) << c.x << "," << c.y;
        }
    }
}

TEST(BoardFill, AvoidsThirdOfAPairAboveButKeepsFixedColours) {
    // With six colours equally likely, a draw that ignored the pair would still miss colour 2 in
    // all 25 rounds about once in a hundred, (5/6)^25, so a single seed would prove little.
    for (uint32_t seed = 1; seed <= 25; ++seed) {
        Harness local;
        // The Harness constructor seeds the generator with 7, so the round's own seed has to be
        // set after it and before build draws the colours.
        Math::seed(seed);
        ASSERT_NE(local.build({{2}, {2}, {0}}), nullptr);
        EXPECT_NE(local.at(2, 0)->getColor(), 2) << "seed " << seed;
    }
    // Code 0 leaves the colour to the draw, but a colour given by the level stays even when it
    // completes a line. Tests that need a ready line at the start depend on this.
    Harness fixed;
    ASSERT_NE(fixed.build({{2}, {2}, {2}}), nullptr);
    EXPECT_EQ(fixed.at(2, 0)->getColor(), 2);
}

TEST(BoardFill, AvoidsThirdOfAPairToTheLeft) {
    for (uint32_t seed = 1; seed <= 25; ++seed) {
        Harness local;
        Math::seed(seed);
        ASSERT_NE(local.build({{4, 4, 0}}), nullptr);
        EXPECT_NE(local.at(0, 2)->getColor(), 4) << "seed " << seed;
    }
}

TEST_F(BoardBuild, EmptyCodesLeaveCellsEmpty) {
    // Codes 85 and 98 stand for no piece and leave the cell empty, just as 99 does.
    build({{99, 85, 98, 1}});
    EXPECT_EQ(at(0, 0), nullptr);
    EXPECT_EQ(at(0, 1), nullptr);
    EXPECT_EQ(at(0, 2), nullptr);
    ASSERT_NE(at(0, 3), nullptr);
    EXPECT_EQ(at(0, 3)->getKind(), CandyKind(CANDY_SIMPLE, 1, 0));
}

TEST_F(BoardBuild, StartCodesDecodeToKinds) {
    build({{vertical(3), horizontal(2), cross(5), diagonal(1), FIVE, cake(3), IRONSTAR}});
    const CandyKind expect[] = {{CANDY_VERTICAL, 3}, {CANDY_HORIZONTAL, 2}, {CANDY_CROSS, 5},
                                {CANDY_DIAGONAL, 1}, {CANDY_FIVE, 0},       {CANDY_CAKE_3, 0},
                                {CANDY_IRONSTAR, 0}};
    for (int c = 0; c < 7; ++c) {
        ASSERT_NE(at(0, c), nullptr) << c;
        EXPECT_EQ(at(0, c)->getKind(), expect[c]) << c;
        // The link must hold both ways: the cell hands out the piece, and the piece points back to
        // that same Cell object, not to a copy with equal coordinates.
        EXPECT_EQ(at(0, c)->getCell(), &h.board->getCell(0, c));
    }
}

TEST_F(BoardBuild, TimeBombsStartAtTheirCountdownAndNeverBelowOne) {
    // The countdown sits in the thousands: colour 2 with 15 turns is 15037 and colour 3 with one
    // turn is 1038. Colour 4 with none is plain 39, and that bomb starts at 1.
    auto timeBomb = [](int color, int countdown) { return 1000 * countdown + 35 + color; };
    build({{timeBomb(2, 15), timeBomb(3, 1), timeBomb(4, 0)}});
    const int expect[] = {15, 1, 1};
    for (int c = 0; c < 3; ++c) {
        ASSERT_NE(at(0, c), nullptr) << c;
        ASSERT_EQ(at(0, c)->getType(), CANDY_TIMEBOMB) << c;
        EXPECT_EQ(static_cast<TimebombCandySprite*>(at(0, c))->getTime(), expect[c]) << c;
    }
}

TEST_F(BoardBuild, LayersLieUnderPiecesAndFixedLayersAreNotDoubled) {
    Board* b = build({{PAPER + 1, 2, 3}});
    Cell& cell = b->getCell(0, 0);
    ASSERT_EQ(cell.overlays.count(), 1);
    EXPECT_EQ(cell.overlays[0]->getType(), CANDY_PAPER_1);
    // With false, a layer the cell already has is refused with null and nothing is added; with
    // true it is stacked and becomes the top overlay. On a bare cell false is no obstacle, as the
    // milk below shows.
    EXPECT_EQ(b->addNewFixed(cell, CandyKind(CANDY_PAPER_1, 0, 0), false), nullptr);
    EXPECT_EQ(cell.overlays.count(), 1);
    CandySprite* second = b->addNewFixed(cell, CandyKind(CANDY_PAPER_1, 0, 0), true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(cell.overlays.count(), 2);
    EXPECT_EQ(cell.topOverlay(), second);
    Cell& bare = b->getCell(0, 1);
    EXPECT_NE(b->addNewFixed(bare, CandyKind(CANDY_MILK, 0, 0), false), nullptr);
    EXPECT_EQ(bare.overlays.count(), 1);
}

TEST_F(BoardBuild, BigCakeSlavesJoinTheirAnchor) {
    build({{81, 82, 1}, {82, 82, 2}});
    ASSERT_NE(at(0, 0), nullptr);
    ASSERT_EQ(at(0, 0)->getType(), CANDY_BIGCAKE_MASTER);
    auto* master = static_cast<BigMasterCandySprite*>(at(0, 0));
    // A 2 x 2 block less the anchor leaves three slaves, each laid by its own code 82.
    EXPECT_EQ(master->getSlaveCount(), 3);
    // Drawn over the middle of its block.
    const engine::Vec2 mid =
        h.board->getCellPosition(0, 0) +
        engine::Vec2(h.board->getCellWidth() / 2, -h.board->getCellHeight() / 2);
    EXPECT_FLOAT_EQ(master->getPosition().x, mid.x);
    EXPECT_FLOAT_EQ(master->getPosition().y, mid.y);
}

TEST(BoardBigLoaf, LyingAndStandingLoavesFindTheirAnchor) {
    struct Case {
        const char* name;
        Codes codes;
        // A loaf covers four cells, so its middle lies (4 - 1) / 2 = 1.5 cells from the anchor.
        // The standing one goes to -1.5 because y grows upwards while rows count downwards.
        float dx, dy;  // the master's offset from its cell, in cells
        float turn;    // the picture is drawn lying
    } cases[] = {
        {"lying", {{83, 84, 84, 84}, {1, 2, 3, 4}}, 1.5f, 0.0f, 0.0f},
        // A countdown digit on a loaf makes it stand.
        {"standing", {{1083, 1}, {1084, 2}, {1084, 3}, {1084, 4}}, 0.0f, -1.5f, 90.0f},
    };
    for (const Case& c : cases) {
        Harness h;
        Board* b = h.build(c.codes);
        ASSERT_NE(b, nullptr) << c.name;
        ASSERT_NE(h.at(0, 0), nullptr) << c.name;
        ASSERT_EQ(h.at(0, 0)->getType(), CANDY_BIGBREAD_MASTER) << c.name;
        EXPECT_EQ(static_cast<BigMasterCandySprite*>(h.at(0, 0))->getSlaveCount(), 3) << c.name;
        const engine::Vec2 at = b->getCellPosition(0, 0) +
                                engine::Vec2(c.dx * b->getCellWidth(), c.dy * b->getCellHeight());
        EXPECT_FLOAT_EQ(h.at(0, 0)->getPosition().x, at.x) << c.name;
        EXPECT_FLOAT_EQ(h.at(0, 0)->getPosition().y, at.y) << c.name;
        EXPECT_FLOAT_EQ(h.at(0, 0)->getRotation(), c.turn) << c.name;
    }
}

TEST_F(BoardBuild, ALevelWithAnOrphanBigPieceCellIsPlayedWithoutIt) {
    // Neither 82 nor 84 has its anchor, 81 or 83, on this board. Each such cell stays empty with a
    // line in the log, and the rest of the level is still built.
    Board* b = build({{82, 1, 2}, {84, 3, 4}});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(at(0, 0), nullptr);
    EXPECT_EQ(at(1, 0), nullptr);
    ASSERT_NE(at(0, 1), nullptr);
    EXPECT_TRUE(h.log.contains("cell (0, 0): big piece part without its anchor")) << h.log.text();
}

TEST_F(BoardBuild, SlaveWithoutAnchorIsLeftOut) {
    // This board has no big pieces of its own and the pools start fresh with each Harness, so the
    // single cake slave counted in the pool at the end can only be the one refused here.
    Board* b = build({{1, 2, 99}, {3, 4, 99}});
    EXPECT_EQ(b->addNewCandy(0, 2, CandyKind(CANDY_BIGCAKE_SLAVE, 0, 0), 0), nullptr);
    EXPECT_EQ(at(0, 2), nullptr);
    EXPECT_TRUE(h.log.contains("cell (0, 2): big piece part without its anchor")) << h.log.text();
    EXPECT_EQ(b->addNewCandy(1, 2, CandyKind(CANDY_BIGBREAD_SLAVE, 0, 1), 0), nullptr);
    EXPECT_EQ(at(1, 2), nullptr);
    // The pieces went back to their pools instead of lingering on the board.
    EXPECT_EQ(SpawnManager::getInstance()->candyPool(CANDY_BIGCAKE_SLAVE).count(), 1);
}

TEST_F(BoardBuild, SourcesAndNeighbourLinks) {
    Board* b = build({{1, 2}, {3, 4}}, {{0, 2}, {0, 0}});
    // Only the top of column 0: (1,1) under its wall is fed from the upper left.
    ASSERT_EQ(b->getSources().count(), 1);
    // Links follow the grid and not the cell codes: upRight leads to the void cell (0,1), and only
    // positions off the board give null. Code that walks the links has to test isVoid itself.
    const Cell& cell = b->getCell(1, 0);
    EXPECT_EQ(cell.up, &b->getCell(0, 0));
    EXPECT_EQ(cell.right, &b->getCell(1, 1));
    EXPECT_EQ(cell.left, nullptr);
    EXPECT_EQ(cell.down, nullptr);
    EXPECT_EQ(cell.upRight, &b->getCell(0, 1));
    EXPECT_TRUE(b->getCell(0, 1).isVoid);
    // One tile per playable cell.
    EXPECT_EQ(b->getLayer(Board::LAYER_TILES)->getChildrenCount(), 3u);
    EXPECT_EQ(b->getLayer(Board::LAYER_BORDERS)->getChildrenCount(), 4u);
}

TEST_F(BoardBuild, ANeighbourHitSparesADyingPiece) {
    Board* b = build({{cake(2), 1, 3}});
    CandySprite* cakePiece = at(0, 0);
    // The false argument lets the death play out, so the cake is still in its cell, dying, when
    // the hit arrives. A hit on a live cake(2) would turn it into CANDY_CAKE_1.
    cakePiece->explodeSelf(false, 0);
    ASSERT_TRUE(cakePiece->isDying());
    b->getCell(0, 1).propagateToNeighbors(77);  // must not touch the dying cake
    EXPECT_EQ(cakePiece->getType(), CANDY_CAKE_2);
}

TEST_F(BoardBuild, EightLayersInsideRootWithPiecesClippedByTiles) {
    Board* b = build({{1, 2}, {PAPER + 3, 4}});
    engine::Node* root = b->getRootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), b);
    ASSERT_EQ(root->getChildrenCount(), 8u);
    for (int z = 0; z < Board::LAYER_COUNT; ++z) {
        EXPECT_EQ(b->getLayer(z)->getParent(), root);
        EXPECT_EQ(b->getLayer(z)->getLocalZOrder(), z);
    }
    // Pieces are drawn only where the stencil has tiles, which hides a new piece until it falls
    // into its top cell. Overlays hang in a layer of their own, outside this clip.
    auto* clip = dynamic_cast<engine::ClippingNode*>(b->getPieceLayer());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getStencil(), b->getLayer(Board::LAYER_TILES));
    EXPECT_EQ(at(0, 0)->getParent(), clip);
    EXPECT_EQ(b->getCell(1, 0).overlays[0]->getParent(), b->getLayer(Board::LAYER_OVERLAYS));
    // One effect node per playable cell, each at its cell.
    EXPECT_NE(b->getCellEffectNode(1, 1), nullptr);
}

TEST_F(BoardBuild, AllVoidLevelBuildsAnEmptyBoard) {
    // Here h.build may return null, since refusing a level without cells is an accepted outcome;
    // the checks below apply only when a board was made.
    Board* b = h.build({{1, 1}, {1, 1}}, {{2, 2}, {2, 2}});
    if (!b) GTEST_SKIP() << "the level reader refuses a level without cells";
    EXPECT_EQ(b->getLayer(Board::LAYER_TILES)->getChildrenCount(), 0u);
    EXPECT_EQ(b->getSources().count(), 0);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(at(r, c), nullptr);
    // Both steps must report that nothing changed. The settle loop counts such reports to find its
    // end, so a step that returned true on an empty board would keep it running to its time limit.
    EXPECT_FALSE(b->dropCandies());
    EXPECT_FALSE(b->explodeCandies());
}

TEST_F(BoardBuild, GetCellsInRowMajorOrder) {
    Board* b = build({{1, 2, 3}, {4, 5, 1}}, {{0, 1, 0}, {0, 0, 0}});
    List<Cell*> found;
    EXPECT_EQ(b->getCells([](const Cell& c) { return !c.isVoid; }, found), 5);
    ASSERT_EQ(found.count(), 5);
    // With (0,1) void, the order is (0,0), (0,2), (1,0), (1,1), (1,2), so index 1 already skips
    // the gap.
    EXPECT_EQ(found[1]->pos(), IntVec2(0, 2));
    EXPECT_EQ(found[2]->pos(), IntVec2(1, 0));
}

}  // namespace
}  // namespace boardtest
