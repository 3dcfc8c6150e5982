// A collected piece and the target bar together: the piece flies from a
// board that stands somewhere else on the screen to the icon the bar shows,
// and the bar counts it when it lands.

#include <gtest/gtest.h>

#include "candy/CandyFixture.h"
#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/SceneLoader.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Widgets.h"
#include "meta/Localization.h"
#include "scene/TargetBar.h"

namespace {

using namespace candytest;

class TargetBarFlightTest : public BoardTest {
protected:
    // Order matters: the search paths come first because the plists are found through them, and
    // the frames are loaded before the base class sets up.
    void SetUp() override {
        engine::FileService::getInstance()->setSearchPaths(
            {SUGARLOOM_TEST_DATA_DIR "/scene", SUGARLOOM_ASSETS_DIR});
        auto* frames = engine::SpriteFrameCache::getInstance();
        ASSERT_TRUE(frames->addSpriteFramesWithFile("images/img_board.plist"));
        ASSERT_TRUE(frames->addSpriteFramesWithFile("images/img_ui.plist"));
        ASSERT_TRUE(frames->addSpriteFramesWithFile("images/img_candy.plist"));
        ASSERT_TRUE(frames->addSpriteFramesWithFile("images/img_effects.plist"));
        BoardTest::SetUp();
    }
    void TearDown() override {
        // The board goes first, while the sprite frames and other singletons it was set up with
        // are still there.
        BoardTest::TearDown();
        engine::SceneLoader::reset();
        engine::SpriteFrameCache::resetInstance();
        Localization::resetInstance();
        engine::KeyValueStore::resetInstance();
        engine::FileService::resetInstance();
    }
};

TEST_F(TargetBarFlightTest, ACollectedPieceLandsOnItsTargetsIcon) {
    // The piece at (0, 1) has colour 2, which is the second target, so slot 1 of the bar must take
    // it.
    makeBoard({{plain(5), plain(2)}, {EMPTY, EMPTY}}, {{TARGET_COLOR_1, 3}, {TARGET_COLOR_2, 5}});
    // The board stands where the play screen puts it, not at the origin.
    board->setPosition(360.0f, 635.0f);
    // With the board moved and scaled, a flight that mixed up board and screen coordinates would
    // miss the icon.
    board->setScale(0.9f);

    engine::Node* root = engine::SceneLoader::createNode("header.csb");
    ASSERT_NE(root, nullptr);
    // Holds the panel while it has no parent, between leaving the loaded root and joining the
    // scene.
    engine::RefPtr<engine::Node> top(root->getChildByName("top"));
    top->removeFromParent();
    scene->addChild(top.get(), 2);
    TargetBar* bar = TargetBar::create(level.get(), top.get());
    ASSERT_NE(bar, nullptr);
    scene->addChild(bar, 2);
    // Without the listeners the piece would still fly, but neither count nor score would change.
    bar->attachLevelListeners();

    engine::Node* icon = bar->getTargetIcon(1);
    ASSERT_NE(icon, nullptr);
    const engine::Vec2 iconOnScreen = top->convertToWorldSpace(icon->getPosition());
    CandySprite* piece = at(0, 1);
    // Keeps the piece alive after it has landed, since its last position is read below.
    engine::RefPtr<CandySprite> keep(piece);
    ASSERT_TRUE(piece->explode(REASON_EFFECT, 1, 50));
    advance(1.1f);

    ASSERT_EQ(board->pendingAnimations, 0) << "the piece has landed";
    // Icon and piece live in different parents, so both are turned into world coordinates before
    // they are compared.
    const engine::Vec2 landed = board->convertToWorldSpace(piece->getPosition());
    EXPECT_NEAR(landed.x, iconOnScreen.x, 0.05f);
    EXPECT_NEAR(landed.y, iconOnScreen.y, 0.05f);
    auto* count = dynamic_cast<engine::TextBMFont*>(bar->getTargetCountLabel(1));
    ASSERT_NE(count, nullptr);
    // 5 wanted, one landed. The score of 50 further down is the value handed to explode().
    EXPECT_EQ(count->getString(), "4");
    auto* score = dynamic_cast<engine::TextBMFont*>(bar->getScoreLabel());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "50");
}

}  // namespace
