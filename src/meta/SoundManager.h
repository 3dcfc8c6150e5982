#pragma once
// Background music and sound effects by code, over the engine's simple audio
// service, and the two on/off switches of the settings dialog, kept in the
// key-value store as "bgMusicOn" and "soundEffectsOn".
//
// With music off a track is still started, then paused at once, so that
// switching music on resumes the right track at the right place. With effects
// off nothing is played at all.
//
// Sections: codes; switches and volumes; music; effects.

#include <cstdint>

namespace engine {
class Node;
}

class SoundManager {
public:
    // Codes
    enum MusicKind : std::int32_t {
        MUSIC_CHALLENGE_GAME = 0,
        MUSIC_CHALLENGE_UI = 1,
        MUSIC_GAME = 2,
        MUSIC_GAME_ALT = 3,
        MUSIC_COUNT = 4,
    };

    enum SoundEffect : std::int32_t {
        SE_ACCOUNT_STAR_1 = 0,
        SE_ACCOUNT_STAR_2,
        SE_ACCOUNT_STAR_3,
        SE_BIG_BOMB,
        SE_BLOCK_BOMB,
        SE_BOMB,
        SE_BOMB_3,
        SE_BOMB_RAINBOW_SHOT,
        SE_BOOSTER,
        SE_BUTTON,
        // The eight cascade sounds are consecutive: SE_BUTTON + k is the
        // k-th of them (k = 1..8), so callers can count up a cascade.
        SE_CLEAR_LEV1,
        SE_CLEAR_LEV2,
        SE_CLEAR_LEV3,
        SE_CLEAR_LEV4,
        SE_CLEAR_LEV5,
        SE_CLEAR_LEV6,
        SE_CLEAR_LEV7,
        SE_CLEAR_LEV8,
        SE_CLEAR_NORMAL,
        SE_CLEAR_ROCK,
        SE_CREATE_1,
        SE_CREATE_2,
        SE_CREATE_3,
        SE_CREATE_CREAM,
        SE_DIAMOND_DROP,
        SE_DROP,
        SE_EAT_CREAM,
        SE_EAT_HEX,
        SE_EXCELLENT,
        SE_GAME_STAR_1,
        SE_GAME_STAR_2,
        SE_GAME_STAR_3,
        SE_GAME_FAILED,
        SE_GET_DIAMOND,
        SE_JELLY,
        SE_LAST_HILARITY,
        SE_LAST_MOVES_5,
        SE_LINE_BOMB,
        SE_MISOPERATION,
        SE_MISSION_BOARD_IN,
        SE_MISSION_BOARD_OUT,
        SE_MOVE,
        SE_OPEN_COMIC,
        SE_SHOWTIME,
        SE_X_BOMB,
        SE_COUNT,
    };

    static constexpr float DEFAULT_VOLUME = 0.7f;

    // Switches and volumes
    static bool _bgMusicOn;
    static bool _effectsOn;
    static bool _bgMusicPlaying;
    // Reads both switches (on when absent) and sets both volumes from them.
    static void readSettings();
    // Writes both switches and flushes the store.
    static void saveSettings();
    // Flips a switch, makes it heard or silent at once, and saves.
    static void toggleBgMusicOn();
    static void toggleEffectsOn();
    // Back to a fresh install's switches in memory (tests).
    static void resetForTests();

    // Music
    // Preloads every track, then every effect, in code order.
    static void preloadSounds();
    // Starts the track of kind, looping; paused at once when music is off.
    // A kind outside the table plays nothing.
    static void playBgMusic(MusicKind kind);
    static void pauseBgMusic();
    // Resumes only when music is on.
    static void resumeBgMusic();
    // Whether the game last left the track audible: started or resumed with
    // music on, and not paused since. The application asks it before going
    // to the background, so that coming back does not wake a track that a
    // paused level or a dialog had silenced. (The audio service cannot tell:
    // the platform may already have paused its whole mixer by then.)
    static bool isBgMusicPlaying() { return _bgMusicPlaying; }
    static void setBgMusicVolume(float volume);
    // The file of kind; empty outside the table.
    static const char* getMusicFileName(MusicKind kind);

    // Effects
    // The file of code; empty outside 0..44.
    static const char* getEffectFileName(SoundEffect code);
    // Plays once when effects are on and the code is known.
    static void playEffectSound(SoundEffect code);
    // A delay of 0 or less plays at once. Otherwise the sound waits on node
    // as one of its actions: it waits while the node is paused or off the
    // running scene, is dropped when the node is removed first, and checks
    // the switch when it fires. With no node nothing is played.
    static void playEffectSoundDelay(SoundEffect code, float delay, engine::Node* node);
};

extern const char* const szMusicFiles[SoundManager::MUSIC_COUNT];
extern const char* const szEffectFiles[SoundManager::SE_COUNT];
