/*
 * Runs timelines loaded from a scene file on real nodes and checks what they write to them. The
 * fixture loads panel.csb twice over, once as a node tree placed in the scene and once as a
 * timeline that stays unattached until a test calls runAction. From then on frames(n) advances it,
 * and it finds its targets by name under the node it runs on. The tests also cover pausing,
 * cloning, removal from inside a call-back, and what the action manager counts as animating.
 */
#include "engine/Timeline.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/FileService.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Widgets.h"

namespace {

using engine::Node;
using engine::SceneLoader;
using engine::Timeline;
using engine::Vec2;

class TimelineTest : public enginetest::EngineTest {
protected:
    // The search path has to be set before the atlas and the scene are read, and the atlas frames
    // are loaded before the tree whose sprites use them. The capture named quiet keeps log output
    // of the loading to itself until SetUp returns. A failed ASSERT here makes gtest skip the test
    // body, so the tests can use root and timeline unchecked.
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileService::resetInstance();
        engine::FileService::getInstance()->setSearchPaths(
            {std::string(SUGARLOOM_TEST_DATA_DIR) + "/engine"});
        engine::SpriteFrameCache::resetInstance();
        engine::LogCapture quiet;
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas/fmt2.plist");
        SceneLoader::reset();
        root = SceneLoader::createNode("scene/panel.csb");
        ASSERT_TRUE(root);
        scene->addChild(root);
        bottom = root->getChildByName("bottom");
        label = bottom->getChildByName("label");
        candy = dynamic_cast<engine::Sprite*>(root->getChildByName("candy"));
        bg = root->getChildByName("bg");
        timeline = SceneLoader::createTimeline("scene/panel.csb");
        ASSERT_TRUE(timeline);
    }
    // The base fixture is torn down first, before the loader, frame cache and file service that
    // its nodes were built from are reset.
    void TearDown() override {
        EngineTest::TearDown();
        SceneLoader::reset();
        engine::SpriteFrameCache::resetInstance();
        engine::FileService::resetInstance();
    }

    // Plain pointers that own nothing: the nodes live through their parents, so a test that
    // detaches one must hold it by other means.
    Node* root = nullptr;
    Node* bottom = nullptr;
    Node* label = nullptr;
    engine::Sprite* candy = nullptr;
    Node* bg = nullptr;
    Timeline* timeline = nullptr;
};

TEST_F(TimelineTest, AppliesEveryPropertyFrameByFrame) {
    // Choosing the frame before attaching makes runAction write frame 0 to the nodes at once; the
    // position and opacity below are checked with no frame run.
    timeline->gotoFrameAndPause(0);
    root->runAction(timeline);
    EXPECT_EQ(bottom->getPosition(), Vec2(360, 80));
    EXPECT_EQ(label->getOpacity(), 0);

    std::string log;
    timeline->setLastFrameCallFunc(
        [&] { log += "last" + std::to_string(timeline->getCurrentFrame()) + " "; });
    timeline->setAnimationEndCallFunc("open", [&] { log += "open-end "; });
    timeline->setFrameEventCallFunc([&](const engine::TimelineEvent& e) { log += e.name + " "; });
    ASSERT_TRUE(timeline->play("open", false));
    frames(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 5);
    // Half way through "open", from 80 to 180.
    EXPECT_FLOAT_EQ(bottom->getPositionY(), 130.0f);
    EXPECT_EQ(label->getOpacity(), 64);  // quadratic in at half way: 255 / 4
    EXPECT_EQ(candy->getTextureFile(), "atlas/small.png");
    auto* icon = dynamic_cast<engine::ImageView*>(bottom->getChildByName("icon"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->getPicture().name, "plain.png");
    EXPECT_EQ(icon->getPicture().type, engine::TextureResType::PLIST);
    EXPECT_FLOAT_EQ(root->getScaleX(), 1.25f);
    EXPECT_FLOAT_EQ(root->getScaleY(), 1.5f);
    EXPECT_EQ(bg->getColor(), (engine::Color3B{50, 25, 0}));
    frames(5);
    EXPECT_FLOAT_EQ(bottom->getPositionY(), 180.0f);
    // The order matters to callers: the frame's own event first, then the last-frame call, then
    // the end of the named animation.
    EXPECT_EQ(log, "opened last10 open-end ");
    EXPECT_FALSE(timeline->isPlaying());
    frames(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);  // stopped at the end

    ASSERT_TRUE(timeline->play("close", false));
    frames(5);
    // Five frames into "close" the position has not begun to move; it jumps to 80 when the key at
    // the end is reached.
    EXPECT_FLOAT_EQ(bottom->getPositionY(), 180.0f);  // "constant" holds until the next key
    EXPECT_FALSE(bg->isVisible());
    EXPECT_EQ(candy->getTextureFile(), "atlas/page.png");  // the atlas frame again
    frames(5);
    EXPECT_FLOAT_EQ(bottom->getPositionY(), 80.0f);
    EXPECT_FLOAT_EQ(bottom->getChildByName("btn_pause")->getRotation(), 90.0f);
}

TEST_F(TimelineTest, PausesWithItsNodeAndLeavesMovedNodesAloneWhileStill) {
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
    frames(4);
    // Pausing the node holds its timeline as well, so ten more frames leave it at 4.
    root->pause();
    frames(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 4);
    // Values are written when the shown frame changes, so this position survives the pause and is
    // overwritten by the first new frame after resume.
    bottom->setPosition(1, 2);
    frames(3);
    EXPECT_EQ(bottom->getPosition(), Vec2(1, 2));  // no new frame, nothing written
    root->resume();
    frames(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 5);
    EXPECT_FLOAT_EQ(bottom->getPositionY(), 130.0f);
    // Fifteen frames go from 5 to 20, and the sixteenth wraps to 0.
    frames(16);
    EXPECT_EQ(timeline->getCurrentFrame(), 0);  // looped over frames 0..20
}

TEST_F(TimelineTest, RunsOnANodeThatAdoptedTheNamedChildren) {
    // The board takes a child out of the loaded tree and runs the file's
    // timeline on itself.
    Node* board = Node::create();
    scene->addChild(board);
    // Removing bottom drops its parent's hold on it; this reference keeps it alive until the board
    // has taken it.
    engine::RefPtr<Node> keep(bottom);
    bottom->removeFromParent();
    board->addChild(bottom);
    board->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
    frames(5);
    EXPECT_FLOAT_EQ(bottom->getPositionY(), 130.0f);
    // Tracks for nodes the board does not hold ("candy", "bg") are skipped.
    EXPECT_EQ(candy->getTextureFile(), "atlas/page.png");
}

TEST_F(TimelineTest, ALastFrameCallbackMayRemoveTheNodeItRunsOn) {
    // Watches root without keeping it alive, so the test can see when it is freed.
    engine::WeakRef<Node> handle(root);
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(15, false);
    bool done = false;
    timeline->setLastFrameCallFunc([&] {
        // This drops the node, and with it the timeline that is making this very call, so both
        // must last until the frame is done.
        root->removeFromParent();
        done = true;
    });
    frames(5);
    EXPECT_TRUE(done);
    frames(1);
    EXPECT_FALSE(handle.alive());  // freed once the frame was over
}

TEST_F(TimelineTest, CloneIsFreshAndUnknownAnimationsAreRefused) {
    // The clone below is run to its last frame; a call-back copied along with it would fail the
    // test there.
    timeline->setLastFrameCallFunc([] { FAIL() << "a clone has no call-backs"; });
    Timeline* copy = timeline->clone();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->hasAnimation("open"));
    EXPECT_FALSE(copy->hasAnimation("nope"));
    root->runAction(copy);
    copy->gotoFrameAndPlay(19, false);
    frames(3);
    EXPECT_EQ(copy->getCurrentFrame(), 20);
    engine::LogCapture capture;
    EXPECT_FALSE(copy->play("nope", true));
    EXPECT_TRUE(capture.contains("no animation named \"nope\"")) << capture.text();
    // Without data there is no timeline, so callers have to check the result for null.
    EXPECT_EQ(Timeline::create(nullptr), nullptr);
}

}  // namespace

namespace {

TEST_F(TimelineTest, CountsAsAnimatingOnlyWhilePlaying) {
    engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
    root->runAction(timeline);
    // The rows share one timeline and build on each other, so their order matters: "played to its
    // end" lets the first row's play run out, and "resumed" needs the pause before it. After each
    // act the given number of frames runs. A timeline that is paused, finished or at speed 0 no
    // longer counts as animating but stays an active target, so it can be played again without
    // being attached anew.
    const struct {
        const char* what;
        std::function<void()> act;
        int framesAfter;
        bool animating;
    } cases[] = {
        {"playing once", [&] { timeline->play("open", false); }, 3, true},
        {"played to its end", [] {}, 20, false},
        {"looping", [&] { timeline->play("open", true); }, 40, true},
        {"paused", [&] { timeline->pause(); }, 1, false},
        {"resumed", [&] { timeline->resume(); }, 1, true},
        {"at speed 0", [&] { timeline->setTimeSpeed(0.0f); }, 1, false},
        {"shown at one frame", [&] { timeline->gotoFrameAndPause(4); }, 1, false},
    };
    for (const auto& c : cases) {
        c.act();
        frames(c.framesAfter);
        EXPECT_EQ(timeline->isAnimating(), c.animating) << c.what;
        EXPECT_EQ(actions->getNumberOfAnimatingTargets(), c.animating ? 1u : 0u) << c.what;
        EXPECT_EQ(actions->getNumberOfActiveTargets(), 1u) << c.what << ": the timeline stays";
    }
}

}  // namespace
