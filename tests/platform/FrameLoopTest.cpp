#include "platform/desktop/FrameLoop.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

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
    }
    void draw(platform::RenderQueue& q) override {
        const engine::Vec2 corners[4] = {{0, 0}, {720, 0}, {0, 1280}, {720, 1280}};
        const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        q.addQuad(_textures.white(), corners, uv, color);
    }
    bool isAnimating() const override { return animating; }
    bool wantsToQuit() const override { return quit; }

    engine::Color4B color{255, 0, 0, 255};
    bool animating = false;
    bool quit = false;
    int advances = 0;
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
