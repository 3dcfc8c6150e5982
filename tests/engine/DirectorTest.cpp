/*
 * Drives the director one frame at a time and checks when scene changes take effect, which hooks
 * they fire, and what is released. LoggedScene writes its hooks into a log shared by the case, so
 * one comparison checks both their order and how often they ran. Replace, push and pop are
 * requests that the next frame carries out, so the cases call frames() between a request and its
 * checks. Starting the first scene and popping the last one act at once. The View cases at the end
 * need no director and check the mapping between frame and design coordinates.
 */
#include "engine/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Actions.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

namespace {

using namespace engine;

// A scene that logs its hooks as "<name>.<hook>".
class LoggedScene : public Scene {
public:
    // The log has to be set before the scene enters, because the hooks use it without a null
    // check. autorelease() hands the new reference to the pool, so a case that needs the scene
    // after the director drops it must hold its own RefPtr.
    static LoggedScene* create(std::vector<std::string>* log, std::string name) {
        auto* s = new LoggedScene();
        s->init();
        s->_log = log;
        s->setName(name);
        s->autorelease();
        return s;
    }
    // Logging before the base call puts a scene's own line ahead of whatever the base call sets
    // off in its children. The other hooks do the same, which is why "b.finished" comes before
    // "child.finished" further down.
    void onEnter() override {
        _log->push_back(getName() + ".enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        _log->push_back(getName() + ".finished");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        _log->push_back(getName() + ".exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        _log->push_back(getName() + ".exit");
        Scene::onExit();
    }
    void cleanup() override {
        _log->push_back(getName() + ".cleanup");
        Scene::cleanup();
    }

private:
    // Borrowed from the fixture. Fixture members are destroyed after TearDown(), so hooks that
    // fire while the director is being reset still write to a live vector.
    std::vector<std::string>* _log = nullptr;
};

using Log = std::vector<std::string>;

// Unlike EngineTest this fixture starts no scene, so a case can watch the first one start.
// GoogleTest builds a new fixture object for each case, so the member initializer fetches a new
// director after the previous TearDown().
class DirectorTest : public ::testing::Test {
protected:
    void TearDown() override {
        Director::resetInstance();
        AutoreleasePool::resetInstance();
    }
    // Time moves only through these calls. Sixty default frames make about one second, and because
    // the steps are rounded floats, checks on a fade stay a frame or so away from its boundaries.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            director->mainLoop(dt);
    }
    Director* director = Director::getInstance();
    Log log;
};

TEST_F(DirectorTest, RunWithSceneStartsAtOnce) {
    auto* a = LoggedScene::create(&log, "a");
    director->runWithScene(a);
    EXPECT_EQ(log, (Log{"a.enter", "a.finished"}));
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
}

TEST_F(DirectorTest, ReplaceTakesEffectAtTheEndOfTheFrameAndCleansTheOldScene) {
    auto* a = LoggedScene::create(&log, "a");
    auto* b = LoggedScene::create(&log, "b");
    director->runWithScene(a);
    // Watches the scene without keeping it alive. The ten-second action below is still unfinished
    // at the swap, so it would show up here if a running action kept its replaced scene alive.
    WeakRef<Scene> weakA(a);
    a->runAction(MoveBy::create(10.0f, {1, 1}));
    log.clear();
    director->replaceScene(b);
    EXPECT_EQ(director->getRunningScene(), a) << "not before the frame ends";
    frames(1);
    EXPECT_EQ(log, (Log{"a.exitStart", "a.exit", "a.cleanup", "b.enter", "b.finished"}));
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_EQ(director->getSceneCount(), 1u);
    frames(1);
    EXPECT_FALSE(weakA.alive()) << "nothing holds the replaced scene";
}

TEST_F(DirectorTest, PushCoversWithoutCleanupAndPopComesBack) {
    auto* a = LoggedScene::create(&log, "a");
    auto* b = LoggedScene::create(&log, "b");
    director->runWithScene(a);
    // One unit per second for ten seconds, so the action is far from done in the frames this case
    // runs.
    a->runAction(MoveBy::create(10.0f, {10, 0}));
    director->pushScene(b);
    frames(1);
    EXPECT_EQ(director->getSceneCount(), 2u);
    EXPECT_FALSE(a->isRunning());
    // Read once b covers a. If a's action went on, the next 30 frames would add about half a unit.
    float x = a->getPositionX();
    frames(30);
    EXPECT_EQ(a->getPositionX(), x) << "a covered scene's actions wait";
    log.clear();
    director->popScene();
    frames(1);
    EXPECT_EQ(log, (Log{"b.exitStart", "b.exit", "b.cleanup", "a.enter", "a.finished"}));
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u) << "push kept the covered scene's actions";
    // The pop happened at the end of the previous frame, so a's action needs one more frame to
    // move it.
    frames(1);
    EXPECT_GT(a->getPositionX(), x);
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheLoop) {
    director->runWithScene(Scene::create());
    director->popScene();
    // Checked before any frame runs: popping the only scene ends the director at once.
    EXPECT_TRUE(director->isEnded());
    frames(1);  // nothing runs any more, nothing breaks
}

TEST_F(DirectorTest, PopToRootDropsEveryCoveringScene) {
    auto* a = LoggedScene::create(&log, "a");
    director->runWithScene(a);
    director->pushScene(LoggedScene::create(&log, "b"));
    // A frame between the pushes lets b really enter the stack before c is requested.
    frames(1);
    director->pushScene(LoggedScene::create(&log, "c"));
    frames(1);
    director->popToRootScene();
    frames(1);
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_EQ(director->getRunningScene(), a);
}

TEST_F(DirectorTest, NullScenesAreRefused) {
    LogCapture capture;
    director->runWithScene(nullptr);
    director->replaceScene(nullptr);
    director->pushScene(nullptr);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_TRUE(capture.contains("null scene"));
}

TEST_F(DirectorTest, FadeTransitionRunsHooksInOrderAndBlocksInputWhilePlaying) {
    auto* a = LoggedScene::create(&log, "a");
    auto* b = LoggedScene::create(&log, "b");
    director->runWithScene(a);
    log.clear();
    // One second is 60 frames, and the first goes to installing the transition. The 28 after it
    // reach about 0.47 s, 30 reach the half at 0.5 s, 59 reach about 0.98 s and 61 pass the end,
    // so the checks sit on both sides of each boundary.
    director->replaceScene(TransitionFade::create(1.0f, b));
    frames(1);
    EXPECT_EQ(log, (Log{"a.exitStart", "b.enter"}));
    EXPECT_FALSE(director->getEventDispatcher()->isEnabled());
    // While the fade plays, the running scene is the transition itself, neither a nor b.
    auto* fade = dynamic_cast<TransitionFade*>(director->getRunningScene());
    ASSERT_NE(fade, nullptr);
    frames(28);
    EXPECT_FALSE(fade->isInSceneShown()) << "the first half shows the old scene";
    EXPECT_GT(fade->getOverlay()->getOpacity(), 200);
    frames(2);
    EXPECT_TRUE(fade->isInSceneShown());
    frames(29);
    EXPECT_EQ(log, (Log{"a.exitStart", "b.enter"})) << "the entry is not finished before the fade";
    frames(2);
    // The old scene leaves and is cleaned up before the new one hears that its entry is finished.
    EXPECT_EQ(log, (Log{"a.exitStart", "b.enter", "a.exit", "a.cleanup", "b.finished"}));
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
}

TEST_F(DirectorTest, ASceneChangeDuringAFadeEndsBothScenesItWasJoining) {
    // The test asks both old scenes afterwards whether they still run, so it
    // keeps them alive itself once the director has let go of them.
    RefPtr<LoggedScene> a(LoggedScene::create(&log, "a"));
    RefPtr<LoggedScene> b(LoggedScene::create(&log, "b"));
    director->runWithScene(a.get());
    director->replaceScene(TransitionFade::create(1.0f, b.get()));
    // Well inside the one-second fade, so b has entered but its entry is not finished.
    frames(10);
    log.clear();
    auto* c = LoggedScene::create(&log, "c");
    director->replaceScene(c);
    frames(1);
    EXPECT_EQ(director->getRunningScene(), c);
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning()) << "the scene that never took over left too";
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    // Only the last line is compared, which leaves the order in which a and b leave open.
    EXPECT_EQ(log.back(), "c.finished");
}

TEST_F(DirectorTest, NodesAttachedDuringAFadeFinishItOnceWithTheirScene) {
    director->runWithScene(Scene::create());
    auto* b = LoggedScene::create(&log, "b");
    director->replaceScene(TransitionFade::create(0.5f, b));
    frames(5);
    // b has already entered, so the child enters inside addChild(), but its finish has to wait for
    // b's.
    b->addChild(LoggedScene::create(&log, "child"));  // any node kind; a scene logs
    EXPECT_EQ(log, (Log{"b.enter", "child.enter"}));
    // With the five frames before, 45 frames pass the 30 that the half-second fade lasts.
    frames(40);
    EXPECT_EQ(log, (Log{"b.enter", "child.enter", "b.finished", "child.finished"}));
    log.clear();
    b->addChild(LoggedScene::create(&log, "late"));
    EXPECT_EQ(log, (Log{"late.enter", "late.finished"})) << "after the fade: at once";
}

TEST_F(DirectorTest, PushingWithAFadeKeepsTheCoveredSceneAlive) {
    auto* a = LoggedScene::create(&log, "a");
    director->runWithScene(a);
    director->pushScene(TransitionFade::create(0.5f, Scene::create()));
    frames(40);
    log.clear();
    // The finished fade gave its place to its target: the stack holds a and the new scene, with no
    // extra entry for the transition.
    EXPECT_EQ(director->getSceneCount(), 2u);
    director->popScene();
    frames(1);
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_EQ(log, (Log{"a.enter", "a.finished"}));
}

TEST_F(DirectorTest, PauseStopsTimeButStopAnimationStopsEverything) {
    auto* a = Scene::create();
    director->runWithScene(a);
    Node* n = Node::create();
    a->addChild(n);
    // One unit per frame, so ten frames that ignored the pause would leave the node near 10.
    n->runAction(MoveBy::create(1.0f, {60, 0}));
    director->pause();
    frames(10);
    EXPECT_EQ(n->getPositionX(), 0.0f);
    director->replaceScene(Scene::create());
    frames(1);
    // The old scene may be gone by now, so a is only compared as an address and not used.
    EXPECT_NE(director->getRunningScene(), a) << "scene changes still happen while paused";
    director->resume();
    director->stopAnimation();
    uint64_t before = director->getTotalFrames();
    frames(5);
    EXPECT_EQ(director->getTotalFrames(), before);
    director->startAnimation();
    frames(1);
    EXPECT_EQ(director->getTotalFrames(), before + 1);
}

TEST_F(DirectorTest, AFrameCannotBeRunOrTornDownFromInsideAFrame) {
    LogCapture capture;
    director->runWithScene(Scene::create());
    int calls = 0;
    // Both calls come from an action, that is, in the middle of a frame. They must be refused with
    // a log line, leaving the outer frame to finish on the same director.
    director->getRunningScene()->runAction(CallFunc::create([&] {
        ++calls;
        Director::getInstance()->mainLoop(1.0f / 60.0f);
        Director::resetInstance();
    }));
    frames(2);
    EXPECT_EQ(calls, 1);
    // peekInstance() creates nothing, whereas getInstance() could hide a teardown by making a new
    // director.
    EXPECT_EQ(Director::peekInstance(), director);
    EXPECT_TRUE(capture.contains("inside a frame"));
}

TEST_F(DirectorTest, FrameIntervalRefusesNonPositiveValues) {
    LogCapture capture;
    // A valid value first, so the check shows that refused values keep the last good one.
    director->setAnimationInterval(1.0f / 30.0f);
    director->setAnimationInterval(0.0f);
    director->setAnimationInterval(-1.0f);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 30.0f);
}

TEST_F(DirectorTest, ResetReleasesEverything) {
    director->runWithScene(Scene::create());
    Node* n = Node::create();
    director->getRunningScene()->addChild(n);
    WeakRef<Node> weak(n);
    // The endless action and the schedule are both still active at the reset, and neither may keep
    // the node alive. No frame has run since the node was made, so the reset alone must drop its
    // last reference.
    n->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    n->schedule([](float) {}, "k");
    Director::resetInstance();
    EXPECT_FALSE(weak.alive());
    EXPECT_EQ(Director::peekInstance(), nullptr);
    // The member still pointed at the destroyed director.
    director = Director::getInstance();
}

TEST(View, StretchPolicyScalesEachAxisOnItsOwn) {
    View view;
    view.setDesignResolutionSize(720, 1280, ResolutionPolicy::EXACT_FIT);
    view.setFrameSize({1080, 2340});
    EXPECT_FLOAT_EQ(view.getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(view.getScaleY(), 2340.0f / 1280.0f);
    EXPECT_EQ(view.getVisibleSize(), Size(720, 1280));
    // Frame y grows downwards and design y upwards: 540 / 1.5 gives x 360, and the top edge, frame
    // y 0, becomes design y 1280.
    Vec2 d = view.frameToDesign({540, 0});  // top centre of the screen
    EXPECT_NEAR(d.x, 360.0f, 1e-3f);
    EXPECT_NEAR(d.y, 1280.0f, 1e-3f);
    Vec2 f = view.designToFrame({0, 0});
    EXPECT_NEAR(f.x, 0.0f, 1e-3f);
    EXPECT_NEAR(f.y, 2340.0f, 1e-3f);
}

TEST(View, ShowAllKeepsTheAspectWithBars) {
    View view;
    view.setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
    // The axes would allow scales of 2 and 1, and the smaller one wins. The picture is then 720
    // wide in a 1440 frame, leaving a bar of 360 on each side.
    view.setFrameSize({1440, 1280});
    EXPECT_FLOAT_EQ(view.getScaleX(), 1.0f);
    Rect vp = view.getViewportRect();
    EXPECT_FLOAT_EQ(vp.minX(), 360.0f);
    // The lower left corner of the viewport, just past the left bar, is the design origin.
    Vec2 d = view.frameToDesign({360, 1280});
    EXPECT_NEAR(d.x, 0.0f, 1e-3f);
    EXPECT_NEAR(d.y, 0.0f, 1e-3f);
}

TEST(View, RefusesEmptySizes) {
    LogCapture capture;
    View view;
    // One bad component is enough to refuse the whole size, and both sizes keep their initial
    // values.
    view.setFrameSize({0, 100});
    view.setDesignResolutionSize(-1, 5, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(view.getFrameSize(), Size(720, 1280));
    EXPECT_EQ(view.getDesignResolutionSize(), Size(720, 1280));
}

}  // namespace
