// Gravity on a live board: routes, timings, portals and refill.
#include <cmath>

#include "BoardFixture.h"

namespace boardtest {
namespace {

// Plans a drop with dropCandies, reads the planned paths as text through route, then runs frames
// and checks when and where pieces land. A fall of n cells takes sqrt(n) x 0.15 s, and a piece
// appears in its new cell only after a further squeeze of 0.08 s, so the waits add up these parts
// plus a small margin. The path must be read after dropCandies has planned it.
class BoardDrop : public BoardCase {
protected:
    std::string route(int r, int c) {
        // The letter is picked by using the step kind as an index, so this string has to keep the
        // same order as the kinds in CandyPath.
        static const char kNames[] = "WFLRP";
        const CandyPath& p = h.board->getPlannedPath(r, c);
        std::string s;
        for (int i = 0; i < p.length(); ++i) {
            if (!s.empty()) s += ' ';
            s += kNames[CandyPath::stepKind(p.stepAt(i))];
            s += std::to_string(CandyPath::stepCount(p.stepAt(i)));
        }
        return s;
    }
};

TEST_F(BoardDrop, SourceFillsAnEmptyColumnInTurn) {
    Board* b = build({{EMPTY}, {EMPTY}, {EMPTY}});
    ASSERT_TRUE(b->dropCandies());
    EXPECT_EQ(b->movingCount, 3);
    // Paths read from the landing end backwards: F1 W2 is a piece that waits two beats of 0.15 s
    // at the source and then falls one cell.
    EXPECT_EQ(route(2, 0), "F3 W0");
    EXPECT_EQ(route(1, 0), "F2 W1");
    EXPECT_EQ(route(0, 0), "F1 W2");
    // The lowest lands first: 0.26 s of fall and the first squeeze of 0.08 s.
    h.advance(0.37f);
    EXPECT_NE(at(2, 0), nullptr);
    EXPECT_EQ(at(1, 0), nullptr);
    EXPECT_EQ(at(0, 0), nullptr);
    h.advance(0.1f);  // 0.15 + 0.21 + 0.08
    EXPECT_NE(at(1, 0), nullptr);
    EXPECT_EQ(at(0, 0), nullptr);
    h.advance(0.1f);  // 0.30 + 0.15 + 0.08
    EXPECT_NE(at(0, 0), nullptr);
    EXPECT_EQ(b->movingCount, 0);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(at(r, 0)->getCell(), &b->getCell(r, 0));
        EXPECT_FALSE(at(r, 0)->isMoving());
    }
}

TEST_F(BoardDrop, PieceFallsTwoCellsInOneMergedStep) {
    Board* b = build({{1}, {EMPTY}, {EMPTY}});
    CandySprite* top = at(0, 0);
    ASSERT_TRUE(b->dropCandies());
    // Two cells in one step take 0.21 s; two separate steps of one cell would take 0.30 s and miss
    // the wait below.
    EXPECT_EQ(route(2, 0), "F2");
    EXPECT_EQ(route(1, 0), "F2 W0") << "the source refills behind it";
    h.advance(std::sqrt(2.0f) * 0.15f + 0.08f + 0.02f);
    EXPECT_EQ(at(2, 0), top);
}

TEST_F(BoardDrop, LandingBounceSquashesStretchesAndRests) {
    Board* b = build({{1, 2}, {EMPTY, 3}}, {{0, 0}, {0, 0}});
    CandySprite* piece = at(0, 0);
    const float s = b->getCandyScale();
    ASSERT_TRUE(b->dropCandies());
    h.advance(0.15f + 0.02f);  // fallen, squashing
    EXPECT_EQ(at(1, 0), nullptr) << "not landed before the first squeeze ends";
    // Waits are rounded to whole frames: 10 frames so far plus 4 make 0.233 s, just past the
    // landing at 0.15 + 0.08 = 0.23 s, with the squash still close to its peak.
    h.advance(0.07f);  // 0.24 s: landed at the end of the squash
    EXPECT_EQ(at(1, 0), piece);
    EXPECT_NEAR(piece->getScaleX(), 1.15f * s, 0.05f * s);
    EXPECT_NEAR(piece->getScaleY(), 0.82f * s, 0.05f * s);
    h.advance(0.08f);
    EXPECT_NEAR(piece->getScaleX(), 0.82f * s, 0.05f * s);
    EXPECT_NEAR(piece->getScaleY(), 1.15f * s, 0.05f * s);
    h.advance(0.1f);
    EXPECT_FLOAT_EQ(piece->getScaleX(), s);
    EXPECT_FLOAT_EQ(piece->getScaleY(), s);
    const engine::Vec2 centre = b->getCellPosition(1, 0);
    EXPECT_FLOAT_EQ(piece->getPosition().x, centre.x);
    EXPECT_FLOAT_EQ(piece->getPosition().y, centre.y);
}

TEST_F(BoardDrop, PieceFallsThroughAPassVoidAndLandsAtTheBottom) {
    Board* b = build({{1, 2}, {EMPTY, 3}, {EMPTY, 4}}, {{0, 0}, {1, 0}, {0, 0}});
    CandySprite* top = at(0, 0);
    ASSERT_TRUE(b->dropCandies());
    // The void cell counts as distance, so the piece crosses it in the same step and never rests
    // there.
    EXPECT_EQ(route(2, 0), "F2");
    h.advance(0.21f + 0.08f + 0.02f);
    EXPECT_EQ(at(2, 0), top);
    ASSERT_NE(at(0, 0), nullptr) << "refilled by its source";
    EXPECT_NE(at(0, 0), top);
}

TEST_F(BoardDrop, WallAboveTakesTheUpperLeftPieceFirst) {
    // (1,1) lies under a wall; both upper neighbours hold movable pieces.
    Board* b = build({{1, EMPTY, 2}, {choco(3), EMPTY, choco(4)}}, {{0, 2, 0}, {0, 0, 0}});
    CandySprite* upperLeft = at(0, 0);
    ASSERT_TRUE(b->dropCandies());
    EXPECT_EQ(route(1, 1), "R1");
    // A diagonal step takes 1.3 times as long as a straight fall of one cell.
    h.advance(0.15f * 1.3f + 0.08f + 0.02f);
    EXPECT_EQ(at(1, 1), upperLeft);
}

TEST_F(BoardDrop, PortalExitTakesPieceFromEntrance) {
    // Entrance of portal 1 at (0,1), its exit at (1,0); walls elsewhere.
    Board* b = build({{EMPTY, 5}, {EMPTY, choco(2)}}, {{2, 1000}, {10, 0}});
    CandySprite* travelling = at(0, 1);
    ASSERT_TRUE(b->dropCandies());
    EXPECT_EQ(route(1, 0), "F1 P9 F1");
    // Only the two falls cost time, out of the entrance and into the exit; the portal step between
    // them adds none.
    h.advance(0.15f + 0.15f + 0.08f + 0.02f);
    EXPECT_EQ(at(1, 0), travelling);
}

TEST_F(BoardDrop, NothingToMoveReturnsFalse) {
    Board* b = build({{1, 2}, {3, 4}});
    EXPECT_FALSE(b->dropCandies());
    EXPECT_EQ(b->movingCount, 0);
}

TEST_F(BoardDrop, SourceWithNothingToMakeLeavesTheCellEmpty) {
    Board* b = build({{EMPTY}, {EMPTY}}, {}, 0);  // no colours enabled
    // A source that can make nothing must not count as movement, or the settle loop would never
    // see a quiet step.
    EXPECT_FALSE(b->dropCandies());
    EXPECT_EQ(at(0, 0), nullptr);
    EXPECT_EQ(at(1, 0), nullptr);
}

TEST_F(BoardDrop, ExplodedRowRefillsUntilQuiet) {
    Board* b = build(quietBoard(5, 5), {}, 0x1f);
    auto* list = new CandyList();
    for (int c = 0; c < 3; ++c)
        list->append(at(2, c));
    b->queueList(list);
    // settle returns -1 when time runs out, so a positive count proves the board came to rest.
    // Refill colours may start cascades, but the Harness seed keeps them the same on each run.
    ASSERT_GT(h.settle(), 0);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_NE(at(r, c), nullptr) << r << "," << c;
    EXPECT_EQ(b->movingCount, 0);
    EXPECT_EQ(b->getPendingCount(), 0);
}

}  // namespace
}  // namespace boardtest
