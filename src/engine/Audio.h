#pragma once
// Simple audio: one background track and fire-and-forget effects.
//
// The game talks to AudioEngine only. The desktop platform installs a real
// implementation; until one is installed (and in every test) the shared
// instance is a RecordingAudioEngine that plays nothing and remembers what
// was asked, so a test can check which sounds a rule played.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioEngine {
public:
    // The shared instance (a RecordingAudioEngine unless one was installed).
    static AudioEngine* getInstance();
    // Installs an implementation (the engine takes ownership); null restores
    // the recording one.
    static void setInstance(std::unique_ptr<AudioEngine> engine);

    virtual ~AudioEngine() = default;

    // Background track: one at a time; playing another replaces it.
    virtual void preloadBackgroundMusic(std::string_view file) = 0;
    virtual void playBackgroundMusic(std::string_view file, bool loop = true) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    // Volumes are 0..1; values outside are clamped.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    // Effects: each play is independent; returns an id (0 when nothing played).
    virtual void preloadEffect(std::string_view file) = 0;
    virtual unsigned playEffect(std::string_view file, bool loop = false) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;

    // The whole mixer, for the application going to the background and back.
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
};

// Plays nothing; records every request in order as "op argument" lines
// ("playEffect sounds/swap.mp3", "pauseBackgroundMusic",
// "setEffectsVolume 0.70"). A looping effect records as "playEffectLooping",
// a track played once as "playBackgroundMusicOnce". pauseAll() silences the
// track without changing its own paused state, so resumeAll() brings back
// exactly what was audible before.
class RecordingAudioEngine : public AudioEngine {
public:
    const std::vector<std::string>& calls() const { return _calls; }
    // Files passed to playEffect, in order (clear() empties both lists).
    const std::vector<std::string>& playedEffects() const { return _effects; }
    const std::string& currentMusic() const { return _music; }
    void clear();

    void preloadBackgroundMusic(std::string_view file) override;
    void playBackgroundMusic(std::string_view file, bool loop = true) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override {
        return !_music.empty() && !_paused && !_allPaused;
    }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return _musicVolume; }

    void preloadEffect(std::string_view file) override;
    unsigned playEffect(std::string_view file, bool loop = false) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return _effectsVolume; }

    void pauseAll() override;
    void resumeAll() override;

private:
    void record(std::string_view op, std::string_view file = {});

    std::vector<std::string> _calls;
    std::vector<std::string> _effects;
    std::string _music;
    bool _paused = false;
    bool _allPaused = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    unsigned _nextId = 1;
};

}  // namespace engine
