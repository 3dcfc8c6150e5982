#pragma once
// sugarloom-sim: plays a level headless on the real engine, board and level
// code, from a script of touches and boosters or with a simple bot.
//
//   sugarloom-sim --levels FILE --level N [--seed S] [--dt SECONDS]
//                 [--max-wait SECONDS] [--script FILE|-] [--assets DIR]
//                 [--data-dir DIR] [--verbose]
//   sugarloom-sim --levels FILE --level N|all --bot greedy|planner [--runs K]
//                 [--seed S] [--record] [--jobs N]
//   sugarloom-sim --validate FILE [--runs K] [--seed S] [--jobs N]
//                 [--suggest-stars] [--peaks N,N,...]
//   sugarloom-sim --game [--level N] [--seed S] [--assets DIR] [--data-dir DIR]
//                 [--script FILE|-] [--verbose]
//
// --game runs the whole game as the program starts it (GameApplication and
// the scene it opens on, the title; --level N: the level map at level N with
// its start dialog instead, as the window's --level) with the game's own
// screens, which the script drives: a level is chosen on the map, entered
// through its start dialog and left through its result dialog back to the
// map, as a player does. The level lines (swap, booster, dump, hint) need
// a level being played; before a swap or a booster the board is waited for.
// The assets default to $SUGARLOOM_ASSETS, then the source tree's.
//
// The planner bot and the validation table: Planner.h, Validate.h.
//
// Run k (from 0) of the bot uses seed S + k. --record prints each game before
// the summary: a "# level N seed S" line, its moves as swap lines and a final
// dump. --jobs N plays the bot's games in N worker processes and prints
// exactly what one process prints (see tools/sim/README.md). --assets DIR plays the real scene
// files and atlases: effects and the victory take their true time, and the play scene shows the
// game's own dialogs (pause, quit, out-of-moves offer, result; see tools/sim/README.md).
//
// The seed seeds both the rules' random numbers and the engine's own (what
// the screens draw).
//
// Time: the game advances in steps of exactly 1/60 s, as in the window. --dt
// is the render interval fed to the same fixed-step clock the window uses
// (default 1/60: one step a frame); it changes how steps group into frames,
// never the game. Script lines count game time: `frames N` is N steps,
// `wait S` is S seconds of steps.
//
// Script lines, run in order ('#' starts a comment, blank lines are skipped):
//   start-booster plus_moves|start_five|start_cross   (leading lines only)
//   swap R C up|down|left|right
//   booster spoon R C | booster painter R C | booster glove R C R2 C2 | booster shuffle
//   frames N | wait SECONDS | dump | hint
//   tap PATH | key back|0 | ui                 (the screens: need --assets)
//   scroll DY | level N                        (the level map, in --game)
//   store | set coins N | set lives N | set booster CODE N | set language en|zh
//   host ads on|off | host reward | clock +SECONDS
// Exit codes: 0 done, 1 the level cannot be loaded, 2 a bad command line or
// script line (nothing is played), 3 a tap or key line found nothing to act
// on, or a `host reward` no rewarded video to finish (the line number goes
// to standard error), 4 a worker of --jobs died.
//
// --data-dir DIR keeps the progress store in DIR/sugarloom.db between runs
// and plays with it as it is; without it the store lives in memory and every
// booster is owned in plenty.
//
// Screens. The screen is the running scene's first child that is not a
// dialog (the play layer), or the scene itself when it has none; dialogs are
// the Popups attached anywhere under the running scene, bottom to top in
// drawing order, so the top-most is the one drawn last (it hears a touch
// first). A node's name path runs from its dialog or screen down to it,
// names joined with "/", a node without a name standing as its index among
// its parent's children; a dialog inside a dialog is not part of its
// parent's paths. Class names are the C++ class names (RTTI, demangled)
// without their namespace.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/FixedStepClock.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "level/Vocabulary.h"

namespace engine {
class Node;
}
class Popup;

class Board;
class Level;
class LevelManager;
class LevelMapEvents;
class GamePlayScene;
class LevelSelectScene;

namespace simtool {

// One play of one level on a fresh engine. Only one session may live at a
// time (the engine and the game's services are process-wide).
class Session {
public:
    // Steps due for the next picture, given its render interval: the window's
    // stepping in tests, the session's own fixed-step clock by default.
    using FrameSource = std::function<int(double renderInterval)>;

    // The level is taken from the manager (it must outlive the session).
    // seed replaces the clock for the game's random numbers (the rules' and
    // the engine's); dt is the render interval (see the top of this file).
    Session(const LevelManager& levels, int number, unsigned seed, float dt, float maxWait,
            std::ostream& err);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The folder of scene files and atlases the sessions made from now on
    // play with (as --assets DIR); empty: none, the board alone.
    static void setAssetsFolder(const std::string& folder);
    // The folder the sessions made from now on keep the progress store in
    // (as --data-dir DIR); empty: a store in memory.
    static void setDataFolder(const std::string& folder);
    // Sessions made from now on run the whole game (--game): the levels
    // argument is not read (the game reads "levels.txt" from the assets) and
    // number is the level whose start dialog opens first, 0 for the scene
    // the game opens on. Needs an assets folder.
    static void setGameMode(bool on);
    bool isGame() const { return game; }

    // False when the level cannot be built (a message went to err).
    bool load();
    // Chosen before the start, as the level-start dialog does.
    void chooseStartBooster(BoosterType booster);
    // Runs frames until the first settling is done (or the level ended).
    bool start();
    // A new game of the same level on the same application, as a player
    // playing it again (not in a game): the last game's scene goes at once,
    // with anything it still had under way, and a fresh copy of the level is
    // played on a new play scene with this seed, while what the application
    // keeps (the pools, the scene files and atlases it read) stays as the
    // last game left it. The same seed gives the same game as a first one.
    // False (a message went to err) when it cannot be built; then start() as
    // after load().
    bool replay(unsigned newSeed);

    // A touch on the centre of (row, col) dragged half a cell towards dir,
    // then frames until idle again (see waitIdle).
    bool swap(int row, int col, Direction dir);
    // The same touch without the frames after it: the swap has only begun.
    void startSwap(int row, int col, Direction dir);
    // An in-game booster through the booster bar: the slot's button, then
    // touches on the chosen cells. False (with a warning) when refused.
    bool booster(BoosterType booster, int row, int col, int row2, int col2);
    // n game steps; seconds of game time (rounded to whole steps).
    void frames(int n);
    void wait(float seconds);
    // The next picture takes `seconds` of real time instead of dt (a stalled
    // frame): the steps it brings run one by one, as any others.
    void stall(double seconds);
    // Replaces how pictures turn into steps (before start()); empty: the
    // session's own clock.
    void setFrameSource(FrameSource source);
    // Frames until the board waits for input, the level is over, or
    // maxWait seconds of game time passed (then false, with a warning).
    bool waitIdle();

    // Screens
    // A touch that begins and ends at the centre of the visible node whose
    // name path ends with path, in the top-most dialog when one is open,
    // else in the screen; then frames until idle if the touch started a
    // move, else 1 s of game time. False (and nothing happens) when no such
    // node is visible.
    bool tap(const std::string& path);
    // The key pressed and released, then 1 s of game time. False when no
    // screen runs to hear it.
    bool key(engine::KeyCode code);
    // {"scene", "dialogs", "texts", "buttons"} on one line (see the top);
    // on the level map also "levels", its level buttons on screen (see
    // mapLevels).
    std::string ui() const;
    // The Popups under the running scene, bottom to top; the top-most is the
    // last.
    std::vector<Popup*> getDialogs() const;
    // The screen the paths of `ui` and `tap` start from when no dialog is open.
    // Null once a result dialog's button has left the level (see hasLeftLevel).
    engine::Node* getScreen() const;
    // A result dialog's button led away from the level (to the map, the
    // level again or the next one): the run plays one level, so its screens
    // are gone and time stands still.
    bool hasLeftLevel() const;

    // The level map (a game)
    // The map when it is the screen (not under a level or a fade), else null.
    LevelSelectScene* getMap() const;
    // A finger put on the map, dragged dy design units up the screen
    // (negative: down, towards level 1) and let go, then frames until the
    // map's inertia or bounce has stopped. A dy beyond one stroke's reach
    // is several strokes, each let go and settled. False, nothing touched,
    // with the reason in why when the map is not the screen or a dialog
    // covers it.
    bool scrollMap(float dy, std::string& why);
    // Scrolls the map to level (the map's own gotoLevel) and taps its
    // button, then 1 s of game time. False, nothing touched, with the reason
    // in why when the map is not showing or is covered, the game has no
    // such level, or it is locked.
    bool chooseLevel(int level, std::string& why);
    // The map's level buttons on screen, bottom to top, as a JSON array of
    // {"level", "open", "stars", "path"}; "[]" without the map.
    std::string mapLevels() const;

    // Progress
    // Every key of the store with its type and value, sorted by key:
    // {"coin":{"type":"integer","value":200},...}; data values as hex text.
    static std::string store();
    // Through GameData and Localization, as the shops and settings would.
    // Lives are held in 0..5, counts below 0 count as 0.
    static void setCoins(int coins);
    static void setLives(int lives);
    static void setBoosterCount(int code, int count);
    // 0 English, 1 Chinese.
    static void setLanguage(int index);

    // The host and the clock
    // The desktop host reports both kinds of ad ready, or none.
    static void setAdsReady(bool ready);
    // The host reports the rewarded video being shown as watched to the end
    // (TambleBridge::onRewardedVideoFinished). False, nothing paid, when
    // none is showing.
    static bool finishRewardedVideo();
    // The game's wall clock (meta/Clock) moves forward: lives and daily
    // allowances see the time pass; game time does not.
    static void advanceClock(long long seconds);

    // The out-of-moves offer. With --assets the screens are the game's own:
    // while the script's next acting line may answer
    // (setOfferAnswerable(true)) the play scene shows its OutofMovesDialog
    // and the level waits under it until a tap answers it or declineOffer()
    // is called. Otherwise, and always without --assets, the offer is
    // declined at once and the level ends as lost.
    void setOfferAnswerable(bool answerable);
    // An OutofMovesDialog shown by the play scene and not closing.
    bool isOfferOpen() const;
    // A first-time hint shown by the play scene and not closing (--hints).
    bool isHintOpen() const;
    // Closes an open offer as its close button does: the level ends as lost.
    void declineOffer();

    // The greedy bot's move: the best-ranked swap. False without one. With a
    // record, the move is written there first as a script line ("swap R C
    // right|down").
    bool botMove(std::ostream* record = nullptr);

    bool isIdle() const;
    bool isEnded() const;
    bool isWon() const;
    // One JSON object on one line (no newline).
    std::string dump() const;
    // The hint pieces' cells as a JSON array of [row, col].
    std::string hint() const;

    unsigned getSeed() const { return seed; }
    // The board and level being played; null in a game while no level is.
    Board* getBoard() const { return board; }
    Level* getLevel() const { return playing; }
    // Game steps run; pictures (render frames) they came in.
    uint64_t getFrames() const { return frameCount; }
    uint64_t getRenderFrames() const { return renderFrames; }

private:
    // One game step, starting a new picture when the last one's steps are
    // used up. Conditions are checked after every step, so when the board
    // comes to rest does not depend on the render rate.
    void frame();
    void touch(int row, int col, float dx, float dy);
    void tapCell(int row, int col);
    // In a game: the play scene, board and level of the level being played
    // (they come and go with the screens), after every step.
    void follow();

    const LevelManager& levels;
    int number;
    unsigned seed;
    float dt;
    float maxWait;
    std::ostream& err;
    std::unique_ptr<Level> level;  // the one level played (not in a game)
    Level* playing = nullptr;
    bool game = false;
    bool offerAnswerable = false;
    GamePlayScene* play = nullptr;
    Board* board = nullptr;
    uint64_t frameCount = 0;
    uint64_t renderFrames = 0;
    int stepsLeft = 0;          // steps of the current picture not yet run
    double nextInterval = 0.0;  // a stall for the next picture; 0: dt
    engine::FixedStepClock clock;
    FrameSource frameSource;  // empty: the clock above
    // The game's own screens and dialogs (--assets).
    bool realScreens = false;
    // Stands in for the level map the result dialogs lead back to.
    std::unique_ptr<LevelMapEvents> levelMap;
    struct Services;
    std::unique_ptr<Services> services;
};

// The whole program: arguments without the program name.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        std::istream& in);

}  // namespace simtool
