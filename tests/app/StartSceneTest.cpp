// The title screen: the mascot playing at the centre under the play button,
// and the button leading on, once, through a 1.0 s fade.
#include "app/StartScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/QuietHost.h"
#include "support/TempFolder.h"

#include "app/GameApplication.h"
#include "app/Host.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileService.h"
#include "engine/Log.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Transition.h"
#include "engine/Widget.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"

namespace {

// Counts what the title asks of the host.
class CountingHost : public testsupport::QuietHost {
public:
    // Lets a test tell whether the title asked for the window, and how many times.
    int popWindows = 0;
    void showPopWindow() override { ++popWindows; }
};

// Launches the application on the title screen with a quiet host and a switchable next scene. The
// counters and pointers below are filled by the callbacks, so a test can see how often the title
// asked for the next scene and which one it was given.
class StartSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::AudioEngine::setInstance(nullptr);
        SoundManager::resetForTests();
        Localization::setLocaleSource([] { return std::string("en_US.UTF-8"); });
        engine::FileService::getInstance()->addSearchPath(SUGARLOOM_ASSETS_DIR, true);
        auto counting = std::make_unique<CountingHost>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        // Host owns the object from then on, and host must not be used after setInstance(nullptr)
        // in TearDown.
        host = counting.get();
        Host::setInstance(std::move(counting));
        GameApplication::Options options;
        options.headless = true;
        options.dataFolder = temp.path();
        options.firstScene = [] { return StartScene::createScene(); };
        // Captures the fixture, which is fine because app is reset in TearDown while the fixture
        // still exists. Calls are counted before the null return, so made includes refused
        // attempts.
        options.afterTitle = [this]() -> engine::Scene* {
            ++made;
            if (!nextExists) return nullptr;
            next = engine::Scene::create();
            return next;
        };
        app = std::make_unique<GameApplication>(std::move(options));
        ASSERT_TRUE(app->launch());
        title = engine::Director::getInstance()->getRunningScene();
        ASSERT_NE(title, nullptr);
        // The running scene is only a container; the StartScene is its first child.
        layer = dynamic_cast<StartScene*>(title->getChildren().front());
        ASSERT_NE(layer, nullptr);
    }
    void TearDown() override {
        app.reset();
        engine::Director::resetInstance();
        Host::setInstance(nullptr);
        engine::AudioEngine::setInstance(nullptr);
        engine::FileService::resetInstance();
        Localization::setLocaleSource({});
        SoundManager::resetForTests();
    }

    static void frame() { engine::Director::getInstance()->mainLoop(1.0f / 60.0f); }
    // The ASSERT leaves only this helper, not the calling test, so a missing button shows up as a
    // failure here and the test goes on.
    void press() {
        engine::Widget* button = layer->getPlayButton();
        ASSERT_NE(button, nullptr);
        const engine::Size size = button->getContentSize();
        const engine::Vec2 centre =
            button->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchTouch(engine::TouchPhase::BEGAN, centre);
        dispatcher->dispatchTouch(engine::TouchPhase::ENDED, centre);
    }
    // Counts how often the button's sound file was played. An audio engine that does not record
    // gives 0, so a test expecting one sound fails instead of passing unnoticed.
    static size_t buttonSounds() {
        const std::string file = SoundManager::getEffectFileName(SoundManager::SE_BUTTON);
        auto* audio =
            dynamic_cast<engine::RecordingAudioEngine*>(engine::AudioEngine::getInstance());
        if (!audio) return 0;
        const auto& played = audio->playedEffects();
        return static_cast<size_t>(std::count(played.begin(), played.end(), file));
    }

    testsupport::TempFolder temp;
    std::unique_ptr<GameApplication> app;
    CountingHost* host = nullptr;
    engine::Scene* title = nullptr;
    StartScene* layer = nullptr;
    engine::Scene* next = nullptr;
    int made = 0;
    // Set to false to make afterTitle return null, as if nothing followed the title.
    bool nextExists = true;
};

TEST_F(StartSceneTest, TheMascotPlaysAtTheCentreUnderThePlayButton) {
    engine::SkeletonAnimation* mascot = layer->getMascot();
    ASSERT_NE(mascot, nullptr);
    EXPECT_EQ(mascot->getPosition(), engine::Vec2(360, 640));
    EXPECT_FLOAT_EQ(mascot->getSkeletonScale(), 1.0f);
    ASSERT_NE(mascot->getCurrent(0), nullptr);
    EXPECT_EQ(mascot->getCurrent(0)->name, "start");
    engine::Widget* button = layer->getPlayButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent(), mascot->getParent());
    // Siblings one step apart in order: the button is above the mascot, with no room between them.
    EXPECT_EQ(button->getLocalZOrder(), mascot->getLocalZOrder() + 1);
    // The button is drawn after the mascot.
    const auto& order = button->getParent()->getChildren();
    EXPECT_GT(std::find(order.begin(), order.end(), button),
              std::find(order.begin(), order.end(), mascot));

    // Both keep moving, and the mascot's loop comes round again.
    const float duration = mascot->getCurrent(0)->duration;
    // The 30 extra frames below last 0.5 s. A longer loop makes sure they are less than a full
    // round, so the track ends at a different point from where it began.
    ASSERT_GT(duration, 0.5f);
    const float before = mascot->getTrackTime(0);
    const int loopFrames = static_cast<int>(duration * 60.0f + 0.5f);
    for (int i = 0; i < loopFrames + 30; ++i)
        frame();
    // The expected time wraps at the loop's length. With a 2 s loop, 120 + 30 frames are 2.5 s, so
    // the track stands 0.5 s past where it was, modulo 2.
    EXPECT_NEAR(mascot->getTrackTime(0), std::fmod(before + (loopFrames + 30) / 60.0f, duration),
                1e-3f);
    EXPECT_GT(mascot->getParent()->getNumberOfRunningActions(), 0u) << "the timeline stopped";
}

// Presses three times in all: at the start, during the press effect and during the fade. Only the
// first may count.
TEST_F(StartSceneTest, ADoubleTapFadesToTheNextSceneOnceInOneSecond) {
    press();
    frame();
    frame();
    press();  // during the press effect
    // The press effect (0.1 s), then the fade.
    int frames = 0;
    auto* director = engine::Director::getInstance();
    // The limit of 60 frames turns a fade that never starts into a failure below instead of an
    // endless loop.
    while (!dynamic_cast<engine::TransitionFade*>(director->getRunningScene()) && frames < 60) {
        frame();
        ++frames;
    }
    auto* fade = dynamic_cast<engine::TransitionFade*>(director->getRunningScene());
    ASSERT_NE(fade, nullptr) << "no fade began";
    EXPECT_FLOAT_EQ(fade->getDuration(), StartScene::PLAY_FADE);
    // The effect's 0.1 s is 6 frames at 60 a second, so 8 leaves a little slack.
    EXPECT_LE(frames, 8) << "the fade began " << frames << " frames after the press effect";
    EXPECT_EQ(made, 1);
    press();  // the title is still on screen during the first half of the fade

    int fadeFrames = 0;
    while (director->getRunningScene() != next && fadeFrames < 120) {
        frame();
        ++fadeFrames;
    }
    EXPECT_EQ(director->getRunningScene(), next);
    // One second is 60 frames; one more or less is allowed for the frame on which the fade hands
    // over.
    EXPECT_NEAR(fadeFrames, 60, 1) << "the fade took " << fadeFrames << " frames";
    // Runs another second, so a second transition queued by the extra presses would show before
    // the counts are checked.
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(host->popWindows, 1);
    EXPECT_EQ(buttonSounds(), 1u);
}

// A refused press must leave the button usable: the same title is pressed again once a next scene
// exists.
TEST_F(StartSceneTest, WithoutANextSceneTheTitleStaysAndCanBePressedAgain) {
    nextExists = false;
    engine::LogCapture log;
    press();
    // 90 frames are 1.5 s, enough for the 0.1 s press effect and the 1.0 s fade together.
    for (int i = 0; i < 90; ++i)
        frame();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), title);
    EXPECT_TRUE(log.contains("title: there is no scene to play")) << log.text();
    // The host is not asked for the window when there is nothing to go on to.
    EXPECT_EQ(host->popWindows, 0);

    nextExists = true;
    press();
    for (int i = 0; i < 90; ++i)
        frame();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), next);
    // One refused request and one that gave a scene.
    EXPECT_EQ(made, 2);
}

}  // namespace
