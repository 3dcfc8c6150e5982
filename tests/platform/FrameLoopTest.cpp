#include "platform/desktop/FrameLoop.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GlTest.h"
#include "platform/desktop/StatsOverlay.h"
#include "platform/desktop/TextRenderer.h"

namespace {

using platform::FrameLoop;
using platform::InputEvent;
using platform::LoopConfig;

// Shows one box whose colour the test changes; counts what the loop asks.
class FakeClient : public platform::FrameClient {
public:
    explicit FakeClient(platform::TextureCache& textures) : _textures(textures) {}

    void handleInput(const InputEvent& e) override { inputs.push_back(e.kind); }
    void advance(float dt) override {
        ++advances;
        time += dt;
        if (dt != static_cast<float>(platform::FrameStepper::STEP)) ++oddSteps;
    }
    double secondsUntilWakeUp() const override { return wakeUp; }
    void draw(platform::RenderQueue& q) override {
        const engine::Vec2 corners[4] = {{0, 0}, {720, 0}, {0, 1280}, {720, 1280}};
        const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        q.addQuad(_textures.white(), corners, uv, color);
        if (!blink) return;
        // A small spot that changes while the rest stays.
        const engine::Vec2 spot[4] = {{80, 80}, {160, 80}, {80, 160}, {160, 160}};
        q.addQuad(_textures.white(), spot, uv, blinkColor);
    }
    bool isAnimating() const override { return animating; }
    bool wantsToQuit() const override { return quit; }

    engine::Color4B color{255, 0, 0, 255};
    bool blink = false;
    engine::Color4B blinkColor{0, 0, 255, 255};
    bool animating = false;
    bool quit = false;
    int advances = 0;
    int oddSteps = 0;  // steps of anything but 1/60 s
    double wakeUp = -1.0;
    double time = 0;
    std::vector<InputEvent::Kind> inputs;

private:
    platform::TextureCache& _textures;
};

class FrameLoopTest : public platformtest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void pushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = window.id();
        SDL_PushEvent(&e);
    }
    LoopConfig offline() {
        LoopConfig c;
        c.realtime = false;
        c.fixedStep = true;
        return c;
    }
};

TEST_F(FrameLoopTest, AnUnchangedFrameIsNotDrawnAgain) {
    FakeClient client(textures);
    FrameLoop loop(window, renderer, client);
    LoopConfig config = offline();
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(loop.runFrame(config));
    EXPECT_EQ(loop.stats().frames, 10u);
    EXPECT_EQ(loop.stats().rendered, 1u) << "an idle scene is drawn once";
    EXPECT_EQ(client.advances, 10) << "time still passes for the game";

    client.color = {0, 255, 0, 255};
    loop.runFrame(config);
    loop.runFrame(config);
    EXPECT_EQ(loop.stats().rendered, 2u) << "a change is drawn once";

    loop.invalidate();
    loop.runFrame(config);
    EXPECT_EQ(loop.stats().rendered, 3u) << "asked to draw again";
    EXPECT_EQ(loop.stats().lastDrawCalls, 1u);
    EXPECT_EQ(loop.stats().lastQuads, 1u);
}

TEST_F(FrameLoopTest, FixedStepAndFrameLimitDrawTheLastFrame) {
    FakeClient client(textures);
    FrameLoop loop(window, renderer, client);
    LoopConfig config = offline();
    config.frameLimit = 30;
    loop.run(config);
    EXPECT_EQ(loop.stats().frames, 30u);
    EXPECT_EQ(loop.stats().rendered, 2u) << "the first, and the last for the screenshot";
    EXPECT_NEAR(client.time, 30.0 / 60.0, 1e-6);
    std::vector<std::uint8_t> frame = loop.readFrame();
    ASSERT_EQ(frame.size(), 90u * 160u * 4u);
    EXPECT_EQ(frame[0], 255);
    EXPECT_EQ(frame[1], 0);
}

TEST_F(FrameLoopTest, IdleFramesSleepAndAnimatedOnesDoNot) {
    FakeClient client(textures);
    FrameLoop loop(window, renderer, client);
    LoopConfig config;
    config.idleWaitMs = 1;
    config.framesPerSecond = 1000;
    client.animating = true;
    for (int i = 0; i < 5; ++i)
        loop.runFrame(config);
    EXPECT_EQ(loop.stats().idleWaits, 0u);
    client.animating = false;
    for (int i = 0; i < 5; ++i)
        loop.runFrame(config);
    EXPECT_GE(loop.stats().idleWaits, 3u);
    EXPECT_EQ(loop.stats().rendered, 1u);
}

// The window systems the loop meets: a swap that leaves the back buffer
// undefined (partial frames through the renderer's picture), one that keeps
// it (partial frames straight into it), and one that copies rectangles of
// it to the screen (recorded here; the swap is the window's).
struct PresentCase {
    platform::Presenter::Kind kind;
    const char* what;
    std::uint64_t partialAfterFour;  // of four blinks, how many were drawn partly
    std::uint64_t partialAtEnd;      // and after three more following a whole change
};

class AmbientFrames : public FrameLoopTest, public ::testing::WithParamInterface<PresentCase> {};

TEST_P(AmbientFrames, SmallChangesLongAfterTheLastTouchAreDrawnPartlyAtTheAmbientRate) {
    const PresentCase& c = GetParam();
    SCOPED_TRACE(c.what);
    FakeClient client(textures);
    client.blink = true;
    client.animating = true;
    FrameLoop loop(window, renderer, client);
    std::vector<platform::PixelRect> copies;
    int swaps = 0;
    platform::Presenter::Backend backend;
    backend.swap = [&] {
        ++swaps;
        window.swap();
    };
    backend.copy = [&](const platform::PixelRect& r) { copies.push_back(r); };
    loop.setPresenter(platform::Presenter(c.kind, backend));
    LoopConfig config;
    config.framesPerSecond = 1000;
    // Frames of 500 ms: a busy machine (the sanitizer build beside other
    // tests) can take a good part of 100 ms to draw one, and the rest of the
    // frame is what is checked.
    config.ambientFramesPerSecond = 2;
    config.ambientAfterSeconds = 0.0;
    auto blinkFrame = [&](std::uint8_t shade) {
        client.blinkColor = {0, 0, shade, 255};
        loop.runFrame(config);
    };
    blinkFrame(200);  // the first frame is drawn whole
    blinkFrame(180);  // and, unless the window kept it, whole again into a kept picture
    blinkFrame(160);
    blinkFrame(140);
    EXPECT_EQ(loop.stats().partial, c.partialAfterFour) << "then only the spot is drawn again";
    EXPECT_EQ(loop.stats().ambient, c.partialAfterFour);
    EXPECT_GE(loop.stats().lastWaitMs, 250) << "the frame after an ambient one waits its rest";
    if (c.kind == platform::Presenter::Kind::COPY_SUB_BUFFER) {
        // A swap, then the whole frame copied to keep the back buffer, then
        // only the spot, twice.
        EXPECT_EQ(swaps, 1);
        ASSERT_EQ(copies.size(), 3u);
        EXPECT_EQ(copies[0].w * copies[0].h, viewport.drawableWidth * viewport.drawableHeight);
        for (size_t i = 1; i < copies.size(); ++i)
            EXPECT_LT(copies[i].w * copies[i].h,
                      viewport.drawableWidth * viewport.drawableHeight / 4)
                << "copy " << i;
    }

    // A change of the whole window is not ambient: it keeps the full rate.
    client.color = {0, 255, 0, 255};
    loop.runFrame(config);
    EXPECT_EQ(loop.stats().ambient, c.partialAfterFour);
    loop.runFrame(config);
    EXPECT_EQ(loop.stats().lastWaitMs, 0);

    // Nor is anything soon after a touch.
    config.ambientAfterSeconds = 10.0;
    SDL_Event touch{};
    touch.type = SDL_MOUSEBUTTONDOWN;
    touch.button.windowID = window.id();
    touch.button.button = SDL_BUTTON_LEFT;
    touch.button.x = 10;
    touch.button.y = 10;
    SDL_PushEvent(&touch);
    blinkFrame(120);  // the first after the whole window, as the second above
    blinkFrame(100);
    blinkFrame(80);
    EXPECT_EQ(loop.stats().partial, c.partialAtEnd);
    EXPECT_EQ(loop.stats().ambient, c.partialAfterFour) << "the player is playing";
    EXPECT_EQ(loop.stats().lastWaitMs, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Presenters, AmbientFrames,
    ::testing::Values(PresentCase{platform::Presenter::Kind::SWAP, "kept picture", 2, 4},
                      PresentCase{platform::Presenter::Kind::PRESERVED, "kept back buffer", 3, 6},
                      PresentCase{platform::Presenter::Kind::COPY_SUB_BUFFER, "copied rectangles",
                                  2, 4}),
    [](const ::testing::TestParamInfo<PresentCase>& info) {
        switch (info.param.kind) {
            case platform::Presenter::Kind::SWAP:
                return std::string("Swap");
            case platform::Presenter::Kind::PRESERVED:
                return std::string("Preserved");
            case platform::Presenter::Kind::COPY_SUB_BUFFER:
                return std::string("CopySubBuffer");
        }
        return std::string("Unknown");
    });

// A loop on a clock of the test's: frame() lets `interval` seconds pass, then
// runs a frame.
struct FakeTime {
    double t = 100.0;
    double interval = 1.0 / 60.0;
    std::function<double()> source() {
        return [this] { return t; };
    }
    void frame(FrameLoop& loop, const LoopConfig& config) {
        t += interval;
        loop.runFrame(config);
    }
};

TEST_F(FrameLoopTest, TheGameSeesOnlyWholeStepsAtAnyRenderRate) {
    struct Case {
        int hertz;
        bool animating;
    };
    const Case cases[] = {{30, true},  {60, true},   {120, true},
                          {144, true}, {144, false}, {75, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hertz) + " Hz" + (c.animating ? ", animating" : ""));
        FakeClient client(textures);
        client.animating = c.animating;
        FrameLoop loop(window, renderer, client);
        FakeTime time;
        time.interval = 1.0 / c.hertz;
        loop.timeSource = time.source();
        LoopConfig config = offline();
        config.fixedStep = false;
        // The first frame counts as one step; the next 4 s of frames as 240.
        for (int i = 0; i < 1 + 4 * c.hertz; ++i)
            time.frame(loop, config);
        EXPECT_EQ(client.advances, 241);
        EXPECT_EQ(client.oddSteps, 0);
        EXPECT_EQ(loop.stats().steps, 241u);
    }
}

TEST_F(FrameLoopTest, AStallWhileAnimatingDropsStepsPastTheCap) {
    FakeClient client(textures);
    client.animating = true;
    FrameLoop loop(window, renderer, client);
    FakeTime time;
    loop.timeSource = time.source();
    LoopConfig config = offline();
    config.fixedStep = false;
    config.maxSteps = 15;
    time.frame(loop, config);
    time.interval = 0.5;
    time.frame(loop, config);
    EXPECT_EQ(client.advances, 1 + 15);
    time.interval = 1.0 / 60.0;
    time.frame(loop, config);
    EXPECT_EQ(client.advances, 1 + 15 + 1) << "then on as before";
}

TEST_F(FrameLoopTest, AnIdleLoopSleepsUntilTheGamesNextTimerAndRunsEveryStepOfIt) {
    FakeClient client(textures);
    FrameLoop loop(window, renderer, client);
    FakeTime time;
    loop.timeSource = time.source();
    LoopConfig config;
    config.idleWaitMs = 100;
    config.framesPerSecond = 1000;
    config.maxSteps = 1;
    config.sleepFramesPerSecond = 0;  // no deeper pace long after the last touch
    time.frame(loop, config);         // drawn: not idle yet
    time.frame(loop, config);
    ASSERT_EQ(loop.stats().lastWaitMs, 0) << "after a drawn frame the loop does not wait";
    // Idle from here: nothing changed, nothing moves.
    client.wakeUp = 0.05;
    time.interval = 0.05;
    int before = client.advances;
    time.frame(loop, config);
    EXPECT_EQ(loop.stats().lastWaitMs, 50) << "no longer than until the timer";
    EXPECT_EQ(client.advances - before, 3) << "every step of the time slept, past the cap of 1";
    client.wakeUp = -1.0;
    time.frame(loop, config);
    EXPECT_EQ(loop.stats().lastWaitMs, 100) << "nothing waiting: the idle bound";
    client.wakeUp = 0.0;
    time.frame(loop, config);
    EXPECT_EQ(loop.stats().lastWaitMs, 17)
        << "a timer due now runs in the next step: the loop sleeps until it is due";
    // Long after the last touch (here: none yet), as long as an ambient
    // frame at the deepest pace, still no longer than until the timer.
    config.sleepFramesPerSecond = 4;
    client.wakeUp = -1.0;
    time.frame(loop, config);
    EXPECT_EQ(loop.stats().lastWaitMs, 250);
    client.wakeUp = 0.1;
    time.frame(loop, config);
    EXPECT_EQ(loop.stats().lastWaitMs, 100);
}

TEST_F(FrameLoopTest, TimeInTheBackgroundNeverReachesTheGame) {
    FakeClient client(textures);
    FrameLoop loop(window, renderer, client);
    FakeTime time;
    loop.timeSource = time.source();
    LoopConfig config = offline();
    config.fixedStep = false;
    time.frame(loop, config);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    time.frame(loop, config);
    time.interval = 2.0;
    time.frame(loop, config);
    EXPECT_EQ(client.advances, 1);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    time.interval = 0.05;
    time.frame(loop, config);
    EXPECT_EQ(client.advances, 1) << "the frame that comes back brings no step of its own";
    time.interval = 1.0 / 60.0;
    time.frame(loop, config);
    EXPECT_EQ(client.advances, 2);
}

TEST_F(FrameLoopTest, AwayFromThePlayerTheLoopWakesOnlyWhenAnAmbientFrameIsDue) {
    FakeClient client(textures);
    client.animating = true;  // things move, but nothing that shows
    FrameLoop loop(window, renderer, client);
    FakeTime time;
    loop.timeSource = time.source();
    LoopConfig config;
    config.framesPerSecond = 1000;
    config.ambientFramesPerSecond = 30;
    config.ambientAfterSeconds = 0.5;
    config.restFramesPerSecond = 10;
    config.restAfterSeconds = 2.0;
    config.sleepFramesPerSecond = 5;
    config.sleepAfterSeconds = 3.0;
    SDL_Event touch{};
    touch.type = SDL_MOUSEBUTTONDOWN;
    touch.button.windowID = window.id();
    touch.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&touch);
    time.frame(loop, config);  // the touch, and the first picture
    time.frame(loop, config);
    time.frame(loop, config);
    EXPECT_EQ(loop.stats().lastWaitMs, 0) << "the player is near: the full rate";

    time.t += 1.0;  // away from here: unchanged frames come at the ambient rate
    time.frame(loop, config);
    time.frame(loop, config);
    EXPECT_EQ(loop.stats().lastWaitMs, 34);
    time.t += 1.0;  // and longer away at the rest rate
    time.frame(loop, config);
    time.frame(loop, config);
    EXPECT_EQ(loop.stats().lastWaitMs, 100);
    time.t += 1.0;  // and at last at the sleeping rate
    time.frame(loop, config);
    time.frame(loop, config);
    EXPECT_EQ(loop.stats().lastWaitMs, 200);
    const std::uint64_t idle = loop.stats().idleWaits;

    // A large animation that changes every other step keeps its pace.
    for (int i = 0; i < 8; ++i) {
        if (i % 2 == 0) client.color = {static_cast<std::uint8_t>(100 + i), 0, 0, 255};
        time.frame(loop, config);
        if (i > 0) {
            EXPECT_EQ(loop.stats().lastWaitMs, 0) << "frame " << i;
        }
    }
    EXPECT_EQ(loop.stats().ambient, 0u);
    EXPECT_EQ(loop.stats().idleWaits, idle) << "waits for a frame are not idle waits";
    EXPECT_EQ(client.advances, static_cast<int>(loop.stats().steps));
}

TEST(FrameStepper, SleepsUntilTheStepThatReachesTheWakeUpLessTheTimeGathered) {
    constexpr double step = platform::FrameStepper::STEP;
    platform::FrameStepper stepper;
    EXPECT_DOUBLE_EQ(stepper.sleepFor(0.1, -1.0), 0.1);
    EXPECT_NEAR(stepper.sleepFor(0.1, 0.03), 2 * step, 1e-12) << "due in the second step";
    EXPECT_NEAR(stepper.sleepFor(0.1, 2 * step), 2 * step, 1e-12) << "exactly at a step's end";
    EXPECT_DOUBLE_EQ(stepper.sleepFor(0.1, 2.0), 0.1);
    stepper.stepsFor(0.01, false);  // a part step gathered
    EXPECT_NEAR(stepper.sleepFor(0.1, 0.03), 2 * step - 0.01, 1e-12);
    // Due now, or before the next step: the loop still sleeps until that
    // step is due instead of waking at once and finding nothing to run.
    EXPECT_NEAR(stepper.sleepFor(0.1, 0.005), step - 0.01, 1e-12);
    EXPECT_NEAR(stepper.sleepFor(0.1, 0.0), step - 0.01, 1e-12);
    EXPECT_EQ(stepper.stepsFor(3600.0, true, 0.1), 15 + 6)
        << "an hour away is not an hour asleep: the sleep asked and one stall's worth";
}

TEST_F(FrameLoopTest, BackgroundStopsTimeAndForegroundBringsItBack) {
    FakeClient client(textures);
    FrameLoop loop(window, renderer, client);
    LoopConfig config = offline();
    loop.runFrame(config);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    loop.runFrame(config);
    loop.runFrame(config);
    EXPECT_EQ(client.advances, 1);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    loop.runFrame(config);
    EXPECT_EQ(client.advances, 2);
    EXPECT_EQ(client.inputs,
              (std::vector<InputEvent::Kind>{InputEvent::BACKGROUND, InputEvent::FOREGROUND}));
}

TEST_F(FrameLoopTest, QuitFromThePlayerOrTheGameEndsTheLoop) {
    FakeClient client(textures);
    FrameLoop loop(window, renderer, client);
    LoopConfig config = offline();
    EXPECT_TRUE(loop.runFrame(config));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(loop.runFrame(config));

    FakeClient other(textures);
    FrameLoop second(window, renderer, other);
    other.quit = true;
    EXPECT_FALSE(second.runFrame(config));
}

TEST_F(FrameLoopTest, F3ShowsTheFrameFiguresOverTheGame) {
    FakeClient client(textures);
    platform::TextRenderer text;
    platform::StatsOverlay overlay(client, textures, text);
    FrameLoop loop(window, renderer, overlay);
    overlay.setLoop(&loop);
    InputEvent f3{InputEvent::KEY_PRESSED, {}};
    f3.key = SDLK_F3;
    InputEvent f3up{InputEvent::KEY_RELEASED, {}};
    f3up.key = SDLK_F3;
    InputEvent tap{InputEvent::TOUCH_BEGAN, {10, 10}};
    overlay.handleInput(f3);
    overlay.handleInput(f3up);
    overlay.handleInput(tap);
    EXPECT_TRUE(overlay.isShown());
    EXPECT_EQ(client.inputs, (std::vector<InputEvent::Kind>{InputEvent::TOUCH_BEGAN}))
        << "F3 is the overlay's own";
    for (int i = 0; i < 61; ++i)
        loop.runFrame(offline());
    EXPECT_EQ(overlay.line().rfind("60 fps  ", 0), 0u) << overlay.line();
    EXPECT_NE(overlay.line().find("draw calls"), std::string::npos) << overlay.line();
    EXPECT_EQ(loop.stats().lastQuads, 3u) << "the game's quad, the strip and the line";
    overlay.handleInput(f3);
    EXPECT_FALSE(overlay.isShown());
    loop.runFrame(offline());
    EXPECT_EQ(loop.stats().lastQuads, 1u);
}

}  // namespace
