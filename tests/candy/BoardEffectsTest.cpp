// The board's presentation services: effects at once or after a delay,
// timed effects going back to their pool, score labels that credit the
// level, the colour bomb's light beam, flourishes and cell borders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CandyFixture.h"
#include "candy/CandyArt.h"
#include "candy/CellBorder.h"
#include "candy/FiveEffectLight.h"
#include "candy/SpawnManager.h"
#include "engine/Actions.h"
#include "engine/FileService.h"
#include "engine/SceneLoader.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

using namespace candytest;

// No two neighbouring cells hold the same code, so the board has no run of equal pieces that could
// disturb the counts below.
const Codes kBoard = {
    {plain(1), plain(2), plain(3)}, {plain(4), plain(5), plain(6)}, {plain(1), plain(2), plain(3)}};

engine::Node* effectLayer(Board* b) {
    return b->getLayer(Board::LAYER_EFFECTS);
}

TEST_F(BoardTest, AnEffectWithoutDelayIsShownAtOnce) {
    makeBoard(kBoard);
    engine::Node* node = engine::Node::create();
    // The cast picks the overload that takes an action; here there is none to run.
    board->showEffect(node, engine::Vec2(10, 20), 2.0f, static_cast<engine::Action*>(nullptr),
                      0.0f);
    EXPECT_EQ(node->getParent(), effectLayer(board));
    EXPECT_EQ(node->getPosition(), engine::Vec2(10, 20));
    // The scale asked for is multiplied by the board's own, so effects keep their proportion to
    // the pieces.
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f * board->getScale());
}

TEST_F(BoardTest, ADelayedEffectWaitsAndStaysAlive) {
    makeBoard(kBoard);
    engine::Node* node = engine::Node::create();
    // The weak handle keeps nothing alive. If the board did not hold the waiting node itself, the
    // node would die with the first drain of the release pool.
    engine::WeakRef<engine::Node> handle(node);
    // The node is looked at 0.4 s in, still waiting; at 0.6 s, past the 0.5 s delay and attached;
    // and at 0.8 s, when the 0.1 s scaling is over. The scaling starts at the showing, not at the
    // call.
    board->showEffect(node, engine::Vec2(0, 0), 1.0f, engine::ScaleTo::create(0.1f, 3.0f), 0.5f);
    advance(0.4f);  // the release pool is drained every frame meanwhile
    ASSERT_TRUE(handle.alive());
    EXPECT_EQ(node->getParent(), nullptr);
    advance(0.2f);
    EXPECT_EQ(node->getParent(), effectLayer(board));
    advance(0.2f);
    EXPECT_FLOAT_EQ(node->getScale(), 3.0f) << "its action ran once shown";
}

TEST_F(BoardTest, ATimedEffectGoesBackToItsPoolAfterItsCallBack) {
    makeBoard(kBoard);
    engine::Node* node = engine::Node::create();
    // The user data holds the effect's id, which decides the pool the node returns to.
    node->setUserData(EFFECT_EXPLODE_NORMAL);
    engine::WeakRef<engine::Node> handle(node);  // made here: the pool takes it over on return
    bool attachedAtDone = false;
    int calls = 0;
    // This overload takes a duration, a flag for returning the node to its pool, a callback and a
    // delay: 1.5 s on the board, then back to the pool.
    board->showEffect(
        node, engine::Vec2(0, 0), 1.0f, 1.5f, true,
        [&] {
            ++calls;
            attachedAtDone = node->getParent() != nullptr;
        },
        0.0f);
    // The checks at 1.4 s and 1.6 s bracket the end at 1.5 s, leaving room for whole frames.
    advance(1.4f);
    EXPECT_EQ(calls, 0);
    advance(0.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(attachedAtDone) << "done runs before the node is detached";
    EXPECT_EQ(node->getParent(), nullptr);
    advance(0.1f);  // the release pool is drained
    // The node has no parent and the release pool is drained, so only the effect pool can still be
    // keeping it alive.
    ASSERT_TRUE(handle.alive());
    ASSERT_EQ(SpawnManager::getInstance()->effectPool(EFFECT_EXPLODE_NORMAL).count(), 1);
    EXPECT_EQ(SpawnManager::getInstance()->spawnEffect(EFFECT_EXPLODE_NORMAL), node);
}

TEST_F(BoardTest, ADelayedTimedEffectWithoutPoolIsOnlyDetached) {
    makeBoard(kBoard);
    engine::Node* node = engine::Node::create();
    engine::WeakRef<engine::Node> handle(node);
    node->setUserData(EFFECT_EXPLODE_NORMAL);
    // The delay and the duration add up: the node waits until 0.5 s and shows until 1.0 s. At 0.7
    // s it is attached, at 1.1 s gone. With the flag false it is not pooled, even though it
    // carries an id.
    board->showEffect(node, engine::Vec2(0, 0), 1.0f, 0.5f, false, nullptr, 0.5f);
    advance(0.7f);
    ASSERT_TRUE(handle.alive());
    EXPECT_EQ(node->getParent(), effectLayer(board));
    advance(0.4f);
    EXPECT_FALSE(handle.alive()) << "nobody keeps it once it is detached";
    EXPECT_EQ(SpawnManager::getInstance()->effectPool(EFFECT_EXPLODE_NORMAL).count(), 0);
}

TEST_F(BoardTest, NullEffectsDoNothing) {
    makeBoard(kBoard);
    const size_t before = effectLayer(board)->getChildrenCount();  // the cells' effect nodes
    board->showEffect(static_cast<engine::Node*>(nullptr), engine::Vec2(0, 0), 1.0f,
                      static_cast<engine::Action*>(nullptr), 0.0f);
    bool called = false;
    // A null node drops the whole request, callback included: 1.1 s is past the 1 s duration and
    // nothing was called. Callers cannot count on the callback when they pass no node.
    board->showEffect(
        static_cast<engine::Node*>(nullptr), engine::Vec2(0, 0), 1.0f, 1.0f, true,
        [&] { called = true; }, 0.0f);
    advance(1.1f);
    EXPECT_FALSE(called);
    EXPECT_EQ(effectLayer(board)->getChildrenCount(), before);
}

TEST_F(BoardTest, AMissingSceneFileEffectStillReportsItsEnd) {
    makeBoard(kBoard);
    int calls = 0;
    // Unlike a null node, a file that cannot be loaded still calls back, and not before the 0.3 s
    // delay. A caller that waits for the end of the effect is therefore not left waiting.
    board->showEffect(
        "effects/no_such_effect.csb", engine::Vec2(0, 0), 1.0f, [&] { ++calls; }, 0.3f);
    EXPECT_EQ(calls, 0);
    advance(0.4f);
    EXPECT_EQ(calls, 1);
}

// An effect shown by file is built once: at its last frame it leaves the
// board and is kept, the next show of the file takes it again and plays it
// from the start, and two shows at once are two effects. A board that goes
// mid-show gives its effect back too.
TEST_F(BoardTest, AnEffectShownByFileIsBuiltOnceAndShownAgainFromTheStart) {
    // The shipped art, for this test only.
    struct ShippedArt {
        ShippedArt() {
            engine::FileService::getInstance()->addSearchPath(SUGARLOOM_ASSETS_DIR, true);
            SpawnManager::getInstance()->preloadResources();
        }
        // Cleaning up in a destructor also covers an ASSERT that leaves the test early; otherwise
        // the shipped frames and search path would stay for the tests that follow.
        ~ShippedArt() {
            engine::SceneLoader::reset();
            engine::SpriteFrameCache::resetInstance();
            engine::FileService::resetInstance();
        }
    } art;
    const char* kFile = "effects/booster_spoon.csb";
    makeBoard(kBoard);
    SpawnManager* pools = SpawnManager::getInstance();
    const size_t before = effectLayer(board)->getChildrenCount();
    int ends = 0;
    // Shows the file once and runs frames until its callback has come, giving up after 600 so that
    // a missing end fails instead of hanging. It returns the node only for comparison.
    auto showAndWait = [&] {
        const int wanted = ends + 1;
        board->showEffect(
            kFile, engine::Vec2(0, 0), 1.0f, [&] { ++ends; }, 0.0f);
        // With no delay the effect is attached during the call, so the newest child of the layer
        // is the one just shown. It has to be read before the frames run, because the effect
        // leaves the layer at its end.
        engine::Node* shown = effectLayer(board)->getChildren().back();
        for (int i = 0; i < 600 && ends < wanted; ++i)
            advance(FRAME);
        return shown;
    };
    engine::Node* first = showAndWait();
    ASSERT_EQ(ends, 1) << "the effect never reached its last frame";
    EXPECT_EQ(first->getParent(), nullptr) << "it leaves the board at the end";
    EXPECT_EQ(effectLayer(board)->getChildrenCount(), before);
    engine::Node* second = showAndWait();
    EXPECT_EQ(second, first) << "the kept effect is shown again";
    EXPECT_EQ(ends, 2) << "and plays to its end again";
    // The count covers the effects built, whether on show or kept: two shows one after the other
    // still make 1.
    EXPECT_EQ(pools->fileEffectCount(), 1);

    // The first call takes the kept effect; the second finds none free and has to build another,
    // which brings the count to 2.
    board->showEffect(kFile, engine::Vec2(0, 0), 1.0f, nullptr, 0.0f);
    board->showEffect(kFile, engine::Vec2(0, 0), 1.0f, nullptr, 0.0f);
    EXPECT_EQ(pools->fileEffectCount(), 2) << "two at once are two";
    // The board goes with both still showing; the next board finds them.
    board->removeFromParent();
    // Draining the release pool drops the references it still holds, so that the old board is
    // really gone before the next one is made.
    engine::AutoreleasePool::getInstance()->clear();
    makeBoard(kBoard);
    board->showEffect(kFile, engine::Vec2(0, 0), 1.0f, nullptr, 0.0f);
    board->showEffect(kFile, engine::Vec2(0, 0), 1.0f, nullptr, 0.0f);
    // Had the old board kept its two effects, these shows would have built two more and the count
    // would be 4.
    EXPECT_EQ(pools->fileEffectCount(), 2) << "the gone board gave its effects back";
}

// Where a label starts and how far it rises, in cells above the top row's
// centre.
struct RiseCase {
    const char* name;
    float startInCells;  // the start's height over the top row's centre
    float riseInCells;
};

class ScoreLabels : public BoardTest, public ::testing::WithParamInterface<RiseCase> {};

// The rise is the smaller of one cell and what is left up to one cell over the top row. From -2
// the label climbs 1 cell, to -1; from 0 it climbs 1; from 0.5 only 0.5 is left.
TEST_P(ScoreLabels, CreditTheLevelAndRiseAtMostToOneCellOverTheTopRow) {
    const RiseCase& c = GetParam();
    makeBoard(kBoard);
    const float cell = board->getCellHeight();
    const engine::Vec2 start(board->getLeft(), board->getTop() + c.startInCells * cell);
    // The score is credited by this call itself, so a label must not be shown for points that were
    // already added elsewhere.
    board->showScoreLabel(60, start, COLOR_3);
    EXPECT_EQ(level->getScore(), 60) << "credited at once";
    engine::Node* scores = board->getLayer(Board::LAYER_SCORES);
    ASSERT_EQ(scores->getChildrenCount(), 1u);
    engine::Node* label = scores->getChildren()[0];
    EXPECT_EQ(candyart::getLabelText(label), "60");
    EXPECT_EQ(label->getColor(), CANDY_TINTS[COLOR_3]);
    // The label is looked at after 0.5 s, still fully opaque; after 0.95 s, still attached; and
    // after 1.05 s, detached.
    advance(0.5f);
    EXPECT_EQ(label->getOpacity(), 255) << "fades only in its second half-second";
    advance(0.45f);
    EXPECT_NE(label->getParent(), nullptr);
    advance(0.1f);
    EXPECT_EQ(label->getParent(), nullptr) << "gone after one second";
    // The label can still be read after it has left the layer because its pool holds it, and it
    // keeps the position where its rise ended.
    EXPECT_NEAR(label->getPositionY() - start.y, c.riseInCells * cell, 0.01f);
    EXPECT_EQ(SpawnManager::getInstance()->scoreLabelPool().count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScoreLabels,
                         ::testing::Values(RiseCase{"LowerRow", -2.0f, 1.0f},
                                           RiseCase{"TopRow", 0.0f, 1.0f},
                                           RiseCase{"AboveTheTopRow", 0.5f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Five labels at the same place and in the same colour are not merged: 50 + 60 + 70 + 80 + 90 =
// 350.
TEST_F(BoardTest, EveryLabelCreditsItsScore) {
    makeBoard(kBoard);
    for (int i = 0; i < 5; ++i)
        board->showScoreLabel(50 + 10 * i, engine::Vec2(0, 0), COLOR_1);
    EXPECT_EQ(level->getScore(), 50 + 60 + 70 + 80 + 90);
}

TEST_F(BoardTest, ALightBeamLastsItsDurationThenCallsBack) {
    makeBoard(kBoard);
    auto* light = FiveEffectLight::create();
    engine::RefPtr<FiveEffectLight> keep(light);  // to look at it after it has gone
    ASSERT_TRUE(light->initWithPos(engine::Vec2(0, 0), engine::Vec2(300, 0)));
    EXPECT_FALSE(light->getHead()->isVisible());
    EXPECT_EQ(light->getHead()->getPosition(), engine::Vec2(300, 0));
    EXPECT_EQ(light->getDot(0)->getPosition(), engine::Vec2(0, 0));
    // Dots are spread evenly from the start: dot 0 sits on it, and dot 15 is 15/30 of the way
    // along the 300 units, at 150.
    EXPECT_EQ(light->getDot(15)->getPosition(), engine::Vec2(150, 0));
    effectLayer(board)->addChild(light);
    int calls = 0;
    // Of the 0.6 s, the first third brings the head to scale 1.5 at 0.2 s. At 0.55 s the beam is
    // still up; at 0.62 s it has called back and left the layer.
    light->show(0.6f, true, [&] { ++calls; });
    EXPECT_TRUE(light->getDot(29)->isVisible());
    advance(0.2f);
    EXPECT_NEAR(light->getHead()->getScale(), 1.5f, 1e-4f) << "the head is full after a third";
    advance(0.35f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(light->getParent(), effectLayer(board));
    advance(0.07f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(light->getParent(), nullptr);
    // A beam has a pool of its own. In a pool kept by effect id it could be handed out to a caller
    // who expects a different node.
    for (int id = 0; id < EFFECT_ID_COUNT; ++id)
        EXPECT_EQ(SpawnManager::getInstance()->effectPool(id).count(), 0)
            << "a beam is no effect of an id";
    EXPECT_EQ(SpawnManager::getInstance()->lightPool().count(), 1) << "the beam is kept";
}

TEST_F(BoardTest, AReturnedBeamIsHandedOutAgainWithItsSprites) {
    makeBoard(kBoard);
    SpawnManager* spawner = SpawnManager::getInstance();
    FiveEffectLight* light = spawner->spawnFiveEffectLight();
    ASSERT_NE(light, nullptr);
    light->initWithPos(engine::Vec2(0, 0), engine::Vec2(300, 0));
    engine::Sprite* head = light->getHead();
    engine::Sprite* dot = light->getDot(15);
    effectLayer(board)->addChild(light);
    // A null callback is accepted: the beam still ends after 0.6 s and goes back to its pool.
    light->show(0.6f, true, nullptr);
    advance(0.7f);
    ASSERT_EQ(spawner->lightPool().count(), 1);

    FiveEffectLight* again = spawner->spawnFiveEffectLight();
    EXPECT_EQ(again, light);
    EXPECT_EQ(spawner->lightPool().count(), 0);
    // The second beam runs upwards instead of sideways, so leftover coordinates would show: its
    // middle dot belongs at 100 + 300 x 15/30 = 250.
    again->initWithPos(engine::Vec2(0, 100), engine::Vec2(0, 400));
    EXPECT_EQ(again->getHead(), head);
    EXPECT_EQ(again->getDot(15), dot);
    // Setting up a reused beam must move the sprites it has. Adding new ones would raise the child
    // count above the dots plus one head.
    EXPECT_EQ(again->getChildrenCount(), static_cast<size_t>(FiveEffectLight::LIGHT_DOT_COUNT + 1));
    EXPECT_EQ(head->getPosition(), engine::Vec2(0, 400));
    EXPECT_EQ(dot->getPosition(), engine::Vec2(0, 250));
    EXPECT_FALSE(head->isVisible()) << "placed, not shown";

    // Shown again from the start, not from where the last show ended.
    effectLayer(board)->addChild(again);
    int calls = 0;
    again->show(0.6f, true, [&] { ++calls; });
    // The scale is read before any frame has run, so the showing itself has to put the head back
    // to 0.
    EXPECT_FLOAT_EQ(head->getScale(), 0.0f);
    advance(0.2f);
    EXPECT_NEAR(head->getScale(), 1.5f, 1e-4f);
    advance(0.42f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(spawner->lightPool().count(), 1);
}

TEST_F(BoardTest, AnEffectSpriteOffTheScreenIsHandedOutAgainAsNew) {
    makeBoard(kBoard);
    const char* kFrame = "images/candy/five.png";
    engine::Sprite* first = board->takeEffectSprite(kFrame);
    ASSERT_NE(first, nullptr);
    // The first sprite leaves after 0.1 s and the second after 1 s. At 0.2 s exactly one of them
    // is free, so it is clear which one must be handed out again.
    board->showEffect(first, engine::Vec2(0, 0), 1.0f, 0.1f, false, nullptr, 0.0f);
    first->setRotation(30.0f);
    first->setOpacity(20);
    // The turn would last 5 s, far beyond the sprite's 0.1 s on the board. It is still unfinished
    // when the sprite leaves, and must not go on turning it for its next user.
    first->runAction(engine::RotateBy::create(5.0f, 90.0f));
    engine::Sprite* second = board->takeEffectSprite(kFrame);
    EXPECT_NE(second, first) << "one still on screen is not handed out";
    board->showEffect(second, engine::Vec2(0, 0), 1.0f, 1.0f, false, nullptr, 0.0f);
    advance(0.2f);
    ASSERT_EQ(first->getParent(), nullptr);
    engine::Sprite* again = board->takeEffectSprite(kFrame);
    EXPECT_EQ(again, first);
    EXPECT_FLOAT_EQ(again->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(again->getScale(), 1.0f);
    EXPECT_EQ(again->getOpacity(), 255);
    EXPECT_EQ(again->getNumberOfRunningActions(), 0u);
}

TEST_F(BoardTest, TheLinearsFlourishBlursNothing) {
    makeBoard(kBoard);
    // This flourish neither marks the board as animating nor adds blurred pieces, so there is no
    // state to undo afterwards.
    board->playSelfAnimation(BOARD_ANIM_LINEARS);
    EXPECT_FALSE(BoardEffects::_boardAnimating);
    EXPECT_EQ(BoardEffects::_blurredPieces.count(), 0);
    EXPECT_EQ(at(1, 1)->getShaderName(), "");
}

TEST_F(BoardTest, CodesAboveFiveAreNoFlourish) {
    makeBoard(kBoard);
    // One code past the upper end and one below zero: both are ignored and leave the board
    // unmarked.
    board->playSelfAnimation(6);
    board->playSelfAnimation(-1);
    EXPECT_FALSE(BoardEffects::_boardAnimating);
}

TEST_F(BoardTest, BlurSetsTheThreeUniformsAndComesOff) {
    makeBoard(kBoard);
    engine::Sprite* piece = at(0, 0);
    // Blurring sets a radius of 2, a sample number of 3 and the piece's own width as the
    // resolution. Taking the blur off leaves the shader name empty.
    board->setBlur(piece, true);
    EXPECT_EQ(piece->getShaderName(), "effects/blur.fsh");
    EXPECT_FLOAT_EQ(piece->getUniform("blurRadius"), 2.0f);
    EXPECT_FLOAT_EQ(piece->getUniform("sampleNum"), 3.0f);
    EXPECT_FLOAT_EQ(piece->getUniform("resolution.x", -1.0f), piece->getContentSize().width);
    board->setBlur(piece, false);
    EXPECT_EQ(piece->getShaderName(), "");
    // A null piece is allowed; the call only has to return.
    board->setBlur(nullptr, true);
}

// The border pieces a cell adds: sprite names and places.
struct Edge {
    std::string name;
    float x, y;
    // The defaulted comparison is exact on the name and both coordinates, and comparing two
    // vectors also fixes the order in which the pieces were added.
    bool operator==(const Edge&) const = default;
};

// Lists the children in the order they were added. One that is not a sprite is listed as "?", so
// it fails the comparison and does not crash the test.
std::vector<Edge> edgesOf(CellBorder* border) {
    std::vector<Edge> out;
    for (engine::Node* child : border->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        std::string name = sprite ? sprite->getResourceName() : "?";
        const std::string prefix = "images/board/";
        // The prefix is cut only where the name starts with it; other names stay whole and show up
        // in the failure text.
        if (name.rfind(prefix, 0) == 0) name = name.substr(prefix.size());
        out.push_back({name, child->getPositionX(), child->getPositionY()});
    }
    return out;
}

// Coordinates are cut to whole units here for reading only; the comparison works on the full
// values.
std::string describe(const std::vector<Edge>& edges) {
    std::string s;
    for (const Edge& e : edges)
        s += e.name + " (" + std::to_string(int(e.x)) + ", " + std::to_string(int(e.y)) + ")\n";
    return s;
}

// The border pieces are atlas frames; their names are what is checked.
class CellBorders : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileService::getInstance()->setSearchPaths({SUGARLOOM_ASSETS_DIR});
        // A failed ASSERT in the set-up keeps the test body from running, so a missing atlas is
        // reported once and not as wrong pieces.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            "images/img_board.plist"));
    }
    void TearDown() override {
        // The borders are never given a parent, so emptying the release pool frees them. This
        // comes before the frames their sprites were made from are dropped.
        engine::AutoreleasePool::resetInstance();
        engine::SpriteFrameCache::resetInstance();
        engine::FileService::resetInstance();
    }
};

TEST_F(CellBorders, ThePlayableTopLeftCellOfAFullBoard) {
    auto* border = CellBorder::create();
    // Borders top and left (the rim); right and lower neighbours playable with
    // the same rim sides; everything beyond the board counts as void.
    border->initWithInfo(DIR_UP | DIR_LEFT, false,
                         /*left*/ false, 0, true, /*right*/ true, DIR_UP, false,
                         /*upper*/ false, 0, true, /*lower*/ true, DIR_LEFT, false,
                         /*diagonals*/ true, true, false, true);
    // The upper side takes (0, 63) and runs on through (38, 63), as the right neighbour has an
    // upper rim too; the left side does the same downwards with (-63, -38). The corner at (-63,
    // 63) is joined to both by (-63, 38) and (-38, 63). Tiles are named for the opposite side: the
    // upper line is made of tile_bottom.
    const std::vector<Edge> want = {{"tile_bottom.png", 0, 63},      {"tile_bottom.png", 38, 63},
                                    {"tile_right.png", -63, 0},      {"tile_right.png", -63, -38},
                                    {"tile_corner_rb.png", -63, 63}, {"tile_right.png", -63, 38},
                                    {"tile_bottom.png", -38, 63}};
    const std::vector<Edge> got = edgesOf(border);
    EXPECT_EQ(got, want) << "got:\n" << describe(got) << "want:\n" << describe(want);
}

TEST_F(CellBorders, AVoidCellClosesItsOwnCornersOnly) {
    auto* border = CellBorder::create();
    // A void cell in the middle of a playable board: all four sides, inner
    // neighbours playable, every diagonal playable.
    border->initWithInfo(DIR_UP | DIR_LEFT | DIR_DOWN | DIR_RIGHT, true, true, 0, false, true, 0,
                         false, true, 0, false, true, 0, false, false, false, false, false);
    // The lines of a void cell lie inside it, at 51 instead of 63, and are named for their own
    // side. All four sides are passed in, yet straight pieces come only for the upper and left
    // ones; the four corners sit at 38 either way.
    const std::vector<Edge> want = {{"tile_top.png", 0, 51},  {"tile_left.png", -51, 0},
                                    {"tile_lt.png", -38, 38}, {"tile_lb.png", -38, -38},
                                    {"tile_rb.png", 38, -38}, {"tile_rt.png", 38, 38}};
    const std::vector<Edge> got = edgesOf(border);
    EXPECT_EQ(got, want) << "got:\n" << describe(got) << "want:\n" << describe(want);
}

TEST_F(CellBorders, RimSidesAreDrawnByTheRimCell) {
    auto* border = CellBorder::create();
    // The bottom-right cell of a board: bottom and right on the rim.
    border->initWithInfo(DIR_DOWN | DIR_RIGHT, false, true, DIR_DOWN, false, false, 0, true, true,
                         DIR_RIGHT, false, false, 0, true, false, true, true, true);
    // This mirrors the top-left case: the sides are at (0, -63) and (63, 0), the corner at (63,
    // -63). Unlike in the void cell, the lower and right sides do get straight pieces here.
    const std::vector<Edge> want = {{"tile_top.png", 0, -63},        {"tile_top.png", -38, -63},
                                    {"tile_left.png", 63, 0},        {"tile_left.png", 63, 38},
                                    {"tile_corner_lt.png", 63, -63}, {"tile_left.png", 63, -38},
                                    {"tile_top.png", 38, -63}};
    const std::vector<Edge> got = edgesOf(border);
    EXPECT_EQ(got, want) << "got:\n" << describe(got) << "want:\n" << describe(want);
}

}  // namespace
