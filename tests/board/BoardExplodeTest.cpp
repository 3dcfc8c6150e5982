// Explosions: scoring per cascade pass, specials made and fired, every
// combination row, the colour bomb, and lists that outlive their pieces.
#include "BoardFixture.h"
#include "board/BoardRules.h"
#include "candy/CandyPieces.h"

namespace boardtest {
namespace {

// Drives explosion passes on hand-laid boards and checks what dies, what is made, what is queued
// and what is scored. One explodeCandies call handles the lines and lists that are due, and may
// queue further lists with a delay. That delay runs down in Harness::frame only while the board is
// in PHASE_EXPLODE, so tests either advance frames, set the delay themselves or call explodeAll.
// Swap tests exchange the pair first and leave the effect to the next explodeCandies. Level scores
// arrive later than the turn score, once the labels have played.
class BoardExplode : public BoardCase {
protected:
    // Swaps as the player would: the test, then the real exchange.
    void swap(IntVec2 pos, Direction dir) {
        // Both pieces are taken before the exchange, because afterwards the same cells hold the
        // other one. The partner comes from canSwapCandies, whose result must be at least 1 for
        // the swap to be allowed.
        CandySprite* a = at(pos.row, pos.col);
        CandySprite* b = nullptr;
        ASSERT_GE(h.board->canSwapCandies(pos, dir, &b, true, true, nullptr), 1);
        h.board->swapCandiesInternal(a, b);
    }
};

TEST_F(BoardExplode, EachListOfAPassScoresTenMore) {
    // Two lines of three: 50 each in the first list, 60 in the second.
    Board* b = build({{1, 1, 1, 5}, {2, 3, 4, 6}, {2, 4, 5, 3}, {2, 5, 3, 4}});
    EXPECT_TRUE(b->explodeCandies());
    EXPECT_EQ(b->cascadeCount, 2);
    // The turn score is complete as soon as the pass returns, while the level's score needs the
    // frames run below.
    EXPECT_EQ(b->turnScore, 150 + 180);
    h.advance(2.0f);
    EXPECT_EQ(h.level->getScore(), 330) << "score labels credit the level";
    EXPECT_EQ(b->pendingAnimations, 0);
}

TEST_F(BoardExplode, SkipNewTurnKeepsPointsOutOfTheTurnScore) {
    Board* b = build({{1, 1, 1}, {2, 3, 4}});
    // The flag affects the turn score only; the level still receives its 3 x 50 points.
    b->skipNewTurn = true;
    EXPECT_TRUE(b->explodeCandies());
    EXPECT_EQ(b->turnScore, 0);
    h.advance(2.0f);
    EXPECT_EQ(h.level->getScore(), 150);
}

TEST_F(BoardExplode, SwappedFourBecomesStripeAtTheDraggedPiece) {
    Board* b = build({{1, 1, 2, 1}, {3, 4, 1, 5}});
    swap({1, 2}, DIR_UP);
    EXPECT_TRUE(b->explodeCandies());
    CandySprite* made = at(0, 2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getKind(), CandyKind(CANDY_VERTICAL, 1, 0));
    EXPECT_TRUE(made->isReserved()) << "a new special survives its own pass";
    // The fourth piece is turned into the stripe instead of dying, so three pieces score 50 each
    // and the new special adds 150, 300 in all.
    EXPECT_EQ(b->turnScore, 3 * 50 + 150);
    for (int c : {0, 1, 3})
        EXPECT_EQ(at(0, c), nullptr) << c;
}

TEST_F(BoardExplode, SpecialFromFallenLineGoesToSomePieceOfIt) {
    Board* b = build({{2, 2, 2, 2}, {3, 4, 5, 6}});
    EXPECT_TRUE(b->explodeCandies());
    // No swap took place, so there is no dragged piece to receive the stripe. The test leaves the
    // cell open and asks only for exactly one.
    int stripes = 0;
    for (int c = 0; c < 4; ++c) {
        if (at(0, c) && at(0, c)->getType() == CANDY_VERTICAL) ++stripes;
    }
    EXPECT_EQ(stripes, 1);
}

TEST_F(BoardExplode, StripeInALineFiresItsColumnNextFrameWithoutNeighbourHits) {
    // The stripe at (0,0) is part of the top row's line; its column then
    // goes off as an effect list, which does not hit the cake beside it.
    Board* b = build({{vertical(1), 1, 1}, {2, cake(2), 3}, {4, 5, 6}});
    EXPECT_TRUE(b->explodeCandies());
    ASSERT_EQ(b->getPendingCount(), 1);
    CandyList* column = b->getPending(0);
    EXPECT_EQ(column->reason, REASON_EFFECT);
    // The delay is shorter than a frame of about 0.0167 s, so one frame in the explosion phase
    // makes the list due.
    EXPECT_FLOAT_EQ(column->delay, 0.01f);
    // The column holds (1,0) and (2,0) only, since the stripe itself died with the line.
    EXPECT_EQ(column->count(), 2);
    EXPECT_EQ(at(1, 1)->getType(), CANDY_CAKE_1) << "the line's (0,1) hit the cake once";
    explodeAll();
    EXPECT_EQ(at(1, 0), nullptr);
    EXPECT_EQ(at(2, 0), nullptr);
    ASSERT_NE(at(1, 1), nullptr);
    EXPECT_EQ(at(1, 1)->getType(), CANDY_CAKE_1) << "the column blast hit no neighbour";
}

TEST_F(BoardExplode, LineBlastStopsAfterIronStarAndPassesEmptyCells) {
    Board* b = build({{horizontal(1), EMPTY, 3, IRONSTAR, 4}, {2, 4, 5, 1, 2}});
    List<CandySprite*> hit;
    // The start cell is left out. With the last argument true the blast takes the star and ends
    // there; with false it goes on to column 4, which makes three.
    b->getAliveCandiesAtRow(0, 0, hit, false, true);
    ASSERT_EQ(hit.count(), 2);
    EXPECT_EQ(hit[0], at(0, 2));
    EXPECT_EQ(hit[1], at(0, 3));
    hit.clear();
    b->getAliveCandiesAtRow(0, 0, hit, false, false);
    EXPECT_EQ(hit.count(), 3);
}

TEST_F(BoardExplode, IngredientsAreNeverSelected) {
    Board* b = build({{1, DROP, 2}, {3, 4, 5}});
    List<CandySprite*> hit;
    // The 3 x 3 block around (1,1) is cut by the board's edge to six cells, and leaving out the
    // ingredient gives five.
    b->getAliveCandiesAtCross(1, 1, hit, true);
    EXPECT_FALSE(hit.contains(at(0, 1)));
    EXPECT_EQ(hit.count(), 5);
}

TEST_F(BoardExplode, ChocolateBreaksIntoAPlainCandyOfItsColour) {
    Board* b = build({{choco(3), 2}, {1, 4}});
    // The call returns true although the cell is filled again at once, so its result must not be
    // read as the cell being empty.
    EXPECT_TRUE(b->explodeCandyByFunction(at(0, 0), REASON_EFFECT, CONVERT_NONE, 1, 50));
    ASSERT_NE(at(0, 0), nullptr);
    EXPECT_EQ(at(0, 0)->getKind(), CandyKind(CANDY_SIMPLE, 3, 0));
    EXPECT_TRUE(played("sounds/EatHex.mp3"));
}

TEST(BoardConvert, QuestionTurnsIntoADrawnSpecial) {
    // Each seed may draw another kind. The twelve rounds check that no result falls outside the
    // listed set, not that every kind turns up.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Harness local;
        Math::seed(seed);
        ASSERT_NE(local.build({{question(2), 5}, {3, 4}}), nullptr);
        ASSERT_TRUE(local.board->explodeCandyByFunction(local.at(0, 0), REASON_EFFECT, CONVERT_NONE,
                                                        1, 50));
        const CandySprite* made = local.at(0, 0);
        ASSERT_NE(made, nullptr) << "seed " << seed;
        const int type = made->getType();
        EXPECT_TRUE(type == CANDY_VERTICAL || type == CANDY_HORIZONTAL || type == CANDY_CROSS ||
                    type == CANDY_DIAGONAL || type == CANDY_FIVE || type == CANDY_ICECREAM ||
                    type == CANDY_TIMEBOMB)
            << "seed " << seed << " type " << type;
    }
}

// ---------------------------------------------------------------------------
// Combination rows, on a 5 x 5 board without lines. The dragged piece is at
// `pos`; 'x' marks the cells emptied once every list has gone off.

struct ComboCase {
    // Also used as the test's name, so it may hold only letters, digits and underscores and must
    // be unique in the suite.
    const char* name;
    // Only this cell and the direction reach swap. The second cell has to be the neighbour in that
    // direction, or its code is laid on the board without taking part.
    IntVec2 a;
    int codeA;
    IntVec2 b;
    int codeB;
    Direction dir;  // from a to b
    std::vector<std::string> gone;
};

// BoardExplode already brings the gtest fixture base, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class ComboRows : public BoardExplode, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ComboRows, AreaCleared) {
    const ComboCase& tc = GetParam();
    Codes codes = quietBoard(5, 5);
    codes[tc.a.row][tc.a.col] = tc.codeA;
    codes[tc.b.row][tc.b.col] = tc.codeB;
    build(codes, {}, 0x1f);
    // The area is centred by the cells after this exchange. A diagonal dragged from (2,2) to (2,3)
    // clears the row, column and diagonals through (2,3); when the stripe is dragged instead, the
    // diagonal moves to (2,2) and the same shape lies there. With a cross, the three rows and
    // columns are centred on the stripe's new cell.
    swap(tc.a, tc.dir);
    explodeAll();
    // For a colour bomb with a plain 4, seven cells go: the pair plus the 4s at (0,3), (1,1),
    // (2,4), (3,2) and (4,0).
    EXPECT_EQ(gone(), tc.gone);
}

// quietBoard(5,5) colours:  12345 / 34512 / 51234 / 23451 / 45123
INSTANTIATE_TEST_SUITE_P(
    Combinations, ComboRows,
    ::testing::Values(ComboCase{"StripeStripe",
                                {2, 2},
                                vertical(2),
                                {2, 3},
                                horizontal(3),
                                DIR_RIGHT,
                                {"oooxo", "oooxo", "xxxxx", "oooxo", "oooxo"}},
                      ComboCase{"DiagonalStripe",
                                {2, 2},
                                diagonal(2),
                                {2, 3},
                                vertical(3),
                                DIR_RIGHT,
                                {"oxoxo", "ooxxx", "xxxxx", "ooxxx", "oxoxo"}},
                      ComboCase{"StripeDiagonalExchanged",
                                {2, 2},
                                vertical(2),
                                {2, 3},
                                diagonal(3),
                                DIR_RIGHT,
                                {"xoxox", "oxxxo", "xxxxx", "oxxxo", "xoxox"}},
                      ComboCase{"HorizontalStripeCross",
                                {2, 2},
                                horizontal(2),
                                {2, 3},
                                cross(3),
                                DIR_RIGHT,
                                {"ooxxx", "xxxxx", "xxxxx", "xxxxx", "ooxxx"}},
                      ComboCase{"CrossVerticalStripe",
                                {2, 2},
                                cross(2),
                                {2, 3},
                                vertical(3),
                                DIR_RIGHT,
                                {"oxxxo", "xxxxx", "xxxxx", "xxxxx", "oxxxo"}},
                      ComboCase{"CrossCross",
                                {2, 2},
                                cross(2),
                                {2, 3},
                                cross(3),
                                DIR_RIGHT,
                                {"oxxxx", "xxxxx", "xxxxx", "xxxxx", "oxxxx"}},
                      ComboCase{"ColourBombPlain",
                                {2, 2},
                                FIVE,
                                {2, 3},
                                4,
                                DIR_RIGHT,
                                {"oooxo", "oxooo", "ooxxx", "ooxoo", "xoooo"}},
                      ComboCase{"PlainColourBomb",
                                {2, 3},
                                4,
                                {2, 2},
                                FIVE,
                                DIR_LEFT,
                                {"oooxo", "oxooo", "ooxxx", "ooxoo", "xoooo"}},
                      ComboCase{"ColourBombColourBomb",
                                {2, 2},
                                FIVE,
                                {2, 3},
                                FIVE,
                                DIR_RIGHT,
                                {"xxxxx", "xxxxx", "xxxxx", "xxxxx", "xxxxx"}}),
    [](const ::testing::TestParamInfo<ComboCase>& info) { return std::string(info.param.name); });

TEST_F(BoardExplode, CombinationReportsThePairToTheLevelAndScoresItsBonus) {
    Codes codes = quietBoard(3, 3);
    codes[1][0] = vertical(2);
    codes[1][1] = horizontal(3);
    Board* b = build(codes, {}, 0x1f);
    // The dragged stripe ends at (1,1). Its row and column cover five cells of the 3 x 3 board,
    // two of them the pair itself, which leaves the three pieces counted below.
    swap({1, 0}, DIR_RIGHT);
    ASSERT_TRUE(b->explodeCandies());
    EXPECT_TRUE(played("sounds/BlockBomb.mp3"));
    // The area (three pieces) went off in the same walk with the next base;
    // the pair itself scores base 50 + 200 each when it dies.
    EXPECT_EQ(b->turnScore, 3 * 60);
    h.advance(2.0f);
    EXPECT_EQ(h.level->getScore(), 2 * 250 + 3 * 60);
}

// Every combination counts for its target, the colour-bomb rows with victims
// too (they run their own sequence; uncounted, those targets could never be
// met).
TEST(CombinationTargets, EveryPairCountsForItsTarget) {
    struct Case {
        const char* name;
        int a, b, target;
    } cases[] = {
        {"stripe + stripe", vertical(2), horizontal(3), TARGET_LINE_LINE},
        {"colour bomb + colour bomb", FIVE, FIVE, TARGET_FIVE_FIVE},
        {"colour bomb + stripe", FIVE, vertical(3), TARGET_LINE_FIVE},
        {"colour bomb + diagonal", FIVE, diagonal(3), TARGET_DIAG_FIVE},
        {"colour bomb + cross", FIVE, cross(3), TARGET_CROSS_FIVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        Codes codes = quietBoard(5, 5);
        codes[2][1] = c.a;
        codes[2][2] = c.b;
        // The first slot holds the target under test with a count of one; the other three are
        // filled up with zero counts.
        const std::string targets = "[{\"target\":" + std::to_string(c.target) +
                                    ",\"count\":1},{\"target\":0,\"count\":0},"
                                    "{\"target\":0,\"count\":0},{\"target\":0,\"count\":0}]";
        Board* b = h.build(codes, {}, 0x1f, targets);
        ASSERT_NE(b, nullptr);
        // Without this check a target that was never read would already stand at 0, and the final
        // comparison would pass without any combination being counted.
        ASSERT_EQ(h.level->getTarget(0).count, 1);
        CandySprite* partner = nullptr;
        ASSERT_GT(b->canSwapCandies({2, 1}, DIR_RIGHT, &partner, true, true, nullptr), 0);
        b->swapCandiesInternal(h.at(2, 1), partner);
        ASSERT_TRUE(b->explodeCandies());
        // No frame has run since the explosion, so the target must be counted within that one
        // pass, not when the victims die later.
        EXPECT_EQ(h.level->getTarget(0).count, 0);
    }
}

TEST(ColourBomb, VictimOrderFollowsTheSeed) {
    auto order = [](uint32_t seed) {
        Harness local;
        Codes codes = quietBoard(5, 5);
        codes[2][2] = FIVE;
        local.build(codes, {}, 0x1f);
        // The seed is set after build, so the random numbers used for the Harness and the board
        // cannot shift the draw of the victims.
        Math::seed(seed);
        CandySprite* target = nullptr;
        local.board->canSwapCandies({2, 2}, DIR_RIGHT, &target, true, true, nullptr);
        local.board->swapCandiesInternal(local.at(2, 2), target);
        local.board->explodeCandies();
        // Cells are returned instead of piece pointers, because the Harness and its pieces are
        // gone once the lambda ends.
        std::vector<IntVec2> cells;
        CandyList* victims = local.board->getPending(local.board->getPendingCount() - 1);
        for (int i = 0; i < victims->count(); ++i)
            cells.push_back(victims->at(i)->getCell()->pos());
        return cells;
    };
    const std::vector<IntVec2> first = order(11);
    ASSERT_EQ(first.size(), 4u);  // the other pieces of colour 4
    EXPECT_EQ(order(11), first);
}

TEST_F(BoardExplode, ColourBombVictimsWaitForTheirLights) {
    Codes codes = quietBoard(5, 5);
    codes[2][2] = FIVE;
    Board* b = build(codes, {}, 0x1f);
    swap({2, 2}, DIR_RIGHT);
    ASSERT_TRUE(b->explodeCandies());
    ASSERT_EQ(b->getPendingCount(), 1);
    CandyList* victims = b->getPending(0);
    EXPECT_EQ(victims->reason, REASON_MATCH);
    // Each colour occurs once in each of the five rows, so five pieces share the partner's colour;
    // the partner itself is not in the list, which leaves four.
    EXPECT_EQ(victims->count(), 4);
    // That is 1.05 s. The last of n lights lands at (n + 12) x 0.05 s, here 0.8 s, so the list
    // always goes off 0.25 s after it, however many victims there are.
    EXPECT_NEAR(victims->delay, (4 + 17) * 0.05f, 1e-5);
}

// ---------------------------------------------------------------------------
// Lists that outlive their pieces

TEST_F(BoardExplode, ListSkipsAPieceThatDiedAndWasHandedOutAgain) {
    Board* b = build({{1, 2, 3}, {4, 5, EMPTY}});
    CandySprite* piece = at(0, 0);
    auto* list = new CandyList();
    list->reason = REASON_EFFECT;
    list->append(piece);
    list->delay = 1.0f;
    // The list stays pending for as long as its delay is above zero, which is why the test can
    // still change the delay through its own pointer further down.
    b->queueList(list);
    piece->explodeSelf(true, 0);  // silent: straight back to the pool
    CandySprite* again = b->addNewCandy(1, 2, CandyKind(CANDY_SIMPLE, 6, 0), 0);
    // The address is the same as before, so comparing pointers cannot tell the old entry from the
    // new piece. Without this reuse the test would not reach the case it is meant for.
    ASSERT_EQ(again, piece) << "the pool hands out the last piece returned";
    list->delay = 0.0f;
    b->explodeCandies();
    EXPECT_EQ(at(1, 2), again);
    EXPECT_FALSE(again->isDying()) << "the stale entry must not reach the new piece";
}

TEST_F(BoardExplode, PieceInTwoListsIsExplodedByTheFirstOnly) {
    Board* b = build({{1, 2, 3}, {4, 5, 6}});
    CandySprite* piece = at(0, 1);
    // Both lists are due in the same pass, so the second one meets a piece that is already dying
    // and has to leave it alone.
    for (int i = 0; i < 2; ++i) {
        auto* list = new CandyList();
        list->reason = REASON_EFFECT;
        list->append(piece);
        b->queueList(list);
    }
    EXPECT_TRUE(b->explodeCandies());
    EXPECT_TRUE(piece->isDying());
    EXPECT_EQ(b->cascadeCount, 2) << "the second list still counts";
    EXPECT_EQ(b->getPendingCount(), 0);
}

TEST_F(BoardExplode, ExplosionPossibilitiesRankLargestFirst) {
    Board* b = build({{1, 1, 1, 4}, {2, 3, 4, 4}, {2, 5, 6, 4}, {2, 6, 5, 4}});
    // Room for a full 9 x 9 board; the 4 x 4 board here fills the first 16 entries.
    int scores[81];
    int ranks[81];
    EXPECT_EQ(b->getExplosionPossibilities(scores, ranks), 16);
    // Entries run row by row over the board's own width, so index 3 is (0,3), the top of four 4s,
    // and index 5 is (1,1), which is in no line. Ranks hold indices into scores, not scores.
    EXPECT_EQ(scores[3], 4);
    EXPECT_EQ(scores[0], 3);
    EXPECT_EQ(scores[5], 0);
    EXPECT_EQ(scores[ranks[0]], 4);
}

}  // namespace
}  // namespace boardtest

namespace boardtest {
namespace {

TEST_F(BoardExplode, ColourBombWithStripeTurnsEveryVictimIntoAStripeFirst) {
    Codes codes = quietBoard(5, 5);
    codes[2][2] = FIVE;
    codes[2][3] = horizontal(4);
    Board* b = build(codes, {}, 0x1f);
    swap({2, 2}, DIR_RIGHT);
    ASSERT_TRUE(b->explodeCandies());
    ASSERT_EQ(b->getPendingCount(), 1);
    const int victims = b->getPending(0)->count();
    // The striped partner replaces a piece of another colour, so all five plain 4s of the quiet
    // board are still there, and the partner is not one of the victims.
    ASSERT_EQ(victims, 5);
    // The lights land after (i + 1) x 0.05 + 12 x 0.05 s; the list waits
    // (5 + 17) x 0.05 s in the explosion phase.
    b->phase = Board::PHASE_EXPLODE;
    // This wait falls between two moments: the last light lands at 5 x 0.05 + 0.6 = 0.85 s, and
    // the list goes off at 1.1 s. A shorter wait would find plain victims, a longer one no list.
    h.advance(0.9f);
    ASSERT_EQ(b->getPendingCount(), 1);
    CandyList* list = b->getPending(0);
    for (int i = 0; i < list->count(); ++i) {
        // Turning a victim into a stripe must not cost it its place in the list, otherwise the new
        // stripe would never be fired with the others.
        ASSERT_NE(list->at(i), nullptr) << i;
        EXPECT_TRUE(isStripeType(list->at(i)->getType())) << i;
        EXPECT_EQ(list->at(i)->getColor(), 4) << i;
    }
    explodeAll();
    for (IntVec2 p : {IntVec2(0, 3), IntVec2(1, 1), IntVec2(2, 4), IntVec2(3, 2), IntVec2(4, 0)})
        EXPECT_EQ(at(p.row, p.col), nullptr) << p.row << "," << p.col;
}

}  // namespace
}  // namespace boardtest
