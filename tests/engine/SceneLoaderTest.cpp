/*
 * Builds node trees from the test scene files and compares them with the values expected, then
 * checks what is returned and logged when a file cannot be built, and which nodes can supply a
 * timeline. The file service, the sprite frame cache and the scene loader keep state between
 * calls, so the fixture prepares them around each test. The search path has to be set first
 * because the atlas is found through it, and the atlas has to be loaded before a scene that names
 * its frames.
 */
#include "engine/SceneLoader.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/ClippingNode.h"
#include "engine/FileService.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"
#include "engine/Widgets.h"

namespace {

using engine::Node;
using engine::SceneLoader;

// Resets the shared services on both sides of a test, so that a test neither starts with frames or
// paths left by another nor leaves its own behind.
class SceneLoaderTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileService::resetInstance();
        // Short names such as "scene/panel.csb" are looked up under the engine folder of the test
        // data.
        engine::FileService::getInstance()->setSearchPaths(
            {std::string(SUGARLOOM_TEST_DATA_DIR) + "/engine"});
        engine::SpriteFrameCache::resetInstance();
        engine::LogCapture quiet;  // the atlas has frames that are skipped on purpose
        // A fatal failure in SetUp keeps the test body from running, so a broken atlas shows up
        // here and not as a row of missing frames.
        ASSERT_TRUE(
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas/fmt2.plist"));
        SceneLoader::reset();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The services go in the reverse of the order in which SetUp prepared them, the file
        // service last.
        SceneLoader::reset();
        engine::SpriteFrameCache::resetInstance();
        engine::FileService::resetInstance();
    }

    // Walks the path one name at a time from root, then casts the node it reaches to T. For
    // "bottom/label" it asks root for "bottom" and that node for "label"; an empty path gives root
    // itself. A missing name or a node of another type records a failure, lets the test go on and
    // returns null.
    template <typename T>
    static T* child(Node* root, std::string_view path) {
        Node* at = root;
        while (at && !path.empty()) {
            // With no slash left this is npos, and substr(0, npos) takes the whole rest as the
            // last name.
            size_t slash = path.find('/');
            at = at->getChildByName(path.substr(0, slash));
            // The npos case must be handled apart: npos + 1 wraps to 0, which would keep the same
            // name and look for it again below itself.
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        // A cast of null gives null, so one check covers both a missing node and one of the wrong
        // type.
        T* typed = dynamic_cast<T*>(at);
        EXPECT_TRUE(typed) << path;
        return typed;
    }
};

TEST_F(SceneLoaderTest, BuildsEveryKindWithItsProperties) {
    Node* root = SceneLoader::createNode("scene/panel.csb");
    // ASSERT ends the test where the lines below would read through a null pointer; EXPECT lets
    // the remaining properties be checked too.
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getName(), "Panel");
    EXPECT_EQ(root->getContentSize(), engine::Size(720, 1280));
    // Children in z-order: candy (-1), bottom (0), bg (1).
    ASSERT_EQ(root->getChildrenCount(), 3u);
    EXPECT_EQ(root->getChildren()[0]->getName(), "candy");
    EXPECT_EQ(root->getChildren()[2]->getName(), "bg");

    auto* bg = child<engine::Sprite>(root, "bg");
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->getTextureFile(), "atlas/small.png");  // an image file
    EXPECT_EQ(bg->getContentSize(), engine::Size(3, 5));
    EXPECT_EQ(bg->getPosition(), engine::Vec2(360, 640));
    auto* candy = child<engine::Sprite>(root, "candy");
    ASSERT_TRUE(candy);
    EXPECT_EQ(candy->getTextureFile(), "atlas/page.png");  // an atlas frame
    EXPECT_EQ(candy->getTag(), 5);
    EXPECT_EQ(candy->getAnchorPoint(), engine::Vec2(0, 0));

    auto* button = child<engine::Button>(root, "bottom/btn_pause");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->getNormalPicture().type, engine::TextureResType::PLIST);
    EXPECT_EQ(button->getPressedPicture().name, "turned.png");
    EXPECT_EQ(button->getTitleText(), "II");
    EXPECT_FALSE(button->isEnabled());
    auto* label = child<engine::TextBMFont>(root, "bottom/label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "12");
    EXPECT_EQ(label->getFntFile(), "fonts/score.fnt");
    auto* bar = child<engine::LoadingBar>(root, "bottom/bar");
    ASSERT_TRUE(bar);
    // 40 is exact in a float, as are 0.5 and 70 below, so these compare with plain equality.
    EXPECT_EQ(bar->getPercent(), 40.0f);
    EXPECT_EQ(bar->getDirection(), engine::LoadingBar::Direction::RIGHT);
    auto* music = child<engine::CheckBox>(root, "bottom/music");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isSelected());
    auto* icon = child<engine::ImageView>(root, "bottom/icon");
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isScale9Enabled());
    EXPECT_EQ(icon->getCapInsets(), engine::Rect(1, 1, 1, 1));
    auto* caption = child<engine::Text>(root, "bottom/caption");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->getFontSize(), 30.0f);
    EXPECT_EQ(caption->getTextHorizontalAlignment(), engine::TextHAlignment::CENTER);
    auto* ttf = child<engine::Label>(root, "bottom/ttf");
    ASSERT_TRUE(ttf);
    EXPECT_EQ(ttf->getFontKind(), engine::FontKind::TTF);
    auto* shade = child<engine::LayerColor>(root, "bottom/shade");
    ASSERT_TRUE(shade);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(shade->getColor4B(), (engine::Color4B{10, 20, 30, 128}));
    EXPECT_EQ(shade->getContentSize(), engine::Size(100, 50));
    auto* stars = child<engine::ParticleSystem>(root, "bottom/stars");
    ASSERT_TRUE(stars);
    EXPECT_TRUE(stars->isAutoRemoveOnFinish());

    auto* list = child<engine::ScrollView>(root, "bottom/list");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getContentSize(), engine::Size(200, 300));
    // The inner container is 900 high in a view of 300, which leaves 600 to scroll.
    EXPECT_EQ(list->getInnerContainerSize(), engine::Size(200, 900));
    EXPECT_EQ(list->getDirection(), engine::ScrollView::Direction::VERTICAL);
    EXPECT_TRUE(list->isBounceEnabled());
    EXPECT_FALSE(list->isInertiaScrollEnabled());
    EXPECT_TRUE(child<engine::Sprite>(list->getInnerContainer(), "row"));  // scrolled content
    auto* life = child<engine::ProgressTimer>(root, "bottom/life");
    ASSERT_TRUE(life);
    EXPECT_EQ(life->getType(), engine::ProgressTimer::Type::BAR);
    EXPECT_EQ(life->getPercentage(), 70.0f);
    EXPECT_EQ(life->getMidpoint(), engine::Vec2(0, 0.5f));
    ASSERT_TRUE(life->getSprite());
    EXPECT_EQ(life->getSprite()->getTextureFile(), "atlas/page.png");
    auto* clip = child<engine::ClippingNode>(root, "bottom/clip");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->isInverted());
    EXPECT_EQ(clip->getAlphaThreshold(), 0.5f);
    // The stencil is reached through its own getter, while the clipped content is an ordinary
    // child found by name.
    ASSERT_TRUE(dynamic_cast<engine::Sprite*>(clip->getStencil()));
    EXPECT_TRUE(child<engine::Sprite>(clip, "inside"));

    auto* shield = child<engine::Layout>(root, "bottom/shield");
    ASSERT_TRUE(shield);
    EXPECT_EQ(shield->getBackGroundColorType(), engine::Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(shield->getBackGroundColorOpacity(), 150);
    EXPECT_TRUE(shield->isClippingEnabled());
    EXPECT_TRUE(shield->isTouchEnabled());
    // Both "tap" and "icon" are image views, so their different answers show that touch is set per
    // node and not by kind.
    EXPECT_TRUE(child<engine::ImageView>(root, "bottom/tap")->isTouchEnabled());
    EXPECT_FALSE(icon->isTouchEnabled());

    // A nested file: its root under the outer node's name, the outer keys
    // over the file's own.
    Node* box = child<Node>(root, "bottom/box");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getPosition(), engine::Vec2(5, 6));
    EXPECT_EQ(box->getScale(), 0.5f);
    EXPECT_TRUE(child<engine::Sprite>(box, "lid"));

    // Every call builds a fresh tree.
    EXPECT_NE(SceneLoader::createNode("scene/panel.csb"), root);
}

// Each file must give null and log a message that leads to the cause, with a path such as R/a/pic
// to the node concerned.
TEST_F(SceneLoaderTest, BadFilesGiveNullAndNameTheFileAndNode) {
    struct Case {
        const char* file;
        // Text that must occur in the captured log; it need not be the whole message, so some
        // cases leave out the file name.
        const char* message;
    };
    // The last case is a loop through two files: the load starts at self.csb, and the message
    // names the node in loop_b.csb that leads back to it.
    const Case cases[] = {
        {"scene/none.csb", "scene file \"scene/none.csb\": file not found"},
        {"scene/bad_kind.csb", "scene/bad_kind.csb: (root)/[0]: unknown kind \"sprit\""},
        {"scene/missing_image.csb",
         "scene/missing_image.csb: R/a/pic: missing frame or image \"images/none.png\""},
        {"scene/missing_font.csb",
         "scene/missing_font.csb: (root)/l: missing or bad font \"fonts/none.fnt\""},
        {"scene/missing_particles.csb",
         "(root)/[0]: cannot read particle file \"particles/none.plist\""},
        {"scene/missing_nested.csb",
         "scene/missing_nested.csb: (root)/n: cannot read scene file \"scene/none.csb\""},
        {"scene/fan_0.csb", "more than 100000 nodes"},
        {"scene/self.csb",
         "scene/loop_b.csb: (root)/back: scene file \"scene/self.csb\" includes itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new capture for each case keeps a message logged by an earlier file from satisfying a
        // later check.
        engine::LogCapture capture;
        EXPECT_EQ(SceneLoader::createNode(c.file), nullptr);
        EXPECT_TRUE(capture.contains(c.message)) << capture.text();
    }
    engine::LogCapture capture;
    EXPECT_EQ(SceneLoader::createTimeline("scene/none.csb"), nullptr);
    // A null node is accepted and gives no timeline.
    EXPECT_EQ(SceneLoader::createAttachedTimeline(nullptr), nullptr);
}

// The node built from a nested file can supply that file's timeline without being told its name,
// whereas the root returned by createNode cannot, although it was built from a file too.
TEST_F(SceneLoaderTest, NestedFilesCarryTheirOwnTimeline) {
    Node* root = SceneLoader::createNode("scene/panel.csb");
    ASSERT_TRUE(root);
    scene->addChild(root);
    Node* box = child<Node>(root, "bottom/box");
    ASSERT_TRUE(box);
    EXPECT_EQ(SceneLoader::createAttachedTimeline(root), nullptr);  // not from a sceneFile entry
    engine::Timeline* timeline = SceneLoader::createAttachedTimeline(box);
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->getDocument().file, "scene/box.csb");
    // The timeline is itself an action, so it is attached to box before it is sent to frame 0.
    box->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
    frames(3);
    // The lid is inside the nested file, so its rotation shows that the timeline found its targets
    // below box. The comparison allows for float rounding.
    EXPECT_FLOAT_EQ(child<Node>(box, "lid")->getRotation(), 30.0f);
}

}  // namespace
