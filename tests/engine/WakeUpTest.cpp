// How long an idle loop may sleep: until the earliest keyed call-back of an
// active node or the earliest wake-up request.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"

namespace {

using engine::Node;

class WakeUp : public enginetest::EngineTest {};

TEST_F(WakeUp, NothingWaitingMeansSleepUntilInput) {
    // A negative result stands for no wake-up at all, so callers must not take it for a time
    // already due.
    EXPECT_LT(director->getTimeUntilWakeUp(), 0.0);
    Node* n = Node::create();
    scene->addChild(n);
    n->scheduleUpdate();
    EXPECT_LT(director->getTimeUntilWakeUp(), 0.0) << "per-frame updates ask for nothing";
}

TEST_F(WakeUp, TheEarliestTimerOfAnActiveNodeCounts) {
    Node* soon = Node::create();
    Node* late = Node::create();
    scene->addChild(soon);
    scene->addChild(late);
    // The two calls order their arguments differently: delay before key here, key before interval
    // in schedule.
    late->scheduleOnce([](float) {}, 2.0f, "late");
    soon->schedule([](float) {}, "soon", 0.5f);
    EXPECT_NEAR(director->getTimeUntilWakeUp(), 0.5, 1e-6);
    // Six frames of 1/60 s take 0.1 s off both timers, leaving 0.4 and 1.9.
    frames(6);
    EXPECT_NEAR(director->getTimeUntilWakeUp(), 0.4, 1e-6);
    soon->pause();
    EXPECT_NEAR(director->getTimeUntilWakeUp(), 1.9, 1e-6) << "a paused node's timer waits";
    director->getScheduler()->setTimeScale(0.5f);
    // The result is in real time: 1.9 s of scheduler time at half speed lasts 1.9 / 0.5 = 3.8 s.
    EXPECT_NEAR(director->getTimeUntilWakeUp(), 3.8, 1e-5) << "a slow clock takes longer";
    director->getScheduler()->setTimeScale(1.0f);
    Node* every = Node::create();
    scene->addChild(every);
    every->schedule([](float) {}, "every", 0.0f);
    EXPECT_EQ(director->getTimeUntilWakeUp(), 0.0) << "every frame: no sleep at all";
}

TEST_F(WakeUp, TheEarliestRequestWinsAndIsForgottenOnceReached) {
    director->requestWakeUp(3.0f);
    director->requestWakeUp(1.0f);
    director->requestWakeUp(2.0f);
    EXPECT_NEAR(director->getTimeUntilWakeUp(), 1.0, 1e-6);
    frames(30);
    EXPECT_NEAR(director->getTimeUntilWakeUp(), 0.5, 1e-5);
    // Sixty frames reach the 1 s request. The 2 s and 3 s ones do not come back afterwards, so
    // only the earliest is kept.
    frames(30);
    EXPECT_LT(director->getTimeUntilWakeUp(), 0.0) << "reached: nothing is waiting";
    director->requestWakeUp(-4.0f);
    EXPECT_EQ(director->getTimeUntilWakeUp(), 0.0) << "a past time is now";
    // The overdue request still stands here, and pausing hides even that.
    director->pause();
    EXPECT_LT(director->getTimeUntilWakeUp(), 0.0) << "a paused director fires nothing";
}

}  // namespace
