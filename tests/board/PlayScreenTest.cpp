// The play screen around the board, as the game builds it: the scene file's
// panels and booster bar, the dialogs of the level's flow, the keys, and the
// shape of the board on screens of other proportions.
#include <memory>
#include <string>
#include <vector>

#include "TurnDriver.h"
#include "app/Host.h"
#include "dialogs/CoinShopDialog.h"
#include "dialogs/LevelQuitDialog.h"
#include "dialogs/LevelRetryDialog.h"
#include "dialogs/LevelSuccessDialog.h"
#include "dialogs/OutofMovesDialog.h"
#include "dialogs/PurchaseItemDialog.h"
#include "dialogs/ScaledLayer.h"
#include "dialogs/SceneDialog.h"
#include "dialogs/SettingsDialog.h"
#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/FileService.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"
#include "engine/Widget.h"
#include "level/LevelManager.h"
#include "meta/Localization.h"
#include "scene/TargetBar.h"
#include "support/QuietHost.h"

namespace boardtest {
namespace {

// Records what the play screen asks of the host.
class RecordingHost : public testsupport::QuietHost {
public:
    // Pairs of level number and event in the order they were sent. A run of the level begins with
    // event 0; endEvents counts the entries with another event, and a won level 1 leaves (1, 0)
    // and then (1, 1).
    std::vector<std::pair<int, int>> levelLogs;
    int banners = 0;
    int delayedAds = 0;
    void showBanner() override { ++banners; }
    // Both overloads feed one counter, so a test sees that an ad was held back but not through
    // which overload or for how long.
    void delayShowInterstitial(float) override { ++delayedAds; }
    void delayShowInterstitial(float, int) override { ++delayedAds; }
    void sendLevelLog(int level, int event) override { levelLogs.emplace_back(level, event); }
};

// Depth-first search that tests a node before its children, so when a name occurs twice the first
// in child order wins. A null root gives null, which lets callers pass a popup that may not be
// there.
engine::Node* findNode(engine::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (engine::Node* child : root->getChildren())
        if (engine::Node* found = findNode(child, name)) return found;
    return nullptr;
}

// Fixture that runs the play scene as the game does, through the level manager, the scene loader
// and the host. These are shared by the whole process, so the constructor and destructor reset
// them and one test's screen size, locale or level file does not reach the next.
class PlayScreen : public PlayCase {
protected:
    PlayScreen() {
        pro::ScaledLayer::resetValues();
        engine::SceneLoader::reset();
        // A fixed locale keeps label texts from depending on the language of the machine that runs
        // the tests.
        Localization::setLocaleSource([] { return std::string("en_US.UTF-8"); });
        auto recording = std::make_unique<RecordingHost>();
        // The raw pointer has to be taken before the move, since ownership passes to Host and the
        // unique_ptr is empty afterwards.
        host = recording.get();
        Host::setInstance(std::move(recording));
    }
    ~PlayScreen() override {
        // DigitZeroWinsOnlyWithTheTestersShortcuts leaves this static flag on after its last case,
        // so it is cleared here for the tests that follow.
        GamePlayScene::_devShortcuts = false;
        // The director is reset ahead of the level manager, the file service, the frame cache and
        // the host, so a scene it still holds goes before the services that scene works with.
        engine::Director::resetInstance();
        LevelManager::destroyInstance();
        LevelManager::setFileReader(nullptr);
        Localization::resetInstance();
        Localization::setLocaleSource({});
        engine::FileService::resetInstance();
        engine::SceneLoader::reset();
        engine::SpriteFrameCache::resetInstance();
        Host::setInstance(nullptr);
        pro::ScaledLayer::resetValues();
    }

    static void useFolders(const std::vector<std::string>& folders) {
        // This replaces the whole list instead of adding to it, and the order counts: a file in an
        // earlier folder hides one of the same name in a later folder.
        engine::FileService::getInstance()->setSearchPaths(folders);
    }
    // The shipped screens, with the atlases their pictures come from (the
    // game loads them at launch).
    static void useAssets() {
        // The search path comes first because the atlas names below are relative to the assets
        // folder.
        useFolders({SUGARLOOM_ASSETS_DIR "/"});
        for (const char* atlas : {"images/img_ui.plist", "images/img_effects.plist",
                                  "images/img_board.plist", "images/img_candy.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    }
    static engine::View& view() { return engine::Director::getInstance()->getView(); }
    static void useScreen(float width, float height) {
        // EXACT_FIT stretches width and height separately to fill the frame. On a 600 x 800 frame
        // the factors are 600 / 720 = 0.833 and 800 / 1280 = 0.625, so a shape that is square in
        // design units is not square on screen.
        view().setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::EXACT_FIT);
        view().setFrameSize({width, height});
        // The layer's scale values are static, so they are reset once the new frame size is in
        // place; otherwise those of the previous screen could carry over.
        pro::ScaledLayer::resetValues();
    }

    // The game's way in: a level file of the given levels, level 1 current,
    // its play scene running after its entry.
    bool startGame(const std::vector<std::string>& levels) {
        // The level texts are joined with commas into one JSON object: two levels A and B give
        // {"levels":[A,B]}.
        std::string text = "{\"levels\":[";
        for (size_t i = 0; i < levels.size(); ++i)
            text += (i ? "," : "") + levels[i];
        text += "]}";
        // The old manager is dropped before the reader is set, so the next use of the manager
        // starts afresh from the new text and keeps nothing of a level played earlier in the same
        // test.
        LevelManager::destroyInstance();
        // The text is captured by value because the reader stays installed after this function
        // returns, until the next startGame or the destructor. It ignores the path and answers
        // each request with the same text.
        LevelManager::setFileReader([text](const std::string&, std::string& out) {
            out = text;
            return true;
        });
        engine::Scene* scene = GamePlayScene::createForLevel(1);
        if (!scene) return false;
        engine::Director::getInstance()->replaceScene(scene);
        // The replaced scene takes over on a frame, so one frame is run before the scene's static
        // instance is read.
        step();
        play = GamePlayScene::_instance;
        if (!play) return false;
        board = play->getBoard();
        // False here means the board did not come to rest; play and board are already set in that
        // case.
        return settle();
    }
    static std::string levelText(int moves = 20) {
        // The board's one legal move is (3, 4) down, which the tests drag. The target of 500
        // pieces is far beyond what that move can collect, so a level is not won by accident.
        return playLevelText(plantedBoard(), {}, moves, {{TARGET_COLOR_1, 500}}, 0x1f);
    }

    bool release(engine::KeyCode key) {
        // The press and the release are both sent, but the result tells only whether the release
        // was handled.
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchKey(key, true);
        return dispatcher->dispatchKey(key, false);
    }
    // A tap on the centre of the named node of a popup (or of the scene).
    static bool press(engine::Node* root, const std::string& name) {
        // The tap point comes from where the node stands at this moment, so a popup that is still
        // moving or growing into place needs some frames first. A true result means the touch was
        // sent, not that the node reacted to it.
        engine::Node* node = findNode(root, name);
        if (!node || !node->getParent()) return false;
        const engine::Size size = node->getContentSize();
        // Half the content size is the centre in the node's own space, whatever its anchor point,
        // and the conversion then applies the node's position and scale.
        const engine::Vec2 centre =
            node->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchTouch(engine::TouchPhase::BEGAN, centre);
        dispatcher->dispatchTouch(engine::TouchPhase::ENDED, centre);
        return true;
    }
    template <typename T>
    T* shown() const {
        // Null can mean that there is no scene, no popup, or a popup of another type. A test that
        // wants no popup at all has to check getShownPopup itself.
        return dynamic_cast<T*>(play ? play->getShownPopup() : nullptr);
    }
    int endEvents() const {
        // Event 0 marks the start of a level, so everything else counts as an end. Tests expect
        // exactly 1 to show that an end was not logged twice.
        int n = 0;
        for (const auto& [level, event] : host->levelLogs)
            n += event != 0 ? 1 : 0;
        return n;
    }

    // Not owned: Host holds the object, and the pointer is good until the destructor replaces the
    // instance.
    RecordingHost* host = nullptr;
};

// ---------------------------------------------------------------------------
// The level's life

TEST_F(PlayScreen, TheNextLevelKeepsTheOldLevelAliveUntilTheOldSceneIsGone) {
    // The assets have to be in place before startGame, because the scene file and its pictures are
    // looked up while the scene is built.
    useAssets();
    ASSERT_TRUE(startGame({levelText(), levelText()}));
    GamePlayScene* old = play;
    // A weak pointer watches the level without keeping it alive; a shared one held here would make
    // the later expiry check fail.
    std::weak_ptr<Level> oldLevel = LevelManager::getInstance()->shareCurrentLevel();
    // From here on play and board still point at the old scene. The test therefore goes through
    // GamePlayScene::_instance and uses the old pointer only for comparing addresses.
    play->startNextLevel();
    // Halfway through the fade the old screen still draws its board.
    run(0.5f);
    ASSERT_FALSE(oldLevel.expired()) << "the level went while its scene still runs";
    // The manager has already moved on to level 2, so at this point it is no longer what keeps
    // level 1 as the current level; the old scene still needs it to draw.
    EXPECT_EQ(oldLevel.lock()->getNumber(), 1);
    EXPECT_EQ(LevelManager::getInstance()->getCurrentLevel()->getNumber(), 2);
    EXPECT_NE(GamePlayScene::_instance, old);
    run(1.0f);
    EXPECT_TRUE(oldLevel.expired()) << "the old level outlived its scene";
    ASSERT_NE(GamePlayScene::_instance, nullptr);
    EXPECT_EQ(GamePlayScene::_instance->getLevel()->getNumber(), 2);
}

TEST_F(PlayScreen, AWaitingBoardStopsAnimatingOnceItsEffectsEnd) {
    useAssets();
    ASSERT_TRUE(startGame({levelText()}));
    engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
    // The mascot's greeting ends well before the hint's first pulse.
    EXPECT_TRUE(runUntil([&] { return actions->getNumberOfAnimatingTargets() == 0; }, 2.5f))
        << "a board waiting for its first move leaves the window nothing to draw";
    EXPECT_GT(actions->getNumberOfActiveTargets(), 0u)
        << "the cells' effect timelines stay on their nodes, played to their end";
    // The hint pulses after 3 s of quiet; then everything is still again.
    bool pulsed = false, stillAfter = false;
    // 6 x 60 frames are six seconds, enough for the pulse that runs from about 3.0 s to 4.2 s of
    // quiet. Stillness counts only after some movement was seen, or the quiet frames before the
    // pulse would end the loop at once.
    for (int i = 0; i < 6 * 60 && !stillAfter; ++i) {
        step();
        const bool moving = actions->getNumberOfAnimatingTargets() > 0;
        pulsed = pulsed || moving;
        stillAfter = pulsed && !moving;
    }
    EXPECT_TRUE(pulsed) << "the hint's pulse animates";
    EXPECT_TRUE(stillAfter) << "and ends";
}

TEST_F(PlayScreen, AGoneSceneLeavesNoBoosterListenerBehind) {
    useAssets();
    ASSERT_TRUE(startGame({levelText()}));
    // The listeners live in GameData, which outlasts the scene. One left behind would call into a
    // destroyed scene at the next change of a booster count.
    auto& listeners = GameData::getInstance()->boosterListeners;
    for (BoosterType booster : gInGameItems)
        EXPECT_TRUE(listeners[booster]) << "booster " << booster;
    // An empty scene takes the place of the play scene, so no new play scene registers listeners
    // of its own and hides a leftover.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    step(2);
    EXPECT_EQ(GamePlayScene::_instance, nullptr);
    for (BoosterType booster : gInGameItems)
        EXPECT_FALSE(listeners[booster]) << "booster " << booster;
}

TEST_F(PlayScreen, TheQuitDialogsOkLeavesTheLevelEndedUnderTheRetryDialog) {
    useAssets();
    ASSERT_TRUE(startGame({levelText()}));
    EXPECT_TRUE(release(engine::KeyCode::KEY_ESCAPE));
    auto* quit = shown<LevelQuitDialog>();
    ASSERT_NE(quit, nullptr) << "the back key asks whether to leave";
    run(0.3f);
    ASSERT_TRUE(press(quit, "btn_ok"));
    run(1.0f);
    EXPECT_NE(shown<LevelRetryDialog>(), nullptr);
    EXPECT_TRUE(GameState::_isPaused) << "the quit dialog's close woke the ended level";
    EXPECT_TRUE(board->isPausedInTree());
    // One result and one end event: leaving through the dialog must not be followed by a second
    // result from the level's normal end.
    EXPECT_EQ(play->getCounters().results, 1);
    EXPECT_EQ(endEvents(), 1);
}

TEST_F(PlayScreen, TheBackKeyBeforeTheResultWaitsForIt) {
    useAssets();
    ASSERT_TRUE(startGame({levelText()}));
    // The end is set directly, without playing to it. Two frames let the scene notice it, and they
    // are short of the 0.3 s the result waits, so the key below lands inside that gap.
    GameState::_isEnded = true;
    step(2);
    ASSERT_TRUE(play->isEnding());
    EXPECT_TRUE(release(engine::KeyCode::KEY_BACK));
    EXPECT_TRUE(GameState::_isPaused) << "the key resumed an ended level";
    run(1.0f);
    // Exactly one result shows that the key neither cancelled the pending result nor brought a
    // second one.
    EXPECT_EQ(play->getCounters().results, 1);
    EXPECT_EQ(endEvents(), 1);
    EXPECT_NE(shown<LevelRetryDialog>(), nullptr);
}

TEST_F(PlayScreen, TheResultComesThreeTenthsOfASecondAfterTheEnd) {
    useAssets();
    ASSERT_TRUE(startGame({levelText()}));
    play->getLevel()->setGameSuccess();
    drag(3, 4, DIR_DOWN);  // the end is checked when a move has settled
    // Frame by frame: the end is taken, and the result waits 0.3 s.
    ASSERT_TRUE(runUntil([this] { return play->isEnding(); }, 120.0f));
    // 0.25 s is short of the 0.3 s wait and the next 0.1 s brings the total to 0.35 s. The margin
    // of 0.05 s on either side is three frames, which absorbs rounding to whole frames.
    run(0.25f);
    EXPECT_EQ(play->getCounters().results, 0);
    run(0.1f);
    EXPECT_EQ(play->getCounters().results, 1);
    EXPECT_NE(shown<LevelSuccessDialog>(), nullptr);
    // Two entries in all: the start of level 1, then its win. A repeated log would show up in the
    // size.
    ASSERT_EQ(host->levelLogs.size(), 2u);
    EXPECT_EQ(host->levelLogs[0], std::make_pair(1, 0));
    EXPECT_EQ(host->levelLogs[1], std::make_pair(1, 1));
    EXPECT_EQ(host->delayedAds, 1) << "level 1 holds the full-screen ad back";
    EXPECT_EQ(host->banners, 1);
}

TEST_F(PlayScreen, DigitZeroWinsOnlyWithTheTestersShortcuts) {
    struct Case {
        bool dev;
        bool wins;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.dev ? "--dev" : "a player's game");
        // Set before the game starts, and the player's case runs first, so the flag is off when
        // the digit is expected to do nothing.
        GamePlayScene::_devShortcuts = c.dev;
        ASSERT_TRUE(startGame({levelText()}));
        release(engine::KeyCode::KEY_0);
        // Without the shortcuts the wait below has to run its full 60 s with no end coming, which
        // also catches a win that arrives late.
        EXPECT_EQ(play->getLevel()->isSuccess(), c.wins);
        // Won at once: no move is needed for the end to come.
        EXPECT_EQ(runUntil([this] { return play->isEnding(); }, 60.0f), c.wins);
    }
}

TEST_F(PlayScreen, TheOfferOfMovesAddsFiveAndPlayGoesOn) {
    useAssets();
    // With a single move the drag uses up the level while its target is still far off, which is
    // what brings the offer.
    ASSERT_TRUE(startGame({levelText(1)}));
    drag(3, 4, DIR_DOWN);
    ASSERT_TRUE(runUntil([this] { return shown<OutofMovesDialog>() != nullptr; }, 10.0f));
    auto* offer = shown<OutofMovesDialog>();
    ASSERT_TRUE(offer->isFreeLook()) << "a new player's first offer is free";
    run(0.3f);
    ASSERT_TRUE(press(offer, "btn_continue"));
    run(0.5f);
    // The one move was spent, so 0 + 5 are left.
    EXPECT_EQ(play->getLevel()->getRemaining(), 5);
    EXPECT_FALSE(GameState::_isPaused);
    EXPECT_FALSE(GameState::_isEnded);
    EXPECT_EQ(play->getShownPopup(), nullptr) << "no pause dialog after the offer";
}

// ---------------------------------------------------------------------------
// Pausing

TEST_F(PlayScreen, ThePauseButtonFreezesTheBoardUnderTheSettingsUntilItCloses) {
    useAssets();
    ASSERT_TRUE(startGame({levelText()}));
    // The button belongs to the scene file and not to a popup, so the search starts at the play
    // scene.
    ASSERT_TRUE(press(play, "btn_pause"));
    auto* settings = shown<SettingsDialog>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(GameState::_isPaused);
    EXPECT_TRUE(board->isPausedInTree());
    run(0.3f);
    EXPECT_TRUE(release(engine::KeyCode::KEY_ESCAPE)) << "the dialog takes the key first";
    run(0.5f);
    EXPECT_FALSE(GameState::_isPaused);
    EXPECT_FALSE(board->isPausedInTree());
}

// ---------------------------------------------------------------------------
// The booster bar

struct BarCase {
    const char* name;
    // Position in the booster bar counted from 0; these cases use the spoon at 0, the shuffle at 1
    // and the glove at 3.
    int slot;
    // How many cells of row 0 are picked, from column 0 on. The glove gets 1, the cell (0, 0), and
    // so still waits for its second.
    int picks;
    int phaseAfterPicks;
    bool keyCloses;  // the back key closes the bar in that phase
};

TEST_F(PlayScreen, TheBackKeyInEachStateOfTheBoosterBar) {
    const BarCase cases[] = {
        {"spoon waiting for its candy", 0, 0, GamePlayScene::ITEM_PICK_FIRST, false},
        {"glove waiting for its second candy", 3, 1, GamePlayScene::ITEM_PICK_SECOND, false},
        {"shuffle applying", 1, 0, GamePlayScene::ITEM_APPLYING, true},
    };
    // Each case starts a new game, so a bar that the previous case left open does not matter.
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        useAssets();
        ASSERT_TRUE(startGame({levelText()}));
        ASSERT_TRUE(play->onItemClicked(c.slot));
        for (int i = 0; i < c.picks; ++i)
            pick(0, i);
        EXPECT_EQ(play->getItemPhase(), c.phaseAfterPicks);
        // Target mode is on for the shuffle as well, although that booster needs no cell to be
        // picked.
        EXPECT_TRUE(board->boosterTargetMode);
        release(engine::KeyCode::KEY_ESCAPE);
        EXPECT_FALSE(GameState::_isPaused) << "the key paused the game in booster mode";
        if (!c.keyCloses) {
            // The second of waiting makes sure the bar does not close late; the phase and the slot
            // must be what they were before the key.
            run(1.0f);
            EXPECT_EQ(play->getItemPhase(), c.phaseAfterPicks);
            EXPECT_EQ(play->getSelectedItem(), c.slot);
            continue;
        }
        // "close_item" plays first; the bar is idle when it has ended.
        EXPECT_EQ(play->getSelectedItem(), c.slot);
        // A negative slot means that nothing is selected. It comes only when the closing animation
        // has ended, so this waits instead of checking at once.
        ASSERT_TRUE(runUntil([this] { return play->getSelectedItem() < 0; }, 2.0f));
        EXPECT_EQ(play->getItemPhase(), GamePlayScene::ITEM_IDLE);
        EXPECT_FALSE(board->boosterTargetMode);
        // Idle again: the key pauses with the quit dialog.
        ASSERT_TRUE(settle());
        release(engine::KeyCode::KEY_ESCAPE);
        EXPECT_TRUE(GameState::_isPaused);
        EXPECT_NE(shown<LevelQuitDialog>(), nullptr);
    }
}

TEST_F(PlayScreen, TheBarPlaysOpenAndCloseFromTheSceneFile) {
    useAssets();
    ASSERT_TRUE(startGame({levelText()}));
    engine::Node* top = findNode(play, "top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getOpacity(), 255) << "the timeline rests at frame 0";
    ASSERT_TRUE(play->onItemClicked(0));
    run(0.5f);
    EXPECT_LT(top->getOpacity(), 255) << "\"open_item\" dimmed the header";
    // The spoon needs one candy. This pick uses it, and the bar then closes without any key.
    pick(2, 2);
    ASSERT_TRUE(runUntil([this] { return play->getSelectedItem() < 0; }, 5.0f));
    EXPECT_EQ(top->getOpacity(), 255) << "\"close_item\" brought it back";
}

TEST_F(PlayScreen, AGiftsFreeUseShowsOnItsOwnBadgeAndIsSpentFirst) {
    useAssets();
    ASSERT_TRUE(startGame({levelText()}));
    GameData* data = GameData::getInstance();
    // The starting stock is read, not assumed, so the test holds whatever number a new player is
    // given.
    const int owned = data->getBoosterCount(BOOSTER_SPOON);
    ASSERT_NE(play->getOnceBadge(0), nullptr);
    EXPECT_FALSE(play->getOnceBadge(0)->isVisible());
    EXPECT_EQ(SceneDialog::getLabelText(play->getCountLabel(0)), std::to_string(owned));

    // A free use swaps the badges: the badge for free uses is shown and the one with the owned
    // count is hidden, until the free use is spent.
    play->incBoosterOnceCount(0);
    EXPECT_TRUE(play->getOnceBadge(0)->isVisible());
    EXPECT_FALSE(play->getCountBadge(0)->isVisible());
    EXPECT_EQ(SceneDialog::getLabelText(play->getOnceLabel(0)), "1");

    ASSERT_TRUE(play->onItemClicked(0));
    pick(2, 2);
    EXPECT_EQ(data->getBoosterCount(BOOSTER_SPOON), owned) << "the owned spoons were spent";
    EXPECT_EQ(play->getOnceCount(0), 0);
    EXPECT_FALSE(play->getOnceBadge(0)->isVisible());
    EXPECT_TRUE(play->getCountBadge(0)->isVisible());

    // None owned and no free use: "+", and a tap opens the shop's place.
    data->decBoosterCount(BOOSTER_SHUFFLE);
    while (data->getBoosterCount(BOOSTER_SHUFFLE) > 0)
        data->decBoosterCount(BOOSTER_SHUFFLE);
    EXPECT_EQ(SceneDialog::getLabelText(play->getCountLabel(1)), "+");
    // Both the bar and the board have to be done with the spoon first. Otherwise the false below
    // could come from a bar that is still busy and not from the empty slot.
    ASSERT_TRUE(runUntil([this] { return play->getSelectedItem() < 0 && idle(); }, 10.0f));
    EXPECT_FALSE(play->onItemClicked(1));
    EXPECT_NE(play->getShownPopup(), nullptr);
}

TEST_F(PlayScreen, AGiftFliesToItsSlotsButton) {
    useAssets();
    ASSERT_TRUE(startGame({levelText()}));
    for (int slot = 0; slot < GamePlayScene::SLOT_COUNT; ++slot) {
        SCOPED_TRACE(slot);
        engine::Node* button = play->getItemButton(slot);
        ASSERT_NE(button, nullptr);
        // A node's position is given in its parent's space, so the parent does the conversion.
        // Converting it through the button itself would apply the button's own offset twice.
        const engine::Vec2 expected =
            button->getParent()->convertToWorldSpace(button->getPosition());
        const engine::Vec2 actual = play->getBoosterButtonWorldPosition(slot);
        EXPECT_NEAR(actual.x, expected.x, 0.01f);
        EXPECT_NEAR(actual.y, expected.y, 0.01f);
    }
}

TEST_F(PlayScreen, BonusTimesLightsStartAtTheTargetBarsMoveCounter) {
    useAssets();
    ASSERT_TRUE(startGame({levelText()}));
    ASSERT_NE(play->getTargetBar(), nullptr);
    ASSERT_NE(play->getTargetBar()->getMoveLabel(), nullptr);
    const engine::Vec2 counter = play->getTargetBar()->getMoveStepPos();
    const engine::Vec2 actual = play->getMoveStepPos();
    EXPECT_NEAR(actual.x, counter.x, 0.01f);
    EXPECT_NEAR(actual.y, counter.y, 0.01f);
    // World y grows upwards and the design is 1280 high, so a value above 1000 lies near the top.
    // This guards against both positions agreeing on a wrong place such as the origin.
    EXPECT_GT(actual.y, 1000.0f) << "the counter is in the header";
}

// ---------------------------------------------------------------------------
// A scene file that lacks nodes

TEST_F(PlayScreen, AScreenFileWithoutItsNodesStillPlaysTheBoard) {
    // A real scene file, but of another screen: none of the names is there.
    useAssets();
    // The test folder comes first so that its scene file is found in place of the shipped one,
    // while everything it lacks still comes from the assets.
    useFolders({std::string(SUGARLOOM_TEST_DATA_DIR) + "/scene/play/", SUGARLOOM_ASSETS_DIR "/"});
    // The capture has to exist before the scene is built, because that is when the lacking nodes
    // are reported.
    engine::LogCapture capture;
    ASSERT_NE(start(plantedBoard()), nullptr);
    ASSERT_TRUE(settle());
    for (const char* name : {"\"bg\"", "\"top\"", "\"bottom\""})
        EXPECT_NE(capture.text().find(name), std::string::npos) << name << " in:\n"
                                                                << capture.text();
    EXPECT_EQ(play->getTargetBar(), nullptr);
    EXPECT_EQ(play->getItemButton(0), nullptr);
    play->incBoosterOnceCount(2);
    // The free use is counted even though there is no badge to show it on.
    EXPECT_EQ(play->getOnceCount(2), 1);
    const engine::Vec2 fly = play->getBoosterButtonWorldPosition(2);
    EXPECT_LT(fly.y, 300.0f) << "a gift still flies to the bottom";
    // The shuffle takes no pick, so this runs the bar from opening to closing without the nodes
    // its animations would move.
    ASSERT_TRUE(play->onItemClicked(1));
    ASSERT_TRUE(runUntil([this] { return play->getSelectedItem() < 0; }, 5.0f));
    ASSERT_TRUE(settle());
    drag(3, 4, DIR_DOWN);
    ASSERT_TRUE(settle());
    EXPECT_GT(play->getLevel()->getScore(), 0) << "the board plays";
}

// ---------------------------------------------------------------------------
// The board's shape on other screens

struct ScreenCase {
    const char* name;
    // Frame size in pixels. The first case has the proportions of the 720 x 1280 design; the
    // second is wider for its height and the third narrower.
    float width;
    float height;
};

TEST_F(PlayScreen, TheBoardAndItsStarsStaySquareOnEveryScreen) {
    useAssets();
    const ScreenCase cases[] = {{"9:16", 720, 1280}, {"3:4", 600, 800}, {"9:21", 400, 933}};
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen is set before the scene is created, so the board is laid out for these
        // proportions.
        useScreen(c.width, c.height);
        ASSERT_NE(start(plantedBoard()), nullptr);
        step();
        // A cell on screen: world (design) units times the view's stretch.
        const engine::Vec2 a = board->convertToWorldSpace(board->getCellPosition(0, 0));
        const engine::Vec2 right = board->convertToWorldSpace(board->getCellPosition(0, 1));
        const engine::Vec2 below = board->convertToWorldSpace(board->getCellPosition(1, 0));
        const float cellWide = (right.x - a.x) * pro::ScaledLayer::_scaleX;
        // Rows count downwards while y grows upwards, hence the upper cell minus the lower. On the
        // 600 x 800 frame a cell must be 0.833 / 0.625 = 1.333 times as high as wide in design
        // units to come out square.
        const float cellHigh = (a.y - below.y) * pro::ScaledLayer::_scaleY;
        EXPECT_GT(cellWide, 0.0f);
        EXPECT_NEAR(cellHigh / cellWide, 1.0f, 1e-3f) << cellWide << " x " << cellHigh;
        engine::Node* stars = play->getStarParticle();
        // Two corners of a 100 x 100 square in the stars' own space: their difference leaves out
        // where the node stands and keeps only its scale on each axis.
        const engine::Vec2 s0 = stars->convertToWorldSpace(engine::Vec2(0, 0));
        const engine::Vec2 s1 = stars->convertToWorldSpace(engine::Vec2(100, 100));
        EXPECT_NEAR((s1.y - s0.y) * pro::ScaledLayer::_scaleY,
                    (s1.x - s0.x) * pro::ScaledLayer::_scaleX, 1e-2f);
        // The scene is taken away, and a frame run, before the next case changes the screen size
        // and builds another.
        play->removeFromParent();
        step();
    }
}

// A slot with none owned: with coins below the booster's price the coin
// shop opens on its coins tab, else the purchase dialog for that booster;
// what is bought there shows on the bar at once.
TEST_F(PlayScreen, ASlotWithNoneOwnedOpensTheCoinShopOrThePurchaseDialogByTheCoins) {
    useAssets();
    ASSERT_TRUE(startGame({levelText()}));
    GameData* data = GameData::getInstance();
    const int slot = GamePlayScene::slotOf(BOOSTER_SPOON);
    while (data->getBoosterCount(BOOSTER_SPOON) > 0)
        data->decBoosterCount(BOOSTER_SPOON);

    // Adding the difference sets the balance to exactly 10 whatever it was; the amount is negative
    // when the player has more.
    data->plusCoin(10 - data->getCoin());
    EXPECT_FALSE(play->onItemClicked(slot));
    auto* shop = shown<CoinShopDialog>();
    ASSERT_NE(shop, nullptr) << "10 coins do not reach the spoon's 60";
    EXPECT_EQ(shop->getTab(), CoinShopDialog::TAB_COINS);
    EXPECT_EQ(shop->getLocalZOrder(), 4);
    // The weak reference turns null when the dialog is destroyed, so the check below covers its
    // release and not just its disappearance from the screen.
    engine::WeakRef<CoinShopDialog> gone(shop);
    shop->close();
    run(0.5f);
    ASSERT_EQ(gone.get(), nullptr) << "closed and released";

    // 100 coins cover the price of 60, so the same tap now leads to the purchase dialog.
    data->plusCoin(100 - data->getCoin());
    EXPECT_FALSE(play->onItemClicked(slot));
    auto* purchase = shown<PurchaseItemDialog>();
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->getType(), BOOSTER_SPOON);
    EXPECT_EQ(purchase->getLocalZOrder(), 4);
    run(0.5f);
    ASSERT_TRUE(press(purchase, "btn_buy"));
    run(0.5f);
    // 100 - 60 = 40 coins are left, and the stock goes from 0 to 1.
    EXPECT_EQ(data->getCoin(), 40);
    EXPECT_EQ(data->getBoosterCount(BOOSTER_SPOON), 1);
    EXPECT_EQ(SceneDialog::getLabelText(play->getCountLabel(slot)), "1");
}

}  // namespace
}  // namespace boardtest
