/*
 * Plays one background track and overlapping effects through SDL_mixer, keeping what it loads in
 * maps keyed by resource name. music() and chunk() are the two loaders; they give null without a
 * device, for an empty name and for a file that failed before. A track runs either on its reserved
 * channel or through the mixer's music stream, and _currentTrack tells the pause and resume
 * helpers which one. Two separate flags, _musicPaused and _allPaused, must both be clear for the
 * music to sound.
 */
#include "platform/desktop/SdlAudioEngine.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>

#include "engine/Log.h"

namespace platform {

namespace {

constexpr int kChannels = 16;
// Frames the device asks for at a time: 46 ms, short enough for a tap's
// sound to follow the tap, long enough that the sound thread wakes about
// twenty times a second rather than forty (each wake costs more than its
// mixing on a waiting screen).
constexpr int kBufferFrames = 2048;
// The background track's channel, kept out of the effects' reach.
constexpr int kMusicChannel = 0;

// Adding a half rounds to the nearest step: with the mixer's maximum of 128, 0.7 gives 89.6 + 0.5,
// cut to 90 instead of 89.
int mixVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

SdlAudioEngine::SdlAudioEngine(Resolver resolver) : _resolver(std::move(resolver)) {
    // The audio subsystem is started only if nobody has done so yet, and _ownsAudio remembers it,
    // so the shutdown leaves alone what another part of the program started.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine::logWarning("audio: no sound device (%s); the game runs silent", SDL_GetError());
            return;
        }
        _ownsAudio = true;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        engine::logWarning("audio: no sound device (%s); the game runs silent", Mix_GetError());
        // Undoes the steps so far in reverse order. _open stays false, and the other methods test
        // it before they touch the mixer.
        Mix_Quit();
        if (_ownsAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _ownsAudio = false;
        return;
    }
    Mix_AllocateChannels(kChannels);
    // Reserves channel 0, which is kMusicChannel, so that asking for any free channel in
    // playEffect() does not pick it.
    Mix_ReserveChannels(1);
    _open = true;
}

// Playback stops first, the samples are freed while the mixer is still open, and the device and
// the subsystem close last. Without a device both maps are empty, because the loaders store
// nothing unless _open is set.
SdlAudioEngine::~SdlAudioEngine() {
    if (_open) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
    }
    for (auto& [name, track] : _music) {
        if (track.decoded) Mix_FreeChunk(track.decoded);
        if (track.streamed) Mix_FreeMusic(track.streamed);
    }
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
    // The insert succeeds only the first time, which limits the log to one line per file. The
    // loaders read the same set, so a file that failed to load as music is not tried again as an
    // effect either.
    if (_warned.insert(file).second)
        engine::logWarning("sound \"%s\" %s; played as silence", file.c_str(), what);
}

const SdlAudioEngine::Track* SdlAudioEngine::music(std::string_view file) {
    if (!_open || file.empty()) return nullptr;
    // The cache is looked up by string_view without building a string. Map entries do not move
    // when others are added, so _currentTrack may keep pointing at one.
    if (auto it = _music.find(file); it != _music.end()) return &it->second;
    std::string name(file);
    if (_warned.count(name)) return nullptr;
    std::string path = resolve(file);
    if (path.empty()) {
        warnOnce(name, "is missing");
        return nullptr;
    }
    Track track;
    track.decoded = Mix_LoadWAV(path.c_str());
    // The size is known only after decoding. At 44100 stereo 16-bit frames a second, 176400 bytes,
    // the limit of 16777216 bytes is about 95 seconds. A longer track gives its copy back and is
    // opened as a stream below, as is a file the sample loader cannot read.
    if (track.decoded && track.decoded->alen > kMaxDecodedMusicBytes) {
        Mix_FreeChunk(track.decoded);
        track.decoded = nullptr;
    }
    if (!track.decoded) track.streamed = Mix_LoadMUS(path.c_str());
    if (!track.decoded && !track.streamed) {
        warnOnce(name, (std::string("cannot be read: ") + Mix_GetError()).c_str());
        return nullptr;
    }
    return &_music.emplace(name, track).first->second;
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
    // The old track stops even if the new one then fails to load. The name is stored before
    // loading, so that isBackgroundMusicPlaying() can answer without a device.
    if (_open) haltMusic();
    _currentMusic = std::string(file);
    _musicPaused = false;
    _currentTrack = music(file);
    if (!_currentTrack) return;
    bool started = false;
    if (_currentTrack->decoded) {
        Mix_Volume(kMusicChannel, mixVolume(_musicVolume));
        // The two calls count differently: here 0 means no repeats after the first pass, while
        // Mix_PlayMusic below takes 1 for a single pass. Success also differs, a channel number
        // here and zero there.
        started = Mix_PlayChannel(kMusicChannel, _currentTrack->decoded, loop ? -1 : 0) >= 0;
    } else {
        Mix_VolumeMusic(mixVolume(_musicVolume));
        started = Mix_PlayMusic(_currentTrack->streamed, loop ? -1 : 1) == 0;
    }
    if (!started) {
        warnOnce(_currentMusic, (std::string("does not play: ") + Mix_GetError()).c_str());
        _currentTrack = nullptr;
        return;
    }
    // A track begun while everything is paused is held at once, and resumeAll() lets it go.
    if (_allPaused) pauseMusic();
}

// Stops both routes without asking which is in use, since stopBackgroundMusic() has already
// cleared _currentTrack by then. Callers check _open first.
void SdlAudioEngine::haltMusic() {
    Mix_HaltChannel(kMusicChannel);
    Mix_HaltMusic();
}

void SdlAudioEngine::pauseMusic() {
    if (!_open || !_currentTrack) return;
    if (_currentTrack->decoded)
        Mix_Pause(kMusicChannel);
    else
        Mix_PauseMusic();
}

void SdlAudioEngine::resumeMusic() {
    if (!_open || !_currentTrack) return;
    if (_currentTrack->decoded)
        Mix_Resume(kMusicChannel);
    else
        Mix_ResumeMusic();
}

void SdlAudioEngine::stopBackgroundMusic() {
    _currentMusic.clear();
    _musicPaused = false;
    _currentTrack = nullptr;
    if (_open) haltMusic();
}

void SdlAudioEngine::pauseBackgroundMusic() {
    if (_currentMusic.empty()) return;
    _musicPaused = true;
    pauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic() {
    if (_currentMusic.empty()) return;
    _musicPaused = false;
    // While everything is paused only the flag changes; resumeAll() sees it clear and resumes the
    // track then.
    if (!_allPaused) resumeMusic();
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    if (_currentMusic.empty() || _musicPaused || _allPaused) return false;
    // Silent: the track "plays" as far as the game can tell.
    if (!_open) return true;
    // With a device open, a track that failed to load or start has left this null and counts as
    // not playing.
    if (!_currentTrack) return false;
    if (_currentTrack->decoded)
        return Mix_Playing(kMusicChannel) != 0 && Mix_Paused(kMusicChannel) == 0;
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!_open) return;
    // Both routes get the volume, whichever one the current track uses.
    Mix_Volume(kMusicChannel, mixVolume(_musicVolume));
    Mix_VolumeMusic(mixVolume(_musicVolume));
}

// Effects

void SdlAudioEngine::preloadEffect(std::string_view file) {
    chunk(file);
}

unsigned SdlAudioEngine::playEffect(std::string_view file, bool loop) {
    Mix_Chunk* c = chunk(file);
    // An effect asked for during pauseAll() is loaded but dropped, not held for later. Zero means
    // nothing was started; ids count up from 1.
    if (!c || _allPaused) return 0;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    // Every channel busy: the new effect is dropped rather than cutting one off.
    if (channel < 0) return 0;
    // The volume belongs to the channel, and which channel it is becomes known only once the
    // effect has started.
    Mix_Volume(channel, mixVolume(_effectsVolume));
    return _nextId++;
}

// The effects' channels: all but the background track's.
void SdlAudioEngine::stopAllEffects() {
    if (!_open) return;
    // Channels are halted one by one because passing -1 would also halt the decoded background
    // track on channel 0.
    for (int channel = kMusicChannel + 1; channel < kChannels; ++channel)
        Mix_HaltChannel(channel);
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!_open) return;
    for (int channel = kMusicChannel + 1; channel < kChannels; ++channel)
        Mix_Volume(channel, mixVolume(_effectsVolume));
}

void SdlAudioEngine::pauseAll() {
    _allPaused = true;
    if (!_open) return;
    pauseMusic();
    for (int channel = kMusicChannel + 1; channel < kChannels; ++channel)
        Mix_Pause(channel);
}

void SdlAudioEngine::resumeAll() {
    _allPaused = false;
    if (!_open) return;
    // Music the game paused by itself stays paused after a general resume.
    if (!_musicPaused) resumeMusic();
    for (int channel = kMusicChannel + 1; channel < kChannels; ++channel)
        Mix_Resume(channel);
}

}  // namespace platform
