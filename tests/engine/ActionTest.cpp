/*
 * Runs actions on nodes in a live scene and checks the nodes after a counted number of frames. A
 * test creates a node under the scene, starts actions with runAction, and advances time only
 * through frames(), which takes a count and, when the default sixtieth of a second is not wanted,
 * a step length. Expected values therefore follow from frame counts: 15 frames are a quarter of a
 * one-second action. The tests go from single actions to composites, then to clone and reverse,
 * and last to pausing, stopping and callbacks that change the running set during a frame.
 */
#include "engine/Actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/ActionManager.h"
#include "engine/Ease.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace {

using namespace engine;

class ActionTest : public enginetest::EngineTest {
protected:
    // The scene holds the node, so the plain pointer stays usable only while the node is attached;
    // tests that let it be removed watch it through a WeakRef instead.
    Node* addNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
};

// End states: every action lands exactly on its target after the float sum
// of sixty 1/60 s steps, whatever rounding the steps carried.

struct EndCase {
    const char* what;
    std::function<void(Node*)> prepare;
    // A factory rather than a finished action, so each one is created just before it runs and not
    // while the table is built, ahead of the frames that earlier cases use up.
    std::function<FiniteTimeAction*()> make;
    std::function<void(Node*)> check;
};

TEST_F(ActionTest, EveryActionEndsExactlyOnItsTarget) {
    // Each case lasts one second in total, because the loop below splits it into 59 frames and a
    // last one. Relative actions are expected at start combined with change: ScaleBy gives 1.5 * 3
    // = 4.5, and RotateBy gives 10 - 725 = -715, which keeps its full turns instead of being
    // wrapped into one circle.
    const EndCase cases[] = {
        {"MoveTo", [](Node* n) { n->setPosition(1.1f, 2.2f); },
         [] {
             return MoveTo::create(1.0f, {333.3f, -77.7f});
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(333.3f, -77.7f)); }},
        {"MoveBy", [](Node* n) { n->setPosition(0.1f, 0.2f); },
         [] {
             // The expected end adds the change to the start once, as 0.1f + 10.3f. Adding up
             // sixty small moves would round differently and could miss the exact comparison.
             return MoveBy::create(1.0f, {10.3f, -5.7f});
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.1f + 10.3f, 0.2f - 5.7f)); }},
        {"ScaleTo", [](Node*) {}, [] { return ScaleTo::create(1.0f, 0.37f, 1.91f); },
         [](Node* n) {
             // Two different factors show that the axes are scaled separately and not from one
             // shared value.
             EXPECT_EQ(n->getScaleX(), 0.37f);
             EXPECT_EQ(n->getScaleY(), 1.91f);
         }},
        {"ScaleBy", [](Node* n) { n->setScale(1.5f); }, [] { return ScaleBy::create(1.0f, 3.0f); },
         [](Node* n) { EXPECT_EQ(n->getScale(), 4.5f); }},
        {"RotateTo the short way", [](Node* n) { n->setRotation(350); },
         [] { return RotateTo::create(1.0f, 10); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), 10.0f); }},
        {"RotateBy", [](Node* n) { n->setRotation(10); },
         [] { return RotateBy::create(1.0f, -725); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), -715.0f); }},
        {"FadeOut", [](Node*) {}, [] { return FadeOut::create(1.0f); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeIn", [](Node* n) { n->setOpacity(3); }, [] { return FadeIn::create(1.0f); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"FadeTo", [](Node*) {}, [] { return FadeTo::create(1.0f, 77); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 77); }},
        {"TintTo", [](Node*) {},
         [] {
             return TintTo::create(1.0f, {1, 2, 3});
         },
         [](Node* n) {
             EXPECT_EQ(n->getColor(), (Color3B{1, 2, 3}));
         }},
        {"eased MoveTo", [](Node*) {},
         [] {
             // An elastic curve swings around the target on the way, so the exact end has to come
             // from the last step and not from the shape of the curve.
             return Ease::create(MoveTo::create(1.0f, {7.7f, 8.8f}), TweenType::ELASTIC_OUT);
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(7.7f, 8.8f)); }},
        {"Sequence of moves", [](Node*) {},
         [] {
             // 0.3 s and 0.7 s fill the second. The MoveTo starts wherever the MoveBy ended, yet
             // its end depends on its own target alone.
             return Sequence::create(
                 {MoveBy::create(0.3f, {1.1f, 0}), MoveTo::create(0.7f, {9.9f, 9.9f})});
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(9.9f, 9.9f)); }},
        {"Repeat of a move", [](Node*) {},
         [] {
             // Four rounds of 0.25 s, each moving 1 to the right from where the last one stopped,
             // end at x = 4.
             return Repeat::create(MoveBy::create(0.25f, {1, 0}), 4);
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(4, 0)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new node for each case starts from default values, so nothing a former case changed
        // can leak into the next.
        Node* n = addNode();
        c.prepare(n);
        n->runAction(c.make());
        frames(59);
        // 59 frames are about 0.983 s. An action that ended early would pass the value check
        // below, so the count is tested first.
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "still running before the last step";
        // The sixtieth step must finish the action even if the float sum of the steps falls a hair
        // short of 1.
        frames(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        c.check(n);
    }
}

// Two actions share the node and advance side by side, each on its own property.
TEST_F(ActionTest, IntervalActionsInterpolateOnTheWay) {
    Node* n = addNode();
    n->runAction(MoveTo::create(1.0f, {100, 50}));
    n->runAction(FadeTo::create(1.0f, 55));
    frames(15);  // a quarter
    EXPECT_NEAR(n->getPositionX(), 25.0f, 1e-3f);
    EXPECT_NEAR(n->getPositionY(), 12.5f, 1e-3f);
    // Opacity starts at 255 and goes to 55, so a quarter of the way is 255 - 200 * 0.25 = 205.
    EXPECT_EQ(n->getOpacity(), 205);
}

TEST_F(ActionTest, OvershootingEasingsGoPastTheEndOnTheWay) {
    // A springy entrance must be seen to spring: the eased fraction rises
    // above 1 before the end, and the scale follows it there.
    Node* n = addNode();
    // Growing from 0.5 to 1, the scale passes 1.04 only if the eased fraction passes 1.08, since
    // 0.5 + 0.5 * 1.08 = 1.04. Clamping the fraction to 1 would stop the scale at 1.
    n->setScale(0.5f);
    n->runAction(Ease::create(ScaleTo::create(1.0f, 1.0f), TweenType::BACK_OUT));
    float most = 0.0f;
    // The highest value is gathered over the first 59 frames only; the last frame is kept for the
    // end check.
    for (int i = 0; i < 59; ++i) {
        frames(1);
        most = std::max(most, n->getScaleX());
    }
    EXPECT_GT(most, 1.04f) << "the back-out overshoot was cut at the end value";
    frames(1);
    EXPECT_EQ(n->getScaleX(), 1.0f) << "and it still ends exactly on its target";
}

// The turn is the difference brought into the half circle around zero, added to the start. From
// 350 to 10 that is +20, so halfway is 360, not 0: values on the way are not wrapped. From 10 to
// 350 it is -20, giving 0 halfway. A difference of exactly 180 either way turns upwards, so 90 to
// -90 passes 180.
TEST_F(ActionTest, RotateToTurnsTheShortWayRound) {
    struct Case {
        float from, to, half;
    } cases[] = {{350, 10, 360}, {10, 350, 0}, {0, 180, 90}, {90, -90, 180}, {-170, 170, -180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Node* n = addNode();
        n->setRotation(c.from);
        n->runAction(RotateTo::create(1.0f, c.to));
        frames(30);
        EXPECT_NEAR(n->getRotation(), c.half, 1e-3f);
    }
}

// Elapsed time over a zero duration gives no usable fraction, and a NaN position would fail the
// equality below; the first frame has to go straight to the end.
TEST_F(ActionTest, ZeroDurationActionsFinishOnTheirFirstFrame) {
    Node* n = addNode();
    n->runAction(MoveTo::create(0.0f, {5, 5}));
    n->runAction(MoveTo::create(-1.0f, {5, 5}));  // negative counts as zero
    frames(1);
    EXPECT_EQ(n->getPosition(), Vec2(5, 5));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// Composition

TEST_F(ActionTest, SequenceRunsStepsInOrderIncludingInstantOnes) {
    Node* n = addNode();
    std::vector<std::string> log;
    // Each call makes a new CallFunc. The text pointer is copied while the log is captured by
    // reference, which holds because the callbacks run inside frames(), while the log is still in
    // scope.
    auto mark = [&](const char* s) { return CallFunc::create([&log, s] { log.push_back(s); }); };
    n->runAction(Sequence::create({mark("start"), DelayTime::create(0.5f), mark("middle"),
                                   mark("middle2"), DelayTime::create(0.5f), mark("end")}));
    // The first frame runs the instant step and goes on into the delay, so "start" is logged
    // without waiting.
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    frames(28);
    EXPECT_EQ(log.size(), 1u) << "0.483 s: the first delay has not ended";
    // Frame 30 reaches 0.5 s. Both instant steps behind the delay run in this same frame; if each
    // took a frame of its own, "middle2" would be absent here.
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "middle", "middle2"}));
    frames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "middle", "middle2", "end"}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceStepsEachSeeTheStateTheLastOneLeft) {
    Node* n = addNode();
    // The second MoveBy must read its start when its turn comes. Had it taken the position when
    // the sequence was started, it would move from (0, 0) and lose the 10 gained in x.
    n->runAction(Sequence::create({MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {0, 10})}));
    frames(45);  // 0.75 s: the second step is half done from (10, 0)
    EXPECT_NEAR(n->getPositionX(), 10.0f, 1e-4f);
    EXPECT_NEAR(n->getPositionY(), 5.0f, 1e-3f);
}

TEST_F(ActionTest, OneLongFrameRunsEveryStepItCovers) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(
        Sequence::create({MoveBy::create(0.2f, {1, 0}), CallFunc::create([&] { ++calls; }),
                          MoveBy::create(0.2f, {1, 0}), CallFunc::create([&] { ++calls; })}));
    // One step of 5 s covers the whole 0.4 s sequence. Each move must reach its end before the
    // next step begins, or the second would start from a wrong place and miss x = 2.
    frames(1, 5.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(n->getPosition(), Vec2(2, 0));
}

TEST_F(ActionTest, SpawnEndsShortActionsOnTimeAndLastsAsLongAsTheLongest) {
    Node* n = addNode();
    auto* spawn = Spawn::create({MoveTo::create(0.5f, {50, 0}), FadeTo::create(1.0f, 0)});
    // The duration of a spawn is that of its longest part, here the one-second fade.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);
    n->runAction(spawn);
    frames(30);
    EXPECT_EQ(n->getPosition(), Vec2(50, 0)) << "the short one ends exactly at its own end";
    // Half of 255 is 127.5; the tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(n->getOpacity(), 128, 1);
    frames(30);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// A round takes 0.1 s, or 6 frames. Ten frames are about 0.167 s, enough for one round but not for
// the second, which would end at 0.2 s. Zero times must never call the function, and a count of
// one must not start over although 60 frames leave time for it.
TEST_F(ActionTest, RepeatCountsRounds) {
    struct Case {
        uint32_t times;
        int frames;
        int expected;
    } cases[] = {{3, 60, 3}, {3, 10, 1}, {0, 5, 0}, {1, 60, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.times);
        Node* n = addNode();
        int calls = 0;
        auto* round =
            Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })});
        n->runAction(Repeat::create(round, c.times));
        frames(c.frames);
        EXPECT_EQ(calls, c.expected);
        // The callback holds a reference to this round's local counter. The {3, 10, 1} case still
        // has rounds to go, and without the stop the next case's frames would call into a variable
        // that no longer exists.
        n->stopAllActions();
    }
}

TEST_F(ActionTest, RepeatForeverCarriesLeftoverTimeIntoTheNextRound) {
    Node* n = addNode();
    // Each round moves on from where the last ended: 10 for the full first second plus 5 for half
    // of the next gives 15. Dropping the leftover time at a round's end would put the node behind.
    n->runAction(RepeatForever::create(MoveBy::create(1.0f, {10, 0})));
    frames(3, 0.5f);  // 1.5 s: one round done, the second half done
    EXPECT_NEAR(n->getPositionX(), 15.0f, 1e-3f);
    frames(1, 100.0f);  // a stall does not loop hundreds of rounds
    // Only the action's survival is checked; where the node stands after the stall is left open.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, SpeedScalesTheInnerActionsTime) {
    Node* n = addNode();
    // At double speed, 15 frames (0.25 s) count as 0.5 s for the move, and its full second is used
    // up after 30 frames.
    n->runAction(Speed::create(MoveTo::create(1.0f, {100, 0}), 2.0f));
    frames(15);
    EXPECT_NEAR(n->getPositionX(), 50.0f, 1e-3f);
    frames(15);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// Clone and reverse

TEST_F(ActionTest, ReverseUndoesAndCloneRepeats) {
    Node* n = addNode();
    n->setPosition(10, 10);
    auto* there = Sequence::create(
        {MoveBy::create(0.5f, {30, 0}), RotateBy::create(0.5f, 90), ScaleBy::create(0.5f, 2.0f)});
    // The reverse has to turn round both the steps and their order: scale by a half, then rotate
    // by -90, then move by -30.
    auto* back = there->reverse();
    ASSERT_NE(back, nullptr);
    // A clone is run here, so the forward half is a separate set of actions from the original that
    // the reverse was made from.
    n->runAction(Sequence::create({there->clone(), back}));
    // Each direction takes 1.5 s, and 180 frames make the 3 s of both.
    frames(180);
    // Adding and taking away again may round in float, hence a tolerance where the end-state test
    // asks for equality.
    EXPECT_NEAR(n->getPositionX(), 10.0f, 1e-4f);
    EXPECT_NEAR(n->getRotation(), 0.0f, 1e-4f);
    EXPECT_NEAR(n->getScale(), 1.0f, 1e-5f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// A MoveTo knows its target but not where it will start, so there is nothing to return to. One
// such step makes the whole sequence irreversible, and scaling by 0 would need a factor of 1/0 to
// undo.
TEST_F(ActionTest, ActionsWithoutAReverseSayNull) {
    LogCapture log;
    EXPECT_EQ(MoveTo::create(1, {0, 0})->reverse(), nullptr);
    EXPECT_EQ(Sequence::create({MoveBy::create(1, {1, 1}), MoveTo::create(1, {0, 0})})->reverse(),
              nullptr);
    EXPECT_EQ(ScaleBy::create(1, 0.0f)->reverse(), nullptr);
    EXPECT_NE(FadeIn::create(1)->reverse(), nullptr);
}

// A null part makes the whole composite null; it is not skipped, which would leave a shorter
// action that looks valid. Callers have to check the result of create().
TEST_F(ActionTest, CompositesRefuseNullParts) {
    LogCapture log;
    EXPECT_EQ(Sequence::create({MoveBy::create(1, {1, 1}), nullptr}), nullptr);
    EXPECT_EQ(Spawn::create({nullptr}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Ease::create(nullptr, TweenType::SINE_IN), nullptr);
}

// Running, pausing and stopping

TEST_F(ActionTest, AnActionRunsOnOneNodeAtATime) {
    LogCapture log;
    Node* a = addNode();
    Node* b = addNode();
    auto* move = MoveBy::create(1.0f, {10, 0});
    a->runAction(move);
    // The second node is refused with a log message, and nothing is added to it. One action holds
    // the progress of one run, so two nodes would advance the same clock.
    b->runAction(move);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(log.contains("already running"));
}

// At 60 units per second, 10 frames move the node by 10. The paused frames are not made up for
// afterwards: it goes on from 10 to 20 and does not jump to 30.
TEST_F(ActionTest, ActionsWaitWhileTheirNodeIsPausedOrOffScreen) {
    Node* n = addNode();
    n->runAction(MoveBy::create(1.0f, {60, 0}));
    frames(10);
    n->pause();
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 10.0f, 1e-3f);
    n->resume();
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 20.0f, 1e-3f);

    Node* offScreen = Node::create();
    // Running an action before the node has a scene is allowed; its clock stands still until
    // addChild, so the first ten frames leave x at 0 and the next ten move it by 10.
    offScreen->runAction(MoveBy::create(1.0f, {60, 0}));
    frames(10);
    EXPECT_EQ(offScreen->getPositionX(), 0.0f);
    scene->addChild(offScreen);
    frames(10);
    EXPECT_NEAR(offScreen->getPositionX(), 10.0f, 1e-3f);
}

TEST_F(ActionTest, StopByTagAndRemovalCleanupStopActions) {
    Node* n = addNode();
    auto* tagged = n->runAction(MoveBy::create(1.0f, {60, 0}));
    // The tag is set after the action was started, so lookup has to compare the tags as they are
    // now and not as they were at runAction.
    tagged->setTag(7);
    n->runAction(RotateBy::create(1.0f, 60));
    EXPECT_EQ(n->getActionByTag(7), tagged);
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    n->removeFromParent();  // with cleanup
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ANodeRemovedWithItsActionsRunningDiesAtTheEndOfTheFrame) {
    Node* n = addNode();
    // Watches the node without keeping it alive. After the frames below, the plain pointer may no
    // longer be used.
    WeakRef<Node> weak(n);
    n->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}));
    // The delay ends after 6 frames; the other four leave room for the removal and the release.
    frames(10);
    EXPECT_FALSE(weak.alive());
}

// The callback removes the very sequence that is calling it. That sequence must survive until the
// call returns and then run no further step, although the next one is instant and would fit into
// the same frame.
TEST_F(ActionTest, CallBackMayStopEverythingOnItsOwnNode) {
    Node* n = addNode();
    int after = 0;
    n->runAction(Sequence::create(
        {CallFunc::create([n] { n->stopAllActions(); }), CallFunc::create([&] { ++after; })}));
    n->runAction(MoveBy::create(1.0f, {1, 0}));
    frames(2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallBackMayDetachItsNodeMidSequence) {
    Node* n = addNode();
    WeakRef<Node> weak(n);
    int after = 0;
    // CallFuncN hands the node to the callback, so the node needs no capture. The removal takes
    // away the node's last owner while its own action is still being stepped, so it has to stay
    // alive until that step is over.
    n->runAction(Sequence::create({CallFuncN::create([](Node* t) { t->removeFromParent(); }),
                                   CallFunc::create([&] { ++after; })}));
    frames(2);
    EXPECT_FALSE(weak.alive());
    EXPECT_EQ(after, 0) << "cleanup stopped the rest of the sequence";
}

// The callback adds to the set of actions while that set is being stepped. The new move lasts
// exactly one frame: if it were stepped at once, x would already be 1 after the first frame.
TEST_F(ActionTest, ActionsAddedDuringAFrameStartOnTheNext) {
    Node* n = addNode();
    n->runAction(CallFunc::create([n] { n->runAction(MoveBy::create(1.0f / 60.0f, {1, 0})); }));
    frames(1);
    EXPECT_EQ(n->getPositionX(), 0.0f);
    frames(1);
    EXPECT_EQ(n->getPositionX(), 1.0f);
}

TEST_F(ActionTest, ShowHideAndPlaceAreInstant) {
    Node* n = addNode();
    // Both steps are instant, so one frame does both, and a hidden node can still be placed.
    n->runAction(Sequence::create({Hide::create(), Place::create({3, 4})}));
    frames(1);
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getPosition(), Vec2(3, 4));
    n->runAction(Show::create());
    frames(1);
    EXPECT_TRUE(n->isVisible());
}

}  // namespace

namespace {

using namespace engine;

class BulkStop : public enginetest::EngineTest {};

// Stopping many actions at once must reach every one of them, whatever the
// order they were run in and however many targets there are.
TEST_F(BulkStop, EveryActionOfEveryTargetStops) {
    std::vector<Node*> nodes;
    for (int i = 0; i < 5; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        // Tags alternate 0, 1, 0, 1, 0, 1, so each tag has three actions with others in between.
        // Removing entries while walking a list can skip neighbours, which this order would show.
        // No frame runs, so none of the actions ends by itself.
        for (int k = 0; k < 6; ++k) {
            Action* a = n->runAction(MoveBy::create(10.0f, {1, 0}));
            a->setTag(k % 2);
        }
        nodes.push_back(n);
    }
    nodes[0]->stopAllActionsByTag(1);
    EXPECT_EQ(nodes[0]->getNumberOfRunningActions(), 3u);
    nodes[0]->stopAllActionsByTag(0);
    EXPECT_EQ(nodes[0]->getNumberOfRunningActions(), 0u);
    nodes[1]->stopAllActions();
    EXPECT_EQ(nodes[1]->getNumberOfRunningActions(), 0u);
    ActionManager* manager = director->getActionManager();
    // A node whose actions are all gone no longer counts as a target: five nodes less the two
    // emptied above leave three.
    EXPECT_EQ(manager->getNumberOfTargets(), 3u);
    manager->removeAllActions();
    EXPECT_EQ(manager->getNumberOfTargets(), 0u);
    for (Node* n : nodes)
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

}  // namespace
