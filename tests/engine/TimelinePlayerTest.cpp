/*
 * Drives a TimelinePlayer by hand, without nodes, and checks which frame it shows and which
 * call-backs it makes after each step. A small shared timeline supplies named ranges and frame
 * events; Recorder turns the calls into one string, so their order is checked as well as their
 * number. A player first gets a range, through play or one of the goto calls, and then moves on
 * through step(dt). Frames are counted at 60 a second and scaled by the time speed.
 */
#include "engine/TimelinePlayer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"

namespace {

using engine::TimelineData;
using engine::TimelinePlayer;

// At speed 1, one step of this length moves the player on by one frame.
constexpr float kFrame = 1.0f / 60.0f;

// Ranges include both ends, and a duration of 10 means frames 0 to 10, eleven in all. Two events
// share frame 2 to show that both are called, in the order they are listed.
std::shared_ptr<const TimelineData> makeData() {
    auto data = std::make_shared<TimelineData>();
    data->duration = 10;
    data->animations = {{"show_stars1", 0, 2}, {"show_stars2", 3, 5}, {"idle", 6, 6}};
    data->events = {{0, "begin"}, {2, "two"}, {2, "two-again"}, {4, "four"}};
    return data;
}

// Records what a player showed and called, one entry per step.
struct Recorder {
    // Takes over the player's last-frame and event call-backs. They capture this, so the recorder
    // must stay where it is while the player steps.
    explicit Recorder(TimelinePlayer& p) : player(p) {
        player.setLastFrameCallFunc(
            [this] { log += "last" + std::to_string(player.getCurrentFrame()) + " "; });
        player.setFrameEventCallFunc(
            [this](const engine::TimelineEvent& e) { log += e.name + " "; });
    }
    std::vector<int> run(int steps, float dt = kFrame) {
        std::vector<int> frames;
        for (int i = 0; i < steps; ++i) {
            player.step(dt);
            frames.push_back(player.getCurrentFrame());
        }
        return frames;
    }
    TimelinePlayer& player;
    std::string log;
};

TEST(TimelinePlayer, PlaysRangesOnceOrLoopingWithTheirCallbacks) {
    struct Case {
        const char* what;
        int start, end;
        bool loop;
        int steps;
        std::vector<int> frames;
        const char* log;
        bool playingAfter;
    };
    // An end of -1 means the last frame, and out-of-range ends are clamped, so -5 to 99 plays 0 to
    // 10. An end before the start leaves the single frame 5. In a loop the last frame is shown for
    // a step of its own before the wrap: 1, 2, 0. Once a range played once is over, further steps
    // repeat neither its events nor its last-frame call.
    const Case cases[] = {
        {"once", 0, 3, false, 5, {1, 2, 3, 3, 3}, "begin two two-again last3 ", false},
        {"looping",
         0,
         2,
         true,
         7,
         {1, 2, 0, 1, 2, 0, 1},
         "begin two two-again last2 begin two two-again last2 begin ",
         true},
        {"from the middle to the end", 8, -1, false, 3, {9, 10, 10}, "last10 ", false},
        {"one frame", 4, 4, false, 2, {4, 4}, "four last4 ", false},
        {"clamped", -5, 99, false, 1, {1}, "begin ", true},
        {"end before start", 5, 2, false, 1, {5}, "last5 ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimelinePlayer player(makeData());
        Recorder recorder(player);
        player.gotoFrameAndPlay(c.start, c.end, c.loop);
        EXPECT_TRUE(player.isPlaying());
        EXPECT_EQ(player.getCurrentFrame(), std::clamp(c.start, 0, 10));  // shown at once
        EXPECT_EQ(recorder.run(c.steps), c.frames);
        EXPECT_EQ(recorder.log, c.log);
        EXPECT_EQ(player.isPlaying(), c.playingAfter);
    }
}

TEST(TimelinePlayer, NamedAnimationsChainFromTheirEndCallbacks) {
    // The success dialog's stars: each animation's end starts the next.
    TimelinePlayer player(makeData());
    std::string log;
    // The call-back starts another animation from inside step, so the player must cope with its
    // range changing while it reports the end of the old one.
    player.setAnimationEndCallFunc("show_stars1", [&] {
        log += "end1 ";
        player.play("show_stars2", false);
    });
    player.setAnimationEndCallFunc("show_stars2", [&] {
        log += "end2 ";
        player.play("idle", true);
    });
    player.setLastFrameCallFunc(
        [&] { log += "last" + std::to_string(player.getCurrentFrame()) + " "; });
    ASSERT_TRUE(player.play("show_stars1", false));
    EXPECT_EQ(player.getCurrentAnimationName(), "show_stars1");
    std::vector<int> frames;
    // Step 2 reaches frame 2, calls last2 and end1, and already shows 3. Step 4 reaches 5 and
    // likewise ends on 6. The four steps left each complete a pass of the one-frame idle loop,
    // hence four times last6.
    for (int i = 0; i < 8; ++i) {
        player.step(kFrame);
        frames.push_back(player.getCurrentFrame());
    }
    // An end call-back that plays the next animation shows its first frame at once.
    EXPECT_EQ(frames, (std::vector<int>{1, 3, 4, 6, 6, 6, 6, 6}));
    EXPECT_EQ(log, "last2 end1 last5 end2 last6 last6 last6 last6 ");
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.getCurrentAnimationName(), "idle");

    // A plain range that happens to end where an animation ends calls only
    // the last-frame call-back.
    log.clear();
    player.gotoFrameAndPlay(1, 2, false);
    player.step(kFrame);
    EXPECT_EQ(log, "last2 ");
}

TEST(TimelinePlayer, PauseSpeedAndGotoFrameAndPause) {
    TimelinePlayer player(makeData());
    Recorder recorder(player);
    player.gotoFrameAndPlay(0, false);
    recorder.run(2);
    EXPECT_EQ(player.getCurrentFrame(), 2);
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    // Steps taken while paused are dropped, not saved up: after resume the player goes on from
    // frame 2.
    EXPECT_EQ(recorder.run(3), (std::vector<int>{2, 2, 2}));
    player.resume();
    player.setTimeSpeed(2.0f);
    EXPECT_EQ(recorder.run(2), (std::vector<int>{4, 6}));
    player.setTimeSpeed(0.5f);
    // Half frames add up between steps: 6.5 still shows 6, and the next step reaches 7.
    EXPECT_EQ(recorder.run(2), (std::vector<int>{6, 7}));

    recorder.log.clear();
    unsigned changes = player.getFrameChangeCount();
    player.gotoFrameAndPause(42);
    EXPECT_EQ(player.getCurrentFrame(), 10);
    // The change count rises for a jump too, not just for steps.
    EXPECT_GT(player.getFrameChangeCount(), changes);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(recorder.run(3), (std::vector<int>{10, 10, 10}));
    EXPECT_EQ(recorder.log, "");  // pausing on a frame calls nothing

    player.gotoFrameAndPause(-3);
    EXPECT_EQ(player.getCurrentFrame(), 0);
}

TEST(TimelinePlayer, UnknownNamesAndHugeStepsAreHarmless) {
    TimelinePlayer player(makeData());
    player.gotoFrameAndPlay(0, 2, true);
    engine::LogCapture capture;
    // A refused play leaves the running range and its looping as they were.
    EXPECT_FALSE(player.play("missing", false));
    EXPECT_TRUE(capture.contains("no animation named \"missing\"")) << capture.text();
    EXPECT_TRUE(player.isLooping());  // unchanged
    EXPECT_EQ(player.getEndFrame(), 2);

    // A looping one-frame range and a step of a day: two passes, then done.
    int calls = 0;
    player.setLastFrameCallFunc([&] { ++calls; });
    player.play("idle", true);
    player.step(kFrame);
    EXPECT_EQ(calls, 1);
    // A day is 86400 * 60 = 5184000 frames, yet one step makes at most two passes over this range,
    // so the count goes from 1 to 3 and a long stall cannot flood the call-backs.
    player.step(86400.0f);
    EXPECT_EQ(calls, 3);  // two passes
    EXPECT_EQ(player.getCurrentFrame(), 6);
    // Negative and NaN steps are ignored: no call is made.
    player.step(-1.0f);
    player.step(std::nanf(""));
    EXPECT_EQ(calls, 3);

    // An empty timeline is one frame, 0.
    TimelinePlayer empty(nullptr);
    empty.gotoFrameAndPlay(0, true);
    empty.step(1.0f);
    EXPECT_EQ(empty.getCurrentFrame(), 0);
}

}  // namespace
