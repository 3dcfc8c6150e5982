#pragma once
// Level: the rules state of one level -- its static description (cells,
// conveyer loops, targets, colours, scores), what is left of its targets,
// the score and stars, the moves (or seconds) left, and the generator that
// decides what each candy source produces. It knows nothing of the engine.
//
// Index of this header:
//   Building           init, initConstruct, reset
//   Static description rows, cols, cells, colours, targets, scores, loops
//   Targets            getAcceptableTarget, onCandyAcquired, addTarget, isSuccess
//   Score and stars    addScore, getStar
//   Moves and time     onNewTurn, onTick, decRemainMove/Time, incRemainMove
//   Piece generation   getRandomColor, generateNewColor, generateNewCandy,
//                      onInitCandySpawn, notifyDrop, refillGencolor
//   Cell queries       getNextCellPos, getPrevCellPos, findHoleEnter/Out
//   Listeners          onTargetChanged, onScoreChanged, onRemainChanged
//
// All random draws go through Math::random, in the order documented, so a
// fixed seed replays a level exactly.

#include <cstdint>
#include <functional>
#include <string>

#include "app/Math.h"
#include "level/CellInfo.h"
#include "level/LevelProblem.h"
#include "level/LevelTarget.h"
#include "level/List.h"
#include "level/Vocabulary.h"
#include "rapidjson/fwd.h"

class Level {
public:
    static constexpr int MAX_ROWS = 9;
    static constexpr int MAX_COLS = 9;
    static constexpr int MAX_TARGETS = 4;

    using TargetListener = std::function<void(int index, int remaining)>;
    using ScoreListener = std::function<void(int score)>;
    using RemainListener = std::function<void(int remaining, bool animate)>;

    Level() = default;
    // Cells link to each other (portals), so a level is never copied or moved.
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // -----------------------------------------------------------------------
    // Building

    // Fills this fresh level from one level object of the file, then runs
    // initConstruct and reset. Returns false, with the reasons appended to
    // problems (when given), for a level that must not be played: a missing
    // or malformed "cells"/"candies" grid, short "targets" or "scores", a
    // size outside 1-9, codes out of range, or a big piece whose cells are
    // incomplete. A refused level is left unusable.
    bool init(int number, const rapidjson::Value& levelObject, LevelProblems* problems = nullptr);

    // Derives sources, pass-through, portal links, conveyer links and loops,
    // and borders from the decoded cells. Run once by init.
    void initConstruct();

    // Prepares a new attempt: remaining = moveCount, score 0, targets back
    // to their definitions, ingredient pool refilled, allowance 1, noMove
    // cleared, listeners cleared.
    void reset();

    // -----------------------------------------------------------------------
    // Static description

    int getNumber() const { return _number; }
    int getRows() const { return _rows; }
    int getCols() const { return _cols; }
    bool isInside(IntVec2 p) const {
        return p.row >= 0 && p.row < _rows && p.col >= 0 && p.col < _cols;
    }
    // Any position 0-8; positions outside 9 x 9 give null.
    const CellInfo* getCellInfo(int row, int col) const;
    CellInfo* getCellInfo(int row, int col);
    const CellInfo* getCellInfo(IntVec2 p) const { return getCellInfo(p.row, p.col); }

    bool isMoveLimited() const { return _moveLimited; }
    // The file's levels all count moves; code makes a level count seconds.
    void setMoveLimited(bool moveLimited) { _moveLimited = moveLimited; }
    int getMoveCount() const { return _moveCount; }
    const int* getScores() const { return _scores; }
    int getColorCount() const { return _colorCount; }
    CandyColor getColor(int i) const { return _colors[i]; }
    bool generatesIronStar() const { return _generateIronStar; }
    bool generatesMilkBottle() const { return _generateMilkBottle; }

    // Targets as read from the file, and the working copy play counts down.
    int getTargetCount() const { return _targetCount; }
    const LevelTarget& getTargetDef(int i) const { return _targetDefs[i]; }
    const LevelTarget& getTarget(int i) const { return _targets[i]; }

    // The conveyer loops, each in belt order (a copy the caller owns).
    List<List<IntVec2>> getConveyerList() const { return _conveyerLoops; }
    // The same loops, read in place: the belts move every turn.
    const List<List<IntVec2>>& getConveyerLoops() const { return _conveyerLoops; }
    const List<List<IntVec2>>& conveyerLoops() const { return _conveyerLoops; }

    // -----------------------------------------------------------------------
    // Targets

    // Index of the first working target with count > 0 that accepts kind; -1.
    int getAcceptableTarget(const CandyKind& kind) const;
    // The first working target (count > 0) accepting the kind or pair takes
    // one off; onTargetChanged(index, count) follows. No other target is tried.
    void onCandyAcquired(const CandyKind& kind);
    void onCandyAcquired(const CandyKind& first, const CandyKind& second);
    // The first working target (count > 0) accepting kind gets add(kind, n);
    // onTargetChanged follows. (A spreading ice cream adds 1.)
    void addTarget(const CandyKind& kind, int n);
    // Every working target at 0 or below (true with no targets).
    bool isSuccess() const;
    void setGameSuccess();

    // -----------------------------------------------------------------------
    // Score and stars

    void addScore(int n);
    int getScore() const { return _score; }
    // 3 at scores[2] or more, 2 at scores[1], 1 at scores[0], else 0.
    int getStar() const;

    // -----------------------------------------------------------------------
    // Moves and time

    // Move-limited levels only, and only with remaining >= 1: one move less.
    void onNewTurn();
    // The same for timed levels (one second less).
    void onTick();
    // Takes min(remaining, n); returns what was taken.
    int decRemainMove(int n, bool animate);
    int decRemainTime(int n, bool animate);
    // n > 0 only.
    void incRemainMove(int n);
    int getRemaining() const { return _remaining; }

    // Lost whatever moves are left (a bomb went off, no reshuffle possible,
    // more moves declined). While set, a loss offers no more moves.
    bool noMove = false;

    // -----------------------------------------------------------------------
    // Piece generation

    // A uniformly chosen enabled colour; COLOR_NONE with none enabled.
    CandyColor getRandomColor();
    // A CANDY_SIMPLE of an enabled colour other than avoid1 and avoid2; the
    // empty kind with no colours. When every enabled colour is avoided the
    // first draw is taken as it is (the loop would never end).
    CandyKind generateNewColor(int avoid1, int avoid2);
    // The next piece of a candy source: maybe an ingredient (1 in 3 while
    // allowed), else a colour avoiding avoid1/avoid2, an iron star or a milk
    // bottle. The empty kind when nothing can be generated.
    CandyKind generateNewCandy(bool noIngredient, int avoid1, int avoid2);
    // Told of every piece the initial fill places: an ingredient placed by
    // the file takes its entry out of the pool and stops releases until one
    // leaves the board.
    void onInitCandySpawn(const CandyKind& kind);
    // n ingredients left the board: as many more may be released.
    void notifyDrop(int n) { _dropAllowance += n; }
    // Enables all six colours (bonus time).
    void refillGencolor();

    const List<int8_t>& getDropPool() const { return _dropPool; }
    int getDropAllowance() const { return _dropAllowance; }

    // -----------------------------------------------------------------------
    // Cell queries

    // Next/previous cell on the belt of a position; MINUS_ONE without belt.
    static IntVec2 getNextCellPos(IntVec2 pos, ConveyerType conveyer) {
        return conveyerNextPos(pos, conveyer);
    }
    static IntVec2 getPrevCellPos(IntVec2 pos, ConveyerType conveyer) {
        return conveyerPrevPos(pos, conveyer);
    }
    // The same for a cell; MINUS_ONE for a void cell.
    static IntVec2 getNextCellPos(const CellInfo& cell);
    static IntVec2 getPrevCellPos(const CellInfo& cell);
    // First non-void cell in row-major order within rows x cols whose
    // entrance (exit) id is id; null when none.
    const CellInfo* findHoleEnter(int id) const;
    const CellInfo* findHoleOut(int id) const;

    // -----------------------------------------------------------------------
    // HUD links

    TargetListener onTargetChanged;
    ScoreListener onScoreChanged;
    RemainListener onRemainChanged;

    // Where the HUD shows each working target's icon (world coordinates).
    FloatVec2 targetIconPositions[MAX_TARGETS];
    // Which level-start boosters were chosen (gLevelStartItems order).
    bool startItems[3] = {false, false, false};

private:
    bool readLevel(int number, const rapidjson::Value& obj, LevelProblems* problems);
    bool checkBigPieces(LevelProblems* problems) const;
    void deriveCell(CellInfo& cell);
    void deriveVoidBorders(CellInfo& cell);
    void linkConveyer(CellInfo& cell);
    void collectConveyerLoops();
    void blockVoidRun(int row, int col, int step);
    bool isPlayable(int row, int col) const;
    int drawEnabledColor();
    void notifyTarget(int index);
    void noteRepair(const CellInfo& cell, const char* key, const std::string& what);

    int _number = 0;
    int _rows = 0;
    int _cols = 0;
    CellInfo _cells[MAX_ROWS][MAX_COLS];
    List<List<IntVec2>> _conveyerLoops;

    bool _moveLimited = true;
    int _moveCount = 0;
    LevelTarget _targetDefs[MAX_TARGETS];
    LevelTarget _targets[MAX_TARGETS];
    int _targetCount = 0;
    int _scores[3] = {0, 0, 0};
    CandyColor _colors[COLOR_COUNT] = {};
    int _colorCount = 0;
    bool _generateIronStar = false;
    bool _generateMilkBottle = false;

    int _remaining = 0;
    int _score = 0;
    List<int8_t> _dropPool;
    int _dropAllowance = 1;

    // Where initConstruct reports what it silently repaired (a portal end
    // without a partner, a belt of one cell); set only while init runs.
    LevelProblems* _repairs = nullptr;
};
