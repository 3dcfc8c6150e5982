// Pieces and effects with their scene files: the bomb's countdown label, the
// big cake's life label and bar, pooled effects that replay, and flourishes
// that blur the board until their last frame. The scene files are small
// fixtures under tests/data/candy; pictures and fonts come from the assets.

#include <gtest/gtest.h>

#include "CandyFixture.h"
#include "candy/BigCandySprites.h"
#include "candy/CandyArt.h"
#include "candy/TimebombCandySprite.h"
#include "engine/FileService.h"
#include "engine/SceneLoader.h"
#include "engine/Sprite.h"

namespace {

using namespace candytest;

// Plays pieces and effects on small boards against the fixture scenes and reads back what a player
// would see: label texts, bar percentages, picture names, shaders and child counts. SetUp points
// the file search at the fixtures before the base fixture runs. A test then lays out a board with
// makeBoard, reaches pieces through at(row, column) and moves game time by hand with advance. The
// flourish tests also watch the static state in BoardEffects, which belongs to no single board and
// so has to be empty again when a flourish ends or its board goes.
class SceneFilesTest : public BoardTest {
protected:
    void SetUp() override {
        // The paths are set ahead of BoardTest::SetUp so that whatever the base fixture loads
        // already goes through them.
        engine::FileService::getInstance()->setSearchPaths(
            {SUGARLOOM_TEST_DATA_DIR "/candy", SUGARLOOM_ASSETS_DIR});
        BoardTest::SetUp();
    }
    void TearDown() override {
        BoardTest::TearDown();
        // The board goes first, while the loader and the file service still exist. Both are then
        // reset so that a test with other search paths does not inherit these.
        engine::SceneLoader::reset();
        engine::FileService::resetInstance();
    }
};

TEST_F(SceneFilesTest, TheBombShowsItsCountdownInTwoDigits) {
    // The first number picks the picture and the second is the countdown: timebomb(3, 7) gives
    // bomb_3.png with "07", chocoBomb(5, 0) gives choco_bomb_5.png.
    makeBoard({{timebomb(3, 7), chocoBomb(5, 0)}, {EMPTY, EMPTY}});
    auto* bomb = dynamic_cast<TimebombCandySprite*>(at(0, 0));
    ASSERT_NE(bomb, nullptr);
    ASSERT_NE(bomb->getTimerLabel(), nullptr) << "the bomb scene holds txt_timer";
    EXPECT_EQ(candyart::getLabelText(bomb->getTimerLabel()), "07");
    // decTime redraws the label itself, from 7 to "06", and so does setTime; the test never asks
    // for a refresh.
    EXPECT_TRUE(bomb->decTime());
    EXPECT_EQ(candyart::getLabelText(bomb->getTimerLabel()), "06");
    bomb->setTime(12);
    EXPECT_EQ(candyart::getLabelText(bomb->getTimerLabel()), "12");
    // The picture is looked up under the piece's first child, the root of the bomb scene. A child
    // placed in front of that root would break the lookup.
    auto* img = dynamic_cast<engine::Sprite*>(bomb->getChildren().front()->getChildByName("img"));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getResourceName(), "images/candy/bomb_3.png");

    auto* choco = dynamic_cast<TimebombCandySprite*>(at(0, 1));
    ASSERT_NE(choco, nullptr);
    ASSERT_NE(choco->getTimerLabel(), nullptr);
    auto* chocoImg =
        dynamic_cast<engine::Sprite*>(choco->getChildren().front()->getChildByName("img"));
    ASSERT_NE(chocoImg, nullptr);
    EXPECT_EQ(chocoImg->getResourceName(), "images/candy/choco_bomb_5.png");
    EXPECT_EQ(bomb->getChildrenCount(), 1u) << "one bomb scene per piece";
}

TEST_F(SceneFilesTest, ABombWithoutACountdownShows01) {
    // The third value of the kind is the countdown. With 0 the label reads "01", not "00". No
    // board is needed to spawn a piece.
    auto* bomb = dynamic_cast<TimebombCandySprite*>(
        SpawnManager::getInstance()->spawnCandySprite(CandyKind(CANDY_TIMEBOMB, 2, 0), nullptr));
    ASSERT_NE(bomb->getTimerLabel(), nullptr);
    EXPECT_EQ(candyart::getLabelText(bomb->getTimerLabel()), "01");
    // Reused with another countdown, it rebuilds its scene once, not twice.
    bomb->explodeSelf(true, 0);
    auto* again = dynamic_cast<TimebombCandySprite*>(
        SpawnManager::getInstance()->spawnCandySprite(CandyKind(CANDY_TIMEBOMB, 4, 15), nullptr));
    // The explosion put the bomb back in its pool at once, so the next spawn of the type must hand
    // out the same object. On another object the checks below would say nothing about reuse.
    ASSERT_EQ(again, bomb);
    EXPECT_EQ(again->getChildrenCount(), 1u);
    EXPECT_EQ(candyart::getLabelText(again->getTimerLabel()), "15");
}

TEST_F(SceneFilesTest, TheBigCakeShowsItsLifeOnLabelAndBar) {
    // One master and three slaves fill the two by two block; the label and the bar belong to the
    // master alone.
    makeBoard({{BIGCAKE, BIGCAKE_SLAVE}, {BIGCAKE_SLAVE, BIGCAKE_SLAVE}});
    auto* cake = dynamic_cast<BigCakeMasterCandySprite*>(at(0, 0));
    ASSERT_NE(cake, nullptr);
    ASSERT_NE(cake->getLifeLabel(), nullptr);
    ASSERT_NE(cake->getLifeBar(), nullptr);
    EXPECT_EQ(candyart::getLabelText(cake->getLifeLabel()), "4");
    EXPECT_FLOAT_EQ(candyart::getBarPercent(cake->getLifeBar()), 100.0f);
    const char* labels[] = {"3", "2", "1"};
    const float bars[] = {75.0f, 50.0f, 25.0f};
    for (int hit = 0; hit < 3; ++hit) {
        // The hits land on the slaves at (1,0), (1,1) and (1,0) and are taken off the master's
        // life. Each has its own id: 10, 11, 12. Life falls from 4 to 3, 2 and 1, and the bar
        // shows life / 4: 75, 50 and 25 percent.
        at(1, hit % 2)->explode(REASON_NEIGHBOR, 10 + hit, 50);
        EXPECT_EQ(candyart::getLabelText(cake->getLifeLabel()), labels[hit]) << "hit " << hit + 1;
        EXPECT_FLOAT_EQ(candyart::getBarPercent(cake->getLifeBar()), bars[hit])
            << "hit " << hit + 1;
    }
    // Reused, it starts at four again with the same scene node.
    const size_t children = cake->getChildrenCount();
    // The fourth hit takes the last life and frees the master for reuse with no time passing. The
    // child count was read before it, from a cake still in play.
    at(0, 1)->explode(REASON_NEIGHBOR, 20, 50);
    auto* again = dynamic_cast<BigCakeMasterCandySprite*>(
        SpawnManager::getInstance()->spawnCandySprite(CandyKind(CANDY_BIGCAKE_MASTER, 0), board));
    ASSERT_EQ(again, cake);
    EXPECT_EQ(candyart::getLabelText(again->getLifeLabel()), "4");
    EXPECT_FLOAT_EQ(candyart::getBarPercent(again->getLifeBar()), 100.0f);
    EXPECT_EQ(again->getChildrenCount(), children) << "the cake scene is loaded once";
}

TEST_F(SceneFilesTest, PooledEffectsAreReusedLastInFirstOut) {
    SpawnManager* spawner = SpawnManager::getInstance();
    spawner->preloadResources();
    EXPECT_EQ(spawner->effectPool(EFFECT_EXPLODE_NORMAL).count(), 64);
    EXPECT_EQ(spawner->effectPool(13).count(), 0) << "an id without a file";
    engine::Node* a = spawner->spawnEffect(EFFECT_EXPLODE_NORMAL);
    engine::Node* b = spawner->spawnEffect(EFFECT_EXPLODE_NORMAL);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // The node carries its effect id as user data. returnEffect is given nothing but the node, so
    // the id is what leads it back to the right pool.
    EXPECT_EQ(a->getUserData(), EFFECT_EXPLODE_NORMAL);
    spawner->returnEffect(a);
    EXPECT_EQ(spawner->spawnEffect(EFFECT_EXPLODE_NORMAL), a);
    EXPECT_EQ(spawner->spawnCandyExplosionEffect(EXPLODE_ANIM_BY_KIND, CandyKind(CANDY_IRONSTAR, 0))
                  ->getUserData(),
              EFFECT_EXPLODE_NORMAL);
}

TEST_F(SceneFilesTest, AnExplodingPieceShowsItsEffectForOneAndAHalfSeconds) {
    makeBoard({{plain(1), EMPTY}, {EMPTY, EMPTY}});
    engine::Node* layer = board->getLayer(Board::LAYER_EFFECTS);
    const size_t before = layer->getChildrenCount();
    at(0, 0)->explode(REASON_EFFECT, 1, 50);
    EXPECT_EQ(layer->getChildrenCount(), before + 1);
    // The two steps, 1.4 s and then 1.6 s in all, lie a tenth of a second either side of the 1.5 s
    // mark, so frame rounding cannot tip the result.
    advance(1.4f);
    EXPECT_EQ(layer->getChildrenCount(), before + 1);
    advance(0.2f);
    EXPECT_EQ(layer->getChildrenCount(), before);
    // Nothing was preloaded here, so the one effect made for this explosion is the whole pool.
    EXPECT_EQ(SpawnManager::getInstance()->effectPool(EFFECT_EXPLODE_NORMAL).count(), 1)
        << "back in its pool";
}

TEST_F(SceneFilesTest, ASceneFileEffectLeavesAtItsLastFrame) {
    makeBoard({{plain(1), EMPTY}, {EMPTY, EMPTY}});
    engine::Node* layer = board->getLayer(Board::LAYER_EFFECTS);
    const size_t before = layer->getChildrenCount();
    int calls = 0;
    board->showEffect(
        "effects/explode_five.csb", engine::Vec2(0, 0), 1.0f, [&] { ++calls; }, 0.0f);
    EXPECT_EQ(layer->getChildrenCount(), before + 1);
    // 0.4 s is frame 24 of 30, too early for the callback or the removal; the next step crosses
    // the end at 0.5 s.
    advance(0.4f);
    EXPECT_EQ(calls, 0);
    advance(0.2f);  // 30 frames at 60 a second
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(layer->getChildrenCount(), before);
}

// Which flourishes blur and for how long (each animation of the fixture
// lasts 30 frames).
struct FlourishCase {
    const char* name;
    int type;
    // This flag drives the expectations on the animating state, the shaders and the list of
    // blurred pieces, so a false case proves that none of them was touched.
    bool blurs;
};

class Flourishes : public SceneFilesTest, public ::testing::WithParamInterface<FlourishCase> {};

TEST_P(Flourishes, BlurTheLivingPiecesUntilTheLastFrame) {
    const FlourishCase& c = GetParam();
    makeBoard({{plain(1), plain(2), EMPTY}, {plain(3), plain(4), EMPTY}});
    at(1, 1)->explodeSelf(false, 0);  // a dying piece is not blurred
    board->playSelfAnimation(c.type);
    EXPECT_EQ(BoardEffects::_boardAnimating, c.blurs);
    EXPECT_EQ(at(0, 0)->getShaderName() == "effects/blur.fsh", c.blurs);
    // Four pieces stand on the board and one of them is dying, which leaves three to blur.
    EXPECT_EQ(BoardEffects::_blurredPieces.count(), c.blurs ? 3 : 0);
    // A piece that drops in meanwhile is blurred as well.
    CandySprite* late = board->addNewCandy(0, 2, CandyKind(CANDY_SIMPLE, 5), 0);
    EXPECT_EQ(late->getShaderName() == "effects/blur.fsh", c.blurs);
    advance(0.4f);
    EXPECT_EQ(BoardEffects::_boardAnimating, c.blurs);
    advance(0.2f);
    EXPECT_FALSE(BoardEffects::_boardAnimating);
    EXPECT_EQ(at(0, 0)->getShaderName(), "");
    EXPECT_EQ(late->getShaderName(), "");
    EXPECT_EQ(BoardEffects::_blurredPieces.count(), 0);
    EXPECT_EQ(board->getNumberOfRunningActions(), 0u) << "the timeline leaves the board";
}

// Linears is the one case without a blur, yet its timeline still has to leave the board like the
// others.
INSTANTIATE_TEST_SUITE_P(Types, Flourishes,
                         ::testing::Values(FlourishCase{"FiveFiveByZero", 0, true},
                                           FlourishCase{"FiveFive", BOARD_ANIM_FIVEFIVE, true},
                                           FlourishCase{"FiveSimple", BOARD_ANIM_FIVESIMPLE, true},
                                           FlourishCase{"BigLinear", BOARD_ANIM_BIGLINEAR, true},
                                           FlourishCase{"BigCross", BOARD_ANIM_BIGCROSS, true},
                                           FlourishCase{"Linears", BOARD_ANIM_LINEARS, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFilesTest, FlourishesPlayedAgainOrOverlappingEachLeaveAtTheirLastFrame) {
    makeBoard({{plain(1), plain(2)}, {EMPTY, EMPTY}});
    board->playSelfAnimation(BOARD_ANIM_BIGCROSS);
    advance(0.6f);
    ASSERT_FALSE(BoardEffects::_boardAnimating);
    // Again, on the timeline the first one left behind.
    board->playSelfAnimation(BOARD_ANIM_FIVEFIVE);
    EXPECT_TRUE(BoardEffects::_boardAnimating);
    EXPECT_EQ(at(0, 0)->getShaderName(), "effects/blur.fsh");
    EXPECT_EQ(board->getNumberOfRunningActions(), 1u);
    advance(0.3f);
    // One more while it plays: a timeline of its own, ending on its own time.
    board->playSelfAnimation(BOARD_ANIM_BIGLINEAR);
    EXPECT_EQ(board->getNumberOfRunningActions(), 2u);
    // Counted from the second flourish, the clock stands at 0.3 s when the third starts. The
    // second ends at 0.5 s and the third at 0.8 s, so 0.6 s finds one action left and 0.9 s finds
    // none.
    advance(0.3f);
    EXPECT_EQ(board->getNumberOfRunningActions(), 1u) << "the first has reached its last frame";
    advance(0.3f);
    EXPECT_EQ(board->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(BoardEffects::_boardAnimating);
    EXPECT_EQ(at(0, 0)->getShaderName(), "");
}

TEST_F(SceneFilesTest, CellEffectsPlayOnPlayableCellsOnly) {
    makeBoard({{plain(1), EMPTY}, {EMPTY, EMPTY}});
    engine::Node* node = board->getCellEffectNode(0, 0);
    ASSERT_NE(node, nullptr);
    board->showCandyEffect(0, 0, "swap", false);
    // Starting "disappear" after "swap" replaces the running animation; stacked actions would give
    // a count of two below.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "one animation at a time";
    board->showCandyEffect(0, 0, "disappear", false);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // On a two by two board these are one step past each edge and one cell far outside. There is
    // nothing to expect but that the calls return without reaching for a cell that does not exist.
    for (auto [r, c] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {9, 9}})
        board->showCandyEffect(r, c, "swap", false);
}

}  // namespace

namespace {

using namespace candytest;

TEST_F(SceneFilesTest, ABoardLeftMidFlourishTakesItsBlurAlong) {
    makeBoard({{plain(1), plain(2)}, {EMPTY, EMPTY}});
    board->playSelfAnimation(BOARD_ANIM_BIGCROSS);
    ASSERT_TRUE(BoardEffects::_boardAnimating);
    // The weak handle tells when the board is really destroyed. The fixture's own pointer is
    // cleared because it would dangle from then on.
    engine::WeakRef<Board> gone(board);
    board->removeFromParent();
    board = nullptr;
    advance(0.02f);  // the release pool lets the board go
    ASSERT_FALSE(gone.alive());
    // No last frame will come to end this flourish, so the board's going has to clear the static
    // state. Otherwise the next board would begin as if a flourish were still playing.
    EXPECT_FALSE(BoardEffects::_boardAnimating);
    EXPECT_EQ(BoardEffects::_blurredPieces.count(), 0);
    makeBoard({{plain(3), EMPTY}, {EMPTY, EMPTY}});
    EXPECT_EQ(at(0, 0)->getShaderName(), "") << "the next level starts unblurred";
}

}  // namespace
