// The engine's director driven by the desktop loop: input reaches the
// engine's listeners in design units, time runs the director, the running
// scene is drawn, and an idle scene is not drawn again.
#include "platform/desktop/EngineClient.h"

#include <gtest/gtest.h>

#include "GlTest.h"
#include "engine/Actions.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "engine/Transition.h"
#include "platform/desktop/FrameLoop.h"
#include "platform/desktop/TextRenderer.h"

namespace {

using platform::InputEvent;

// Keypad digits share the codes of the top row, and a key without a counterpart becomes KEY_NONE
// instead of some neighbouring code.
TEST(EngineKey, DesktopKeysMapToTheEnginesCodes) {
    using engine::KeyCode;
    const struct {
        SDL_Keycode sdl;
        KeyCode engine;
    } cases[] = {
        {SDLK_ESCAPE, KeyCode::KEY_ESCAPE}, {SDLK_BACKSPACE, KeyCode::KEY_BACKSPACE},
        {SDLK_AC_BACK, KeyCode::KEY_BACK},  {SDLK_0, KeyCode::KEY_0},
        {SDLK_9, KeyCode::KEY_9},           {SDLK_KP_0, KeyCode::KEY_0},
        {SDLK_KP_7, KeyCode::KEY_7},        {SDLK_a, KeyCode::KEY_A},
        {SDLK_z, KeyCode::KEY_Z},           {SDLK_F12, KeyCode::KEY_F12},
        {SDLK_RETURN, KeyCode::KEY_ENTER},  {SDLK_LEFT, KeyCode::KEY_LEFT_ARROW},
        {SDLK_LSHIFT, KeyCode::KEY_NONE},   {SDLK_CAPSLOCK, KeyCode::KEY_NONE},
    };
    for (auto c : cases)
        EXPECT_EQ(platform::engineKey(c.sdl), c.engine) << SDL_GetKeyName(c.sdl);
    EXPECT_TRUE(engine::isBackKey(platform::engineKey(SDLK_ESCAPE)));
    EXPECT_TRUE(engine::isBackKey(platform::engineKey(SDLK_BACKSPACE)));
    EXPECT_EQ(engine::keyDigit(platform::engineKey(SDLK_5)), 5);
}

class EngineClientTest : public platformtest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // With no engine set, getInstance hands out the recording one, which the background test
        // casts to and reads.
        engine::AudioEngine::setInstance(nullptr);
        director = engine::Director::getInstance();
        // The window's drawable is 90 by 160, so one pixel covers 8 design units in both
        // directions and EXACT_FIT distorts nothing.
        director->getView().setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::EXACT_FIT);
        scene = engine::Scene::create();
        box = engine::LayerColor::create({255, 0, 0, 255}, 100, 100);
        scene->addChild(box);
        director->runWithScene(scene);
    }
    // The director and its scene go before the base class takes down the graphics side they were
    // drawn with.
    void TearDown() override {
        engine::Director::resetInstance();
        engine::AudioEngine::setInstance(nullptr);
        GlTest::TearDown();
    }
    // No real clock and a fixed step, so the number of frames alone decides how far the scene has
    // moved and the counts below are exact.
    platform::LoopConfig offline() {
        platform::LoopConfig c;
        c.realtime = false;
        c.fixedStep = true;
        return c;
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    engine::LayerColor* box = nullptr;
    platform::TextRenderer text;
};

TEST_F(EngineClientTest, IdleSceneIsDrawnOnceAndAnActionRedrawsEveryFrame) {
    platform::SceneRenderer sceneRenderer(textures, text);
    platform::EngineClient client(sceneRenderer);
    platform::FrameLoop loop(window, renderer, client);
    for (int i = 0; i < 20; ++i)
        loop.runFrame(offline());
    // The first frame draws the scene and the other 19 find nothing changed, so they are not
    // rendered.
    EXPECT_EQ(loop.stats().rendered, 1u) << "nothing moves";
    EXPECT_FALSE(client.isAnimating());

    // Ten frames long at 1/60 s, well within the 20 that follow, so both the movement and the
    // return to rest are seen.
    box->runAction(engine::MoveBy::create(10.0f / 60.0f, {100, 0}));
    EXPECT_TRUE(client.isAnimating());
    for (int i = 0; i < 20; ++i)
        loop.runFrame(offline());
    // The count carries on from before: 1 + 10 = 11.
    EXPECT_EQ(loop.stats().rendered, 11u) << "ten frames of movement, then still again";
    EXPECT_FALSE(client.isAnimating());
    EXPECT_EQ(loop.stats().lastDrawCalls, 1u);
}

TEST_F(EngineClientTest, APausedSubtreeDoesNotAnimateAndTheNextTimerBoundsTheSleep) {
    platform::SceneRenderer sceneRenderer(textures, text);
    platform::EngineClient client(sceneRenderer);
    box->runAction(engine::MoveBy::create(1.0f, {100, 0}));
    EXPECT_TRUE(client.isAnimating());
    scene->pause();
    EXPECT_FALSE(client.isAnimating()) << "a game behind its pause lets the loop sleep";
    scene->resume();
    box->stopAllActions();
    // A negative time means that no wake-up is pending, so zero must not be used for that.
    EXPECT_LT(client.secondsUntilWakeUp(), 0.0);
    box->scheduleOnce([](float) {}, 0.25f, "soon");
    EXPECT_NEAR(client.secondsUntilWakeUp(), 0.25, 1e-6);
    // The nearer of the two wins: 0.1 s comes before the timer's 0.25 s. A loop that slept longer
    // would serve the request late.
    director->requestWakeUp(0.1f);
    EXPECT_NEAR(client.secondsUntilWakeUp(), 0.1, 1e-6);
}

TEST_F(EngineClientTest, TouchesAndKeysReachTheEnginesListeners) {
    platform::SceneRenderer sceneRenderer(textures, text);
    platform::EngineClient client(sceneRenderer);
    // The listeners write into this by reference, so the order of the entries is the order in
    // which the events arrived.
    std::vector<std::string> heard;
    auto* touch = engine::TouchListener::create();
    touch->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        heard.push_back("began " + std::to_string(int(t->getLocation().x)) + "," +
                        std::to_string(int(t->getLocation().y)));
        // Returning true claims the touch; without it the moved, ended and cancelled calls would
        // not follow.
        return true;
    };
    touch->onTouchMoved = [&](engine::Touch*, engine::Event*) { heard.push_back("moved"); };
    touch->onTouchEnded = [&](engine::Touch*, engine::Event*) { heard.push_back("ended"); };
    touch->onTouchCancelled = [&](engine::Touch*, engine::Event*) { heard.push_back("cancelled"); };
    director->getEventDispatcher()->addEventListener(touch, box);
    auto* keys = engine::KeyListener::create();
    keys->onKeyReleased = [&](engine::KeyCode k, engine::Event*) {
        heard.push_back(engine::isBackKey(k) ? "back" : "key");
    };
    director->getEventDispatcher()->addEventListener(keys, box);
    director->mainLoop(1.0f / 60.0f);  // the scene starts running

    // The positions are in design units and must arrive unscaled. 640 is half of the 1280 height,
    // so the expected text is the same whichever way y runs.
    InputEvent began{InputEvent::TOUCH_BEGAN, {360, 640}};
    InputEvent moved{InputEvent::TOUCH_MOVED, {370, 640}};
    InputEvent ended{InputEvent::TOUCH_ENDED, {370, 640}};
    InputEvent cancelled{InputEvent::TOUCH_CANCELLED, {}};
    InputEvent escape{InputEvent::KEY_RELEASED, {}};
    escape.key = SDLK_ESCAPE;
    // Shift maps to KEY_NONE, and the list below has no "key" entry, so such a release must stop
    // before the listeners.
    InputEvent shift{InputEvent::KEY_RELEASED, {}};
    shift.key = SDLK_LSHIFT;
    // The second began opens a new touch after the first has ended, giving the cancel something to
    // close.
    for (const InputEvent& e : {began, moved, ended, began, cancelled, escape, shift})
        client.handleInput(e);
    EXPECT_EQ(heard, (std::vector<std::string>{"began 360,640", "moved", "ended", "began 360,640",
                                               "cancelled", "back"}));
}

TEST_F(EngineClientTest, BackgroundStopsTheDirectorAndTheSound) {
    platform::SceneRenderer sceneRenderer(textures, text);
    platform::EngineClient client(sceneRenderer);
    // The client is never handed this object; it has to reach the launched application through the
    // engine.
    struct Game : engine::Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override { heard += "background "; }
        void applicationWillEnterForeground() override { heard += "foreground"; }
        std::string heard;
    } game;
    game.launch();
    auto* audio = dynamic_cast<engine::RecordingAudioEngine*>(engine::AudioEngine::getInstance());
    ASSERT_NE(audio, nullptr);
    client.handleInput({InputEvent::BACKGROUND, {}});
    EXPECT_FALSE(director->isAnimating());
    client.handleInput({InputEvent::FOREGROUND, {}});
    EXPECT_TRUE(director->isAnimating());
    // One call for each event, so neither the client nor the director may pause or resume the
    // sound a second time.
    EXPECT_EQ(audio->calls(), (std::vector<std::string>{"pauseAll", "resumeAll"}));
    EXPECT_EQ(game.heard, "background foreground");
}

TEST_F(EngineClientTest, TheViewLearnsTheDrawableSizeAndTheGameCanQuit) {
    platform::SceneRenderer sceneRenderer(textures, text);
    platform::EngineClient client(sceneRenderer);
    platform::FrameLoop loop(window, renderer, client);
    // No frame has run yet, so the size must have been passed on while the client and the loop
    // were being built.
    EXPECT_EQ(director->getView().getFrameSize(), engine::Size(90, 160));
    EXPECT_FALSE(client.wantsToQuit());
    // Ending the director only raises a wish to quit. The client reports it, and the loop answers
    // by returning false from its next frame.
    director->end();
    EXPECT_TRUE(client.wantsToQuit());
    EXPECT_FALSE(loop.runFrame(offline()));
}

TEST_F(EngineClientTest, AFadeTransitionIsDrawnThroughBlackIntoTheNewScene) {
    platform::SceneRenderer sceneRenderer(textures, text);
    platform::EngineClient client(sceneRenderer);
    platform::FrameLoop loop(window, renderer, client);
    box->setContentSize({720, 1280});  // the old scene: all red
    // Shows the old scene once before it is replaced, so the fade starts from a scene that is
    // already running.
    loop.runFrame(offline());
    auto* next = engine::Scene::create();
    next->addChild(engine::LayerColor::create({0, 0, 255, 255}, 720, 1280));
    director->replaceScene(engine::TransitionFade::create(1.0f, next));
    // Frame by frame at 1/60 s: a quarter in, the old scene is half dark;
    // three quarters in, the new one is half lit; then it is all there.
    struct Probe {
        int frames;
        platformtest::Rgba colour;
        const char* what;
    };
    // The frames add up across the probes to 15, 45 and 65 of the 60 the fade lasts. Each half
    // takes 30 frames, so at 15 the red has dropped to about 128 and at 45 the blue has risen to
    // about 128.
    const Probe probes[] = {{15, {128, 0, 0, 255}, "a quarter"},
                            {30, {0, 0, 128, 255}, "three quarters"},
                            {20, {0, 0, 255, 255}, "done"}};
    for (const Probe& p : probes) {
        for (int i = 0; i < p.frames; ++i)
            loop.runFrame(offline());
        pixels = loop.readFrame();
        // One frame changes the colour by 255 / 30 = 8.5, so a tolerance of 12 forgives being one
        // frame off but not two.
        expectNear(at(360, 640), p.colour, p.what, 12);
    }
    // During the fade the transition is itself the running scene, so this shows that it has handed
    // over to the new one.
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_FALSE(client.isAnimating());
}

}  // namespace
