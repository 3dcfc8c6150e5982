/*
 * Checks the audio interface through the engine that getInstance() supplies when none is
 * installed, one that plays nothing and keeps a list of the requests. The tests read that list, or
 * the state kept beside it, such as the current track, the volumes and whether music is playing.
 * The instance is shared, so it is reset around each test.
 */
#include "engine/Audio.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using engine::AudioEngine;
using engine::RecordingAudioEngine;

class AudioTest : public ::testing::Test {
protected:
    // Setting null drops the current engine, so the next getInstance() makes a new recorder with
    // an empty list.
    void SetUp() override { AudioEngine::setInstance(nullptr); }
    void TearDown() override { AudioEngine::setInstance(nullptr); }

    // Gives null if an engine of another kind is installed, which is why callers assert on it
    // first.
    RecordingAudioEngine* recorder() {
        return dynamic_cast<RecordingAudioEngine*>(AudioEngine::getInstance());
    }
};

TEST_F(AudioTest, SharedInstanceRecordsEveryRequestInOrder) {
    RecordingAudioEngine* audio = recorder();
    ASSERT_NE(audio, nullptr);
    audio->preloadBackgroundMusic("music/map.mp3");
    audio->preloadEffect("sounds/swap.mp3");
    audio->playBackgroundMusic("music/map.mp3");
    audio->playEffect("sounds/swap.mp3");
    audio->playEffect("sounds/loop.mp3", true);
    audio->stopAllEffects();
    audio->setEffectsVolume(0.7f);
    audio->pauseBackgroundMusic();

    // One line per request, name first. A looping effect is listed under a name of its own, and
    // the volume is written with two decimals.
    const std::vector<std::string> expected = {
        "preloadBackgroundMusic music/map.mp3",
        "preloadEffect sounds/swap.mp3",
        "playBackgroundMusic music/map.mp3",
        "playEffect sounds/swap.mp3",
        "playEffectLooping sounds/loop.mp3",
        "stopAllEffects",
        "setEffectsVolume 0.70",
        "pauseBackgroundMusic",
    };
    EXPECT_EQ(audio->calls(), expected);
    EXPECT_EQ(audio->playedEffects(),
              (std::vector<std::string>{"sounds/swap.mp3", "sounds/loop.mp3"}));
    audio->clear();
    EXPECT_TRUE(audio->calls().empty());
    EXPECT_TRUE(audio->playedEffects().empty());
    EXPECT_EQ(audio->currentMusic(), "music/map.mp3");  // state survives clear()
}

TEST_F(AudioTest, OneTrackAtATimeWithPauseAndResume) {
    RecordingAudioEngine* audio = recorder();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("music/map.mp3");
    // Starting a second track replaces the first without a stop in between.
    audio->playBackgroundMusic("music/game.mp3");
    EXPECT_EQ(audio->currentMusic(), "music/game.mp3");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Going to the background and back keeps a paused track paused.
    audio->pauseAll();
    audio->resumeAll();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // This time the music was playing, so resumeAll() must bring it back. Together with the case
    // above, this shows that a pause by the player and a pause of the whole app are kept apart.
    audio->pauseAll();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeAll();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->currentMusic(), "");
}

TEST_F(AudioTest, VolumesAreClampedAndEffectIdsAreDistinct) {
    RecordingAudioEngine* audio = recorder();
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    // Volumes are held within 0 to 1. NaN fails every ordered comparison, so a plain clamp could
    // let it through; it has to end up as 0.
    const struct {
        float given, kept;
    } cases[] = {{0.7f, 0.7f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {NAN, 0.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        audio->setBackgroundMusicVolume(c.given);
        audio->setEffectsVolume(c.given);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.kept) << "given " << c.given;
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.kept) << "given " << c.given;
    }
    // Playing the same file twice gives two ids, so each playback can be addressed by itself. 0 is
    // kept for "nothing was played", as for the empty name below.
    unsigned first = audio->playEffect("a.mp3");
    unsigned second = audio->playEffect("a.mp3");
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(audio->playEffect(""), 0u);
}

TEST_F(AudioTest, AnInstalledEngineReplacesTheRecorderUntilReset) {
    auto* installed = new RecordingAudioEngine();
    // The engine passes into the shared slot's ownership; the plain pointer is good only until the
    // reset below destroys it.
    AudioEngine::setInstance(std::unique_ptr<AudioEngine>(installed));
    EXPECT_EQ(AudioEngine::getInstance(), installed);
    AudioEngine::getInstance()->playEffect("a.mp3");
    AudioEngine::setInstance(nullptr);
    ASSERT_NE(recorder(), nullptr);
    EXPECT_TRUE(recorder()->calls().empty());  // a fresh recorder
}

}  // namespace
