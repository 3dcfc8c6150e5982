/*
 * Checks the text dump of a node tree, and the lookup by path and tapping that go with it when a
 * scene is driven without a screen. dumpTree writes one line per node, indented by depth;
 * getChildByPath walks names separated by slashes; HeadlessRunner taps the node that was found.
 */
#include "engine/TreeDump.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Actions.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"

namespace {

using namespace engine;

class TreeDumpTest : public enginetest::EngineTest {};

TEST_F(TreeDumpTest, OneIndentedLinePerNodeWithWhatDiffersFromAFreshNode) {
    LogCapture quiet;
    Node* ui = Node::create();
    ui->setName("ui");
    scene->addChild(ui, 1);
    // The missing image makes an empty sprite that still knows its name, which is how the dump can
    // print the name with "(missing)".
    Sprite* logo = Sprite::create("images/logo.png");  // missing: an empty sprite
    logo->setName("logo");
    logo->setPosition(360, 900);
    logo->setVisible(false);
    ui->addChild(logo);
    Button* play = Button::create();
    play->setName("btn_play");
    play->setTitleText("Play");
    play->setTag(3);
    ui->addChild(play);
    // Left running so that the dump has an action to count: the button's line ends up with "[tag 3
    // 1 action]".
    play->runAction(RotateBy::create(5.0f, 90));
    std::string dump = dumpTree(scene);
    EXPECT_NE(dump.find("Scene \"\" pos (0, 0) size 720x1280\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n  Node \"ui\" pos (0, 0) size 0x0 [z 1]\n"), std::string::npos) << dump;
    // Four spaces stand for depth two, at two per level; the label inside the button has six.
    EXPECT_NE(dump.find("    Sprite \"logo\" frame \"images/logo.png\" (missing) pos (360, 900)"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("[hidden]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Button \"btn_play\" title \"Play\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("[tag 3 1 action]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("      Label \"\" text \"Play\""), std::string::npos)
        << "the title is a child";
    // A depth limit of 0 prints the given node and none of its children.
    EXPECT_EQ(dumpTree(scene, 0), "Scene \"\" pos (0, 0) size 720x1280\n");
    EXPECT_EQ(dumpTree(nullptr), "");
}

TEST_F(TreeDumpTest, PathsFollowNamesAndTheRunnerTapsNodes) {
    Node* ui = Node::create();
    ui->setName("ui");
    scene->addChild(ui);
    Node* bar = Node::create();
    bar->setName("energy_bar");
    ui->addChild(bar);
    Button* b = Button::create();
    b->setName("button");
    b->ignoreContentAdaptWithSize(true);
    b->setContentSize({80, 40});
    b->setPosition(300, 200);
    bar->addChild(b);
    EXPECT_EQ(scene->getChildByPath("ui/energy_bar/button"), b);
    // A name that is not found part way gives null, even though a node called button exists
    // further down.
    EXPECT_EQ(scene->getChildByPath("ui/nothing/button"), nullptr);
    EXPECT_EQ(scene->getChildByPath(""), scene);
    int clicks = 0;
    b->addClickEventListener([&](Ref*) { ++clicks; });
    HeadlessRunner runner;
    // The tap goes through the button's normal click handling, so the listener counts it.
    EXPECT_TRUE(runner.tapNode(scene->getChildByPath("ui/energy_bar/button")));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(runner.tapNode(nullptr));
    // This node was never added to the scene, so the tap is refused and reported as false, as it
    // is for null.
    EXPECT_FALSE(runner.tapNode(Node::create())) << "not on screen";
}

}  // namespace
