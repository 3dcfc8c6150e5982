#pragma once
// The engine's simple audio in the browser, on Web Audio (WebAudio.js): one
// background track with loop, fire-and-forget effects, the two volumes and
// the pause of the whole mixer for the page's background.
//
// Before the player's first touch or key the browser allows no sound: every
// call is accepted and kept (the track asked for starts at that gesture),
// nothing is heard, nothing is reported. The packaged files are decoded as
// they are preloaded; an effect asked for before its sound is decoded is
// dropped, and a file that is missing or cannot be decoded plays as silence
// with one warning. The game's state (the track, its pause, the volumes) is
// kept here so that it reads back what it set, heard or not.

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "engine/Audio.h"

namespace platform::web {

class WebAudioEngine : public engine::AudioEngine {
public:
    // Turns a resource name into a path in the page's file system; empty
    // when missing.
    using Resolver = std::function<std::string(std::string_view)>;

    explicit WebAudioEngine(Resolver resolver);

    void preloadBackgroundMusic(std::string_view file) override;
    void playBackgroundMusic(std::string_view file, bool loop = true) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return _musicVolume; }

    void preloadEffect(std::string_view file) override;
    unsigned playEffect(std::string_view file, bool loop = false) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return _effectsVolume; }

    // The page hidden and shown again: the whole context stops and goes on.
    void pauseAll() override;
    void resumeAll() override;

private:
    std::string resolve(std::string_view file);
    void applyVolumes();

    Resolver _resolver;
    std::set<std::string, std::less<>> _missing;
    std::string _currentMusic;
    bool _musicPaused = false;
    bool _allPaused = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    unsigned _nextId = 1;
};

}  // namespace platform::web
