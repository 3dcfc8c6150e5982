/*
 * Maps music and effect codes to files and passes them to the audio engine, subject to two on/off
 * switches. The switches live in static fields that readSettings fills from the key-value store
 * and each toggle writes back. Music that is switched off is held paused, whereas effects are
 * stopped at the switch and refused at play time. A separate flag follows whether music was last
 * left running, and each start, pause, resume or toggle of the music has to keep it current.
 */
#include "meta/SoundManager.h"

#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"

// Indexed by MusicKind, so the order must follow the enum; the last two kinds share one track.
// These arrays are const, which would make them private to this file without the extern
// declarations in the header.
const char* const szMusicFiles[SoundManager::MUSIC_COUNT] = {
    "sounds/challengeGame.ogg",
    "sounds/challengeUI.ogg",
    "sounds/GameMusic.mp3",
    "sounds/GameMusic.mp3",
};

// Indexed by SoundEffect in enum order. For example, SE_BUTTON is 9, so SE_BUTTON + 3 is 12, which
// is clear_lev3.mp3. A code added to the enum without a file here still compiles but leaves a null
// pointer at the end.
const char* const szEffectFiles[SoundManager::SE_COUNT] = {
    "sounds/Account_Star_1.mp3",
    "sounds/Account_Star_2.mp3",
    "sounds/Account_Star_3.mp3",
    "sounds/BigBomb.mp3",
    "sounds/BlockBomb.mp3",
    "sounds/Bomb.mp3",
    "sounds/bomb_3.mp3",
    "sounds/Bomb_RainbowShot.mp3",
    "sounds/Booster.mp3",
    "sounds/Button.mp3",
    "sounds/clear_lev1.mp3",
    "sounds/clear_lev2.mp3",
    "sounds/clear_lev3.mp3",
    "sounds/clear_lev4.mp3",
    "sounds/clear_lev5.mp3",
    "sounds/clear_lev6.mp3",
    "sounds/clear_lev7.mp3",
    "sounds/clear_lev8.mp3",
    "sounds/clear_normal.mp3",
    "sounds/Clear_Rock.mp3",
    "sounds/create_1.mp3",
    "sounds/create_2.mp3",
    "sounds/create_3.mp3",
    "sounds/CreateCream.mp3",
    "sounds/DiamondDrop.mp3",
    "sounds/Drop.mp3",
    "sounds/EatCream.mp3",
    "sounds/EatHex.mp3",
    "sounds/Excellent.mp3",
    "sounds/Game_Star_1.mp3",
    "sounds/Game_Star_2.mp3",
    "sounds/Game_Star_3.mp3",
    "sounds/GameFailed.ogg",
    "sounds/GetDiamond.ogg",
    "sounds/Jelly.mp3",
    "sounds/Last_Hilarity.mp3",
    "sounds/Last_moves_5.mp3",
    "sounds/LineBomb.mp3",
    "sounds/misoperation.mp3",
    "sounds/Mission_Board_in.mp3",
    "sounds/Mission_Board_out.mp3",
    "sounds/move.mp3",
    "sounds/opencomic.ogg",
    "sounds/Showtime.ogg",
    "sounds/XBomb.mp3",
};

namespace {

const char* const kMusicKey = "bgMusicOn";
const char* const kEffectsKey = "soundEffectsOn";

engine::AudioEngine* audio() {
    return engine::AudioEngine::getInstance();
}

engine::KeyValueStore* settingsStore() {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    if (store == nullptr) store = engine::KeyValueStore::openInMemory();
    return store;
}

}  // namespace

bool SoundManager::_bgMusicOn = true;
bool SoundManager::_effectsOn = true;
bool SoundManager::_bgMusicPlaying = false;

// Switches and volumes

void SoundManager::readSettings() {
    engine::KeyValueStore* store = settingsStore();
    _bgMusicOn = store->getBoolForKey(kMusicKey, true);
    _effectsOn = store->getBoolForKey(kEffectsKey, true);
    audio()->setBackgroundMusicVolume(_bgMusicOn ? DEFAULT_VOLUME : 0.0f);
    audio()->setEffectsVolume(_effectsOn ? DEFAULT_VOLUME : 0.0f);
}

void SoundManager::saveSettings() {
    engine::KeyValueStore* store = settingsStore();
    store->setBoolForKey(kMusicKey, _bgMusicOn);
    store->setBoolForKey(kEffectsKey, _effectsOn);
    store->flush();
}

void SoundManager::toggleBgMusicOn() {
    if (_bgMusicOn) {
        audio()->pauseBackgroundMusic();
    } else {
        // If the game started with music off, readSettings set the volume to 0, so resuming alone
        // would stay silent.
        audio()->setBackgroundMusicVolume(DEFAULT_VOLUME);
        audio()->resumeBackgroundMusic();
    }
    // Has to run before the switch flips, as it works from the old value: with music on, playing
    // becomes false and then the switch becomes false. In the other order the flag would end up
    // the opposite of the switch.
    _bgMusicPlaying = !_bgMusicOn;
    _bgMusicOn = !_bgMusicOn;
    saveSettings();
}

void SoundManager::toggleEffectsOn() {
    if (_effectsOn) {
        audio()->stopAllEffects();
    } else {
        // Undoes the zero volume readSettings sets when effects start switched off. Switching off
        // leaves the volume alone, because playEffectSound refuses new sounds by the switch.
        audio()->setEffectsVolume(DEFAULT_VOLUME);
    }
    _effectsOn = !_effectsOn;
    saveSettings();
}

// Touches neither the store nor the engine's volumes; a later readSettings brings the stored
// values back.
void SoundManager::resetForTests() {
    _bgMusicOn = true;
    _effectsOn = true;
    _bgMusicPlaying = false;
}

// Music

void SoundManager::preloadSounds() {
    for (const char* file : szMusicFiles)
        audio()->preloadBackgroundMusic(file);
    for (const char* file : szEffectFiles)
        audio()->preloadEffect(file);
}

const char* SoundManager::getMusicFileName(MusicKind kind) {
    if (kind < 0 || kind >= MUSIC_COUNT) return "";
    return szMusicFiles[kind];
}

void SoundManager::playBgMusic(MusicKind kind) {
    if (kind < 0 || kind >= MUSIC_COUNT) return;
    audio()->playBackgroundMusic(szMusicFiles[kind], true);
    if (!_bgMusicOn) audio()->pauseBackgroundMusic();
    _bgMusicPlaying = _bgMusicOn;
}

void SoundManager::pauseBgMusic() {
    audio()->pauseBackgroundMusic();
    _bgMusicPlaying = false;
}

void SoundManager::resumeBgMusic() {
    if (!_bgMusicOn) return;
    audio()->resumeBackgroundMusic();
    _bgMusicPlaying = true;
}

// Passed on as given, without a range check, and not saved: switching music off and on again
// returns to DEFAULT_VOLUME.
void SoundManager::setBgMusicVolume(float volume) {
    audio()->setBackgroundMusicVolume(volume);
}

// Effects

const char* SoundManager::getEffectFileName(SoundEffect code) {
    if (code < 0 || code >= SE_COUNT) return "";
    return szEffectFiles[code];
}

void SoundManager::playEffectSound(SoundEffect code) {
    if (!_effectsOn || code < 0 || code >= SE_COUNT) return;
    audio()->playEffect(szEffectFiles[code], false);
}

// The callback holds its own copy of code, since this call has returned by the time it fires. It
// goes through playEffectSound, so the range check also happens only then.
void SoundManager::playEffectSoundDelay(SoundEffect code, float delay, engine::Node* node) {
    if (delay <= 0.0f) {
        playEffectSound(code);
        return;
    }
    if (node == nullptr) return;
    // The switch is read when the sound fires, not now: effects switched off
    // during the wait stay silent.
    node->runAction(
        engine::Sequence::create({engine::DelayTime::create(delay),
                                  engine::CallFunc::create([code] { playEffectSound(code); })}));
}
