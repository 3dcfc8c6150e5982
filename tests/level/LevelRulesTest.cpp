// The rules state of a level: targets, score and stars, moves, and the
// generation of new pieces with a fixed seed.

#include <gtest/gtest.h>

#include <vector>

#include "LevelFixture.h"
#include "app/Math.h"

namespace {

// Tests the rules of a level without playing it on a board. The helpers turn a short list of
// targets into level JSON and build a Level from it, and the tests then feed it pieces, points,
// turns and drops and read back its counters. Callbacks record what the level reports. The
// generation tests depend on the random state shared through Math::seed: they seed, let the level
// draw, seed again with the same value and repeat the draws by hand. One extra or missing draw
// therefore shifts each result after it.
std::string targets(std::initializer_list<std::pair<int, int>> list) {
    std::string s = "[";
    int n = 0;
    for (auto [code, count] : list) {
        s += (n++ ? "," : "") + std::string("{\"target\":") + std::to_string(code) +
             ",\"count\":" + std::to_string(count) + "}";
    }
    for (; n < 4; ++n)
        s += std::string(n ? "," : "") + "{\"target\":0,\"count\":0}";
    return s + "]";
}

// The default colour mask 63 has its six lowest bits set and enables colours 1 to 6. Bit n-1
// stands for colour n, so 7 gives colours 1, 2 and 3. The extra keys are pasted into the JSON as
// they are, which is why callers start them with a comma.
std::unique_ptr<Level> levelWith(std::initializer_list<std::pair<int, int>> list, int color = 63,
                                 const std::string& extra = "", fixture::Rows candies = {}) {
    fixture::Sketch sketch;
    sketch.targets = targets(list);
    sketch.color = color;
    sketch.extraKeys = extra;
    sketch.candies = std::move(candies);
    auto level = fixture::build(sketch);
    // EXPECT and not ASSERT, because the fatal GoogleTest macros can only be used in functions
    // that return void.
    EXPECT_TRUE(level);
    return level;
}

// ---------------------------------------------------------------------------
// Targets

TEST(LevelTarget, SingleKindCodes) {
    // One row is a target code, a piece offered to it and the expected answer. Colour targets look
    // at the colour and accept special pieces too, while the other codes look at the type. Of the
    // two big pieces only the master cell counts, so that a piece covering several cells is not
    // collected several times.
    struct Case {
        int code;
        CandyKind kind;
        bool accepted;
    } cases[] = {
        {TARGET_COLOR_3, {CANDY_SIMPLE, 3}, true},
        {TARGET_COLOR_3, {CANDY_CROSS, 3}, true},
        {TARGET_COLOR_3, {CANDY_SIMPLE, 4}, false},
        {TARGET_COLOR_6, {CANDY_TIMEBOMB, 6, 4}, true},
        {TARGET_PAPER, {CANDY_PAPER_1, 0}, true},
        {TARGET_PAPER, {CANDY_PAPER_2, 0}, true},
        {TARGET_PAPER, {CANDY_MILK, 0}, false},
        {TARGET_MILK, {CANDY_MILK, 0}, true},
        {TARGET_DROP_1, {CANDY_DROP_1, 0}, true},
        {TARGET_DROP_1, {CANDY_DROP_2, 0}, false},
        {TARGET_DROP_2, {CANDY_DROP_2, 0}, true},
        {TARGET_ICECREAM, {CANDY_ICECREAM, 0}, true},
        {TARGET_CAKE, {CANDY_CAKE_1, 0}, true},
        {TARGET_CAKE, {CANDY_CAKE_5, 0}, true},
        {TARGET_CAKE, {CANDY_ICECREAM, 0}, false},
        {TARGET_BIGCAKE, {CANDY_BIGCAKE_MASTER, 0}, true},
        {TARGET_BIGCAKE, {CANDY_BIGCAKE_SLAVE, 0}, false},
        {TARGET_BIGBREAD, {CANDY_BIGBREAD_MASTER, 0}, true},
        {TARGET_BIGBREAD, {CANDY_BIGBREAD_SLAVE, 0}, false},
        {TARGET_IRONSTAR, {CANDY_IRONSTAR, 0}, true},
        {TARGET_LINE, {CANDY_VERTICAL, 2}, true},
        {TARGET_LINE, {CANDY_HORIZONTAL, 5}, true},
        {TARGET_LINE, {CANDY_DIAGONAL, 5}, false},
        {TARGET_DIAG, {CANDY_DIAGONAL, 1}, true},
        {TARGET_CROSS, {CANDY_CROSS, 1}, true},
        {TARGET_CROSS, {CANDY_SIMPLE, 1}, false},
        {TARGET_FIVE, {CANDY_FIVE, 0}, true},
        {TARGET_NONE, {CANDY_SIMPLE, 0}, false},
        {TARGET_CROSS_CROSS, {CANDY_CROSS, 1}, false},
        {30, {CANDY_SIMPLE, 1}, false},
    };
    for (const Case& c : cases) {
        // The count is above zero in each row, so the answer can depend only on the code and the
        // kind.
        const LevelTarget t(c.code, 5);
        EXPECT_EQ(t.isAcceptable(c.kind), c.accepted)
            << "code " << c.code << " kind " << int(c.kind.type) << "/" << int(c.kind.color);
    }
}

TEST(LevelTarget, PairCodesMatchEitherOrder) {
    const CandyKind cross(CANDY_CROSS, 1), diag(CANDY_DIAGONAL, 2), vert(CANDY_VERTICAL, 3),
        horiz(CANDY_HORIZONTAL, 4), five(CANDY_FIVE, 0), plain(CANDY_SIMPLE, 1);
    // Pairs that must match their code. Vertical and horizontal stripes both stand for "line", so
    // LINE_LINE is tried with a mixed pair and with two equal ones.
    struct Case {
        int code;
        CandyKind a, b;
    } matches[] = {
        {TARGET_CROSS_CROSS, cross, cross}, {TARGET_CROSS_DIAG, cross, diag},
        {TARGET_CROSS_LINE, cross, vert},   {TARGET_CROSS_LINE, horiz, cross},
        {TARGET_CROSS_FIVE, five, cross},   {TARGET_LINE_LINE, vert, horiz},
        {TARGET_LINE_LINE, horiz, horiz},   {TARGET_LINE_DIAG, diag, vert},
        {TARGET_LINE_FIVE, horiz, five},    {TARGET_DIAG_DIAG, diag, diag},
        {TARGET_DIAG_FIVE, five, diag},     {TARGET_FIVE_FIVE, five, five},
    };
    for (const Case& c : matches) {
        EXPECT_TRUE(LevelTarget(c.code, 1).isAcceptable(c.a, c.b)) << c.code;
        // The player can swap the pieces from either side, so the order of the arguments must not
        // matter.
        EXPECT_TRUE(LevelTarget(c.code, 1).isAcceptable(c.b, c.a)) << c.code << " swapped";
    }
    // Each code matches its own pair and no other.
    const CandyKind kinds[] = {cross, diag, vert, five, plain};
    // Relies on the pair codes being consecutive from CROSS_CROSS to FIVE_FIVE.
    for (int code = TARGET_CROSS_CROSS; code <= TARGET_FIVE_FIVE; ++code) {
        int hits = 0;
        for (const CandyKind& a : kinds) {
            for (const CandyKind& b : kinds)
                hits += LevelTarget(code, 1).isAcceptable(a, b);
        }
        // A code for two equal kinds is hit once among the 25 ordered pairs. A mixed code is hit
        // twice, as (a, b) and as (b, a). The plain piece must add no hit at all.
        EXPECT_EQ(hits, (code == TARGET_CROSS_CROSS || code == TARGET_LINE_LINE ||
                         code == TARGET_DIAG_DIAG || code == TARGET_FIVE_FIVE)
                            ? 1
                            : 2)
            << code;
        EXPECT_FALSE(LevelTarget(code, 1).isAcceptable(cross)) << "single kind for " << code;
    }
    // The reverse also holds: a single-kind code refuses a pair, even when both pieces have its
    // colour.
    EXPECT_FALSE(LevelTarget(TARGET_COLOR_1, 1).isAcceptable(cross, cross));
}

TEST(LevelTarget, AcceptNeverGoesBelowZeroAndAddClamps) {
    LevelTarget t(TARGET_COLOR_2, 1);
    const CandyKind two(CANDY_SIMPLE, 2);
    EXPECT_TRUE(t.accept(two));
    EXPECT_EQ(t.count, 0);
    // A target at zero refuses a piece it would otherwise match, and this lets the level pass the
    // piece on to a later target.
    EXPECT_FALSE(t.accept(two));
    EXPECT_EQ(t.count, 0);
    EXPECT_FALSE(t.accept(CandyKind(CANDY_SIMPLE, 3)));
    EXPECT_TRUE(t.add(two, 3));
    EXPECT_EQ(t.count, 3);
    // 3 - 7 would be -4, but the count stops at 0. The result is still true, because it tells
    // whether the kind matched and not how much was applied.
    EXPECT_TRUE(t.add(two, -7));
    EXPECT_EQ(t.count, 0);
    EXPECT_FALSE(t.add(CandyKind(CANDY_SIMPLE, 1), 4));
    EXPECT_EQ(t.count, 0);
}

TEST(Level, FirstTargetWithCountTakesThePiece) {
    // A vertical stripe of colour 2 fits both targets, so the order of the list decides which one
    // is served.
    auto level = levelWith({{TARGET_COLOR_2, 2}, {TARGET_LINE, 1}});
    std::vector<std::pair<int, int>> calls;
    level->onTargetChanged = [&](int index, int count) { calls.emplace_back(index, count); };
    const CandyKind stripe2(CANDY_VERTICAL, 2);
    EXPECT_EQ(level->getAcceptableTarget(stripe2), 0);
    level->onCandyAcquired(stripe2);
    level->onCandyAcquired(stripe2);
    EXPECT_EQ(level->getAcceptableTarget(stripe2), 1);
    level->onCandyAcquired(stripe2);
    EXPECT_EQ(level->getAcceptableTarget(stripe2), -1);
    level->onCandyAcquired(stripe2);  // nobody wants it any more
    // Four pieces give three calls: the first two bring target 0 from 2 to 1 and 0, the third
    // brings target 1 to 0, and the fourth finds no target and reports nothing.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 1}, {0, 0}, {1, 0}}));
    EXPECT_TRUE(level->isSuccess());
    EXPECT_EQ(level->getTargetDef(0).count, 2);  // the definition is untouched
}

TEST(Level, PairsCountForCombinationTargets) {
    auto level = levelWith({{TARGET_COLOR_1, 5}, {TARGET_FIVE_FIVE, 1}});
    const CandyKind five(CANDY_FIVE, 0);
    // The pair goes to target 1 alone. Neither piece has colour 1, so target 0 keeps its 5.
    level->onCandyAcquired(five, five);
    EXPECT_EQ(level->getTarget(0).count, 5);
    EXPECT_EQ(level->getTarget(1).count, 0);
}

TEST(Level, SpreadingIceCreamGrowsItsTarget) {
    auto level = levelWith({{TARGET_COLOR_1, 5}, {TARGET_ICECREAM, 2}});
    int lastIndex = -1, lastCount = -1;
    level->onTargetChanged = [&](int index, int count) {
        lastIndex = index;
        lastCount = count;
    };
    // Growth goes through the same callback as collecting, with the new count: 2 + 1 = 3.
    level->addTarget(CandyKind(CANDY_ICECREAM, 0), 1);
    EXPECT_EQ(level->getTarget(1).count, 3);
    EXPECT_EQ(lastIndex, 1);
    EXPECT_EQ(lastCount, 3);
    // A target already met stays met.
    level->onCandyAcquired(CandyKind(CANDY_ICECREAM, 0));
    level->onCandyAcquired(CandyKind(CANDY_ICECREAM, 0));
    level->onCandyAcquired(CandyKind(CANDY_ICECREAM, 0));
    // LevelTarget::add would raise a count of zero, as the clamp test above shows. It is the level
    // that skips a target already met, otherwise a won target could open again.
    level->addTarget(CandyKind(CANDY_ICECREAM, 0), 1);
    EXPECT_EQ(level->getTarget(1).count, 0);
}

TEST(Level, SuccessAndSetGameSuccess) {
    EXPECT_TRUE(levelWith({})->isSuccess());  // no targets: won at any time
    auto level = levelWith({{TARGET_COLOR_1, 5}, {TARGET_PAPER, 3}});
    EXPECT_FALSE(level->isSuccess());
    // Success is forced by bringing the counts to zero, so isSuccess() needs no separate flag to
    // agree with the targets.
    level->setGameSuccess();
    EXPECT_TRUE(level->isSuccess());
    EXPECT_EQ(level->getTarget(1).count, 0);
}

// ---------------------------------------------------------------------------
// Score, stars, moves

TEST(Level, StarsAtTheThresholds) {
    auto level = levelWith({{TARGET_COLOR_1, 5}});
    int reported = -1;
    level->onScoreChanged = [&](int score) { reported = score; };
    // Points to add and the stars expected afterwards. The running score is 0, 999, 1000, 1999,
    // 2000, 2999, 3000 and 8000, which stops one point short of each threshold and then lands on
    // it. Reaching a threshold is enough, and a fourth star does not exist.
    const std::pair<int, int> steps[] = {{0, 0}, {999, 0}, {1, 1}, {999, 1},
                                         {1, 2}, {999, 2}, {1, 3}, {5000, 3}};
    for (auto [add, stars] : steps) {
        level->addScore(add);
        EXPECT_EQ(level->getStar(), stars) << "score " << level->getScore();
        // Holds from the first step on, where 0 points are added: the callback must run even if
        // the score stays the same, or reported would still be -1.
        EXPECT_EQ(reported, level->getScore());
    }
}

TEST(Level, MovesCountDownAndStopAtZero) {
    auto level = levelWith({{TARGET_COLOR_1, 5}});
    std::vector<std::pair<int, bool>> calls;
    level->onRemainChanged = [&](int remaining, bool animate) {
        calls.emplace_back(remaining, animate);
    };
    EXPECT_EQ(level->getRemaining(), 20);
    level->onTick();  // a move-limited level ignores seconds
    level->onNewTurn();
    EXPECT_EQ(level->getRemaining(), 19);
    // The return value is the number of moves really taken. Here it is 16, which leaves 19 - 16 =
    // 3.
    EXPECT_EQ(level->decRemainMove(16, true), 16);
    // Asks for 5 with 3 left, so 3 are taken and the counter stops at 0.
    EXPECT_EQ(level->decRemainMove(5, false), 3);
    EXPECT_EQ(level->getRemaining(), 0);
    level->onNewTurn();  // nothing left: no change, no call
    level->incRemainMove(0);
    level->incRemainMove(5);
    // Moves and seconds share one counter, so this takes 2 from the 5 just added even though the
    // level is limited by moves.
    EXPECT_EQ(level->decRemainTime(2, true), 2);
    // Five calls for the steps that changed the counter. The tick, the turn at zero and the
    // increase by 0 leave no entry. The flag of the decrement calls is passed through, while
    // onNewTurn() and incRemainMove() report false.
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{
                         {19, false}, {3, true}, {0, false}, {5, false}, {3, true}}));
}

TEST(Level, ResetStartsAFreshAttempt) {
    auto level = levelWith({{TARGET_COLOR_1, 5}, {TARGET_DROP_2, 2}});
    // The empty callbacks only need to be set, so that the checks at the end can see reset() clear
    // them.
    level->onScoreChanged = [](int) {};
    level->onRemainChanged = [](int, bool) {};
    level->onTargetChanged = [](int, int) {};
    level->addScore(400);
    level->onNewTurn();
    level->onCandyAcquired(CandyKind(CANDY_SIMPLE, 1));
    // Takes one DROP_2 from the pool and uses up the allowance, so both have something to restore.
    level->onInitCandySpawn(CandyKind(CANDY_DROP_2, 0));
    level->noMove = true;
    level->reset();
    EXPECT_EQ(level->getScore(), 0);
    EXPECT_EQ(level->getRemaining(), 20);
    EXPECT_EQ(level->getTarget(0).count, 5);
    EXPECT_EQ(level->getDropPool().count(), 2);
    EXPECT_EQ(level->getDropAllowance(), 1);
    EXPECT_FALSE(level->noMove);
    // reset() also drops the callbacks. Whoever listens has to attach them again after each reset.
    EXPECT_FALSE(level->onScoreChanged);
    EXPECT_FALSE(level->onRemainChanged);
    EXPECT_FALSE(level->onTargetChanged);
}

// ---------------------------------------------------------------------------
// Generation

TEST(LevelGeneration, DrawsFollowTheDocumentedOrder) {
    // Colours {2, 4, 5} and an iron star: e = random(4); e < 3 picks
    // colors[e] and redraws random(3) while the colour is avoided.
    auto level = levelWith({{TARGET_COLOR_2, 5}}, 2 + 8 + 16, ",\"generateIronStar\":true");
    const int colors[] = {2, 4, 5};
    for (uint32_t seed : {1u, 77u, 123456u}) {
        // The state is reseeded before the replay below, so both loops see the same sequence.
        Math::seed(seed);
        std::vector<CandyKind> got;
        for (int i = 0; i < 200; ++i)
            got.push_back(level->generateNewCandy(false, 4, 0));
        Math::seed(seed);
        for (int i = 0; i < 200; ++i) {
            // One draw covers the three colours and the star, so each has the same chance. A
            // result of 3 is the star.
            const int e = Math::random(4);
            CandyKind expected(CANDY_IRONSTAR, 0);
            if (e < 3) {
                int color = colors[e];
                // The redraw runs over the colours only, so an avoided colour can never turn into
                // a star.
                while (color == 4)
                    color = colors[Math::random(3)];
                expected = CandyKind(CANDY_SIMPLE, color);
            }
            // Stops at the first difference, since the draws after it would be out of step and
            // differ as well.
            ASSERT_EQ(got[i], expected) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(LevelGeneration, SameSeedSameFill) {
    auto level = levelWith({{TARGET_COLOR_1, 5}}, 63, ",\"generateMilkBottle\":true");
    // Both runs use the same level. That works because it has no ingredient targets: no pool entry
    // or allowance is used up, and the seed alone decides the result.
    auto run = [&] {
        Math::seed(2026);
        std::vector<uint32_t> kinds;
        // The avoided pair runs through 0 to 6, where 0 avoids nothing. At most two of the six
        // colours are excluded, so a free one remains.
        for (int i = 0; i < 100; ++i)
            kinds.push_back(level->generateNewColor(i % 7, (i + 3) % 7).pack());
        for (int i = 0; i < 100; ++i)
            kinds.push_back(level->generateNewCandy(false, 0, 0).pack());
        return kinds;
    };
    EXPECT_EQ(run(), run());
}

TEST(LevelGeneration, AvoidedColoursAreNeverGiven) {
    auto level = levelWith({{TARGET_COLOR_1, 5}}, 7);  // colours 1, 2, 3
    Math::seed(9);
    for (int i = 0; i < 300; ++i) {
        // Avoiding two of three colours leaves one possible answer, so these checks hold for any
        // seed.
        EXPECT_EQ(level->generateNewCandy(false, 1, 2), CandyKind(CANDY_SIMPLE, 3));
        EXPECT_EQ(level->generateNewColor(3, 1), CandyKind(CANDY_SIMPLE, 2));
    }
}

// With one or two colours both may be avoided; the old loop never ended.
TEST(LevelGeneration, EveryColourAvoidedTakesTheFirstDraw) {
    // In each row the avoided colours cover the whole mask: 1 is colour 1, 3 is colours 1 and 2,
    // and 36 = 4 + 32 is colours 3 and 6.
    struct Case {
        int mask, avoid1, avoid2;
    } cases[] = {{1, 1, 0}, {1, 1, 1}, {3, 1, 2}, {3, 2, 1}, {36, 3, 6}};
    for (const Case& c : cases) {
        auto level = levelWith({{TARGET_COLOR_1, 5}}, c.mask);
        std::vector<int> colors;
        for (int i = 0; i < level->getColorCount(); ++i)
            colors.push_back(level->getColor(i));
        Math::seed(5);
        const CandyKind a = level->generateNewColor(c.avoid1, c.avoid2);
        const CandyKind b = level->generateNewCandy(true, c.avoid1, c.avoid2);
        Math::seed(5);
        // Each call may spend one draw and no more. If the first call drew again, the second would
        // no longer match the second draw.
        const int first = colors[Math::random(static_cast<int>(colors.size()))];
        const int second = colors[Math::random(static_cast<int>(colors.size()))];
        EXPECT_EQ(a, CandyKind(CANDY_SIMPLE, first)) << "mask " << c.mask;
        EXPECT_EQ(b, CandyKind(CANDY_SIMPLE, second)) << "mask " << c.mask;
    }
}

TEST(LevelGeneration, NothingToGenerate) {
    auto level = levelWith({{TARGET_COLOR_1, 5}}, 0);
    Math::seed(3);
    // The first value after seed 3. Seeing it again after the three calls below proves that they
    // left the generator alone.
    const int32_t untouched = [] {
        Math::seed(3);
        return Math::next();
    }();
    Math::seed(3);
    EXPECT_EQ(level->getRandomColor(), COLOR_NONE);
    EXPECT_EQ(level->generateNewColor(0, 0), CandyKind());
    EXPECT_EQ(level->generateNewCandy(false, 0, 0), CandyKind());
    EXPECT_EQ(Math::next(), untouched);  // no draw was spent

    // Only the switches: every refill is an iron star or a milk bottle.
    level = levelWith({{TARGET_COLOR_1, 5}}, 0,
                      ",\"generateIronStar\":true,\"generateMilkBottle\":true");
    int stars = 0, bottles = 0;
    for (int i = 0; i < 400; ++i) {
        const CandyKind k = level->generateNewCandy(false, 0, 0);
        stars += k == CandyKind(CANDY_IRONSTAR, 0);
        bottles += k == CandyKind(CANDY_MILKBOTTLE, 0);
    }
    // With no colours enabled each draw must still give one of the two pieces, never an empty one.
    EXPECT_EQ(stars + bottles, 400);
    // Each piece is expected about 200 times in 400. The limit of 150 leaves room for chance.
    EXPECT_GT(stars, 150);
    EXPECT_GT(bottles, 150);
}

TEST(LevelGeneration, RefillGencolorEnablesAllSix) {
    // Mask 5 enables colours 1 and 3, so the refill has to add the others and keep them in
    // ascending order.
    auto level = levelWith({{TARGET_COLOR_1, 5}}, 5);
    level->refillGencolor();
    ASSERT_EQ(level->getColorCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(level->getColor(i), i + 1);
}

// ---------------------------------------------------------------------------
// The ingredient pool

std::vector<int> pool(const Level& level) {
    return std::vector<int>(level.getDropPool().begin(), level.getDropPool().end());
}

TEST(LevelDrops, PoolHoldsOneEntryPerIngredientToCollect) {
    auto level = levelWith({{TARGET_DROP_2, 1}, {TARGET_COLOR_1, 4}, {TARGET_DROP_1, 3}});
    // Entries follow the order of the targets, and the colour target between them adds none.
    EXPECT_EQ(pool(*level),
              (std::vector<int>{CANDY_DROP_2, CANDY_DROP_1, CANDY_DROP_1, CANDY_DROP_1}));
    EXPECT_EQ(level->getDropAllowance(), 1);
    // One placed by the file takes its entry and holds releases back.
    level->onInitCandySpawn(CandyKind(CANDY_DROP_1, 0));
    EXPECT_EQ(pool(*level), (std::vector<int>{CANDY_DROP_2, CANDY_DROP_1, CANDY_DROP_1}));
    EXPECT_EQ(level->getDropAllowance(), 0);
    level->onInitCandySpawn(CandyKind(CANDY_SIMPLE, 1));
    EXPECT_EQ(pool(*level).size(), 3u);
    // An ingredient the pool does not hold still stops releases.
    auto other = levelWith({{TARGET_DROP_1, 1}});
    other->onInitCandySpawn(CandyKind(CANDY_DROP_2, 0));
    EXPECT_EQ(pool(*other).size(), 1u);
    EXPECT_EQ(other->getDropAllowance(), 0);
}

TEST(LevelDrops, ReleaseFollowsTheAllowance) {
    auto level = levelWith({{TARGET_DROP_1, 2}, {TARGET_DROP_2, 1}}, 7);
    // Replay the draws: random(3) == 1 releases the entry at random(count).
    auto expectedNext = [&](std::vector<int>& expectedPool, int& allowance) {
        if (allowance > 0 && !expectedPool.empty() && Math::random(3) == 1) {
            const int at = Math::random(static_cast<int>(expectedPool.size()));
            const int type = expectedPool[at];
            expectedPool.erase(expectedPool.begin() + at);
            --allowance;
            return CandyKind(type, 0);
        }
        return CandyKind(CANDY_SIMPLE, 1 + Math::random(3));
    };
    // Taken before the level generates anything, because releases remove entries from its pool.
    std::vector<int> expectedPool = pool(*level);
    int allowance = 1;
    std::vector<CandyKind> expected, got;
    const uint32_t seed = 11;
    Math::seed(seed);
    for (int i = 0; i < 60; ++i) {
        if (i == 30) allowance += 2;
        expected.push_back(expectedNext(expectedPool, allowance));
    }
    Math::seed(seed);
    int released = 0;
    for (int i = 0; i < 60; ++i) {
        // Raises the allowance at the same draw as the model does. At any other index the two
        // sequences would part.
        if (i == 30) level->notifyDrop(2);
        got.push_back(level->generateNewCandy(false, 0, 0));
        released += got.back().type == CANDY_DROP_1 || got.back().type == CANDY_DROP_2;
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(released, 3);  // one at first, two more after two left the board
    EXPECT_TRUE(level->getDropPool().empty());
    EXPECT_EQ(level->getDropAllowance(), 0);
}

TEST(LevelDrops, NoIngredientWhenAskedForNone) {
    auto level = levelWith({{TARGET_DROP_1, 5}}, 7);
    Math::seed(1);
    // The allowance is 1 and the pool is full, so only the first argument holds the ingredient
    // back.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(level->generateNewCandy(true, 0, 0).type, CANDY_SIMPLE);
    EXPECT_EQ(level->getDropPool().count(), 5);
}

TEST(LevelDrops, PlacedIngredientAndTargetOfThree) {
    // A DROP_1 target of 3 and one placed by the file: two in the pool and
    // nothing released until one leaves the board.
    auto level = levelWith({{TARGET_DROP_1, 3}}, 7, "", {"79"});
    // Building the level does not count the placed piece, so it has to be reported here. The pool
    // goes from 3 to 2 and the allowance from 1 to 0.
    level->onInitCandySpawn(level->getCellInfo(0, 0)->startKind().kind);
    EXPECT_EQ(level->getDropPool().count(), 2);
    Math::seed(4);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(level->generateNewCandy(false, 0, 0).type, CANDY_SIMPLE);
    level->notifyDrop(1);
    int released = 0;
    for (int i = 0; i < 100; ++i)
        released += level->generateNewCandy(false, 0, 0).type == CANDY_DROP_1;
    // One piece left the board, so one may come in. The second pool entry stays behind because the
    // allowance is used up again.
    EXPECT_EQ(released, 1);
}

}  // namespace
