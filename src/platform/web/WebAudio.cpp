/*
 * Passes the engine's music and effect calls on to the page's JavaScript audio functions, after
 * turning each file name into a path. The current track's name and two separate pause flags, one
 * for the music and one for all sound, are kept here, so whether music is playing is answered
 * without asking JavaScript.
 */
#include "platform/web/WebAudio.h"

#include <algorithm>

#include "engine/Log.h"

// WebAudio.js
extern "C" {
void sugarloom_audio_init();
void sugarloom_audio_load(const char* path);
void sugarloom_audio_play_music(const char* path, int loop);
void sugarloom_audio_pause_music();
void sugarloom_audio_resume_music();
void sugarloom_audio_stop_music();
void sugarloom_audio_set_volumes(float music, float effects);
int sugarloom_audio_play_effect(const char* path, int loop);
void sugarloom_audio_stop_effects();
void sugarloom_audio_suspend(int suspend);
}

namespace platform::web {

namespace {

float clampVolume(float volume) {
    // NaN compares false both ways and would slip through std::clamp.
    if (!(volume >= 0.0f)) return 0.0f;
    // Both limits together: 1.5 becomes 1, while -0.2 and NaN become 0.
    return std::min(volume, 1.0f);
}

}  // namespace

WebAudioEngine::WebAudioEngine(Resolver resolver) : _resolver(std::move(resolver)) {
    sugarloom_audio_init();
    applyVolumes();
}

std::string WebAudioEngine::resolve(std::string_view file) {
    if (file.empty()) return {};
    std::string path = _resolver ? _resolver(file) : std::string(file);
    // emplace reports true only when the name is new, so a missing sound is logged once however
    // often it is asked for. An empty name returns earlier, without a warning.
    if (path.empty() && _missing.emplace(file).second) {
        engine::logWarning("sound \"%.*s\" is missing; played as silence",
                           static_cast<int>(file.size()), file.data());
    }
    return path;
}

void WebAudioEngine::applyVolumes() {
    sugarloom_audio_set_volumes(_musicVolume, _effectsVolume);
}

// Music

void WebAudioEngine::preloadBackgroundMusic(std::string_view file) {
    if (std::string path = resolve(file); !path.empty()) sugarloom_audio_load(path.c_str());
}

void WebAudioEngine::playBackgroundMusic(std::string_view file, bool loop) {
    // Set before the path is known: a missing track still counts as the current one and as
    // playing, though the previous track is stopped and nothing is heard.
    _currentMusic = std::string(file);
    _musicPaused = false;
    std::string path = resolve(file);
    if (path.empty()) {
        sugarloom_audio_stop_music();
        return;
    }
    // While the page is in the background the context is suspended: the
    // track starts with it.
    sugarloom_audio_play_music(path.c_str(), loop ? 1 : 0);
}

void WebAudioEngine::stopBackgroundMusic() {
    // With the name gone, a later pause or resume returns early until another track is played.
    _currentMusic.clear();
    _musicPaused = false;
    sugarloom_audio_stop_music();
}

void WebAudioEngine::pauseBackgroundMusic() {
    if (_currentMusic.empty()) return;
    _musicPaused = true;
    sugarloom_audio_pause_music();
}

void WebAudioEngine::resumeBackgroundMusic() {
    if (_currentMusic.empty()) return;
    _musicPaused = false;
    sugarloom_audio_resume_music();
}

bool WebAudioEngine::isBackgroundMusicPlaying() const {
    // Before the first gesture the track "plays" as far as the game can
    // tell: it is heard from that gesture on.
    return !_currentMusic.empty() && !_musicPaused && !_allPaused;
}

void WebAudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
    applyVolumes();
}

// Effects

void WebAudioEngine::preloadEffect(std::string_view file) {
    if (std::string path = resolve(file); !path.empty()) sugarloom_audio_load(path.c_str());
}

unsigned WebAudioEngine::playEffect(std::string_view file, bool loop) {
    // An effect asked for during a full pause is dropped, not held back for resumeAll().
    if (_allPaused) return 0;
    std::string path = resolve(file);
    // 0 means nothing was started; an id is used up only when JavaScript returns nonzero.
    if (path.empty() || !sugarloom_audio_play_effect(path.c_str(), loop ? 1 : 0)) return 0;
    return _nextId++;
}

void WebAudioEngine::stopAllEffects() {
    sugarloom_audio_stop_effects();
}

void WebAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
    applyVolumes();
}

void WebAudioEngine::pauseAll() {
    _allPaused = true;
    sugarloom_audio_suspend(1);
}

void WebAudioEngine::resumeAll() {
    // _musicPaused is left as it was, so music paused on its own beforehand still counts as
    // paused.
    _allPaused = false;
    sugarloom_audio_suspend(0);
}

}  // namespace platform::web
