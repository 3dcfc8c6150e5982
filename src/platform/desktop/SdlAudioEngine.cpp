#include "platform/desktop/SdlAudioEngine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>

#include "engine/Log.h"

namespace platform {

namespace {

constexpr int kChannels = 16;

int mixVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

SdlAudioEngine::SdlAudioEngine(Resolver resolver) : _resolver(std::move(resolver)) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine::logWarning("audio: no sound device (%s); the game runs silent", SDL_GetError());
            return;
        }
        _ownsAudio = true;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::logWarning("audio: no sound device (%s); the game runs silent", Mix_GetError());
        Mix_Quit();
        if (_ownsAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _ownsAudio = false;
        return;
    }
    Mix_AllocateChannels(kChannels);
    _open = true;
}

SdlAudioEngine::~SdlAudioEngine() {
    if (_open) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
    }
    for (auto& [name, m] : _music)
        Mix_FreeMusic(m);
    for (auto& [name, c] : _chunks)
        Mix_FreeChunk(c);
    if (_open) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (_ownsAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioEngine::resolve(std::string_view file) {
    return _resolver ? _resolver(file) : std::string(file);
}

void SdlAudioEngine::warnOnce(const std::string& file, const char* what) {
    if (_warned.insert(file).second)
        engine::logWarning("sound \"%s\" %s; played as silence", file.c_str(), what);
}

Mix_Music* SdlAudioEngine::music(std::string_view file) {
    if (!_open || file.empty()) return nullptr;
    if (auto it = _music.find(file); it != _music.end()) return it->second;
    std::string name(file);
    if (_warned.count(name)) return nullptr;
    std::string path = resolve(file);
    if (path.empty()) {
        warnOnce(name, "is missing");
        return nullptr;
    }
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    if (!m) {
        warnOnce(name, (std::string("cannot be read: ") + Mix_GetError()).c_str());
        return nullptr;
    }
    _music.emplace(name, m);
    return m;
}

Mix_Chunk* SdlAudioEngine::chunk(std::string_view file) {
    if (!_open || file.empty()) return nullptr;
    if (auto it = _chunks.find(file); it != _chunks.end()) return it->second;
    std::string name(file);
    if (_warned.count(name)) return nullptr;
    std::string path = resolve(file);
    if (path.empty()) {
        warnOnce(name, "is missing");
        return nullptr;
    }
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
        warnOnce(name, (std::string("cannot be read: ") + Mix_GetError()).c_str());
        return nullptr;
    }
    _chunks.emplace(name, c);
    return c;
}

// Music

void SdlAudioEngine::preloadBackgroundMusic(std::string_view file) {
    music(file);
}

void SdlAudioEngine::playBackgroundMusic(std::string_view file, bool loop) {
    _currentMusic = std::string(file);
    _musicPaused = false;
    Mix_Music* m = music(file);
    if (!m) return;
    Mix_VolumeMusic(mixVolume(_musicVolume));
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
        warnOnce(_currentMusic, (std::string("does not play: ") + Mix_GetError()).c_str());
        return;
    }
    if (_allPaused) Mix_PauseMusic();
}

void SdlAudioEngine::stopBackgroundMusic() {
    _currentMusic.clear();
    _musicPaused = false;
    if (_open) Mix_HaltMusic();
}

void SdlAudioEngine::pauseBackgroundMusic() {
    if (_currentMusic.empty()) return;
    _musicPaused = true;
    if (_open) Mix_PauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic() {
    if (_currentMusic.empty()) return;
    _musicPaused = false;
    if (_open && !_allPaused) Mix_ResumeMusic();
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    if (_currentMusic.empty() || _musicPaused || _allPaused) return false;
    // Silent: the track "plays" as far as the game can tell.
    if (!_open) return true;
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (_open) Mix_VolumeMusic(mixVolume(_musicVolume));
}

// Effects

void SdlAudioEngine::preloadEffect(std::string_view file) {
    chunk(file);
}

unsigned SdlAudioEngine::playEffect(std::string_view file, bool loop) {
    Mix_Chunk* c = chunk(file);
    if (!c || _allPaused) return 0;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    // Every channel busy: the new effect is dropped rather than cutting one off.
    if (channel < 0) return 0;
    Mix_Volume(channel, mixVolume(_effectsVolume));
    return _nextId++;
}

void SdlAudioEngine::stopAllEffects() {
    if (_open) Mix_HaltChannel(-1);
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    if (_open) Mix_Volume(-1, mixVolume(_effectsVolume));
}

void SdlAudioEngine::pauseAll() {
    _allPaused = true;
    if (!_open) return;
    Mix_PauseMusic();
    Mix_Pause(-1);
}

void SdlAudioEngine::resumeAll() {
    _allPaused = false;
    if (!_open) return;
    if (!_musicPaused) Mix_ResumeMusic();
    Mix_Resume(-1);
}

}  // namespace platform
