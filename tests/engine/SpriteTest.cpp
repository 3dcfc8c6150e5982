/*
 * Checks how sprites, labels, progress timers and clipping nodes get their size, keep or lose
 * their picture, and pass running state on to the nodes they hold. The fixture puts a hand-made
 * frame, candy.png, into the frame cache and points the file service at the test data, so a sprite
 * can be made by frame name or by image path. Time moves through frames(n), and the expected
 * values count 30 frames as half a second.
 */
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineFixture.h"
#include "engine/ClippingNode.h"
#include "engine/FileService.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/SpriteFrameCache.h"

namespace {

using namespace engine;

class SpriteTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileService::getInstance()->setSearchPaths(
            {std::string(SUGARLOOM_TEST_DATA_DIR) + "/engine"});
        // Region and original size differ, 20x30 against 40x50, so a size check shows which of the
        // two a sprite used.
        auto frame = std::make_shared<SpriteFrame>();
        frame->name = "candy.png";
        frame->textureFile = "page.png";
        frame->rect = {0, 0, 20, 30};
        frame->originalSize = {40, 50};  // trimmed: the sprite lays out untrimmed
        SpriteFrameCache::getInstance()->addSpriteFrame(frame, "candy.png");
    }
    // The cache and the file service are singletons: without these resets, candy.png and the
    // search path would carry over into later tests.
    void TearDown() override {
        SpriteFrameCache::resetInstance();
        FileService::resetInstance();
        EngineTest::TearDown();
    }
};

TEST_F(SpriteTest, TakesItsSizeFromTheFrameOrTheImage) {
    Sprite* fromFrame = Sprite::createWithSpriteFrameName("candy.png");
    EXPECT_TRUE(fromFrame->hasPicture());
    EXPECT_EQ(fromFrame->getContentSize(), Size(40, 50));
    EXPECT_EQ(fromFrame->getTextureFile(), "page.png");
    EXPECT_EQ(fromFrame->getAnchorPoint(), Vec2(0.5f, 0.5f));

    Sprite* fromFile = Sprite::create("atlas/small.png");
    EXPECT_TRUE(fromFile->hasPicture());
    EXPECT_EQ(fromFile->getContentSize(), Size(3, 5));
}

TEST_F(SpriteTest, MissingPicturesGiveAnEmptySpriteThatRemembersTheName) {
    LogCapture log;
    Sprite* s = Sprite::create("images/none.png");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->hasPicture());
    EXPECT_EQ(s->getContentSize(), Size::ZERO);
    EXPECT_EQ(s->getResourceName(), "images/none.png");
    EXPECT_TRUE(log.contains("images/none.png"));
    EXPECT_NE(Sprite::createWithSpriteFrameName("nothing"), nullptr);
}

TEST_F(SpriteTest, ChangingTheFrameChangesTheSizeAndAFailedChangeKeepsThePicture) {
    LogCapture log;
    Sprite* s = Sprite::create("atlas/small.png");
    EXPECT_TRUE(s->setSpriteFrame(std::string_view("candy.png")));
    EXPECT_EQ(s->getContentSize(), Size(40, 50));
    // An unknown frame name returns false and leaves candy.png in place, so callers can try a
    // change without losing the current picture.
    EXPECT_FALSE(s->setSpriteFrame(std::string_view("missing.png")));
    EXPECT_EQ(s->getResourceName(), "candy.png");
    EXPECT_FALSE(s->setTexture("missing.png"));
    EXPECT_TRUE(s->setTexture("atlas/small.png"));
    EXPECT_EQ(s->getContentSize(), Size(3, 5));
    // A null frame pointer clears the sprite, whereas an unknown name leaves it as it was.
    s->setSpriteFrame(SpriteFramePtr());
    EXPECT_FALSE(s->hasPicture());
}

TEST_F(SpriteTest, UniformsAreSetOnceAndReplaced) {
    Sprite* s = Sprite::create();
    s->setShaderName("blur");
    s->setUniform("radius", 2.0f);
    // The second value overwrites the first under the same name, so the count stays 1.
    s->setUniform("radius", 4.0f);
    EXPECT_EQ(s->getUniforms().size(), 1u);
    EXPECT_EQ(s->getUniform("radius"), 4.0f);
    EXPECT_EQ(s->getUniform("none", -1.0f), -1.0f);
    s->setUniform("resolution", Vec2(40, 50));
    const UniformValue* r = s->findUniform("resolution");
    ASSERT_NE(r, nullptr);
    // size tells how many floats of v are in use: a Vec2 gives 2, with y in v[1].
    EXPECT_EQ(r->size, 2);
    EXPECT_EQ(r->v[1], 50.0f);
}

TEST_F(SpriteTest, LabelsSizeToTheirText) {
    // With an empty measurer the label estimates its size from the font size: 0.6 of it per
    // character of the longest line and 1.2 of it per line. Two lines, the longer "abc", give 0.6
    // * 20 * 3 = 36 by 1.2 * 20 * 2 = 48.
    setTextMeasurer({});
    Label* l = Label::createWithSystemFont("abc\nde", "Arial", 20);
    EXPECT_NEAR(l->getContentSize().width, 0.6f * 20 * 3, 1e-4f);
    EXPECT_NEAR(l->getContentSize().height, 1.2f * 20 * 2, 1e-4f);
    EXPECT_EQ(l->getLineCount(), 2);
    // Reports one unit per byte and a fixed height of 10, numbers the estimate would not give, so
    // 5x10 for "hello" proves that this function was asked.
    setTextMeasurer([](std::string_view, float, std::string_view text) {
        return Size(static_cast<float>(text.size()), 10);
    });
    l->setString("hello");
    EXPECT_EQ(l->getContentSize(), Size(5, 10));
    l->setDimensions(100, 40);
    EXPECT_EQ(l->getContentSize(), Size(100, 40)) << "fixed dimensions win";
    // The measurer is not tied to the label, so it is cleared here to keep later tests from
    // measuring with it.
    setTextMeasurer({});
}

TEST_F(SpriteTest, LabelWithAMissingBitmapFontStillLaysOut) {
    LogCapture log;
    Label* l = Label::createWithBMFont("fonts/none.fnt", "12");
    EXPECT_GT(l->getContentSize().width, 0.0f);
    // Drops what the failed load logged, so the check below sees just the two text changes.
    log.clear();
    l->setString("345");
    l->setString("6789");
    EXPECT_EQ(log.text(), "") << "a font that failed is not tried again for each text";
    // A failed change of font keeps the earlier path, even though that font did not load either.
    EXPECT_FALSE(l->setBMFontFilePath("fonts/none2.fnt"));
    EXPECT_EQ(l->getFontFile(), "fonts/none.fnt");
}

// Progress timer

TEST_F(SpriteTest, ProgressBarShowsTheShareGrowingFromItsMidpoint) {
    // The expected rect is in fractions of the bar, not in pixels. The midpoint is the spot the
    // bar grows from, and a rate of 0 leaves that axis full. From the centre at 50 percent, the
    // width is 0.5 and the left edge 0.5 * (1 - 0.5) = 0.25; with midpoint 1 at 25 percent, the
    // left edge is 1 * (1 - 0.25) = 0.75.
    struct Case {
        const char* what;
        Vec2 midpoint, rate;
        float percent;
        Rect expected;
    } cases[] = {
        {"left to right", {0, 0.5f}, {1, 0}, 25, {0, 0, 0.25f, 1}},
        {"right to left", {1, 0.5f}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}},
        {"from the centre", {0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}},
        {"bottom up", {0.5f, 0}, {0, 1}, 40, {0, 0, 1, 0.4f}},
        {"empty", {0, 0}, {1, 0}, 0, {0, 0, 0, 1}},
        {"over 100 is full", {0, 0}, {1, 0}, 250, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressTimer* p = ProgressTimer::create(Sprite::createWithSpriteFrameName("candy.png"));
        p->setType(ProgressTimer::Type::BAR);
        p->setMidpoint(c.midpoint);
        p->setBarChangeRate(c.rate);
        p->setPercentage(c.percent);
        Rect r = p->getBarRect();
        EXPECT_NEAR(r.minX(), c.expected.minX(), 1e-5f);
        EXPECT_NEAR(r.minY(), c.expected.minY(), 1e-5f);
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-5f);
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-5f);
        // The timer lays out at its sprite's full size, whatever share of it is shown.
        EXPECT_EQ(p->getContentSize(), Size(40, 50));
    }
}

TEST_F(SpriteTest, ATimersSpriteRunsWithItAndStopsWithIt) {
    Sprite* bar = Sprite::createWithSpriteFrameName("candy.png");
    // A weak reference does not keep the sprite alive, so it can tell when the timer's hold on it
    // ends.
    WeakRef<Sprite> weakBar(bar);
    ProgressTimer* p = ProgressTimer::create(bar);
    scene->addChild(p);
    EXPECT_TRUE(bar->isRunning());
    bar->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    frames(30);
    // Half of a one-second turn by 90 degrees.
    EXPECT_NEAR(bar->getRotation(), 45.0f, 1e-3f);
    p->removeFromParent();  // cleanup stops the sprite's actions as well
    frames(1);
    EXPECT_FALSE(weakBar.alive()) << "nothing holds the sprite any more";
}

TEST_F(SpriteTest, ProgressActionsMoveThePercentage) {
    // A timer without a sprite still holds a percentage and can run actions.
    ProgressTimer* p = ProgressTimer::create(nullptr);
    scene->addChild(p);
    p->setPercentage(20);
    p->runAction(ProgressTo::create(1.0f, 80));
    frames(30);
    // Half way from the 20 set above to 80: the action starts at the current percentage, not at 0.
    EXPECT_NEAR(p->getPercentage(), 50.0f, 1e-3f);
    frames(30);
    EXPECT_EQ(p->getPercentage(), 80.0f);
    // NaN fails every ordered comparison, so a plain range clamp would let it through; the timer
    // turns it into 0.
    p->setPercentage(std::nanf(""));
    EXPECT_EQ(p->getPercentage(), 0.0f);
}

// Clipping node

TEST_F(SpriteTest, LooseStencilRunsWithTheClippingNodeAndPlacedStencilKeepsItsOwnLife) {
    // A stencil with no parent depends on the clipping node to start and stop it.
    Node* loose = Node::create();
    ClippingNode* clip = ClippingNode::create(loose);
    clip->setAlphaThreshold(0.05f);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.05f);
    scene->addChild(clip);
    EXPECT_TRUE(loose->isRunning());
    loose->runAction(MoveBy::create(1.0f, {60, 0}));
    frames(30);
    EXPECT_NEAR(loose->getPositionX(), 30.0f, 1e-3f);

    Node* placed = Node::create();
    // This parent is outside the scene, so a stencil placed under it must stay stopped even while
    // the clipping node runs.
    Node* elsewhere = Node::create();
    elsewhere->addChild(placed);  // not in the scene
    clip->setStencil(placed);
    EXPECT_FALSE(loose->isRunning()) << "the old stencil left with its clipping node";
    EXPECT_FALSE(placed->isRunning()) << "a placed stencil follows its own parent";
    clip->removeFromParent();
}

}  // namespace
