/*
 * Checks the press effect of Util::doButtonClick: a node grows, returns to its scale, and only
 * then do the waiting callbacks run. The effect takes about 0.1 s, half of it up and half down.
 * Presses that arrive while it plays share it, so tests step single frames to catch the node
 * partway through.
 */
#include "dialogs/Util.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogsFixture.h"
#include "engine/Node.h"

namespace {

class ButtonClickTest : public dialogstest::DialogTest {
protected:
    engine::Node* node() {
        engine::Node* n = engine::Node::create();
        // A scale other than 1 shows whether the effect works from the node's own scale.
        n->setScale(0.8f);
        scene->addChild(n);
        return n;
    }
};

TEST_F(ButtonClickTest, TheNodeGrowsByAFiftiethAndIsBackAtItsScaleBeforeTheCallback) {
    engine::Node* n = node();
    std::vector<float> seen;
    Util::doButtonClick(n, [&] { seen.push_back(n->getScaleX()); });
    EXPECT_TRUE(Util::isButtonClickPlaying(n));
    float largest = 0.0f;
    for (int i = 0; i < 3; ++i) {
        frame();
        largest = std::max(largest, n->getScaleX());
    }
    // 0.84 is 0.04 above the node's 0.8, a twentieth of it.
    EXPECT_FLOAT_EQ(largest, 0.84f) << "peak after 0.05 s";
    EXPECT_FLOAT_EQ(n->getScaleY(), 0.84f);
    EXPECT_TRUE(seen.empty());
    wait(0.05f);
    ASSERT_EQ(seen.size(), 1u);
    // Compared exactly, because a small error left by each press would add up over many.
    EXPECT_EQ(seen[0], 0.8f) << "exactly its own scale when the callback runs";
    EXPECT_EQ(n->getScaleY(), 0.8f);
    EXPECT_FALSE(Util::isButtonClickPlaying(n));
}

TEST_F(ButtonClickTest, APressDuringTheEffectJoinsItAndLeavesTheScaleRight) {
    engine::Node* n = node();
    n->setScale(0.8f, 0.6f);
    std::vector<std::string> calls;
    Util::doButtonClick(n, [&] { calls.push_back("first"); });
    frame();
    frame();
    // Two frames in, the node is already enlarged. An effect restarted from here would peak above
    // 0.84 and end at the wrong scale.
    Util::doButtonClick(n, [&] { calls.push_back("second"); });
    Util::doButtonClick(n, {});
    float largest = 0.0f;
    for (int i = 0; i < 10; ++i) {
        frame();
        largest = std::max(largest, n->getScaleX());
    }
    EXPECT_LE(largest, 0.84f + 1e-6f) << "not restarted from the enlarged scale";
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(n->getScaleX(), 0.8f);
    EXPECT_EQ(n->getScaleY(), 0.6f);
}

TEST_F(ButtonClickTest, APressFromInsideTheCallbackPlaysAFreshEffect) {
    engine::Node* n = node();
    int calls = 0;
    Util::doButtonClick(n, [&] {
        ++calls;
        // The first effect must count as over before its callbacks run; the second call then comes
        // a full effect later, not with the first.
        Util::doButtonClick(n, [&] { ++calls; });
    });
    wait(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Util::isButtonClickPlaying(n));
    wait(0.1f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(n->getScaleX(), 0.8f);
}

TEST_F(ButtonClickTest, WithoutANodeTheCallbackRunsAtOnce) {
    int calls = 0;
    Util::doButtonClick(nullptr, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    Util::doButtonClick(node(), {});  // an empty callback is fine
    wait(0.1f);
    EXPECT_FALSE(Util::isButtonClickPlaying(nullptr));
}

}  // namespace
