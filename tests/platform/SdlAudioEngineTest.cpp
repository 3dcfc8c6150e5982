// The SDL2_mixer audio engine on SDL's silent "dummy" device, and with no
// device at all.
#include "platform/desktop/SdlAudioEngine.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "engine/Log.h"

namespace {

using platform::SdlAudioEngine;

// A short silent WAV written for the test (SDL_mixer reads WAV for effects
// and music alike, so no codec is needed).
void writeWav(const std::string& path, int samples = 4410) {
    // Writes the low byte first whatever the host's byte order, as RIFF requires: 44100 is 0xAC44
    // and becomes 44 AC 00 00.
    auto le32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [](std::string& s, std::uint16_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>(v >> 8));
    };
    // Two zero bytes per 16-bit sample, and zero is silence in signed PCM. The default 4410
    // samples give 8820 bytes, a tenth of a second at 44100 Hz.
    std::string data(static_cast<size_t>(samples) * 2, '\0');
    std::string wav = "RIFF";
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk with
    // its header, 8 for the data header, then the samples. For 8820 bytes of data that is 8856.
    le32(wav, static_cast<std::uint32_t>(36 + data.size()));
    wav += "WAVEfmt ";
    // Length of the fmt fields that follow: 2 + 2 + 4 + 4 + 2 + 2. Adding a field means changing
    // this and the 36 above.
    le32(wav, 16);
    le16(wav, 1);      // PCM
    le16(wav, 1);      // mono
    le32(wav, 44100);  // rate
    // Rate times block align, 44100 x 2; it must change together with either of them.
    le32(wav, 88200);  // bytes per second
    le16(wav, 2);      // block align
    le16(wav, 16);     // bits
    wav += "data";
    le32(wav, static_cast<std::uint32_t>(data.size()));
    wav += data;
    FILE* f = std::fopen(path.c_str(), "wb");
    // On failure this returns from writeWav before the null stream is used; such an assertion
    // compiles only in a function returning void.
    ASSERT_NE(f, nullptr);
    // The string is full of zero bytes, so its own size is passed, never a C-string length.
    std::fwrite(wav.data(), 1, wav.size(), f);
    std::fclose(f);
}

class SdlAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeWav(folder.file("beep.wav"));
        writeWav(folder.file("track.wav"), 44100);
        // This file exists but holds no audio, so the resolver finds it and only the decoding
        // fails, unlike a name that is missing altogether.
        std::FILE* bad = std::fopen(folder.file("broken.ogg").c_str(), "wb");
        std::fputs("not a sound", bad);
        std::fclose(bad);
    }
    // The lambda holds its own copy of the root, so it does not depend on the fixture. A name with
    // no file behind it resolves to an empty string. Root and name are joined as they are, so the
    // root has to end with a separator.
    SdlAudioEngine::Resolver resolver() {
        std::string root = folder.path();
        return [root](std::string_view name) {
            std::string path = root + std::string(name);
            return std::filesystem::exists(path) ? path : std::string();
        };
    }
    platformtest::TempFolder folder;
};

TEST_F(SdlAudioEngineTest, DummyDeviceOpensAndPlays) {
    SdlAudioEngine audio(resolver());
    ASSERT_TRUE(audio.hasDevice());
    audio.preloadEffect("beep.wav");
    // Id 0 means that nothing was played.
    EXPECT_NE(audio.playEffect("beep.wav"), 0u);
    unsigned first = audio.playEffect("beep.wav");
    unsigned second = audio.playEffect("beep.wav", true);
    EXPECT_NE(first, second) << "every play has its own id";
    audio.stopAllEffects();

    audio.playBackgroundMusic("track.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    // Paused and stopped music both report false here, so this call alone cannot tell them apart.
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(SdlAudioEngineTest, BackgroundPausesEverythingAndResumesOnlyWhatWasPlaying) {
    SdlAudioEngine audio(resolver());
    audio.playBackgroundMusic("track.wav");
    audio.pauseAll();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.playEffect("beep.wav"), 0u) << "no effects while in the background";
    audio.resumeAll();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    // Music the player had paused stays paused across the background.
    audio.pauseBackgroundMusic();
    // The music is already paused at this point, so pauseAll has to note that it was not running;
    // otherwise resumeAll would start it.
    audio.pauseAll();
    audio.resumeAll();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(SdlAudioEngineTest, TheDecodedTrackKeepsItsChannelWhateverTheEffectsDo) {
    SdlAudioEngine audio(resolver());
    audio.playBackgroundMusic("track.wav");
    EXPECT_TRUE(audio.isMusicDecoded()) << "a short track is decoded once, not streamed";
    // More effects than channels: the surplus is dropped, the track plays on.
    for (int i = 0; i < 40; ++i)
        audio.playEffect("beep.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // Volume zero mutes effects but does not refuse them: playEffect below must still return a
    // nonzero id.
    audio.setEffectsVolume(0.0f);
    audio.stopAllEffects();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "stopping the effects leaves the music";
    EXPECT_NE(audio.playEffect("beep.wav"), 0u) << "their channels are free again";
    // Started while the first track is still playing, with no stop in between.
    audio.playBackgroundMusic("beep.wav", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "another track takes the channel";
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(SdlAudioEngineTest, VolumesAreClampedAndReadBack) {
    SdlAudioEngine audio(resolver());
    const struct {
        float set, read;
    } cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (auto c : cases) {
        audio.setBackgroundMusicVolume(c.set);
        audio.setEffectsVolume(c.set);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.read) << c.set;
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.read) << c.set;
    }
}

TEST_F(SdlAudioEngineTest, MissingAndBrokenSoundsAreNamedOnceAndPlayNothing) {
    SdlAudioEngine audio(resolver());
    engine::LogCapture log;
    EXPECT_EQ(audio.playEffect("nothere.mp3"), 0u);
    // The repeat must fail in the same way but add no second log line.
    EXPECT_EQ(audio.playEffect("nothere.mp3"), 0u);
    EXPECT_EQ(audio.playEffect("broken.ogg"), 0u);
    audio.playBackgroundMusic("broken.ogg");
    EXPECT_TRUE(log.contains("\"nothere.mp3\" is missing")) << log.text();
    EXPECT_TRUE(log.contains("\"broken.ogg\" cannot be read")) << log.text();
    // If the name were never logged, first would be npos, first + 1 would wrap to 0 and the next
    // check would still pass; the contains check above covers that case.
    size_t first = log.text().find("nothere.mp3");
    EXPECT_EQ(log.text().find("nothere.mp3", first + 1), std::string::npos) << log.text();
    // The good ones still play.
    EXPECT_NE(audio.playEffect("beep.wav"), 0u);
}

TEST_F(SdlAudioEngineTest, NoDeviceRunsSilentAndSaysSoOnce) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    std::string saved = before ? before : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Capturing starts before the engine is built, so that messages from its constructor are
    // included.
    engine::LogCapture log;
    {
        SdlAudioEngine audio(resolver());
        EXPECT_FALSE(audio.hasDevice());
        EXPECT_EQ(audio.playEffect("beep.wav"), 0u);
        audio.playBackgroundMusic("track.wav");
        // The game's own view of the track stays consistent.
        EXPECT_TRUE(audio.isBackgroundMusicPlaying());
        audio.pauseBackgroundMusic();
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        audio.setEffectsVolume(0.25f);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.25f);
    }
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_TRUE(log.contains("runs silent")) << log.text();
    size_t first = log.text().find("runs silent");
    EXPECT_EQ(log.text().find("runs silent", first + 1), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find("beep.wav"), std::string::npos) << "no per-sound noise when silent";
}

TEST(SdlAudioEngineAssets, EveryShippedSoundDecodes) {
    // The game's MP3 and OGG files must load through the codecs SDL_mixer
    // has on Debian; a file that does not would play as silence.
    std::string root = std::string(SUGARLOOM_ASSETS_DIR) + "/";
    if (!std::filesystem::is_directory(root + "sounds")) GTEST_SKIP() << "no sounds shipped yet";
    SdlAudioEngine audio([root](std::string_view name) { return root + std::string(name); });
    ASSERT_TRUE(audio.hasDevice());
    // Capturing starts after the engine is built, so only messages from the preloads count.
    engine::LogCapture log;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root + "sounds")) {
        std::string ext = entry.path().extension().string();
        // The comparison is case-sensitive and the iterator does not enter subfolders, so "A.MP3"
        // or a nested file goes unchecked.
        if (ext != ".mp3" && ext != ".ogg") continue;
        std::string name = "sounds/" + entry.path().filename().string();
        // Each file is loaded both as an effect and as music; the calls' outcome is judged only by
        // the log staying empty.
        audio.preloadEffect(name);
        audio.preloadBackgroundMusic(name);
        ++count;
    }
    // Without this, a folder holding no matching files would pass with an empty log.
    EXPECT_GT(count, 0);
    EXPECT_EQ(log.text(), "") << "sounds that do not decode";
}

}  // namespace
