// The score label's rise as one action: frame by frame it must set exactly
// the positions and opacities the stock actions set for the same motion
// (the headless player's results depend on every bit of them), end in the
// same frame, and hand the label back to the pool.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "candy/ScoreLabelRise.h"
#include "candy/SpawnManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace {

// Runs ScoreLabelRise and the equivalent tree of stock actions side by side on two nodes with the
// same start, and compares both after every frame. Each motion in the table is played at each
// pace, from short even frames to one frame longer than the whole motion. The tests drive the
// director by hand, passing mainLoop the length of each frame. Two further tests cover an opacity
// changed during the hold and an action stopped halfway.
struct Motion {
    const char* name;
    float rise, hold, fade;
    engine::Vec2 start, offset;
    uint8_t opacity;  // the label's opacity when it starts
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failing case
// would show the raw bytes of the struct.
void PrintTo(const Motion& m, std::ostream* os) {
    *os << m.name;
}

// The board's own label (1 s rise, fade over the second half) from odd
// places and by odd amounts, and shapes where the rise or the fade ends first.
const Motion kMotions[] = {
    {"BoardLabelOneCell", 1.0f, 0.5f, 0.5f, {-311.7f, 402.13f}, {0.0f, 87.75f}, 255},
    {"BoardLabelTopRow", 1.0f, 0.5f, 0.5f, {123.456f, 517.3f}, {0.0f, 43.217f}, 255},
    {"BoardLabelAtZero", 1.0f, 0.5f, 0.5f, {-0.0f, 0.0f}, {0.0f, 0.1f}, 255},
    {"Downwards", 1.0f, 0.5f, 0.5f, {7.0f, -100.01f}, {0.0f, -12.3f}, 255},
    {"RiseEndsFirst", 0.4f, 0.5f, 0.5f, {3.3f, 91.1f}, {-17.25f, 60.6f}, 255},
    {"FadeEndsFirst", 1.0f, 0.2f, 0.3f, {50.0f, 50.0f}, {0.0f, 33.3f}, 180},
    {"NoHold", 0.7f, 0.0f, 0.7f, {1.0f, 2.0f}, {0.0f, 10.0f}, 255},
    {"NoFade", 1.0f, 0.6f, 0.0f, {1.0f, 2.0f}, {0.0f, 10.0f}, 99},
    {"NoRise", 0.0f, 0.5f, 0.5f, {1.0f, 2.0f}, {4.0f, 10.0f}, 255},
};

struct Pace {
    const char* name;
    std::vector<float> steps;  // repeated until both labels are done
};

std::vector<float> uneven() {
    // A fixed, irregular run of frame times between 1 and 50 ms.
    std::vector<float> steps;
    uint32_t x = 12345;
    for (int i = 0; i < 200; ++i) {
        x = x * 1103515245u + 12345u;
        // The unsigned arithmetic wraps by definition, so the run is the same on each platform.
        // The remainder lies in 0 to 999, giving 0.001 to 0.049951 s; the first step has remainder
        // 236 and lasts 0.012564 s.
        steps.push_back(0.001f + static_cast<float>((x >> 16) % 1000) * 0.000049f);
    }
    return steps;
}

// The list is built on the first call and shared after that. The 2 s frame outlasts the longest
// motion, so rise, hold, fade and end all fall into a single step.
const std::vector<Pace>& paces() {
    static const std::vector<Pace> p = {
        {"60Hz", {1.0f / 60.0f}}, {"144Hz", {1.0f / 144.0f}}, {"30Hz", {1.0f / 30.0f}},
        {"Uneven", uneven()},     {"OneLongFrame", {2.0f}},
    };
    return p;
}

// Comparing bits is stricter than ==, which treats -0.0f and 0.0f as equal. The motion that starts
// at x = -0.0f depends on that difference.
uint32_t bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

class ScoreLabelRiseTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        // One frame of zero length passes before any label exists, so the first measured frame is
        // not the director's first.
        engine::Director::getInstance()->mainLoop(0.0f);
    }
    void TearDown() override {
        // These are singletons that outlive a test. Resetting them lets each test count the score
        // label pool from zero.
        engine::Director::resetInstance();
        SpawnManager::resetInstance();
        engine::AutoreleasePool::resetInstance();
    }

    // A bare node serves as the label, since the action under test moves and fades any node. The
    // scene holds it, so a caller that reads it after it has left the scene needs a reference of
    // its own.
    engine::Node* label(const Motion& m) {
        engine::Node* n = engine::Node::create();
        n->setPosition(m.start);
        n->setOpacity(m.opacity);
        scene->addChild(n);
        return n;
    }

    engine::Scene* scene = nullptr;
};

class ScoreLabelMotions : public ScoreLabelRiseTest,
                          public ::testing::WithParamInterface<Motion> {};

TEST_P(ScoreLabelMotions, SetsWhatTheStockActionsSetInEveryFrame) {
    const Motion& m = GetParam();
    for (const Pace& pace : paces()) {
        SCOPED_TRACE(pace.name);
        engine::Node* stock = label(m);
        engine::Node* own = label(m);
        // Both actions take their node off the scene at the end. These references keep the nodes
        // readable for the comparison in that same frame and after the loop.
        engine::RefPtr<engine::Node> keepStock(stock), keepOwn(own);
        int stockEnded = -1;
        int frame = 0;
        // The callback follows the Spawn and so fires when the longer branch is done: at 1.0 s for
        // a rise of 0.4 s against a hold and fade of 1.0 s. It captures frame by reference to
        // record the frame it runs in.
        stock->runAction(engine::Sequence::create(
            {engine::Spawn::create({engine::MoveBy::create(m.rise, m.offset),
                                    engine::Sequence::create({engine::DelayTime::create(m.hold),
                                                              engine::FadeOut::create(m.fade)})}),
             engine::CallFuncN::create([&](engine::Node* n) {
                 stockEnded = frame;
                 n->removeFromParent();
             })}));
        own->runAction(ScoreLabelRise::create(m.rise, m.offset, m.hold, m.fade));
        // A change between run and the first frame is seen by both.
        stock->setPositionY(m.start.y + 0.25f);
        own->setPositionY(m.start.y + 0.25f);

        int ownEnded = -1;
        // A one second motion at 144 Hz takes about 144 frames, so the limit of 1000 merely stops
        // a loop in which an action fails to end.
        for (frame = 1; frame < 1000 && (stockEnded < 0 || ownEnded < 0); ++frame) {
            engine::Director::getInstance()->mainLoop(pace.steps[(frame - 1) % pace.steps.size()]);
            if (ownEnded < 0 && !own->getParent()) ownEnded = frame;
            ASSERT_EQ(bits(own->getPositionX()), bits(stock->getPositionX()))
                << "frame " << frame << ": x " << own->getPositionX() << ", expected "
                << stock->getPositionX();
            ASSERT_EQ(bits(own->getPositionY()), bits(stock->getPositionY()))
                << "frame " << frame << ": y " << own->getPositionY() << ", expected "
                << stock->getPositionY();
            ASSERT_EQ(own->getOpacity(), stock->getOpacity()) << "frame " << frame;
        }
        EXPECT_GT(stockEnded, 0);
        EXPECT_EQ(ownEnded, stockEnded) << "ends in the same frame";
        // This holds for NoFade too: a fade of zero length still ends at opacity 0, although the
        // label began at 99.
        EXPECT_EQ(own->getOpacity(), 0);
        EXPECT_EQ(own->getNumberOfRunningActions(), 0u);
    }
    // Every run of the action handed its label back.
    EXPECT_EQ(SpawnManager::getInstance()->scoreLabelPool().count(),
              static_cast<int>(paces().size()));
}

INSTANTIATE_TEST_SUITE_P(Motions, ScoreLabelMotions, ::testing::ValuesIn(kMotions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScoreLabelRiseTest, AFadeStartsFromTheOpacityReachedWhenTheHoldEnds) {
    const Motion m = kMotions[0];
    engine::Node* stock = label(m);
    engine::Node* own = label(m);
    stock->runAction(
        engine::Spawn::create({engine::MoveBy::create(m.rise, m.offset),
                               engine::Sequence::create({engine::DelayTime::create(m.hold),
                                                         engine::FadeOut::create(m.fade)})}));
    own->runAction(ScoreLabelRise::create(m.rise, m.offset, m.hold, m.fade));
    // The hold of 0.5 s ends around frame 30, so the change at frame 20 falls inside it. Frame 54
    // is 0.9 s, four fifths through the fade, where an opacity that started from 120 stands near
    // 24.
    for (int frame = 1; frame <= 54; ++frame) {
        // Something else dims both labels during the hold.
        if (frame == 20) {
            stock->setOpacity(120);
            own->setOpacity(120);
        }
        engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
        ASSERT_EQ(own->getOpacity(), stock->getOpacity()) << "frame " << frame;
    }
    EXPECT_LT(own->getOpacity(), 120);
    EXPECT_GT(own->getOpacity(), 0);
}

TEST_F(ScoreLabelRiseTest, ALabelWhoseActionIsStoppedStaysWhereItIs) {
    const Motion m = kMotions[0];
    engine::Node* own = label(m);
    own->runAction(ScoreLabelRise::create(m.rise, m.offset, m.hold, m.fade));
    for (int frame = 0; frame < 10; ++frame)
        engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    const engine::Vec2 at = own->getPosition();
    own->stopAllActions();
    // Two more seconds is twice the length of the motion, enough for an action that was still
    // alive to move the label and hand it back.
    for (int frame = 0; frame < 120; ++frame)
        engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(own->getPosition(), at);
    EXPECT_EQ(own->getParent(), scene) << "only the end takes it off the board";
    EXPECT_EQ(SpawnManager::getInstance()->scoreLabelPool().count(), 0);
}

}  // namespace
