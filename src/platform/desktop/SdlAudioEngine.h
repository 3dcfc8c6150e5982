#pragma once
// The engine's simple audio over SDL2_mixer: one background track and
// effects decoded once and played on free channels.
//
// A background track is decoded whole once, like an effect, and loops on a
// channel of its own: decoding a compressed track as it plays cost the
// sound thread more than the rest of a waiting screen together. Only a
// track too long to keep decoded (past kMaxDecodedMusicBytes) is streamed.
//
// With no audio device (SDL_AUDIODRIVER=dummy is a device; a missing or
// broken driver is not) the engine stays silent: every call is accepted and
// does nothing, and one line says so. Volumes and the music's paused state
// are kept either way, so the game reads back what it set.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/Audio.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace platform {

class SdlAudioEngine : public engine::AudioEngine {
public:
    // Turns a resource name into a file path; empty when missing.
    using Resolver = std::function<std::string(std::string_view)>;

    explicit SdlAudioEngine(Resolver resolver = {});
    ~SdlAudioEngine() override;

    // True when a device is open and sounds are heard.
    bool hasDevice() const { return _open; }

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

    void pauseAll() override;
    void resumeAll() override;

    // The most a decoded background track may take (about a minute and a
    // half of stereo at 44.1 kHz); a longer one is streamed.
    static constexpr size_t kMaxDecodedMusicBytes = 16u << 20;
    // True when the current track plays from its decoded copy.
    bool isMusicDecoded() const { return _currentTrack && _currentTrack->decoded; }

private:
    // A background track: decoded whole, or streamed from its file.
    struct Track {
        Mix_Chunk* decoded = nullptr;
        Mix_Music* streamed = nullptr;
    };
    const Track* music(std::string_view file);
    Mix_Chunk* chunk(std::string_view file);
    void haltMusic();
    void pauseMusic();
    void resumeMusic();
    std::string resolve(std::string_view file);
    void warnOnce(const std::string& file, const char* what);

    Resolver _resolver;
    bool _open = false;
    bool _ownsAudio = false;
    std::map<std::string, Track, std::less<>> _music;
    const Track* _currentTrack = nullptr;
    std::map<std::string, Mix_Chunk*, std::less<>> _chunks;
    std::set<std::string, std::less<>> _warned;
    std::string _currentMusic;
    bool _musicPaused = false;
    bool _allPaused = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    unsigned _nextId = 1;
};

}  // namespace platform
