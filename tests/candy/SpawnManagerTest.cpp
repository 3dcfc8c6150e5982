// The pools: capacities, growth, last in first out, reuse as a new piece,
// and the effect id tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "candy/BigCandySprites.h"
#include "candy/CandyArt.h"
#include "candy/CandyPieces.h"
#include "candy/GiftCandySprite.h"
#include "candy/SpawnManager.h"
#include "candy/TimebombCandySprite.h"
#include "engine/Ref.h"

namespace {

// Exercises SpawnManager without a board: pieces, effects and score labels are spawned, handed
// back and spawned again, and the tests compare pointers, counts and state. Objects come out of a
// pool per type or effect id, last returned first, and a reused one must look new. Later tests
// cover the use counts behind the reserve made at a level start, and who holds a reference when
// the pools are cleared. The manager is a singleton, so each test has to reset it together with
// the autorelease pool.
class SpawnManagerTest : public ::testing::Test {
protected:
    void TearDown() override {
        SpawnManager::resetInstance();
        engine::AutoreleasePool::resetInstance();
    }
    // This runs for each test's new fixture object, after the previous teardown has reset the
    // manager, so the pointer belongs to a fresh one.
    SpawnManager* spawner = SpawnManager::getInstance();
};

TEST_F(SpawnManagerTest, PoolsStartAt64AndGrowBy16) {
    std::vector<CandySprite*> pieces;
    for (int i = 0; i < 65; ++i)
        pieces.push_back(spawner->spawnCandySprite(CandyKind(CANDY_ICECREAM, 0), nullptr));
    EXPECT_EQ(spawner->candyPool(CANDY_ICECREAM).capacity(), 64);
    // Spawning from an empty pool makes new pieces and leaves the capacity alone. It is the 65th
    // return that finds 64 slots full and grows the pool to 64 + 16 = 80.
    for (CandySprite* p : pieces)
        spawner->returnCandySprite(p);
    EXPECT_EQ(spawner->candyPool(CANDY_ICECREAM).count(), 65);
    EXPECT_EQ(spawner->candyPool(CANDY_ICECREAM).capacity(), 80);
    EXPECT_EQ(spawner->candyPool(CANDY_CAKE_1).capacity(), 64);
    EXPECT_EQ(spawner->scoreLabelPool().capacity(), 64);
    EXPECT_EQ(spawner->effectPool(1).capacity(), 64);
}

TEST_F(SpawnManagerTest, LastReturnedIsFirstReused) {
    CandySprite* a = spawner->spawnCandySprite(CandyKind(CANDY_IRONSTAR, 0), nullptr);
    CandySprite* b = spawner->spawnCandySprite(CandyKind(CANDY_IRONSTAR, 0), nullptr);
    ASSERT_NE(a, b);
    spawner->returnCandySprite(a);
    spawner->returnCandySprite(b);
    // The pool holds a below b, so b comes out first and then a. The third spawn finds it empty
    // and makes a new piece.
    EXPECT_EQ(spawner->spawnCandySprite(CandyKind(CANDY_IRONSTAR, 0), nullptr), b);
    EXPECT_EQ(spawner->spawnCandySprite(CandyKind(CANDY_IRONSTAR, 0), nullptr), a);
    EXPECT_NE(spawner->spawnCandySprite(CandyKind(CANDY_IRONSTAR, 0), nullptr), a);
}

TEST_F(SpawnManagerTest, PiecesGoBackToThePoolOfTheirCurrentType) {
    // A cake that lost layers is pooled under the type it has now.
    CandySprite* cake = spawner->spawnCandySprite(CandyKind(CANDY_CAKE_3, 0), nullptr);
    // setKind changes the type of the living object, and the return goes by that type. A piece
    // filed under its old type would later be handed out as a three-layer cake while it is a
    // one-layer one.
    cake->setKind(CandyKind(CANDY_CAKE_1, 0));
    spawner->returnCandySprite(cake);
    EXPECT_EQ(spawner->candyPool(CANDY_CAKE_3).count(), 0);
    EXPECT_EQ(spawner->candyPool(CANDY_CAKE_1).count(), 1);
}

TEST_F(SpawnManagerTest, AReusedPieceIsANewPieceToOldHandles) {
    CandySprite* piece = spawner->spawnCandySprite(CandyKind(CANDY_SIMPLE, 2), nullptr);
    engine::WeakRef<CandySprite> earlier(piece);
    piece->explodeSelf(true, 0);  // dies and goes back to the pool
    EXPECT_TRUE(piece->isDying());
    EXPECT_EQ(earlier.get(), piece) << "still the same life while it lies in the pool";
    CandySprite* again = spawner->spawnCandySprite(CandyKind(CANDY_SIMPLE, 3), nullptr);
    ASSERT_EQ(again, piece);
    // The weak handle stands for one life of the piece, not for its address. The handle stays
    // valid while the piece lies in the pool, and the next spawn is what ends it.
    EXPECT_EQ(earlier.get(), nullptr) << "a list still holding the old life must skip it";
    EXPECT_FALSE(again->isDying());
    EXPECT_FALSE(again->isReserved());
    EXPECT_EQ(again->getKind(), CandyKind(CANDY_SIMPLE, 3));
}

TEST_F(SpawnManagerTest, ReuseResetsThePiece) {
    CandySprite* piece = spawner->spawnCandySprite(CandyKind(CANDY_SIMPLE, 2), nullptr);
    // Each property is moved off its default first, since a reset that missed one could not be
    // noticed otherwise.
    piece->setReserved(true);
    piece->setRotation(90.0f);
    piece->setVisible(false);
    piece->setExplosionAnim(EXPLODE_ANIM_FIVE);
    piece->explodeSelf(true, 0);
    CandySprite* again = spawner->spawnCandySprite(CandyKind(CANDY_SIMPLE, 4), nullptr);
    ASSERT_EQ(again, piece);
    EXPECT_FALSE(again->isReserved());
    EXPECT_FALSE(again->isDying());
    EXPECT_FALSE(again->isMoving());
    EXPECT_EQ(again->getCell(), nullptr);
    EXPECT_EQ(again->getRotation(), 0.0f);
    EXPECT_TRUE(again->isVisible());
    // An explosion style left over from the last life would make an ordinary piece go off with the
    // effect of a five.
    EXPECT_EQ(again->getExplosionAnim(), EXPLODE_ANIM_BY_KIND);
}

// The class made for each type code, seen through its flags.
struct ClassCase {
    // The expected answers of the piece's flag getters, in the column order of the table below.
    int type;
    bool fixed, explodable, movable, byNeighbor, toNeighbors, blocks, big;
};

// The parameter needs a fixture of its own, so the cleanup of SpawnManagerTest is repeated here.
class PieceClasses : public ::testing::TestWithParam<ClassCase> {
protected:
    void TearDown() override {
        SpawnManager::resetInstance();
        engine::AutoreleasePool::resetInstance();
    }
};

TEST_P(PieceClasses, FlagsOfTheClassMadeForTheType) {
    const ClassCase& c = GetParam();
    CandySprite* p = SpawnManager::getInstance()->createCandySprite(c.type);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getType(), c.type);
    EXPECT_EQ(p->isFixed(), c.fixed);
    EXPECT_EQ(p->isExplodable(), c.explodable);
    EXPECT_EQ(p->isMovable(), c.movable);
    EXPECT_EQ(p->isExplodableByNeighbor(), c.byNeighbor);
    EXPECT_EQ(p->isEffectiveToNeighbors(), c.toNeighbors);
    EXPECT_EQ(p->isLinearBlockable(), c.blocks);
    EXPECT_EQ(p->isBig(), c.big);
}

// Some patterns to keep when adding a row: the types that break by a neighbour's explosion do not
// act on their neighbours in turn, papers and milk are the fixed ones, the iron star alone blocks
// lines, and the two drops alone cannot be exploded. Cakes are covered by their first and last
// type.
INSTANTIATE_TEST_SUITE_P(
    EveryType, PieceClasses,
    ::testing::Values(
        //        type                   fix  expl  move  byN   toN   blk   big
        ClassCase{CANDY_SIMPLE, false, true, true, false, true, false, false},
        ClassCase{CANDY_VERTICAL, false, true, true, false, true, false, false},
        ClassCase{CANDY_HORIZONTAL, false, true, true, false, true, false, false},
        ClassCase{CANDY_DIAGONAL, false, true, true, false, true, false, false},
        ClassCase{CANDY_CROSS, false, true, true, false, true, false, false},
        ClassCase{CANDY_TIMEBOMB, false, true, true, false, true, false, false},
        ClassCase{CANDY_QUESTION, false, true, true, false, true, false, false},
        ClassCase{CANDY_GIFT, false, true, true, false, true, false, false},
        ClassCase{CANDY_CHOCO, false, true, false, false, false, false, false},
        ClassCase{CANDY_CHOCO_TIMEBOMB, false, true, false, false, false, false, false},
        ClassCase{CANDY_FIVE, false, true, true, false, true, false, false},
        ClassCase{CANDY_CAKE_1, false, true, false, true, false, false, false},
        ClassCase{CANDY_CAKE_5, false, true, false, true, false, false, false},
        ClassCase{CANDY_ICECREAM, false, true, false, true, false, false, false},
        ClassCase{CANDY_MILKBOTTLE, false, true, true, true, false, false, false},
        ClassCase{CANDY_IRONSTAR, false, true, true, true, false, true, false},
        ClassCase{CANDY_DROP_1, false, false, true, false, false, false, false},
        ClassCase{CANDY_DROP_2, false, false, true, false, false, false, false},
        ClassCase{CANDY_BIGCAKE_MASTER, false, true, false, true, false, false, true},
        ClassCase{CANDY_BIGCAKE_SLAVE, false, true, false, true, false, false, true},
        ClassCase{CANDY_BIGBREAD_MASTER, false, true, false, true, false, false, true},
        ClassCase{CANDY_BIGBREAD_SLAVE, false, true, false, true, false, false, true},
        ClassCase{CANDY_PAPER_1, true, true, false, false, false, false, false},
        ClassCase{CANDY_PAPER_2, true, true, false, false, false, false, false},
        ClassCase{CANDY_MILK, true, true, false, false, false, false, false}));

TEST_F(SpawnManagerTest, NoPieceForTypesWithoutAClass) {
    // The values lie just below the valid types, at the first one past the end and far outside.
    // spawnCandySprite has to turn them away before it uses the type to pick a pool.
    for (int type : {0, -1, CANDY_TYPE_COUNT, 100}) {
        EXPECT_EQ(spawner->createCandySprite(type), nullptr) << type;
        EXPECT_EQ(spawner->spawnCandySprite(CandyKind(type, 1), nullptr), nullptr) << type;
    }
    spawner->returnCandySprite(nullptr);  // ignored
}

TEST_F(SpawnManagerTest, ClassesMatchTheirTypes) {
    // Related types share a class: horizontal pieces are made as HVCandySprite, and diagonal ones
    // as CrossCandySprite.
    EXPECT_NE(dynamic_cast<HVCandySprite*>(spawner->createCandySprite(CANDY_HORIZONTAL)), nullptr);
    EXPECT_NE(dynamic_cast<CrossCandySprite*>(spawner->createCandySprite(CANDY_DIAGONAL)), nullptr);
    EXPECT_NE(dynamic_cast<TimebombCandySprite*>(spawner->createCandySprite(CANDY_CHOCO_TIMEBOMB)),
              nullptr);
    // The same type passes both casts, so a chocolate bomb is also a TimebombCandySprite, and code
    // that looks for bombs by that class finds it too.
    EXPECT_NE(
        dynamic_cast<ChocoTimebombCandySprite*>(spawner->createCandySprite(CANDY_CHOCO_TIMEBOMB)),
        nullptr);
    EXPECT_NE(dynamic_cast<GiftCandySprite*>(spawner->createCandySprite(CANDY_GIFT)), nullptr);
    EXPECT_NE(dynamic_cast<QuestionCandySprite*>(spawner->createCandySprite(CANDY_QUESTION)),
              nullptr);
    EXPECT_NE(
        dynamic_cast<BigCakeMasterCandySprite*>(spawner->createCandySprite(CANDY_BIGCAKE_MASTER)),
        nullptr);
    EXPECT_NE(
        dynamic_cast<BigBreadSlaveCandySprite*>(spawner->createCandySprite(CANDY_BIGBREAD_SLAVE)),
        nullptr);
}

// Explosion effect ids by animation and kind.
struct ExplosionIdCase {
    // One row of the lookup: the animation asked for, the type of the piece that explodes and the
    // effect id expected.
    ExplosionAnimType anim;
    int type;
    int id;
};

class ExplosionIds : public ::testing::TestWithParam<ExplosionIdCase> {};

TEST_P(ExplosionIds, Chosen) {
    const ExplosionIdCase& c = GetParam();
    // The colour is fixed at 1 because the table varies just the animation and the type.
    EXPECT_EQ(SpawnManager::explosionEffectId(c.anim, CandyKind(c.type, 1)), c.id);
}

// The type counts when the animation is BY_KIND: a cross then gives 5, while NORMAL gives 1 for
// the same cross. The two papers differ, 12 for the single and 1 for the double. Id 0 means no
// effect, and a value outside the enum, 40 here, must end there as well.
INSTANTIATE_TEST_SUITE_P(
    Table, ExplosionIds,
    ::testing::Values(ExplosionIdCase{EXPLODE_ANIM_BY_KIND, CANDY_VERTICAL, 3},
                      ExplosionIdCase{EXPLODE_ANIM_BY_KIND, CANDY_HORIZONTAL, 2},
                      ExplosionIdCase{EXPLODE_ANIM_BY_KIND, CANDY_DIAGONAL, 4},
                      ExplosionIdCase{EXPLODE_ANIM_BY_KIND, CANDY_CROSS, 5},
                      ExplosionIdCase{EXPLODE_ANIM_BY_KIND, CANDY_PAPER_1, 12},
                      ExplosionIdCase{EXPLODE_ANIM_BY_KIND, CANDY_PAPER_2, 1},
                      ExplosionIdCase{EXPLODE_ANIM_BY_KIND, CANDY_IRONSTAR, 1},
                      ExplosionIdCase{EXPLODE_ANIM_BY_KIND, CANDY_NONE, 0},
                      ExplosionIdCase{EXPLODE_ANIM_NORMAL, CANDY_CROSS, 1},
                      ExplosionIdCase{EXPLODE_ANIM_FIVE, CANDY_SIMPLE, 11},
                      ExplosionIdCase{EXPLODE_ANIM_HORIZONTAL, CANDY_SIMPLE, 2},
                      ExplosionIdCase{EXPLODE_ANIM_VERTICAL, CANDY_SIMPLE, 3},
                      ExplosionIdCase{EXPLODE_ANIM_CROSS, CANDY_SIMPLE, 5},
                      ExplosionIdCase{EXPLODE_ANIM_DIAGONAL, CANDY_SIMPLE, 4},
                      ExplosionIdCase{EXPLODE_ANIM_HVMIXED, CANDY_SIMPLE, 6},
                      ExplosionIdCase{EXPLODE_ANIM_BIGHORIZONTAL, CANDY_SIMPLE, 7},
                      ExplosionIdCase{EXPLODE_ANIM_BIGVERTICAL, CANDY_SIMPLE, 8},
                      ExplosionIdCase{EXPLODE_ANIM_BIGCROSS, CANDY_SIMPLE, 9},
                      ExplosionIdCase{EXPLODE_ANIM_BIGDIAGONAL, CANDY_SIMPLE, 10},
                      ExplosionIdCase{EXPLODE_ANIM_NONE, CANDY_SIMPLE, 0},
                      ExplosionIdCase{static_cast<ExplosionAnimType>(40), CANDY_SIMPLE, 0}));

TEST(ConversionIds, FamiliesTakeTheColourInOrder) {
    // Each coloured family takes six ids in a row: vertical from 16, horizontal from 22, cross
    // from 28 and diagonal from 34. The id is the family's first plus the colour less one, so
    // cross in colour 4 is 28 + 3 = 31.
    EXPECT_EQ(SpawnManager::conversionEffectId(CONVERT_CROSS, COLOR_4), 31);
    EXPECT_STREQ(EFFECT_FILES[31], "effects/convto_cross_4.csb");
    EXPECT_EQ(SpawnManager::conversionEffectId(CONVERT_VERTICAL, COLOR_1), 16);
    EXPECT_EQ(SpawnManager::conversionEffectId(CONVERT_VERTICAL, COLOR_6), 21);
    EXPECT_EQ(SpawnManager::conversionEffectId(CONVERT_HORIZONTAL, COLOR_1), 22);
    EXPECT_EQ(SpawnManager::conversionEffectId(CONVERT_DIAGONAL, COLOR_6), 39);
    EXPECT_EQ(SpawnManager::conversionEffectId(CONVERT_FIVE, COLOR_2), 40);
    EXPECT_EQ(SpawnManager::conversionEffectId(CONVERT_ICECREAM, COLOR_2), 41);
    EXPECT_EQ(SpawnManager::conversionEffectId(CONVERT_TIMEBOMB, COLOR_2), 42);
    // Turning into a simple piece shares its effect with turning into a bomb.
    EXPECT_EQ(SpawnManager::conversionEffectId(CONVERT_SIMPLE, COLOR_2), 42);
    EXPECT_EQ(SpawnManager::conversionEffectId(CONVERT_NONE, COLOR_2), 0);
    // A colourless piece turned into a coloured special shows no effect, not
    // the neighbouring family's last one.
    for (ConvertTo family :
         {CONVERT_VERTICAL, CONVERT_HORIZONTAL, CONVERT_CROSS, CONVERT_DIAGONAL}) {
        EXPECT_EQ(SpawnManager::conversionEffectId(family, COLOR_NONE), 0) << family;
        // Colour 7 is one past the last. Plain arithmetic would give horizontal 22 + 6 = 28, which
        // is the first cross effect.
        EXPECT_EQ(SpawnManager::conversionEffectId(family, static_cast<CandyColor>(7)), 0)
            << family;
    }
    for (int id : {0, 13, 14, 15, 43, 49})
        EXPECT_STREQ(EFFECT_FILES[id], "") << id;
}

TEST_F(SpawnManagerTest, EffectsOutsideTheTableGiveNothing) {
    // Both ways in are checked for each id, because spawnEffect must not fall back on a pool, nor
    // createEffect on a file, for an id that has none.
    for (int id : {-1, 0, 13, 15, 43, 49, 50}) {
        EXPECT_EQ(spawner->createEffect(id, true), nullptr) << id;
        EXPECT_EQ(spawner->spawnEffect(id), nullptr) << id;
    }
    // This piece's explosion id is 0, so the null comes from the same rule.
    EXPECT_EQ(spawner->spawnCandyExplosionEffect(EXPLODE_ANIM_BY_KIND, CandyKind(CANDY_NONE, 0)),
              nullptr);
}

TEST_F(SpawnManagerTest, ANodeWithoutAnEffectIdIsNotPooled) {
    // This node was not made by the manager and carries no effect id. Filed under a default id it
    // would later be handed out as an effect, so all pools are searched for it.
    engine::Node* foreign = engine::Node::create();
    spawner->returnEffect(foreign);
    spawner->returnEffect(nullptr);
    for (int id = 0; id < EFFECT_ID_COUNT; ++id)
        EXPECT_EQ(spawner->effectPool(id).count(), 0) << id;
}

TEST_F(SpawnManagerTest, AReusedScoreLabelShowsItsNewScoreInFullOpacity) {
    engine::Node* label = spawner->spawnScoreLabel(50, COLOR_2);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(candyart::getLabelText(label), "50");
    EXPECT_EQ(label->getColor(), CANDY_TINTS[COLOR_2]);
    EXPECT_FLOAT_EQ(label->getScale(), SpawnManager::SCORE_LABEL_SCALE);
    // These leave the label as a faded one would be. Text, tint and opacity are set again at the
    // next spawn, but the scale is not, so whoever changes it passes the change on to the next
    // user.
    label->setOpacity(0);
    label->setScale(2.0f);
    spawner->returnScoreLabel(label);
    engine::Node* again = spawner->spawnScoreLabel(120, COLOR_6);
    ASSERT_EQ(again, label);
    EXPECT_EQ(candyart::getLabelText(again), "120");
    EXPECT_EQ(again->getOpacity(), 255);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(again->getColor(), (engine::Color3B{127, 255, 255}));
    EXPECT_FLOAT_EQ(again->getScale(), 2.0f) << "the scale is left as it was";
}

// The level-start reserve: each pool is topped up past the most of its
// objects that were out at once, and a pool never used stays empty.
TEST_F(SpawnManagerTest, ALevelStartTopsEachUsedPoolUpPastItsBusiestMoment) {
    std::vector<CandySprite*> out;
    for (int i = 0; i < 10; ++i)
        out.push_back(spawner->spawnCandySprite(CandyKind(CANDY_IRONSTAR, 0), nullptr));
    // Six go back and four stay out, so the count of pieces in use falls while the peak must not
    // follow it down.
    for (int i = 0; i < 6; ++i) {
        spawner->returnCandySprite(out.back());
        out.pop_back();
    }
    // Four out again at most after that: the mark stays at ten.
    for (int i = 0; i < 4; ++i)
        spawner->returnCandySprite(out[static_cast<size_t>(i)]);
    const auto& pool = spawner->candyPool(CANDY_IRONSTAR);
    EXPECT_EQ(pool.peak(), 10);
    // With nothing out, the pool's count has to cover the whole target by itself, with no pieces
    // in play to subtract.
    EXPECT_EQ(pool.out(), 0);
    spawner->reserveForLevel(nullptr, 49);
    const int expected = 10 + std::max(10 / 2, SpawnManager::RESERVE_MARGIN);
    EXPECT_EQ(pool.count(), expected) << "the peak and a margin, made while the level loads";
    // The pieces made for the reserve must not count as use. If they raised the peak, each level
    // load would ask for more than the last.
    spawner->reserveForLevel(nullptr, 49);
    EXPECT_EQ(pool.count(), expected) << "a second load without busier play makes nothing";
    EXPECT_EQ(spawner->candyPool(CANDY_MILKBOTTLE).count(), 0) << "never used, never reserved";
    EXPECT_EQ(spawner->lightPool().count(), 0) << "no colour bomb has gone off";
}

TEST_F(SpawnManagerTest, EveryLevelGetsItsFirstSpecialsOfEachKind) {
    // The specials a match can make are there before any game made one.
    spawner->reserveForLevel(nullptr, 49);
    // Two of each are made although their pools have no peak to go by, since nothing has been
    // spawned yet. Simple pieces get no such start, which shows that the rest follows use.
    for (int type : {CANDY_VERTICAL, CANDY_HORIZONTAL, CANDY_CROSS, CANDY_DIAGONAL, CANDY_FIVE})
        EXPECT_EQ(spawner->candyPool(type).count(), 2) << "type " << type;
    EXPECT_EQ(spawner->candyPool(CANDY_SIMPLE).count(), 0);
}

TEST_F(SpawnManagerTest, APieceThatChangedTypeIsCountedBackWhereItWasTaken) {
    // A cake that lost layers comes back under its new type, but its old
    // pool is the one whose object came home: no use is left counted out.
    CandySprite* cake = spawner->spawnCandySprite(CandyKind(CANDY_CAKE_3, 0), nullptr);
    cake->setKind(CandyKind(CANDY_CAKE_1, 0));
    spawner->returnCandySprite(cake);
    // The use is booked against the pool the piece was taken from, even though the piece itself
    // now lies with the one-layer cakes. Booked by current type, the old pool would keep one out
    // for good and the new one would fall to minus one, which would spoil the reserve worked out
    // from these counts.
    EXPECT_EQ(spawner->candyPool(CANDY_CAKE_3).out(), 0);
    EXPECT_EQ(spawner->candyPool(CANDY_CAKE_3).peak(), 1);
    EXPECT_EQ(spawner->candyPool(CANDY_CAKE_1).out(), 0);
    EXPECT_EQ(spawner->candyPool(CANDY_CAKE_1).peak(), 0);
}

TEST_F(SpawnManagerTest, ScoreLabelsAreReservedLikePieces) {
    std::vector<engine::Node*> labels;
    for (int i = 0; i < 3; ++i)
        labels.push_back(spawner->spawnScoreLabel(60, COLOR_1));
    for (engine::Node* label : labels)
        spawner->returnScoreLabel(label);
    spawner->reserveForLevel(nullptr, 49);
    // Half the peak of three is 1 in whole numbers, so the margin decides and the pool is filled
    // to three plus that margin.
    EXPECT_EQ(spawner->scoreLabelPool().count(), 3 + SpawnManager::RESERVE_MARGIN);
    // This label may be one that has only been reserved and never shown, so it must take its text
    // at the spawn.
    engine::Node* reused = spawner->spawnScoreLabel(1250, COLOR_2);
    EXPECT_EQ(candyart::getLabelText(reused), "1250");
}

TEST_F(SpawnManagerTest, ClearDropsEveryPooledObject) {
    CandySprite* piece = spawner->spawnCandySprite(CandyKind(CANDY_SIMPLE, 1), nullptr);
    engine::WeakRef<CandySprite> handle(piece);
    // Emptying the autorelease pool drops the reference from the piece's creation. What keeps it
    // alive is the one the manager took.
    engine::AutoreleasePool::getInstance()->clear();
    ASSERT_TRUE(handle.alive()) << "the manager keeps its own reference";
    spawner->returnCandySprite(piece);
    // The piece is back in its pool, so the clear releases the last reference and the handle must
    // see it go.
    spawner->clear();
    EXPECT_FALSE(handle.alive());
    EXPECT_EQ(spawner->candyPool(CANDY_SIMPLE).count(), 0);
}

}  // namespace

namespace {

// A piece can die in the middle of a flourish or a fade, and neither the blur shader nor the low
// opacity may show in its next life. With no fixture here, the test resets the singletons itself.
TEST(SpawnReuse, APieceThatDiedBlurredAndFadedComesBackPlain) {
    auto* spawner = SpawnManager::getInstance();
    CandySprite* piece = spawner->spawnCandySprite(CandyKind(CANDY_SIMPLE, 2), nullptr);
    piece->setShaderName("effects/blur.fsh");
    piece->setOpacity(10);
    piece->explodeSelf(true, 0);
    CandySprite* again = spawner->spawnCandySprite(CandyKind(CANDY_SIMPLE, 2), nullptr);
    ASSERT_EQ(again, piece);
    EXPECT_EQ(again->getShaderName(), "");
    EXPECT_EQ(again->getOpacity(), 255);
    SpawnManager::resetInstance();
    engine::AutoreleasePool::resetInstance();
}

}  // namespace

namespace {

TEST(SpawnClear, APieceOnScreenAtAClearIsTakenBackWhenItDies) {
    auto* spawner = SpawnManager::getInstance();
    // There is no scene in this test, so the reference held here keeps the layer alive, and
    // through it the piece.
    engine::RefPtr<engine::Node> layer(engine::Node::create());
    CandySprite* piece = spawner->spawnCandySprite(CandyKind(CANDY_SIMPLE, 1), nullptr);
    layer->addChild(piece);
    engine::WeakRef<CandySprite> handle(piece);
    spawner->clear();
    // The manager's reference went with the clear and the creation reference goes here, which
    // leaves the layer's as the last one.
    engine::AutoreleasePool::getInstance()->clear();
    ASSERT_TRUE(handle.alive()) << "the node tree still holds it";
    // Dying takes the piece off the layer and with it the last reference. The pool therefore has
    // to hold its own before that one is gone, or it would store a destroyed piece.
    piece->explodeSelf(true, 0);  // detached and handed back
    engine::AutoreleasePool::getInstance()->clear();
    ASSERT_TRUE(handle.alive()) << "the pool took a reference on its way in";
    EXPECT_EQ(spawner->candyPool(CANDY_SIMPLE).count(), 1);
    // This second clear shows that the reference taken on the return is released again and that no
    // other is left over.
    spawner->clear();
    EXPECT_FALSE(handle.alive());
    SpawnManager::resetInstance();
    engine::AutoreleasePool::resetInstance();
}

}  // namespace
