#pragma once
// GameApplication: the game's application object. The engine (a platform,
// the headless player, a test) drives it through its life cycle:
//
//   launched     the view's design canvas and frame rate, the services in a
//                fixed order (randomness, sound, progress, levels, pools,
//                texts), the banner hidden, the first scene run
//   background   the frame loop and the music stop
//   foreground   the loop runs again, and the music comes back if, and only
//                if, it was playing when the game left
//   quit         the progress store is flushed and the engine's loop told
//                to end; the platform then closes the program, which
//                destroys the application (a closed window takes the same
//                road without the first step: the destruction flushes too)
//   destroyed    the running scenes end and the pools empty before the level
//                manager, the spawn manager, the progress store and the
//                texts are deleted, in that order (pieces on screen still
//                reach the pools as they go)
//
// The first scene comes from whoever makes the application (a window
// program's options, the headless player's level). A headless application
// brings the same services up the same way with a store in memory (or in the
// given data folder) and, if asked, silent audio, for tools and tests.
//
// At most one lives at a time: a new one replaces the engine's current
// application (the phone's entry point deletes the previous one itself).

#include <functional>
#include <string>

#include "engine/Application.h"
#include "level/LevelManager.h"

namespace engine {
class Scene;
}

class GameData;
class Localization;
class SpawnManager;

class GameApplication : public engine::Application {
public:
    // The first scene; null when it cannot be made (the launch fails).
    using SceneFactory = std::function<engine::Scene*()>;

    struct Options {
        // What runs first. Without one nothing is run: the creator runs its
        // own scene after launch() (the headless player does).
        SceneFactory firstScene;
        // Where the title's play button leads. Null: the level map.
        SceneFactory afterTitle;
        // The folder of "debugger.log" (and of the store when headless).
        // Empty: the engine's writable folder, where the platform has one.
        std::string dataFolder;
        // A store of its own (in memory without a data folder), for tools
        // and tests that run no platform; closed when the application goes.
        bool headless = false;
        // Audio that plays and keeps nothing (a long headless run must not
        // grow); the engine's own comes back when the application goes.
        // Tests leave it off and listen to the engine's recording audio.
        bool silentAudio = false;
        // Preloads the sounds, atlases and pooled effects. Off only where
        // there are no assets to read (a headless run without them).
        bool preload = true;
        // How the level manager reads "levels.txt"; null: through the
        // engine's file service (the platform's search paths).
        LevelManager::FileReader levelReader;
    };

    // The phone's: every default.
    GameApplication();
    explicit GameApplication(Options options);
    ~GameApplication() override;

    // The scene the game opens on when its creator asks for no other (the
    // window without options, the headless player's whole game): the title.
    // Null when it cannot be made (logged). Call once the services are up.
    static engine::Scene* createOpeningScene();
    // The testers' shortcut past the title: the level map scrolled to LEVEL
    // with its start dialog open. Null with REFUSAL set when the level cannot
    // be played or the map cannot be built.
    static engine::Scene* createLevelShortcut(int level, std::string& refusal);

    // Reads a resource through the engine's file service: the level
    // manager's reader in a game that runs on the engine.
    static bool readResource(const std::string& name, std::string& text);
    // How many application objects are alive (0 or 1 in a healthy run).
    static int getLiveCount() { return _liveCount; }

    // -----------------------------------------------------------------------
    // Life cycle (the engine's moments)

    // The canvas, the services, the banner, the first scene. False when the
    // first scene could not be made.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Brings the services up in their fixed order (see the top of this
    // file). Called once by the launch.
    void initialize();

    // -----------------------------------------------------------------------
    // Leaving

    // Flushes the progress store and asks the engine's loop to end. Safe
    // from inside a button's call-back (nothing is destroyed here) and when
    // called more than once. The exit dialog's OK comes here.
    static void quit();
    // The desktop host's exit alert: the game's ExitGameDialog over the
    // running scene, whose OK quits. Does nothing while one is open or a
    // scene change is under way. Installed as the host's exit handler from
    // launch to destruction.
    static void showExitAlert();

private:
    void installHeadlessServices();
    void removeHeadlessServices();
    void shutdown();

    Options _options;
    // What initialize() made, deleted with the application.
    LevelManager* _levelManager = nullptr;
    SpawnManager* _spawnManager = nullptr;
    GameData* _gameData = nullptr;
    Localization* _localization = nullptr;
    // The music was audible when the game went to the background.
    bool _musicWasPlaying = false;
    bool _installedAudio = false;
    bool _openedStore = false;

    static int _liveCount;
};
