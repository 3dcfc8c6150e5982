/*
 * Checks the sound manager by the calls it makes on a recording audio engine, compared as exact
 * text in exact order. The manager's switches are static and are also kept in the store, so a test
 * writes the store or toggles first, then lets readSettings load the values and set both volumes.
 * Tests that look at later calls start from a cleared record, or those two volume calls would be
 * counted too. The delayed effects also need a running scene, whose director is stepped by hand so
 * that waiting costs no real time.
 */
#include "meta/SoundManager.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MetaFixture.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace {

using Calls = std::vector<std::string>;

class SoundManagerTest : public metatest::MetaTest {
protected:
    // Start-up as the app does it, then a clean record.
    void startUp() {
        // Reading the settings records two volume calls. Clearing drops them from the list but
        // leaves the engine's current track alone, which the music tests rely on when they clear
        // halfway.
        SoundManager::readSettings();
        recorder()->clear();
    }
};

// The store is empty here, so both values are the defaults of readSettings. The volume calls are
// expected even though nothing was changed, music before effects.
TEST_F(SoundManagerTest, AFreshInstallHasMusicAndEffectsOnAtSevenTenths) {
    SoundManager::readSettings();
    EXPECT_TRUE(SoundManager::_bgMusicOn);
    EXPECT_TRUE(SoundManager::_effectsOn);
    EXPECT_EQ(recorder()->calls(),
              (Calls{"setBackgroundMusicVolume 0.70", "setEffectsVolume 0.70"}));
}

// A switch that is off shows up as a volume of 0.00, not as a missing call, so two calls are
// expected whatever the switches say. With music off and effects on they are 0.00 and then 0.70.
TEST_F(SoundManagerTest, SwitchesSetTheVolumesAtStartUp) {
    struct Case {
        bool music, effects;
        Calls want;
    };
    const Case cases[] = {
        {false, true, {"setBackgroundMusicVolume 0.00", "setEffectsVolume 0.70"}},
        {true, false, {"setBackgroundMusicVolume 0.70", "setEffectsVolume 0.00"}},
        {false, false, {"setBackgroundMusicVolume 0.00", "setEffectsVolume 0.00"}},
    };
    for (const Case& c : cases) {
        store()->setBoolForKey("bgMusicOn", c.music);
        store()->setBoolForKey("soundEffectsOn", c.effects);
        // The record grows across rows; without this the second row would find four calls instead
        // of two.
        recorder()->clear();
        SoundManager::readSettings();
        EXPECT_EQ(SoundManager::_bgMusicOn, c.music);
        EXPECT_EQ(SoundManager::_effectsOn, c.effects);
        EXPECT_EQ(recorder()->calls(), c.want);
    }
}

// The restart resets the manager and reopens the store file, so what readSettings finds afterwards
// can only have come from disk. This holds the toggles to writing the store as well as the static
// flags.
TEST_F(SoundManagerTest, BothSwitchesSurviveARestart) {
    startUp();
    SoundManager::toggleBgMusicOn();
    SoundManager::toggleEffectsOn();
    restart();
    SoundManager::readSettings();
    EXPECT_FALSE(SoundManager::_bgMusicOn);
    EXPECT_FALSE(SoundManager::_effectsOn);

    // Only one switch is flipped back, from false to true, which shows that the two are stored
    // apart.
    SoundManager::toggleEffectsOn();
    restart();
    SoundManager::readSettings();
    EXPECT_FALSE(SoundManager::_bgMusicOn);
    EXPECT_TRUE(SoundManager::_effectsOn);
}

TEST_F(SoundManagerTest, WithMusicOffATrackStartsPausedAndSwitchingOnMakesItHeard) {
    store()->setBoolForKey("bgMusicOn", false);
    startUp();
    // The track is started and then paused at once rather than skipped, so the engine already
    // holds it and switching music on later needs only a resume.
    SoundManager::playBgMusic(SoundManager::MUSIC_GAME_ALT);
    EXPECT_EQ(recorder()->calls(),
              (Calls{"playBackgroundMusic sounds/GameMusic.mp3", "pauseBackgroundMusic"}));
    EXPECT_FALSE(recorder()->isBackgroundMusicPlaying());
    SoundManager::resumeBgMusic();
    EXPECT_FALSE(recorder()->isBackgroundMusicPlaying()) << "resume obeys the switch";

    recorder()->clear();
    // Start-up left the music volume at 0.00, so the toggle has to raise it to 0.70 as well as
    // resume. The volume comes first, so the track is not resumed in silence.
    SoundManager::toggleBgMusicOn();
    EXPECT_EQ(recorder()->calls(),
              (Calls{"setBackgroundMusicVolume 0.70", "resumeBackgroundMusic"}));
    EXPECT_TRUE(recorder()->isBackgroundMusicPlaying());
    EXPECT_EQ(recorder()->currentMusic(), "sounds/GameMusic.mp3");
    EXPECT_FLOAT_EQ(recorder()->getBackgroundMusicVolume(), 0.7f);

    SoundManager::toggleBgMusicOn();
    EXPECT_FALSE(recorder()->isBackgroundMusicPlaying());
    // The fallback is true, so a key that was never written would fail this check instead of
    // passing as false.
    EXPECT_FALSE(store()->getBoolForKey("bgMusicOn", true));
}

TEST_F(SoundManagerTest, PauseAlwaysPausesAndResumeNeedsTheSwitch) {
    startUp();
    SoundManager::playBgMusic(SoundManager::MUSIC_GAME);
    SoundManager::pauseBgMusic();
    EXPECT_FALSE(recorder()->isBackgroundMusicPlaying());
    SoundManager::resumeBgMusic();
    EXPECT_TRUE(recorder()->isBackgroundMusicPlaying());

    recorder()->clear();
    // The music table has four entries, 0 to 3. Code 4 is the first past its end and -1 the one
    // before its start, and both must be turned away before the engine is called.
    SoundManager::playBgMusic(static_cast<SoundManager::MusicKind>(4));
    SoundManager::playBgMusic(static_cast<SoundManager::MusicKind>(-1));
    EXPECT_EQ(recorder()->calls(), Calls{}) << "no track outside the table";
    SoundManager::setBgMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(recorder()->getBackgroundMusicVolume(), 0.25f);
}

TEST_F(SoundManagerTest, WithEffectsOffNothingIsPlayedAndSwitchingOffStopsWhatPlays) {
    startUp();
    SoundManager::playEffectSound(SoundManager::SE_BUTTON);
    // Switching off stops the sounds already playing and records no volume call; switching on,
    // further down, does set the volume.
    SoundManager::toggleEffectsOn();
    for (int code = 0; code < SoundManager::SE_COUNT; ++code) {
        SoundManager::playEffectSound(static_cast<SoundManager::SoundEffect>(code));
    }
    // A delay of zero plays at once without needing a node, so this null is allowed. That direct
    // path has to obey the switch too.
    SoundManager::playEffectSoundDelay(SoundManager::SE_MOVE, 0.0f, nullptr);
    EXPECT_EQ(recorder()->calls(), (Calls{"playEffect sounds/Button.mp3", "stopAllEffects"}));

    recorder()->clear();
    SoundManager::toggleEffectsOn();
    SoundManager::playEffectSound(SoundManager::SE_MOVE);
    EXPECT_EQ(recorder()->calls(), (Calls{"setEffectsVolume 0.70", "playEffect sounds/move.mp3"}));
}

// A code is the position of its file name, so an entry inserted in the middle shifts those after
// it and breaks the later rows. Codes outside 0 to 44 give an empty string, not null, which
// EXPECT_STREQ tells apart.
TEST_F(SoundManagerTest, EffectCodesNameTheirFiles) {
    struct Case {
        int code;
        const char* file;
    };
    const Case cases[] = {
        {0, "sounds/Account_Star_1.mp3"},
        {6, "sounds/bomb_3.mp3"},
        {9, "sounds/Button.mp3"},
        {18, "sounds/clear_normal.mp3"},
        {19, "sounds/Clear_Rock.mp3"},
        {32, "sounds/GameFailed.ogg"},
        {33, "sounds/GetDiamond.ogg"},
        {38, "sounds/misoperation.mp3"},
        {43, "sounds/Showtime.ogg"},
        {44, "sounds/XBomb.mp3"},
        {45, ""},
        {-1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(
            SoundManager::getEffectFileName(static_cast<SoundManager::SoundEffect>(c.code)), c.file)
            << "code " << c.code;
    }
    // A cascade counts up from the button sound.
    for (int k = 1; k <= 8; ++k) {
        // SE_BUTTON is 9, so k = 1 is code 10 with clear_lev1 and k = 8 is code 17 with
        // clear_lev8, just before clear_normal at 18.
        EXPECT_EQ(SoundManager::getEffectFileName(
                      static_cast<SoundManager::SoundEffect>(SoundManager::SE_BUTTON + k)),
                  "sounds/clear_lev" + std::to_string(k) + ".mp3");
    }
    EXPECT_EQ(SoundManager::SE_COUNT, 45);
    EXPECT_EQ(SoundManager::SE_X_BOMB, 44);
    EXPECT_EQ(SoundManager::SE_SHOWTIME, 43);
}

// Names are matched case and all: a phone's file system is case-sensitive
// even where a desktop's is not.
TEST_F(SoundManagerTest, EveryTrackAndEffectIsShippedWithTheGame) {
    engine::FileService* files = engine::FileService::getInstance();
    // The search path belongs to a singleton that outlives the test body; the fixture's TearDown
    // resets it, so it does not leak into the next test.
    files->setSearchPaths({SUGARLOOM_ASSETS_DIR});
    for (const char* file : szMusicFiles)
        EXPECT_TRUE(files->isFileExist(file)) << file;
    for (const char* file : szEffectFiles)
        EXPECT_TRUE(files->isFileExist(file)) << file;
}

// Effects are switched on here, so the silence comes from the code being out of range and not from
// the switch.
TEST_F(SoundManagerTest, UnknownEffectCodesPlayNothing) {
    startUp();
    for (int code : {-1, 45, 1000}) {
        SoundManager::playEffectSound(static_cast<SoundManager::SoundEffect>(code));
    }
    EXPECT_EQ(recorder()->calls(), Calls{});
}

TEST_F(SoundManagerTest, PreloadingTakesEveryTrackThenEveryEffectInCodeOrder) {
    startUp();
    SoundManager::preloadSounds();
    const Calls& calls = recorder()->calls();
    // This must be an ASSERT, since the indexing below would run past the end of a shorter list.
    ASSERT_EQ(calls.size(), 4u + 45u);
    EXPECT_EQ(calls[0], "preloadBackgroundMusic sounds/challengeGame.ogg");
    EXPECT_EQ(calls[1], "preloadBackgroundMusic sounds/challengeUI.ogg");
    EXPECT_EQ(calls[2], "preloadBackgroundMusic sounds/GameMusic.mp3");
    // Two music kinds share this file, and the preload walks the table without merging duplicates,
    // so the same call is recorded twice.
    EXPECT_EQ(calls[3], "preloadBackgroundMusic sounds/GameMusic.mp3");
    for (int code = 0; code < SoundManager::SE_COUNT; ++code) {
        // The effects follow the four tracks: code 0 is at index 4 and code 44 at index 48.
        EXPECT_EQ(
            calls[4 + static_cast<std::size_t>(code)],
            std::string("preloadEffect ") +
                SoundManager::getEffectFileName(static_cast<SoundManager::SoundEffect>(code)));
    }
}

// Delayed effects run as actions of a node in a running scene, driven frame
// by frame like the game does.
class DelayedSoundTest : public SoundManagerTest {
protected:
    // The base goes first because it resets the singletons and the audio engine. startUp comes
    // last, so the record is empty when the test body begins.
    void SetUp() override {
        SoundManagerTest::SetUp();
        director = engine::Director::getInstance();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        node = engine::Node::create();
        scene->addChild(node);
        startUp();
    }
    // The director goes before the base class resets the sound manager, so no scene with a waiting
    // sound is left running.
    void TearDown() override {
        engine::Director::resetInstance();
        engine::AutoreleasePool::resetInstance();
        SoundManagerTest::TearDown();
    }
    // Runs the given seconds in frames of 1/60 s.
    void run(float seconds) {
        // Adding a half rounds to the nearest frame, so a product just below a whole number does
        // not lose one: 0.25 s gives 15 frames.
        int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i)
            director->mainLoop(1.0f / 60.0f);
    }
    std::size_t played() { return recorder()->playedEffects().size(); }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    engine::Node* node = nullptr;
};

// The sound is due after 30 frames. The first run stops at 24, the second reaches 36, and the last
// adds 120 more to show that it does not repeat.
TEST_F(DelayedSoundTest, ADelayedEffectPlaysOnceWhenItsTimeHasPassed) {
    SoundManager::playEffectSoundDelay(SoundManager::SE_BOMB_3, 0.5f, node);
    run(0.4f);
    EXPECT_EQ(played(), 0u);
    run(0.2f);
    EXPECT_EQ(recorder()->playedEffects(), Calls{"sounds/bomb_3.mp3"});
    run(2.0f);
    EXPECT_EQ(played(), 1u);
}

TEST_F(DelayedSoundTest, NoDelayPlaysAtOnceAndNoNodePlaysNothing) {
    SoundManager::playEffectSoundDelay(SoundManager::SE_MOVE, 0.0f, nullptr);
    SoundManager::playEffectSoundDelay(SoundManager::SE_DROP, -1.0f, node);
    EXPECT_EQ(recorder()->playedEffects(), (Calls{"sounds/move.mp3", "sounds/Drop.mp3"}));
    // With a real delay the node is what carries the wait, so without one the sound is dropped,
    // not played at once. The count stays at the two from above.
    SoundManager::playEffectSoundDelay(SoundManager::SE_BOMB, 0.1f, nullptr);
    run(1.0f);
    EXPECT_EQ(played(), 2u);
}

TEST_F(DelayedSoundTest, TheSwitchIsReadWhenTheSoundFires) {
    SoundManager::playEffectSoundDelay(SoundManager::SE_BOMB_3, 0.5f, node);
    SoundManager::toggleEffectsOn();
    run(1.0f);
    EXPECT_EQ(played(), 0u) << "switched off during the wait";

    // The switch is still off at this call, yet the sound is queued; only its state when the wait
    // ends decides.
    SoundManager::playEffectSoundDelay(SoundManager::SE_BOMB_3, 0.5f, node);
    SoundManager::toggleEffectsOn();
    run(1.0f);
    EXPECT_EQ(played(), 1u) << "switched back on during the wait";
}

TEST_F(DelayedSoundTest, TheSoundWaitsWithAPausedNodeAndGoesWithARemovedOne) {
    SoundManager::playEffectSoundDelay(SoundManager::SE_BOMB_3, 0.5f, node);
    run(0.25f);
    node->pause();
    run(2.0f);
    EXPECT_EQ(played(), 0u);
    node->resume();
    // The 15 frames before the pause still count: 15 + 18 = 33, past the 30 needed. The 120 paused
    // frames add nothing.
    run(0.3f);
    EXPECT_EQ(played(), 1u);

    engine::Node* doomed = engine::Node::create();
    scene->addChild(doomed);
    // A weak reference watches the node without keeping it alive, so the check below shows that
    // the waiting sound does not hold on to it either.
    engine::WeakRef<engine::Node> weak(doomed);
    SoundManager::playEffectSoundDelay(SoundManager::SE_BOMB_3, 0.5f, doomed);
    run(0.25f);
    doomed->removeFromParent();
    run(1.0f);
    EXPECT_FALSE(weak.alive());
    EXPECT_EQ(played(), 1u);
}

}  // namespace
