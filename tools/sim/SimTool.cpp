// sugarloom-sim: the headless player. See SimTool.h for the command line and
// the script language.
#include "SimTool.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "Planner.h"
#include "SimJobs.h"
#include "Validate.h"
#include "app/GameApplication.h"
#include "app/Host.h"
#include "app/Math.h"
#include "board/Board.h"
#include "board/CandyList.h"
#include "board/GameSession.h"
#include "candy/BoardEffects.h"
#include "candy/CandyPieces.h"
#include "candy/CandySprite.h"
#include "candy/TimebombCandySprite.h"
#include "engine/BMFont.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileLimits.h"
#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/SpriteFrameCache.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/Clock.h"
#include "meta/GameData.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"
#include "scene/GamePlayScene.h"
#include "scene/GameState.h"

namespace simtool {

namespace {

bool gVerbose = false;
std::string gAssetsDir;
std::string gDataDir;
bool gGame = false;
// --hints: the first-time hints come up before play, as in the game.
bool gHints = false;

const char* phaseName(int phase) {
    switch (phase) {
        case Board::PHASE_START:
            return "start";
        case Board::PHASE_EXPLODE:
            return "explode";
        case Board::PHASE_DROP:
            return "drop";
        case Board::PHASE_IDLE:
            return "idle";
        case Board::PHASE_WON:
            return "won";
        default:
            return "unknown";
    }
}

const char* boolText(bool b) {
    return b ? "true" : "false";
}

}  // namespace

// ---------------------------------------------------------------------------
// The process-wide services of one session

struct Session::Services {
    Services(const LevelManager& levels, int entry, unsigned seed) {
        if (!gVerbose) engine::setLogSink([](engine::LogLevel, std::string_view) {});
        SoundManager::resetForTests();
        GameData::resetInstance();
        GameSession::reset();
        // The whole game shows the first-time hints as the program does;
        // a level run shows them only under --hints.
        GamePlayScene::_firstTimeHints = gHints || gGame;
        // A host without an ad network and with no ad ready, whatever an
        // earlier session told the last one.
        Host::setInstance(nullptr);
        // With the art, effects and the victory play their real timelines.
        if (!gAssetsDir.empty())
            engine::FileService::getInstance()->addSearchPath(gAssetsDir, true);
        // The game's own start-up, headless: silent audio, the store in
        // memory, the level file the session plays from. The session runs
        // its own scene.
        GameApplication::Options startup;
        startup.headless = true;
        startup.silentAudio = true;
        startup.preload = !gAssetsDir.empty();
        // A data folder keeps the store between runs (and the log beside it).
        startup.dataFolder = gDataDir;
        if (gGame) {
            // The whole game, as the program starts it: its own level file
            // and the scene it opens on, made once the seed is set (the
            // screens may draw as they are built).
            startup.firstScene = [entry, seed]() -> engine::Scene* {
                Math::seed(seed);
                engine::Random::getInstance()->seed(seed);
                if (entry > 0) {
                    std::string refusal;
                    engine::Scene* shortcut = GameApplication::createLevelShortcut(entry, refusal);
                    if (!shortcut) engine::logError("sugarloom-sim: %s", refusal.c_str());
                    return shortcut;
                }
                return GameApplication::createOpeningScene();
            };
        } else {
            const std::string levelFile = levels.getFileName();
            startup.levelReader = [levelFile](const std::string&, std::string& text) {
                std::string problem;
                return engine::readWholeFile(levelFile, engine::FileKind::LEVELS, text, problem);
            };
        }
        app = std::make_unique<GameApplication>(std::move(startup));
        // The game's level manager shares the file the player has parsed
        // already (the reader above stays for a manager made later).
        if (!gGame) LevelManager::setSharedSource(&levels);
        launched = app->launch();
        LevelManager::setSharedSource(nullptr);
        // Every booster the script may use is owned: the shops are not
        // played. A kept store is played as it is.
        if (gDataDir.empty()) {
            GameData* data = GameData::getInstance();
            // One commit for all of them rather than one each.
            GameData::Batch batch;
            for (int b = 0; b < BOOSTER_COUNT; ++b)
                data->plusBoosterCount(b, 99);
        }
    }
    ~Services() {
        // The application ends the scene, empties the pools and deletes the
        // game's services, then puts the store and the audio back.
        app.reset();
        engine::AutoreleasePool::resetInstance();
        GameSession::reset();
        GameData::resetInstance();
        // What the engine keeps by name was read through this session's
        // search paths: a later session without the art must not find this
        // one's scene files, atlases and fonts (the victory's real timeline
        // would pace its finale).
        engine::SceneLoader::reset();
        engine::SpriteFrameCache::resetInstance();
        engine::BMFont::clearCache();
        engine::FileService::resetInstance();
        Host::setInstance(nullptr);
        // A clock moved by the script stops here.
        Clock::reset();
        GamePlayScene::_firstTimeHints = false;
        engine::setLogSink({});
    }

    std::unique_ptr<GameApplication> app;
    bool launched = false;
};

Session::Session(const LevelManager& lm, int n, unsigned s, float step, float wait, std::ostream& e)
    : levels(lm),
      number(n),
      seed(s),
      dt(step),
      maxWait(wait),
      err(e),
      game(gGame),
      services(std::make_unique<Services>(lm, n, s)) {
    // After the start-up, whose clock seed this replaces (a game's first
    // scene has done so already, before it was built).
    if (!game) {
        Math::seed(seed);
        // The screens' own draws come from the engine's source: a seed fixes
        // them too, without touching the rules' sequence.
        engine::Random::getInstance()->seed(seed);
    }
    // A store that could not be opened there has fallen back to memory (a
    // damaged one was moved aside and a fresh one started): the engine's log
    // says why, which --verbose shows.
    const engine::KeyValueStore* kv = engine::KeyValueStore::getInstance();
    if (!gDataDir.empty() && (!kv || kv->getPath().empty())) {
        err << "sugarloom-sim: warning: --data-dir " << gDataDir
            << ": the store cannot be kept there; progress lives in memory for this run\n";
    }
}

void Session::setAssetsFolder(const std::string& folder) {
    gAssetsDir = folder;
}

void Session::setDataFolder(const std::string& folder) {
    gDataDir = folder;
}

void Session::setGameMode(bool on) {
    gGame = on;
}

namespace {

// Leaving the level pops the play scene off the director's stack, which
// stops the director with the ended level still on screen: no second play
// scene starts behind the session's back.
class LevelMapStandIn : public LevelMapEvents {
public:
    void onSelectLevelIndex(int) override {}
    void refresh(bool) override {}
};

}  // namespace

Session::~Session() {
    if (levelMap && GamePlayScene::getLevelMap() == levelMap.get())
        GamePlayScene::setLevelMap(nullptr);
    play = nullptr;
    board = nullptr;
    services.reset();
    level.reset();
}

bool Session::load() {
    if (game) {
        if (!services->launched) {
            err << "sugarloom-sim: the game cannot start";
            if (number > 0) err << " on level " << number;
            err << " (see --verbose)\n";
            return false;
        }
        realScreens = true;
        follow();
        return true;
    }
    LevelProblems problems;
    level = levels.getLevel(number - 1, &problems);
    if (!level) {
        // The loader's reasons, as the level checker prints them.
        for (const LevelProblem& p : problems) {
            if (p.warning) continue;
            err << "sugarloom-sim: " << levels.getFileName() << ": level " << number << ": "
                << p.toString() << "\n";
        }
        err << "sugarloom-sim: level " << number << " of " << levels.getFileName()
            << " cannot be played\n";
        return false;
    }
    engine::Scene* scene = engine::Scene::create();
    play = GamePlayScene::create(level.get());
    if (!play) {
        err << "sugarloom-sim: level " << number << ": the play scene could not be built\n";
        return false;
    }
    scene->addChild(play);
    board = play->getBoard();
    playing = level.get();
    // With the art the screens are the game's: the pause, offer and result
    // dialogs come up as they do in the window.
    realScreens = !gAssetsDir.empty();
    play->setDialogsShown(realScreens);
    play->setHintsShown(gHints);
    if (realScreens) {
        levelMap = std::make_unique<LevelMapStandIn>();
        GamePlayScene::setLevelMap(levelMap.get());
    }
    setOfferAnswerable(false);
    engine::Director::getInstance()->runWithScene(scene);
    return true;
}

bool Session::replay(unsigned newSeed) {
    if (game || !level || !play) {
        err << "sugarloom-sim: only a level that was loaded can be played again\n";
        return false;
    }
    // The last game leaves the stage first, with whatever it still had
    // under way (a finale's lights, effects): an empty scene takes its
    // place for one step of no time, and the level it played goes with it.
    // A fresh copy of the level is played, as a player choosing it again.
    engine::Director* director = engine::Director::getInstance();
    director->replaceScene(engine::Scene::create());
    director->mainLoop(0.0f);
    play = nullptr;
    board = nullptr;
    playing = nullptr;
    level = levels.getLevel(number - 1);
    if (!level) {
        err << "sugarloom-sim: level " << number << " of " << levels.getFileName()
            << " cannot be played\n";
        return false;
    }
    seed = newSeed;
    Math::seed(seed);
    engine::Random::getInstance()->seed(seed);
    engine::Scene* scene = engine::Scene::create();
    play = GamePlayScene::create(level.get());
    if (!play) {
        err << "sugarloom-sim: level " << number << ": the play scene could not be built\n";
        return false;
    }
    scene->addChild(play);
    board = play->getBoard();
    playing = level.get();
    play->setDialogsShown(realScreens);
    play->setHintsShown(gHints);
    setOfferAnswerable(false);
    director->replaceScene(scene);
    return true;
}

void Session::chooseStartBooster(BoosterType booster) {
    for (int i = 0; i < 3; ++i)
        if (gLevelStartItems[i] == booster && level) level->startItems[i] = true;
}

bool Session::start() {
    // The game's first screen: up, and its entrance played.
    if (game) {
        wait(1.0f);
        return true;
    }
    const int limit = static_cast<int>(std::ceil(maxWait / engine::FixedStepClock::STEP));
    for (int i = 0; i < limit; ++i) {
        frame();
        if (isEnded() || isOfferOpen() || isHintOpen() || (board->firstTurnDone && isIdle()))
            return true;
    }
    err << "sugarloom-sim: warning: level " << number << " did not settle within " << maxWait
        << " s\n";
    return false;
}

void Session::setFrameSource(FrameSource source) {
    frameSource = std::move(source);
}

void Session::stall(double seconds) {
    nextInterval = seconds > 0.0 ? seconds : 0.0;
}

void Session::frame() {
    // A picture may bring no step (a render rate above 60 Hz) or several.
    // The guard only stops a source that never brings one.
    for (int pictures = 0; stepsLeft <= 0 && pictures < 1000000; ++pictures) {
        double interval = nextInterval > 0.0 ? nextInterval : static_cast<double>(dt);
        nextInterval = 0.0;
        stepsLeft = frameSource ? frameSource(interval) : clock.advance(interval, true);
        ++renderFrames;
    }
    if (stepsLeft <= 0) return;
    --stepsLeft;
    engine::Director::getInstance()->mainLoop(static_cast<float>(engine::FixedStepClock::STEP));
    ++frameCount;
    if (game) follow();
}

void Session::follow() {
    GamePlayScene* live = GamePlayScene::_instance;
    if (live == play) return;
    play = live;
    board = play ? play->getBoard() : nullptr;
    playing = play ? play->getLevel() : nullptr;
    // A new level: the offer follows the script as in a single level.
    if (play) setOfferAnswerable(offerAnswerable);
}

void Session::frames(int n) {
    for (int i = 0; i < n; ++i)
        frame();
}

void Session::wait(float seconds) {
    frames(static_cast<int>(std::lround(seconds / engine::FixedStepClock::STEP)));
}

bool Session::isIdle() const {
    return board && !GameState::_isPaused && board->phase == Board::PHASE_IDLE &&
           board->inputEnabled && !board->shuffling && board->movingCount == 0 &&
           !board->boosterTargetMode;
}

bool Session::isEnded() const {
    return GameState::_isEnded && !GameState::_isBonusTime;
}

bool Session::isWon() const {
    return playing && playing->isSuccess();
}

bool Session::waitIdle() {
    const int limit = static_cast<int>(std::ceil(maxWait / engine::FixedStepClock::STEP));
    for (int i = 0; i < limit; ++i) {
        frame();
        if (isEnded() || isIdle() || isOfferOpen() || isHintOpen()) return true;
    }
    err << "sugarloom-sim: warning: the board did not come to rest within " << maxWait << " s\n";
    return false;
}

void Session::touch(int row, int col, float dx, float dy) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    const engine::Vec2 centre = board->getCellPosition(row, col);
    const engine::Vec2 from = board->convertToWorldSpace(centre);
    const engine::Vec2 to = board->convertToWorldSpace(centre + engine::Vec2(dx, dy));
    dispatcher->dispatchTouch(engine::TouchPhase::BEGAN, from);
    dispatcher->dispatchTouch(engine::TouchPhase::MOVED, to);
    dispatcher->dispatchTouch(engine::TouchPhase::ENDED, to);
}

void Session::tapCell(int row, int col) {
    touch(row, col, 0.0f, 0.0f);
}

bool Session::swap(int row, int col, Direction dir) {
    startSwap(row, col, dir);
    return waitIdle();
}

void Session::startSwap(int row, int col, Direction dir) {
    const float half = board->getCellWidth() / 2.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    switch (dir) {
        case DIR_UP:
            dy = half;
            break;
        case DIR_DOWN:
            dy = -half;
            break;
        case DIR_LEFT:
            dx = -half;
            break;
        case DIR_RIGHT:
            dx = half;
            break;
        default:
            break;
    }
    touch(row, col, dx, dy);
}

bool Session::booster(BoosterType type, int row, int col, int row2, int col2) {
    const int slot = GamePlayScene::slotOf(type);
    if (slot < 0 || !play->onItemClicked(slot)) {
        err << "sugarloom-sim: warning: the board refused the booster now\n";
        return false;
    }
    const int needed = GamePlayScene::gInGameItemPhases[slot];
    if (needed >= 1) tapCell(row, col);
    if (needed >= 2 && play->getItemPhase() == GamePlayScene::ITEM_PICK_SECOND) tapCell(row2, col2);
    // A booster that started has set skipNewTurn (until the board settles).
    const int phase = play->getItemPhase();
    if (!board->skipNewTurn &&
        (phase == GamePlayScene::ITEM_PICK_FIRST || phase == GamePlayScene::ITEM_PICK_SECOND)) {
        // The cell holds nothing a booster can take: the player would put
        // the bar away again.
        err << "sugarloom-sim: warning: the booster's target cannot be chosen there\n";
        board->hideGloveSelectedEffect();
        play->closeItemPopup();
        return false;
    }
    return waitIdle();
}

bool Session::botMove(std::ostream* record) {
    if (!isIdle()) return false;
    // The board ranked the swaps when it settled, for its hint, and nothing
    // has moved since: its best is the bot's. Only without a hint is there
    // anything to rank.
    int best = board->hintSwap;
    if (best < 0) {
        static int scores[2 * Board::MAX_ROWS * Board::MAX_COLS];
        static int ranks[2 * Board::MAX_ROWS * Board::MAX_COLS];
        const int n = board->getSwapPossibilities(scores, ranks);
        if (n <= 0 || scores[ranks[0]] <= 0) return false;
        best = ranks[0];
    }
    const int k = best / 2;
    const int row = k / board->getCols();
    const int col = k % board->getCols();
    const bool right = best % 2 == 0;
    // Written before the move is played, so a game that hangs still shows
    // the move it hung on.
    if (record) *record << "swap " << row << " " << col << (right ? " right" : " down") << "\n";
    return swap(row, col, right ? DIR_RIGHT : DIR_DOWN);
}

std::string Session::hint() const {
    std::string s = "[";
    bool first = true;
    for (const CandyHandle& h : board->hintCandies) {
        const CandySprite* p = h.getAlive();
        if (!p || !p->getCell()) continue;
        s += first ? "" : ",";
        s +=
            "[" + std::to_string(p->getCell()->row) + "," + std::to_string(p->getCell()->col) + "]";
        first = false;
    }
    return s + "]";
}

// A time bomb's extra is its running countdown, not the one it was made with.
static int liveExtra(const CandySprite* piece) {
    if (const auto* bomb = dynamic_cast<const TimebombCandySprite*>(piece)) return bomb->getTime();
    return piece->getKind().extra;
}

std::string Session::dump() const {
    std::ostringstream o;
    // Bonus time runs the explode and drop phases again; a level that was won
    // and has ended is "won" whatever phase its finale stopped in.
    const bool won = playing->isSuccess() && GameState::_isEnded && !GameState::_isBonusTime;
    o << "{\"level\":" << playing->getNumber() << ",\"phase\":\""
      << (won ? "won" : phaseName(board->phase)) << "\",\"remaining\":" << playing->getRemaining()
      << ",\"movesMade\":" << board->movesMade << ",\"score\":" << playing->getScore()
      << ",\"stars\":" << playing->getStar() << ",\"success\":" << boolText(playing->isSuccess())
      << ",\"ended\":" << boolText(GameState::_isEnded)
      << ",\"bonusTime\":" << boolText(GameState::_isBonusTime)
      << ",\"noMove\":" << boolText(playing->noMove) << ",\"targets\":[";
    for (int i = 0; i < playing->getTargetCount(); ++i) {
        const LevelTarget& t = playing->getTarget(i);
        o << (i ? "," : "") << "{\"code\":" << t.code << ",\"count\":" << t.count << "}";
    }
    o << "],\"hint\":" << hint() << ",\"board\":{\"rows\":" << board->getRows()
      << ",\"cols\":" << board->getCols() << ",\"cells\":[";
    for (int r = 0; r < board->getRows(); ++r) {
        o << (r ? "," : "") << "[";
        for (int c = 0; c < board->getCols(); ++c) {
            const Cell& cell = board->getCell(r, c);
            o << (c ? "," : "") << "{\"void\":" << boolText(cell.isVoid) << ",\"piece\":";
            const CandySprite* p = board->getCandy(r, c);
            if (p) {
                o << "{\"type\":" << static_cast<int>(p->getType())
                  << ",\"color\":" << static_cast<int>(p->getColor())
                  << ",\"extra\":" << liveExtra(p) << "}";
            } else {
                o << "null";
            }
            o << ",\"layers\":[";
            for (int k = 0; k < cell.overlays.count(); ++k)
                o << (k ? "," : "")
                  << (cell.overlays[k] ? static_cast<int>(cell.overlays[k]->getType()) : 0);
            o << "]}";
        }
        o << "]";
    }
    o << "]}}";
    return o.str();
}

// ---------------------------------------------------------------------------
// The script

namespace {

enum class Op {
    START_BOOSTER,
    SWAP,
    BOOSTER,
    FRAMES,
    WAIT,
    DUMP,
    HINT,
    TAP,
    KEY,
    UI,
    STORE,
    SET_COINS,
    SET_LIVES,
    SET_BOOSTER,
    SET_LANGUAGE,
    HOST_ADS,
    HOST_REWARD,
    CLOCK,
    SCROLL,
    LEVEL,
};

// Lines that act on the screens and need their scene files.
bool needsScreens(Op op) {
    return op == Op::TAP || op == Op::KEY || op == Op::UI || op == Op::SCROLL || op == Op::LEVEL;
}

// Lines that change the game's state or its world (the host, the clock)
// and play nothing: they may come before the level starts.
bool isSet(Op op) {
    return op == Op::SET_COINS || op == Op::SET_LIVES || op == Op::SET_BOOSTER ||
           op == Op::SET_LANGUAGE || op == Op::HOST_ADS || op == Op::CLOCK;
}

struct Command {
    Op op = Op::DUMP;
    int line = 0;
    int a = 0, b = 0, c = 0, d = 0;
    float seconds = 0.0f;
    long long clockSeconds = 0;  // clock
    Direction dir = DIR_NONE;
    BoosterType booster = BOOSTER_SPOON;
    std::string path;  // tap
    engine::KeyCode key = engine::KeyCode::KEY_NONE;
};

// Ten years: far enough for any daily allowance or life, near enough that
// the clock stays within 32-bit days.
constexpr long long kMaxClockStep = 10LL * 366 * 86400;

bool toInt(const std::string& s, int& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long x = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || x < -1000000 || x > 1000000) return false;
    v = static_cast<int>(x);
    return true;
}

bool toFloat(const std::string& s, float& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    const double x = std::strtod(s.c_str(), &end);
    if (*end != '\0' || !std::isfinite(x)) return false;
    v = static_cast<float>(x);
    return true;
}

// A set line; false with the reason in why.
bool parseSet(const std::vector<std::string>& w, Command& cmd, std::string& why) {
    const std::string what = w.size() >= 2 ? w[1] : "";
    if (what == "language") {
        cmd.op = Op::SET_LANGUAGE;
        cmd.a = w.size() == 3 ? Localization::languageIndexForCode(w[2]) : -1;
        if (cmd.a < 0) why = "expected 'set language en|zh'";
        return cmd.a >= 0;
    }
    if (what == "coins" || what == "lives") {
        cmd.op = what == "coins" ? Op::SET_COINS : Op::SET_LIVES;
        if (w.size() == 3 && toInt(w[2], cmd.a) && cmd.a >= 0) return true;
        why = "expected 'set " + what + " N' with N a whole number of 0 or more";
        return false;
    }
    if (what == "booster") {
        cmd.op = Op::SET_BOOSTER;
        // Counts are taken away one spending at a time: keep them small.
        if (w.size() == 4 && toInt(w[2], cmd.a) && cmd.a >= 0 && cmd.a < GameData::BOOSTER_KINDS &&
            toInt(w[3], cmd.b) && cmd.b >= 0 && cmd.b <= 9999)
            return true;
        why = "expected 'set booster CODE N' with CODE 0 to 9 and N 0 to 9999";
        return false;
    }
    why = "expected 'set coins|lives|booster|language ...'";
    return false;
}

// A host or clock line; false with the reason in why.
bool parseWorld(const std::vector<std::string>& w, Command& cmd, std::string& why) {
    if (w[0] == "host") {
        if (w.size() == 3 && w[1] == "ads" && (w[2] == "on" || w[2] == "off")) {
            cmd.op = Op::HOST_ADS;
            cmd.a = w[2] == "on" ? 1 : 0;
            return true;
        }
        if (w.size() == 2 && w[1] == "reward") {
            cmd.op = Op::HOST_REWARD;
            return true;
        }
        why = "expected 'host ads on|off' or 'host reward'";
        return false;
    }
    cmd.op = Op::CLOCK;
    // Forward only: the game's rules never see time run back.
    const std::string text = w.size() == 2 ? w[1] : "";
    char* end = nullptr;
    const long long n =
        text.size() >= 2 && text[0] == '+' && std::isdigit(static_cast<unsigned char>(text[1]))
            ? std::strtoll(text.c_str() + 1, &end, 10)
            : -1;
    if (n < 0 || end == nullptr || *end != '\0' || n > kMaxClockStep) {
        why = "expected 'clock +SECONDS' with SECONDS a whole number from 0 to " +
              std::to_string(kMaxClockStep);
        return false;
    }
    cmd.clockSeconds = n;
    return true;
}

// A line for the level map; false with the reason in why.
bool parseMapLine(const std::vector<std::string>& w, Command& cmd, std::string& why) {
    if (w[0] == "scroll") {
        cmd.op = Op::SCROLL;
        if (w.size() == 2 && toFloat(w[1], cmd.seconds) && std::fabs(cmd.seconds) <= 100000.0f)
            return true;
        why = "expected 'scroll DY' with DY design units from -100000 to 100000";
        return false;
    }
    cmd.op = Op::LEVEL;
    if (w.size() == 2 && toInt(w[1], cmd.a) && cmd.a >= 1) return true;
    why = "expected 'level N' with N a whole number of 1 or more";
    return false;
}

// One line into a command; false with the reason in why.
bool parseLine(const std::vector<std::string>& w, Command& cmd, std::string& why) {
    const std::string& name = w[0];
    auto needs = [&](size_t n, const char* form) {
        if (w.size() == n) return true;
        why = std::string("expected '") + form + "'";
        return false;
    };
    auto cellArgs = [&](size_t at, int& r, int& c) {
        if (toInt(w[at], r) && toInt(w[at + 1], c)) return true;
        why = "a row and a column must be whole numbers";
        return false;
    };
    if (name == "swap") {
        cmd.op = Op::SWAP;
        if (!needs(4, "swap R C up|down|left|right") || !cellArgs(1, cmd.a, cmd.b)) return false;
        const std::string& d = w[3];
        cmd.dir = d == "up"      ? DIR_UP
                  : d == "down"  ? DIR_DOWN
                  : d == "left"  ? DIR_LEFT
                  : d == "right" ? DIR_RIGHT
                                 : DIR_NONE;
        if (cmd.dir == DIR_NONE) {
            why = "direction '" + d + "' is not up, down, left or right";
            return false;
        }
        return true;
    }
    if (name == "booster") {
        cmd.op = Op::BOOSTER;
        if (w.size() < 2) {
            why = "expected 'booster spoon|shuffle|painter|glove [R C [R2 C2]]'";
            return false;
        }
        const std::string& kind = w[1];
        if (kind == "shuffle") {
            cmd.booster = BOOSTER_SHUFFLE;
            return needs(2, "booster shuffle");
        }
        if (kind == "spoon" || kind == "painter") {
            cmd.booster = kind == "spoon" ? BOOSTER_SPOON : BOOSTER_PAINTER;
            return needs(4, kind == "spoon" ? "booster spoon R C" : "booster painter R C") &&
                   cellArgs(2, cmd.a, cmd.b);
        }
        if (kind == "glove") {
            cmd.booster = BOOSTER_GLOVE;
            return needs(6, "booster glove R C R2 C2") && cellArgs(2, cmd.a, cmd.b) &&
                   cellArgs(4, cmd.c, cmd.d);
        }
        why = "unknown booster '" + kind + "'";
        return false;
    }
    if (name == "start-booster") {
        cmd.op = Op::START_BOOSTER;
        if (!needs(2, "start-booster plus_moves|start_five|start_cross")) return false;
        const std::string& kind = w[1];
        if (kind == "plus_moves")
            cmd.booster = BOOSTER_PLUS_MOVES;
        else if (kind == "start_five")
            cmd.booster = BOOSTER_START_FIVE;
        else if (kind == "start_cross")
            cmd.booster = BOOSTER_START_CROSS;
        else {
            why = "unknown start booster '" + kind + "'";
            return false;
        }
        return true;
    }
    if (name == "frames") {
        cmd.op = Op::FRAMES;
        if (!needs(2, "frames N")) return false;
        if (!toInt(w[1], cmd.a) || cmd.a < 0) {
            why = "frames needs a whole number of 0 or more";
            return false;
        }
        return true;
    }
    if (name == "wait") {
        cmd.op = Op::WAIT;
        if (!needs(2, "wait SECONDS")) return false;
        if (!toFloat(w[1], cmd.seconds) || cmd.seconds < 0.0f || cmd.seconds > 86400.0f) {
            why = "wait needs seconds from 0 to 86400";
            return false;
        }
        return true;
    }
    if (name == "dump" || name == "hint" || name == "ui" || name == "store") {
        cmd.op = name == "dump"   ? Op::DUMP
                 : name == "hint" ? Op::HINT
                 : name == "ui"   ? Op::UI
                                  : Op::STORE;
        return needs(1, name.c_str());
    }
    if (name == "tap") {
        cmd.op = Op::TAP;
        if (!needs(2, "tap PATH")) return false;
        cmd.path = w[1];
        if (cmd.path.front() == '/' || cmd.path.back() == '/' ||
            cmd.path.find("//") != std::string::npos) {
            why = "a path is names joined with '/', as in 'item2/booster'";
            return false;
        }
        return true;
    }
    if (name == "key") {
        cmd.op = Op::KEY;
        if (!needs(2, "key back|0")) return false;
        cmd.key = w[1] == "back" ? engine::KeyCode::KEY_BACK
                  : w[1] == "0"  ? engine::KeyCode::KEY_0
                                 : engine::KeyCode::KEY_NONE;
        if (cmd.key == engine::KeyCode::KEY_NONE) {
            why = "key '" + w[1] + "' is not back or 0";
            return false;
        }
        return true;
    }
    if (name == "scroll" || name == "level") return parseMapLine(w, cmd, why);
    if (name == "set") return parseSet(w, cmd, why);
    if (name == "host" || name == "clock") return parseWorld(w, cmd, why);
    why = "unknown command '" + name + "'";
    return false;
}

bool parseScript(std::istream& in, std::vector<Command>& out, std::ostream& err) {
    std::string text;
    int lineNo = 0;
    bool leading = true;
    while (std::getline(in, text)) {
        ++lineNo;
        if (const size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
        std::istringstream words(text);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty()) continue;
        Command cmd;
        cmd.line = lineNo;
        std::string why;
        if (!parseLine(w, cmd, why)) {
            err << "sugarloom-sim: script line " << lineNo << ": " << why << "\n";
            return false;
        }
        if (cmd.op == Op::START_BOOSTER && !leading) {
            err << "sugarloom-sim: script line " << lineNo
                << ": start-booster comes only before every other line (the level has started)\n";
            return false;
        }
        if (cmd.op != Op::START_BOOSTER && !isSet(cmd.op)) leading = false;
        out.push_back(cmd);
    }
    return true;
}

bool checkCells(const std::vector<Command>& script, int rows, int cols, std::ostream& err) {
    auto inside = [&](int r, int c) { return r >= 0 && r < rows && c >= 0 && c < cols; };
    for (const Command& cmd : script) {
        bool ok = true;
        if (cmd.op == Op::SWAP) ok = inside(cmd.a, cmd.b);
        if (cmd.op == Op::BOOSTER && cmd.booster != BOOSTER_SHUFFLE) ok = inside(cmd.a, cmd.b);
        if (cmd.op == Op::BOOSTER && cmd.booster == BOOSTER_GLOVE) ok = ok && inside(cmd.c, cmd.d);
        if (!ok) {
            err << "sugarloom-sim: script line " << cmd.line << ": a cell lies outside the " << rows
                << " x " << cols << " board\n";
            return false;
        }
    }
    return true;
}

struct Args {
    std::string levels;
    int level = 0;
    unsigned seed = 1;
    float dt = 1.0f / 60.0f;
    float maxWait = 120.0f;
    std::string script;
    std::string bot;
    int runs = 1;
    int jobs = 1;         // --jobs: worker processes for the bot's games
    bool record = false;  // --record: each bot game's moves and final dump
    bool help = false;
    bool allLevels = false;  // --level all: the bot over every level
    bool game = false;       // --game: the whole game, from its first scene
    std::string validate;    // --validate FILE: both bots over the file
    bool runsGiven = false;
    bool suggestStars = false;
    std::vector<int> peaks;
};

const char* kUsage =
    "usage: sugarloom-sim --levels FILE --level N [--seed S] [--dt SECONDS] [--max-wait SECONDS]\n"
    "                     [--script FILE|-] [--assets DIR] [--data-dir DIR] [--hints] [--verbose]\n"
    "       sugarloom-sim --levels FILE --level N|all --bot greedy|planner [--runs K] [--seed S]\n"
    "                     [--record] [--jobs N]\n"
    "       sugarloom-sim --validate FILE [--runs K] [--seed S] [--jobs N] [--suggest-stars]\n"
    "                     [--peaks N,N,...]\n"
    "       sugarloom-sim --game [--level N] [--seed S] [--assets DIR] [--data-dir DIR]\n"
    "                     [--script FILE|-] [--verbose]\n";

bool parseArgs(const std::vector<std::string>& args, Args& a, std::string& why) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& opt = args[i];
        if (opt == "--help" || opt == "-h") {
            a.help = true;
            continue;
        }
        if (opt == "--verbose") {
            gVerbose = true;
            continue;
        }
        if (opt == "--record") {
            a.record = true;
            continue;
        }
        if (opt == "--suggest-stars") {
            a.suggestStars = true;
            continue;
        }
        if (opt == "--hints") {
            gHints = true;
            continue;
        }
        if (opt == "--game") {
            a.game = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            why = opt + " needs a value";
            return false;
        }
        const std::string& v = args[++i];
        int n = 0;
        float f = 0.0f;
        if (opt == "--levels")
            a.levels = v;
        else if (opt == "--validate")
            a.validate = v;
        else if (opt == "--peaks") {
            std::istringstream list(v);
            for (std::string item; std::getline(list, item, ',');) {
                if (!toInt(item, n) || n < 1) {
                    why = "--peaks needs level numbers joined with ',', as in 10,20";
                    return false;
                }
                a.peaks.push_back(n);
            }
        } else if (opt == "--script")
            a.script = v;
        else if (opt == "--assets")
            gAssetsDir = v;
        else if (opt == "--data-dir")
            gDataDir = v;
        else if (opt == "--bot") {
            if (v != "greedy" && v != "planner") {
                why = "--bot knows only 'greedy' and 'planner'";
                return false;
            }
            a.bot = v;
        } else if (opt == "--level" && v == "all") {
            a.allLevels = true;
            a.level = 1;
        } else if (opt == "--jobs") {
            // More workers than cores only queue; past this it is a typo.
            if (!toInt(v, n) || n < 1 || n > 256) {
                why = "--jobs needs a whole number from 1 to 256";
                return false;
            }
            a.jobs = n;
        } else if (opt == "--level" || opt == "--runs" || opt == "--seed") {
            if (!toInt(v, n) || n < (opt == "--seed" ? 0 : 1)) {
                why = opt + " needs a whole number" + (opt == "--seed" ? "" : " of 1 or more");
                return false;
            }
            if (opt == "--level")
                a.level = n;
            else if (opt == "--runs") {
                a.runs = n;
                a.runsGiven = true;
            } else
                a.seed = static_cast<unsigned>(n);
        } else if (opt == "--dt" || opt == "--max-wait") {
            // A render interval below 0.1 ms would take thousands of
            // pictures for one step.
            const bool dtOption = opt == "--dt";
            if (!toFloat(v, f) || f <= 0.0f || (dtOption && f < 0.0001f) ||
                f > (dtOption ? 1.0f : 86400.0f)) {
                why =
                    opt + (dtOption ? " needs seconds from 0.0001 to 1" : " needs seconds above 0");
                return false;
            }
            (opt == "--dt" ? a.dt : a.maxWait) = f;
        } else {
            why = "unknown option " + opt;
            return false;
        }
    }
    if (a.help) return true;
    if (!a.validate.empty()) {
        if (a.game) {
            why = "--validate plays a level file of its own, not --game";
            return false;
        }
        return true;
    }
    if (a.game) {
        // The game reads its own level file and has no bot to play it.
        if (!a.levels.empty() || !a.bot.empty() || a.allLevels || a.record || a.jobs > 1) {
            why =
                "--game plays the game's own levels.txt, without --levels, --bot, --record or "
                "--jobs";
            return false;
        }
        return true;
    }
    if (a.levels.empty() || a.level < 1) {
        why = "--levels FILE and --level N are required";
        return false;
    }
    return true;
}

// A set line, before the level or between lines.
void applySet(const Command& cmd) {
    switch (cmd.op) {
        case Op::SET_COINS:
            Session::setCoins(cmd.a);
            break;
        case Op::SET_LIVES:
            Session::setLives(cmd.a);
            break;
        case Op::SET_BOOSTER:
            Session::setBoosterCount(cmd.a, cmd.b);
            break;
        case Op::SET_LANGUAGE:
            Session::setLanguage(cmd.a);
            break;
        case Op::HOST_ADS:
            Session::setAdsReady(cmd.a != 0);
            break;
        case Op::CLOCK:
            Session::advanceClock(cmd.clockSeconds);
            break;
        default:
            break;
    }
}

// Whether the first line from `from` on that plays (a tap, a key, a swap, a
// booster) may answer an out-of-moves offer: only a tap or a key does.
bool nextPlayAnswers(const std::vector<Command>& script, size_t from) {
    for (size_t k = from; k < script.size(); ++k) {
        const Op op = script[k].op;
        if (op == Op::TAP || op == Op::KEY) return true;
        if (op == Op::SWAP || op == Op::BOOSTER) return false;
    }
    return false;
}

// The lines that act on the board or report it.
bool playsTheLevel(Op op) {
    return op == Op::SWAP || op == Op::BOOSTER || op == Op::DUMP || op == Op::HINT;
}

// In a game, before a level line: a level must be on screen (else 3), its
// cells on the board (else 2), and a move waits for the board as a player
// does (the entrance, the first settling, the last move's cascade).
int prepareLevelLine(Session& s, const Command& cmd, std::ostream& err) {
    Board* board = s.getBoard();
    if (!board) {
        err << "sugarloom-sim: script line " << cmd.line << ": no level is being played\n";
        return 3;
    }
    if (cmd.op != Op::SWAP && cmd.op != Op::BOOSTER) return 0;
    std::vector<Command> one{cmd};
    std::ostringstream why;
    if (!checkCells(one, board->getRows(), board->getCols(), why)) {
        err << why.str();
        return 2;
    }
    if (!s.isIdle() && !s.isEnded() && !s.isOfferOpen()) s.waitIdle();
    return 0;
}

int runScript(Session& s, const std::vector<Command>& script, std::ostream& out,
              std::ostream& err) {
    size_t i = 0;
    for (; i < script.size() && (script[i].op == Op::START_BOOSTER || isSet(script[i].op)); ++i) {
        if (script[i].op == Op::START_BOOSTER)
            s.chooseStartBooster(script[i].booster);
        else
            applySet(script[i]);
    }
    s.setOfferAnswerable(nextPlayAnswers(script, i));
    s.start();
    for (; i < script.size(); ++i) {
        const Command& cmd = script[i];
        // A swap or a booster says no to an offer still open.
        if (cmd.op == Op::SWAP || cmd.op == Op::BOOSTER) s.declineOffer();
        s.setOfferAnswerable(nextPlayAnswers(script, i + 1));
        if (s.isGame() && playsTheLevel(cmd.op)) {
            if (const int code = prepareLevelLine(s, cmd, err); code != 0) return code;
        }
        // The board waits under a first-time hint: a move would wait forever.
        if ((cmd.op == Op::SWAP || cmd.op == Op::BOOSTER) && s.isHintOpen()) {
            err << "sugarloom-sim: script line " << cmd.line
                << ": a first-time hint is on screen: tap it first\n";
            return 3;
        }
        switch (cmd.op) {
            case Op::SWAP:
                s.swap(cmd.a, cmd.b, cmd.dir);
                break;
            case Op::BOOSTER:
                s.booster(cmd.booster, cmd.a, cmd.b, cmd.c, cmd.d);
                break;
            case Op::FRAMES:
                s.frames(cmd.a);
                break;
            case Op::WAIT:
                s.wait(cmd.seconds);
                break;
            case Op::DUMP:
                out << s.dump() << "\n";
                break;
            case Op::HINT:
                out << s.hint() << "\n";
                break;
            case Op::UI:
                out << s.ui() << "\n";
                break;
            case Op::STORE:
                out << Session::store() << "\n";
                break;
            case Op::TAP:
                if (!s.tap(cmd.path)) {
                    err << "sugarloom-sim: script line " << cmd.line << ": no visible node '"
                        << cmd.path << "' to tap in the "
                        << (s.getDialogs().empty() ? "screen" : "top-most dialog") << "\n";
                    return 3;
                }
                break;
            case Op::KEY:
                if (!s.key(cmd.key)) {
                    err << "sugarloom-sim: script line " << cmd.line
                        << ": no screen runs to hear the key\n";
                    return 3;
                }
                break;
            case Op::SCROLL:
            case Op::LEVEL: {
                std::string why;
                const bool done = cmd.op == Op::SCROLL ? s.scrollMap(cmd.seconds, why)
                                                       : s.chooseLevel(cmd.a, why);
                if (!done) {
                    err << "sugarloom-sim: script line " << cmd.line << ": " << why << "\n";
                    return 3;
                }
                break;
            }
            case Op::HOST_REWARD:
                if (!Session::finishRewardedVideo()) {
                    err << "sugarloom-sim: script line " << cmd.line
                        << ": no rewarded video is showing to finish\n";
                    return 3;
                }
                break;
            case Op::START_BOOSTER:
                break;
            default:
                applySet(cmd);
                break;
        }
    }
    // The end of the script says no as well.
    s.declineOffer();
    return 0;
}

// One game of the bot: what it printed (its record), its warnings, and how
// it went. Played into strings, so that a worker process can hand it over.
struct BotGame {
    int status = 0;  // 1: the level cannot be played
    bool won = false;
    long moves = 0;
    long score = 0;
    std::string out;
    std::string err;
};

BotGame playBotGame(const LevelManager& manager, const Args& a, int level, unsigned seed) {
    BotGame game;
    std::ostringstream out;
    std::ostringstream err;
    {
        Session s(manager, level, seed, a.dt, a.maxWait, err);
        if (!s.load()) {
            game.status = 1;
        } else {
            // The record is a script: the swap lines replay the game with this seed.
            if (a.record) out << "# level " << level << " seed " << seed << "\n";
            s.start();
            // Each move either ends the level or spends one; the cap only
            // guards against a level that gives moves back for ever.
            for (int guard = 0; guard < 10000 && !s.isEnded(); ++guard) {
                if (!s.isIdle()) {
                    if (!s.waitIdle()) break;
                    continue;
                }
                std::ostream* record = a.record ? &out : nullptr;
                if (!(a.bot == "planner" ? plannerMove(s, record) : s.botMove(record))) break;
            }
            if (!s.isEnded()) s.waitIdle();
            if (a.record) out << s.dump() << "\n";
            game.won = s.isWon();
            game.moves = s.getBoard()->movesMade;
            game.score = s.getLevel()->getScore();
        }
    }
    game.out = out.str();
    game.err = err.str();
    return game;
}

// "status won moves score outSize\n", the record, the warnings.
std::string encodeGame(const BotGame& g) {
    return std::to_string(g.status) + " " + (g.won ? "1" : "0") + " " + std::to_string(g.moves) +
           " " + std::to_string(g.score) + " " + std::to_string(g.out.size()) + "\n" + g.out +
           g.err;
}

bool decodeGame(const std::string& text, BotGame& g) {
    const size_t eol = text.find('\n');
    if (eol == std::string::npos) return false;
    std::istringstream head(text.substr(0, eol));
    int won = 0;
    size_t outSize = 0;
    if (!(head >> g.status >> won >> g.moves >> g.score >> outSize)) return false;
    if (outSize > text.size() - eol - 1) return false;
    g.won = won != 0;
    g.out = text.substr(eol + 1, outSize);
    g.err = text.substr(eol + 1 + outSize);
    return true;
}

std::string summaryLine(const std::string& bot, int level, int runs, int wins, long moves,
                        long score) {
    const double n = static_cast<double>(runs);
    char line[256];
    std::snprintf(line, sizeof line,
                  "{\"level\":%d,\"bot\":\"%s\",\"runs\":%d,\"wins\":%d,\"winRate\":%.3f,"
                  "\"meanMoves\":%.2f,"
                  "\"meanScore\":%.1f}",
                  level, bot.c_str(), runs, wins, wins / n, static_cast<double>(moves) / n,
                  static_cast<double>(score) / n);
    return line;
}

// The bot's games on levels first..last, runs each with seeds S, S + 1, ...:
// every game's record, then one summary line per level. With --jobs the
// games are played in worker processes and printed in the same order.
int runBot(const LevelManager& manager, const Args& a, int first, int last, std::ostream& out,
           std::ostream& err) {
    const int runs = a.runs;
    const int count = (last - first + 1) * runs;
    auto levelOf = [&](int i) { return first + i / runs; };
    auto seedOf = [&](int i) { return a.seed + static_cast<unsigned>(i % runs); };
    int status = 0;
    int wins = 0;
    long moves = 0;
    long score = 0;
    auto take = [&](int i, const BotGame& g) {
        out << g.out;
        err << g.err;
        if (g.status != 0) {
            status = g.status;
            return false;
        }
        wins += g.won ? 1 : 0;
        moves += g.moves;
        score += g.score;
        if (i % runs == runs - 1) {
            out << summaryLine(a.bot, levelOf(i), runs, wins, moves, score) << "\n";
            wins = 0;
            moves = 0;
            score = 0;
        }
        return true;
    };
    if (a.jobs <= 1) {
        for (int i = 0; i < count; ++i)
            if (!take(i, playBotGame(manager, a, levelOf(i), seedOf(i)))) break;
        return status;
    }
    // What is buffered now would be printed again by every worker.
    out.flush();
    err.flush();
    std::fflush(nullptr);
    std::string failure;
    int failed = -1;
    const bool finished = runInWorkers(
        count, a.jobs,
        [&](int i) { return encodeGame(playBotGame(manager, a, levelOf(i), seedOf(i))); },
        [&](int i, const std::string& result) {
            BotGame g;
            if (!decodeGame(result, g)) {
                failure = "a worker sent a result that cannot be read";
                failed = i;
                status = 4;
                return false;
            }
            return take(i, g);
        },
        failure, failed);
    if (finished && status != 4) return status;
    err << "sugarloom-sim: --jobs " << a.jobs << ": " << failure;
    if (failed >= 0)
        err << " while playing level " << levelOf(failed) << " seed " << seedOf(failed);
    err << "; the games from there on are not played\n";
    return 4;
}

int runGame(const Args& a, const std::vector<Command>& script, std::ostream& out,
            std::ostream& err) {
    for (const Command& cmd : script) {
        if (cmd.op == Op::START_BOOSTER) {
            err << "sugarloom-sim: script line " << cmd.line
                << ": in --game the start dialog chooses the boosters: tap them there\n";
            return 2;
        }
    }
    const LevelManager none;  // the game reads its own levels.txt
    Session s(none, a.level, a.seed, a.dt, a.maxWait, err);
    if (!s.load()) return 1;
    if (script.empty()) {
        s.start();
        out << s.ui() << "\n";
        return 0;
    }
    return runScript(s, script, out, err);
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        std::istream& in) {
    // The options of one command line live only as long as its run: a run
    // in the same process afterwards (a test, a session made by hand) must
    // not play with this run's art, store or log.
    struct Options {
        bool verbose = gVerbose;
        std::string assets = gAssetsDir;
        std::string data = gDataDir;
        bool hints = gHints;
        ~Options() {
            gVerbose = verbose;
            gAssetsDir = assets;
            gDataDir = data;
            gHints = hints;
        }
    } restored;
    gVerbose = false;
    gAssetsDir.clear();
    gDataDir.clear();
    gHints = false;
    gGame = false;
    Args a;
    std::string why;
    if (!parseArgs(args, a, why)) {
        err << "sugarloom-sim: " << why << "\n" << kUsage;
        return 2;
    }
    if (a.help) {
        out << kUsage;
        return 0;
    }
    if (!a.validate.empty()) {
        LevelManager manager;
        if (!manager.loadFromFile(a.validate)) {
            err << "sugarloom-sim: " << manager.getError() << "\n";
            return 1;
        }
        ValidateOptions v;
        v.runs = a.runsGiven ? a.runs : v.runs;
        v.seed = a.seed;
        v.jobs = a.jobs;
        v.dt = a.dt;
        v.maxWait = a.maxWait;
        v.suggestStars = a.suggestStars;
        v.peaks = a.peaks;
        return runValidate(manager, v, out, err);
    }
    if (a.game) {
        gGame = true;
        // The screens are the game's own: they need their scene files.
        if (gAssetsDir.empty()) {
            const char* env = std::getenv("SUGARLOOM_ASSETS");
            gAssetsDir = env && *env ? env : SUGARLOOM_SIM_ASSETS_DIR;
        }
    }
    std::vector<Command> script;
    if (!a.script.empty()) {
        if (a.script == "-") {
            if (!parseScript(in, script, err)) return 2;
        } else {
            // A FIFO or a device given as the script must neither hang nor
            // fill the memory.
            std::string text;
            std::string problem;
            if (!engine::readWholeFile(a.script, engine::FileKind::SCRIPT, text, problem)) {
                err << "sugarloom-sim: cannot read the script " << problem << "\n";
                return 2;
            }
            std::istringstream file(text);
            if (!parseScript(file, script, err)) return 2;
        }
    }
    // The screens are built from their scene files.
    if (gHints && gAssetsDir.empty()) {
        err << "sugarloom-sim: --hints shows the hints' screens: run with --assets DIR\n";
        return 2;
    }
    for (const Command& cmd : script) {
        if (needsScreens(cmd.op) && gAssetsDir.empty()) {
            err << "sugarloom-sim: script line " << cmd.line
                << ": the screens need their scene files: run with --assets DIR\n";
            return 2;
        }
    }
    if (a.game) return runGame(a, script, out, err);
    LevelManager manager;
    if (!manager.loadFromFile(a.levels)) {
        err << "sugarloom-sim: " << manager.getError() << "\n";
        return 1;
    }
    if (a.level > manager.getLevelCount()) {
        err << "sugarloom-sim: " << a.levels << " has " << manager.getLevelCount()
            << " levels, not " << a.level << "\n";
        return 1;
    }
    if (a.allLevels && a.bot.empty()) {
        err << "sugarloom-sim: --level all goes with --bot\n";
        return 2;
    }
    if (a.jobs > 1 && a.bot.empty()) {
        err << "sugarloom-sim: --jobs goes with --bot\n";
        return 2;
    }
    // --level all: one line per level, the whole file's difficulty at a glance.
    if (a.allLevels) return runBot(manager, a, 1, manager.getLevelCount(), out, err);
    if (!a.bot.empty()) return runBot(manager, a, a.level, a.level, out, err);
    Session s(manager, a.level, a.seed, a.dt, a.maxWait, err);
    if (!s.load()) return 1;
    if (!checkCells(script, s.getBoard()->getRows(), s.getBoard()->getCols(), err)) return 2;
    if (script.empty()) {
        s.start();
        out << s.dump() << "\n";
        return 0;
    }
    return runScript(s, script, out, err);
}

}  // namespace simtool
