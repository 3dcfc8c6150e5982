/*
 * Holds the shared audio engine and a recording engine that plays nothing: it logs each call as a
 * line of text and keeps the resulting music, volume and pause state. The recorder is created on
 * first use when no other engine has been set.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

std::unique_ptr<AudioEngine>& sharedInstance() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}

float clampVolume(float volume) {
    // NaN compares false both ways and would slip through std::clamp.
    if (!(volume >= 0.0f)) return 0.0f;
    // Only the upper bound is left to apply: 1.5 becomes 1 and 0.3 passes unchanged.
    return std::min(volume, 1.0f);
}

std::string volumeText(float volume) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(volume));
    return text;
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    auto& instance = sharedInstance();
    if (!instance) instance = std::make_unique<RecordingAudioEngine>();
    return instance.get();
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    // The former engine is destroyed here, so pointers from an earlier getInstance() become
    // invalid. After setting null, the next getInstance() makes a new recorder.
    sharedInstance() = std::move(engine);
}

void RecordingAudioEngine::record(std::string_view op, std::string_view file) {
    std::string line(op);
    // Calls without a file are logged as the bare operation, with no trailing space.
    if (!file.empty()) {
        line += ' ';
        line += file;
    }
    _calls.push_back(std::move(line));
}

void RecordingAudioEngine::clear() {
    // Only the logs are emptied; music, volumes, pause flags and the next effect id carry on.
    _calls.clear();
    _effects.clear();
}

void RecordingAudioEngine::preloadBackgroundMusic(std::string_view file) {
    record("preloadBackgroundMusic", file);
}

void RecordingAudioEngine::playBackgroundMusic(std::string_view file, bool loop) {
    record(loop ? "playBackgroundMusic" : "playBackgroundMusicOnce", file);
    _music = file;
    _paused = false;
}

void RecordingAudioEngine::stopBackgroundMusic() {
    record("stopBackgroundMusic");
    _music.clear();
    _paused = false;
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    _paused = true;
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    _paused = false;
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    // Clamped before logging, so the line shows the volume in force: 1.5 is logged as 1.00.
    _musicVolume = clampVolume(volume);
    record("setBackgroundMusicVolume", volumeText(_musicVolume));
}

void RecordingAudioEngine::preloadEffect(std::string_view file) {
    record("preloadEffect", file);
}

unsigned RecordingAudioEngine::playEffect(std::string_view file, bool loop) {
    record(loop ? "playEffectLooping" : "playEffect", file);
    // An empty name is still logged, but returns 0 and uses up no id.
    if (file.empty()) return 0;
    _effects.emplace_back(file);
    return _nextId++;
}

void RecordingAudioEngine::stopAllEffects() {
    record("stopAllEffects");
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
    record("setEffectsVolume", volumeText(_effectsVolume));
}

void RecordingAudioEngine::pauseAll() {
    record("pauseAll");
    // Kept apart from _paused, so resumeAll() does not undo a pause made by
    // pauseBackgroundMusic().
    _allPaused = true;
}

void RecordingAudioEngine::resumeAll() {
    record("resumeAll");
    _allPaused = false;
}

}  // namespace engine
