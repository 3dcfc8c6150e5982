// The way into a level until the map exists: the start dialog over the play
// screen's background, a life for the play button, and every way out of the
// level coming back to a start dialog.
#include "app/LevelEntryScene.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include "app/GameApplication.h"
#include "dialogs/LevelQuitDialog.h"
#include "dialogs/LevelRetryDialog.h"
#include "dialogs/LevelStartDialog.h"
#include "dialogs/Popup.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileService.h"
#include "engine/Widget.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"
#include "scene/GamePlayScene.h"
#include "scene/GameState.h"

namespace {

// Searches depth first and returns root itself or the first descendant with that name, so of two
// equal names the earlier in child order wins. A null root gives null, which lets callers pass a
// pointer they have not checked.
engine::Node* findNode(engine::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (engine::Node* child : root->getChildren())
        if (engine::Node* found = findNode(child, name)) return found;
    return nullptr;
}

// Each test gets its own headless application that opens on the entry scene for level 2. The
// singletons are cleared on both sides of a test, so lives, sounds and locale settings do not leak
// from one test into the next.
class LevelEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The global state has to be reset before launch() below, which starts the application on
        // top of it.
        engine::AudioEngine::setInstance(nullptr);
        SoundManager::resetForTests();
        GameState::reset();
        Localization::setLocaleSource([] { return std::string("en_US.UTF-8"); });
        engine::FileService::getInstance()->addSearchPath(SUGARLOOM_ASSETS_DIR, true);
        GameApplication::Options options;
        options.headless = true;
        options.dataFolder = temp.path();
        options.firstScene = [] { return LevelEntryScene::create(2); };
        app = std::make_unique<GameApplication>(std::move(options));
        // A fatal failure here leaves SetUp at once. GoogleTest then skips the test body but still
        // runs TearDown, so the globals are cleaned up either way.
        ASSERT_TRUE(app->launch());
        entry = dynamic_cast<LevelEntryScene*>(engine::Director::getInstance()->getRunningScene());
        ASSERT_NE(entry, nullptr);
        wait(0.5f);
    }
    void TearDown() override {
        // The application goes first, while the director, audio and file singletons it runs on
        // still exist.
        app.reset();
        engine::Director::resetInstance();
        engine::AudioEngine::setInstance(nullptr);
        engine::FileService::resetInstance();
        Localization::setLocaleSource({});
        SoundManager::resetForTests();
        GameState::reset();
    }

    // Advances game time, not real time, in steps of 1/60 s. Adding 0.5 rounds to the nearest
    // frame instead of cutting off: 0.3 s gives 18 frames and 1.5 s gives 90.
    static void wait(float seconds) {
        const int n = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    }
    // Taps the middle of the named node through the dispatcher, as a finger would. False means
    // only that no such node was found; true does not say that the node reacted, so callers check
    // the outcome themselves.
    static bool press(engine::Node* root, const std::string& name) {
        engine::Node* node = findNode(root, name);
        if (!node) return false;
        const engine::Size size = node->getContentSize();
        // Touches are given in world coordinates, so the centre is first taken in the node's own
        // space and then converted.
        const engine::Vec2 centre =
            node->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchTouch(engine::TouchPhase::BEGAN, centre);
        dispatcher->dispatchTouch(engine::TouchPhase::ENDED, centre);
        return true;
    }
    static void back() {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchKey(engine::KeyCode::KEY_ESCAPE, true);
        dispatcher->dispatchKey(engine::KeyCode::KEY_ESCAPE, false);
    }
    // Plays level 2 from its start dialog; true with the play scene running.
    bool playFromTheDialog() {
        // dynamic_cast of a null pointer gives null, so a missing dialog and one of another type
        // both end in false below.
        auto* dialog = dynamic_cast<LevelStartDialog*>(entry->getStartDialog());
        if (!dialog || !press(dialog, "btn_play")) return false;
        wait(1.5f);  // the slide-out and the fade
        // Both halves are needed: the play scene must exist, and the director must have moved off
        // the entry scene.
        return GamePlayScene::_instance != nullptr &&
               engine::Director::getInstance()->getRunningScene() != entry;
    }

    // Declared before app, so it is destroyed after it and the data folder outlasts the
    // application using it.
    testsupport::TempFolder temp;
    std::unique_ptr<GameApplication> app;
    LevelEntryScene* entry = nullptr;
};

TEST_F(LevelEntryTest, ThePlayButtonSpendsALifeAndStartsTheLevel) {
    ASSERT_NE(dynamic_cast<LevelStartDialog*>(entry->getStartDialog()), nullptr);
    const int lives = GameData::getInstance()->getEnergy();
    // With no life left the play button would have nothing to spend, and the count below could not
    // drop by one.
    ASSERT_GE(lives, 1);
    ASSERT_TRUE(playFromTheDialog());
    EXPECT_EQ(GameData::getInstance()->getEnergy(), lives - 1);
    EXPECT_EQ(GamePlayScene::_instance->getLevel()->getNumber(), 2);
    EXPECT_FALSE(GameState::_isPaused) << "the level starts after the fade";
}

// Walks the whole way out: escape shows the quit dialog, its OK button leads to the retry dialog,
// and retry returns to the entry scene.
TEST_F(LevelEntryTest, QuittingAndRetryingComesBackToTheSameLevelsStartDialog) {
    ASSERT_TRUE(playFromTheDialog());
    back();
    auto* quit = dynamic_cast<LevelQuitDialog*>(GamePlayScene::_instance->getShownPopup());
    ASSERT_NE(quit, nullptr);
    wait(0.3f);
    ASSERT_TRUE(press(quit, "btn_ok"));
    wait(1.0f);
    auto* retry = dynamic_cast<LevelRetryDialog*>(GamePlayScene::_instance->getShownPopup());
    ASSERT_NE(retry, nullptr);
    ASSERT_TRUE(press(retry, "btn_retry"));
    wait(0.5f);
    // Compares pointers, so it must be the very same entry scene that was running before, not a
    // new one for the same level.
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), entry);
    EXPECT_EQ(GamePlayScene::_instance, nullptr) << "the popped play scene lives on";
    EXPECT_NE(dynamic_cast<LevelStartDialog*>(entry->getStartDialog()), nullptr);
    EXPECT_EQ(entry->getLevelNumber(), 2);
    // And the level can be played again from there.
    ASSERT_TRUE(playFromTheDialog());
}

TEST_F(LevelEntryTest, AClosedStartDialogComesBackOnATap) {
    auto* dialog = dynamic_cast<Popup*>(entry->getStartDialog());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(press(dialog, "btn_close"));
    wait(0.5f);
    // The pointer has to be null again after closing; otherwise the check after the tap would pass
    // on the old dialog.
    ASSERT_EQ(entry->getStartDialog(), nullptr);
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTouch(engine::TouchPhase::BEGAN, {360, 640});
    dispatcher->dispatchTouch(engine::TouchPhase::ENDED, {360, 640});
    wait(0.5f);
    EXPECT_NE(entry->getStartDialog(), nullptr);
}

}  // namespace
