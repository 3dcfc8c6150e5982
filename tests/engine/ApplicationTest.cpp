/*
 * Runs a small game without a window and checks what reaches it. HeadlessRunner passes launch,
 * background and foreground changes, frames and touches to the game, which records them in a log
 * and a click counter. The order matters: changes before launch are ignored, and time stands still
 * between entering the background and returning to the foreground.
 */
#include "engine/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"

namespace {

using namespace engine;

// A tiny game: one scene with a button, stopping the loop in the background
// as a real game does.
class TinyGame : public Application {
public:
    bool applicationDidFinishLaunching() override {
        log.push_back("launched");
        Director* d = Director::getInstance();
        // The canvas is 720 x 1280, so the button set at (360, 640) below sits at its centre.
        d->getView().setDesignResolutionSize(720, 1280, ResolutionPolicy::EXACT_FIT);
        Scene* scene = Scene::create();
        button = Button::create();
        button->ignoreContentAdaptWithSize(true);
        button->setContentSize({200, 100});
        button->setPosition(360, 640);
        button->addClickEventListener([this](Ref*) { ++clicks; });
        scene->addChild(button);
        d->runWithScene(scene);
        return ok;
    }
    void applicationDidEnterBackground() override {
        log.push_back("background");
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        log.push_back("foreground");
        Director::getInstance()->startAnimation();
    }
    std::vector<std::string> log;
    Button* button = nullptr;
    int clicks = 0;
    // Returned from launching; clearing it before launch() plays a game that fails to start.
    bool ok = true;
};

class ApplicationTest : public ::testing::Test {
protected:
    // Director and pool are shared by the whole process, so both are reset to keep one test's
    // scene out of the next.
    void TearDown() override {
        Director::resetInstance();
        AutoreleasePool::resetInstance();
    }
};

TEST_F(ApplicationTest, EachMomentReachesTheGameOncePerChange) {
    TinyGame game;
    EXPECT_EQ(Application::getInstance(), &game);
    HeadlessRunner runner(&game);
    game.enterBackground();  // not launched yet: ignored
    EXPECT_TRUE(runner.launch());
    EXPECT_FALSE(runner.launch()) << "launches once";
    runner.enterBackground();
    runner.enterBackground();
    runner.enterForeground();
    runner.enterForeground();
    EXPECT_EQ(game.log, (std::vector<std::string>{"launched", "background", "foreground"}));
}

TEST_F(ApplicationTest, RunnerStepsFixedFramesAndTimeStopsInTheBackground) {
    TinyGame game;
    HeadlessRunner runner(&game);
    runner.launch();
    Node* n = game.button;
    n->runAction(MoveBy::create(1.0f, {60, 0}));
    // Half a second is 30 frames, and at 60 units per second the button goes from 360 to 390.
    runner.runFor(0.5f);
    EXPECT_EQ(runner.getFrameCount(), 30u);
    EXPECT_NEAR(n->getPositionX(), 390.0f, 1e-3f);
    runner.enterBackground();
    // The game stopped the animation on entering the background, so these 30 steps must not move
    // the button.
    runner.step(30);
    EXPECT_NEAR(n->getPositionX(), 390.0f, 1e-3f);
    runner.enterForeground();
    // About 30 frames remain; the limit of 100 keeps an action that never ends from hanging the
    // test.
    EXPECT_TRUE(runner.runUntil([n] { return n->getNumberOfRunningActions() == 0; }, 100));
    EXPECT_EQ(n->getPositionX(), 420.0f);
}

TEST_F(ApplicationTest, TouchesInDesignAndFrameCoordinatesReachTheGame) {
    TinyGame game;
    // This frame is 1.5 times the canvas, so design and pixel coordinates differ and a missing
    // conversion would show.
    HeadlessRunner runner(&game, {1080, 1920});
    runner.launch();
    runner.tap({360, 640});
    EXPECT_EQ(game.clicks, 1);
    // The screen's centre in pixels, y down, is the canvas centre.
    runner.touchInFrame(TouchPhase::BEGAN, {540, 960});
    runner.touchInFrame(TouchPhase::ENDED, {540, 960});
    EXPECT_EQ(game.clicks, 2);
    // Far outside the 200 x 100 button, so the count must stay at 2.
    runner.tap({10, 10});
    EXPECT_EQ(game.clicks, 2);
}

TEST_F(ApplicationTest, GameThatRefusesToStartReportsIt) {
    TinyGame game;
    game.ok = false;
    HeadlessRunner runner(&game);
    EXPECT_FALSE(runner.launch());
}

}  // namespace
