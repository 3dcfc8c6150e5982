/*
 * Steps the engine a set number of frames and checks which scheduled calls ran, in what order and
 * with what time. The expected counts rest on a frame of 1/60 s, so 30 frames make 0.5 s. Order is
 * read from a log that several nodes share, and the other tests count calls in local variables
 * that the call-backs capture by reference.
 */
#include "engine/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Actions.h"
#include "engine/Node.h"

namespace {

using namespace engine;

// Appends its name to a log on each update and adds up the time it is given, so a test can check
// both order and elapsed time.
class Updater : public Node {
public:
    // The node is autoreleased, so it has to be added to a parent to stay alive. The log is
    // borrowed and must outlive the node.
    static Updater* create(std::vector<std::string>* log, std::string name) {
        auto* n = new Updater();
        n->_log = log;
        n->setName(name);
        n->autorelease();
        return n;
    }
    void update(float dt) override {
        _log->push_back(getName());
        total += dt;
    }
    float total = 0.0f;

private:
    std::vector<std::string>* _log = nullptr;
};

class SchedulerTest : public enginetest::EngineTest {
protected:
    // The scene keeps the node alive, so the pointer must not be used after removeFromParent().
    Node* addNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
    std::vector<std::string> log;
};

// Lower priorities update first: early (-5), then sameA and sameB (both 0, in the order they were
// scheduled), then late (5). The keyed call-backs ignore priority, so timer1 of late comes before
// timer2 of early. The action runs first although it is started last.
TEST_F(SchedulerTest, ActionsThenUpdatesByPriorityThenCallBacksInOrder) {
    Updater* late = Updater::create(&log, "late");
    Updater* early = Updater::create(&log, "early");
    Updater* sameA = Updater::create(&log, "sameA");
    Updater* sameB = Updater::create(&log, "sameB");
    for (Node* n : {static_cast<Node*>(late), static_cast<Node*>(early), static_cast<Node*>(sameA),
                    static_cast<Node*>(sameB)})
        scene->addChild(n);
    late->scheduleUpdate(5);
    sameA->scheduleUpdate(0);
    early->scheduleUpdate(-5);
    sameB->scheduleUpdate(0);
    late->schedule([&](float) { log.push_back("timer1"); }, "t1");
    early->schedule([&](float) { log.push_back("timer2"); }, "t2");
    late->runAction(CallFunc::create([&] { log.push_back("action"); }));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"action", "early", "sameA", "sameB", "late", "timer1",
                                             "timer2"}));
}

TEST_F(SchedulerTest, IntervalsDelaysAndRepeatCounts) {
    // An interval of 0 means every frame. Without a delay the first call waits one interval: 0.25
    // s over 60 frames gives calls at 0.25, 0.5, 0.75 and 1 s. With a delay the first call comes
    // when the delay ends: 0.25 s and then 0.5 s gives calls at 0.25 and 0.75 s, two within 45
    // frames.
    struct Case {
        const char* what;
        float interval;
        uint32_t times;
        float delay;
        int frames;
        int expected;
    } cases[] = {
        {"every frame", 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, 10, 10},
        {"every 0.25 s for 1 s", 0.25f, Scheduler::REPEAT_FOREVER, 0.0f, 60, 4},
        {"three times", 0.1f, 3, 0.0f, 60, 3},
        {"once after 0.5 s, not before", 0.0f, 1, 0.5f, 29, 0},
        {"once after 0.5 s", 0.0f, 1, 0.5f, 30, 1},
        {"delay then interval", 0.5f, Scheduler::REPEAT_FOREVER, 0.25f, 45, 2},
        {"times 0 is once", 0.0f, 0, 0.0f, 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = addNode();
        int calls = 0;
        n->schedule([&](float) { ++calls; }, "k", c.interval, c.times, c.delay);
        frames(c.frames);
        EXPECT_EQ(calls, c.expected);
        // The call-back refers to this pass's calls, so the node and its timer must go before that
        // variable does.
        n->removeFromParent();
    }
}

// The call-back receives the whole 0.5 s since its last call, not the length of the current frame.
// The sum of many float steps needs a tolerance.
TEST_F(SchedulerTest, CallBackGetsTheTimeSinceItsLastCall) {
    Node* n = addNode();
    std::vector<float> dts;
    n->schedule([&](float dt) { dts.push_back(dt); }, "k", 0.5f);
    frames(60);
    ASSERT_EQ(dts.size(), 2u);
    EXPECT_NEAR(dts[0], 0.5f, 1e-4f);
    EXPECT_NEAR(dts[1], 0.5f, 1e-4f);
}

TEST_F(SchedulerTest, SchedulingTheSameKeyReplacesIt) {
    Node* n = addNode();
    int first = 0, second = 0;
    n->schedule([&](float) { ++first; }, "k");
    n->schedule([&](float) { ++second; }, "k");
    frames(3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 3);
}

TEST_F(SchedulerTest, ScheduledDuringAFrameStartsOnTheNextAndUnscheduledStopsAtOnce) {
    Node* n = addNode();
    int added = 0, victim = 0;
    // This is scheduled before "victim" and so runs ahead of it in the same frame, which lets it
    // stop victim before its first call. It runs once, so on the second frame it does not replace
    // "added" again.
    n->schedule(
        [&](float) {
            n->schedule([&](float) { ++added; }, "added");
            n->unschedule("victim");
        },
        "first", 0.0f, 1);
    n->schedule([&](float) { ++victim; }, "victim");
    frames(1);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(victim, 0);
    frames(1);
    EXPECT_EQ(added, 1);
}

// Removing the timer from inside its own call must take effect at once: three frames still give
// one call.
TEST_F(SchedulerTest, ACallBackMayUnscheduleItself) {
    Node* n = addNode();
    int calls = 0;
    n->schedule(
        [&](float) {
            ++calls;
            n->unschedule("self");
        },
        "self");
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(n->isScheduled("self"));
}

TEST_F(SchedulerTest, ACallBackThatSchedulesItselfAgainKeepsItsOwnDelays) {
    // A finished timer serves the next schedule: the delays drawn each time
    // must still be the ones kept, and the old call-back's captures go.
    Node* n = addNode();
    const std::vector<float> delays = {0.5f, 0.25f, 1.0f, 0.1f};
    std::vector<int> firedAt;
    int frame = 0;
    size_t next = 0;
    // A named std::function, so that the lambda can call it again for the next delay; it stops
    // when the delays run out.
    std::function<void()> arm = [&] {
        if (next == delays.size()) return;
        // The frame is recorded before arm() schedules a new call-back under the key of the one
        // still running.
        n->scheduleOnce([&](float) { firedAt.push_back(frame), arm(); }, delays[next++], "idle");
    };
    arm();
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    n->scheduleOnce([token](float) {}, 0.05f, "once");
    // From here the scheduled call-back holds the only reference, so watch expires only once the
    // scheduler has let it go.
    token.reset();
    // The loop counter is the variable the call-backs record, and 120 frames leave room for the
    // last call at 111.
    for (frame = 1; frame <= 120; ++frame)
        frames(1);
    // 30, 15, 60 and 6 frames after each other; each starts on the frame
    // after the one that scheduled it.
    EXPECT_EQ(firedAt, (std::vector<int>{30, 45, 105, 111}));
    EXPECT_TRUE(watch.expired()) << "a finished call-back keeps nothing alive";
    EXPECT_FALSE(n->isScheduled("idle"));
}

// The 15 frames before the pause and 15 after it make up the 0.5 s; the 60 paused frames alone
// would have been more than enough.
TEST_F(SchedulerTest, PausedNodeTimeStandsStill) {
    Node* n = addNode();
    int calls = 0;
    n->scheduleOnce([&](float) { ++calls; }, 0.5f, "once");
    frames(15);
    n->pause();
    frames(60);
    EXPECT_EQ(calls, 0) << "the delay does not run down while paused";
    n->resume();
    frames(14);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
}

// Nothing is unscheduled by hand: removing the node is enough to end its timer.
TEST_F(SchedulerTest, ADyingNodeTakesItsSchedulesWithIt) {
    Node* n = addNode();
    int calls = 0;
    n->schedule([&](float) { ++calls; }, "k");
    n->removeFromParent();  // released and destroyed
    frames(3);
    EXPECT_EQ(calls, 0);
}

// A null target ties the call-back to no node, and the key alone names it.
TEST_F(SchedulerTest, TargetlessCallBacksAlwaysRun) {
    int calls = 0;
    director->getScheduler()->schedule([&](float) { ++calls; }, nullptr, "global", 0.0f);
    frames(2);
    EXPECT_EQ(calls, 2);
}

// At scale 2, 15 frames of 1/60 s count as 0.5 s, so the updates add up to 0.5 and a one-second
// move of 100 is halfway, at 50.
TEST_F(SchedulerTest, TimeScaleScalesActionsAndUpdates) {
    Updater* u = Updater::create(&log, "u");
    scene->addChild(u);
    u->scheduleUpdate();
    u->runAction(MoveBy::create(1.0f, {100, 0}));
    director->getScheduler()->setTimeScale(2.0f);
    frames(15);
    EXPECT_NEAR(u->total, 0.5f, 1e-4f);
    EXPECT_NEAR(u->getPositionX(), 50.0f, 1e-3f);
}

}  // namespace
