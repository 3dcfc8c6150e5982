#pragma once
// Board: the in-level playing field. A layer owned by the play scene (its
// position places its origin, the board's centre); it owns the live grid
// model -- one Cell per position, one grid slot per cell for the standing
// piece, the candy sources and each cell's layers -- and every board rule
// reads and changes the grid through it.
//
// Up and down: the board tells the screen hosting it what happened through
// BoardEvents (board/BoardEvents.h) and knows nothing else of it; the
// pieces and the effect services see the board only as PieceBoard
// (candy/PieceBoard.h), which it implements.
//
// What is left to the turn cycle that drives it: calling explodeCandies and
// dropCandies in turn, counting the pending lists' delays down while the
// board explodes, and waiting while movingCount or pendingAnimations is
// above 0 (see tests/board/BoardDriver.h for the bare loop).
//
// Index of this header:
//   Building        initWithLevel, geometry, drawing layers, initial fill
//   Pieces          addNewCandy, addChildCandy, addNewFixed, grid slots
//   Touch and swap  the four touch handlers, canSwapCandies, canBeBroken
//   Explosions      explodeCandies, explodeCandyList, the dispatcher,
//                   combinations, the colour bomb, conversions
//   Area selectors  rows, columns, diagonals, crosses, alive pieces
//   Gravity         dropCandies, the simulation, moves
//   Presentation    effects, score labels, cell effects and flourishes
//                   come from BoardEffects (src/candy)
//   Turn state      phase, counters, pending lists
//   Turn cycle      update, settleTurn, checkGameEnd, the before-turn rules
//                   (BoardTurn.cpp)
//   Hints           swap ranking, the hint pulse, reshuffle (BoardHint.cpp)
//   Boosters        canUseBooster, useBooster, startup boosters
//                   (BoardBooster.cpp)
//   Bonus time      startBonusTime, updateBonusTime (BoardBonus.cpp)
//
// Positions are (row, col) with row 0 at the top. The board is centred on
// its own origin: cell (r, c) is at x = left + c x cellWidth,
// y = top - r x cellHeight.

#include <functional>
#include <memory>

#include "board/CandyList.h"
#include "board/CandyPath.h"
#include "board/Cell.h"
#include "board/DropSimulation.h"
#include "board/ScratchLists.h"
#include "candy/BoardEffects.h"
#include "engine/Function.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "level/List.h"
#include "level/Vocabulary.h"

namespace engine {
class Action;
class FiniteTimeAction;
class Sprite;
class Touch;
class Event;
class TouchListener;
}  // namespace engine

class BoardEvents;
class CandySource;
class CandySprite;
class Level;
class SpawnManager;

class Board : public engine::Layer, public BoardEffects {
public:
    static constexpr int MAX_ROWS = 9;
    static constexpr int MAX_COLS = 9;
    static constexpr float BASE_CELL_SIZE = 76.0f;
    static constexpr float PIECE_SCALE = 0.78f;  // times the board scale
    static constexpr float LAYER_SCALE = 0.85f;  // layers laid later (milk spreading)
    // Indexed by the column count / row count 1 to 9 (index 0 unused).
    static const float scaleByWidth[10];
    static const float scaleByHeight[10];

    enum Phase {
        PHASE_START = 1,
        PHASE_EXPLODE = 2,
        PHASE_DROP = 3,
        PHASE_IDLE = 4,
        PHASE_WON = 5
    };

    // Drawing layers, by z-order inside the "root" node.
    enum LayerIndex {
        LAYER_TILES = 0,
        LAYER_BORDERS = 1,
        LAYER_OVERLAYS = 2,
        LAYER_SELECTION = 3,
        LAYER_PIECES = 4,  // holds the clipping node the pieces go into
        LAYER_MARKS = 5,
        LAYER_EFFECTS = 6,
        LAYER_SCORES = 7,
        LAYER_COUNT = 8,
    };

    // `events` is the screen hosting the board (not owned; it must outlive
    // the board or be taken back with setEvents(nullptr)). Null: nobody
    // listens, as on a bare board in tests.
    static Board* create(Level* level, BoardEvents* events);
    Board();
    ~Board() override;

    // -----------------------------------------------------------------------
    // Building

    // Builds geometry, drawing layers, cells, sources, tiles, marks, layers
    // and borders, resets the turn state and fills the grid. Always true.
    // A big-piece slave whose anchor is not where it belongs is left off
    // the board.
    bool initWithLevel(Level* level, BoardEvents* events);
    // Registers the touch handlers on the engine's dispatcher (done when
    // the play scene's entry transition ends; tests call it directly).
    void enableTouch();
    // The host told of what happens on the board; null: nobody listens.
    void setEvents(BoardEvents* host) { events = host; }

    // Geometry
    int getRows() const override { return rows; }
    int getCols() const override { return cols; }
    float getScale() const { return scale; }
    float getBoardScale() const override { return scale; }
    float getCellWidth() const override { return cellWidth; }
    float getCellHeight() const override { return cellHeight; }
    float getCandyScale() const override { return pieceScale; }
    float getLeft() const override { return left; }
    float getTop() const override { return top; }
    IntVec2 getCellPos(const Cell& cell) const override { return cell.pos(); }
    engine::Vec2 toBoardSpace(engine::Vec2 world) const override {
        return convertToNodeSpace(world);
    }
    engine::Vec2 getCellPosition(int row, int col) const {
        return {left + static_cast<float>(col) * cellWidth,
                top - static_cast<float>(row) * cellHeight};
    }
    bool isInside(int row, int col) const {
        return row >= 0 && row < rows && col >= 0 && col < cols;
    }
    // Cell under a point in board coordinates (truncation toward zero, so
    // points up to a cell beyond the top and left edges map onto row/col 0).
    bool getInBoardPos(engine::Vec2 point, IntVec2* out) const;
    // DIR_NONE or a step off the board gives false.
    bool getNeighborPos(const IntVec2& pos, Direction dir, IntVec2* out) const;
    static Direction getDirection(engine::Vec2 v);

    Level* getLevel() const override { return level; }
    SpawnManager* getSpawner() const { return spawner; }
    engine::Node* getLayer(int index) const override { return layers[index]; }
    engine::Node* getBoardNode() override { return this; }
    // The node standing pieces are added to (inside layer 4's clip).
    engine::Node* getPieceLayer() const { return pieceLayer; }
    engine::Node* getEffectLayer() const { return layers[LAYER_EFFECTS]; }

    // -----------------------------------------------------------------------
    // Cells and pieces

    Cell& getCell(int row, int col) { return cells[row][col]; }
    const Cell& getCell(int row, int col) const { return cells[row][col]; }
    // The grid slot; null off the board or when empty.
    CandySprite* getCandy(int row, int col) const {
        return isInside(row, col) ? pieces[row][col] : nullptr;
    }
    void setCandy(int row, int col, CandySprite* piece) { pieces[row][col] = piece; }
    const List<CandySource*>& getSources() const { return sources; }

    // Spawns kind, places it at (row, col) and returns it; null when the
    // spawner has no piece for the kind. Time bombs get bombTimer as their
    // countdown; big pieces are drawn over their block and slaves join their
    // anchor (a slave without one is given back and null returned).
    CandySprite* addNewCandy(int row, int col, CandyKind kind, int bombTimer);
    // Adds a piece to the piece layer; blurred while a board flourish plays.
    void addChildCandy(CandySprite* piece);
    // Lays a layer on the cell; null (nothing added) when an equal layer is
    // already there, unless force.
    CandySprite* addNewFixed(Cell& cell, CandyKind kind, bool force) override;
    // A dying piece leaves its grid slot.
    void notifyCandyDeath(int row, int col) override;
    // A piece's hit reaches its cell's layers, a match its neighbours.
    void explodeCellLayers(Cell& cell, ExplosionReason reason) override {
        cell.onCandyExplosion(reason);
    }
    void propagateToNeighbors(Cell& cell, int explosionId) override {
        cell.propagateToNeighbors(explosionId);
    }
    BoosterButtons* getBoosterButtons() const override;
    // Death animations running (pendingAnimations).
    void beginDeathAnimation() override { ++pendingAnimations; }
    void endDeathAnimation() override { --pendingAnimations; }
    // Appends the cells inside rows x cols satisfying pred, row-major.
    int getCells(const std::function<bool(const Cell&)>& pred, List<Cell*>& out);
    // A piece from the spawner whose identity is fresh: handles taken on an
    // earlier life of the same pooled object no longer reach it.
    CandySprite* spawnPiece(CandyKind kind);

    // -----------------------------------------------------------------------
    // Touch and swap

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    // The same handling from a point in world coordinates (the handlers
    // call these; the headless player and tests may too).
    bool touchBegan(engine::Vec2 world);
    void touchMoved(engine::Vec2 world);
    void touchEnded(engine::Vec2 world);

    // -1 impossible, 0 refused, 10 a combination, else the larger line.
    // With queueLists the lines (or the pair) are appended to the pending
    // lists. out (7 ints) receives the best line's shape and side.
    int canSwapCandies(const IntVec2& pos, Direction dir, CandySprite** outTarget, bool queueLists,
                       bool swapped, int* out);
    // Exchanges the two pieces' cells and grid slots.
    void swapCandiesInternal(CandySprite* a, CandySprite* b);
    // The size of the line or shape through pos (0 for none). With a list,
    // the pieces are appended in order and the earned special set; with
    // markReserved they are reserved. out (6 ints): row, col, U, L, D, R.
    int canBeBroken(IntVec2 pos, CandyList* list, bool markReserved, int* out);
    int canBeBroken(int row, int col);
    // 1 same row, 2 same column, 0 otherwise.
    int existOnLine(CandySprite* a, CandySprite* b, CandySprite* c) const;
    void clearCandiesReserved();
    void playSwapAnimation(CandySprite* a, CandySprite* b, engine::Callback done);
    void playNoSwapAnimation(CandySprite* a, CandySprite* b, engine::Callback done);
    // Puts the hint pieces back at rest and stops the pulse; with
    // clearList the hint is forgotten. Nothing to do while there is none.
    void clearHints(bool clearList);

    // -----------------------------------------------------------------------
    // Explosions

    // Explodes the due lists, else scans for new lines and explodes those.
    bool explodeCandies();
    void explodeCandyList(CandyList& list);
    bool explodeCandyByFunction(CandySprite* piece, ExplosionReason reason, ConvertTo convertTo,
                                int explosionId, int score);
    void explodeCandy(CandySprite* piece, ExplosionReason reason, int explosionId, int score,
                      ConvertTo convertTo, int extra);
    bool explodeSpecialCandies(CandyList& list, int baseScore);
    bool explodeFiveCandy(CandySprite* five, CandySprite* partner, ExplosionReason reason,
                          CandyList* victims, int score, ConvertTo convertTo);
    CandySprite* convertCandy(CandySprite* piece, ConvertTo convertTo, int extra);
    CandySprite* convertCandy(CandySprite* piece, BoosterType booster);
    // Line sizes per cell (row-major) and the cells ranked by size.
    int getExplosionPossibilities(int* scores, int* ranks);
    // Appends to the pending lists (the board owns it from now on).
    void queueList(CandyList* list);
    int getPendingCount() const { return pendingLists.count(); }
    // Lists the rules borrow for one call (see ScratchLists).
    // They hold nothing between calls, so every board shares one set.
    ScratchLists& getScratchLists() { return _scratchLists; }
    CandyList* getPending(int i) const { return pendingLists[i]; }

    // -----------------------------------------------------------------------
    // Area selectors (explodable, living, resting pieces only)

    void addAliveCandyAt(int row, int col, List<CandySprite*>& list, bool* blocked, bool unique);
    void getAliveCandiesAtRow(int row, int col, List<CandySprite*>& list, bool withCentre,
                              bool stopAtBlockers);
    void getAliveCandiesAtCol(int row, int col, List<CandySprite*>& list, bool withCentre,
                              bool stopAtBlockers);
    void getAliveCandiesAtDiagonal(int row, int col, List<CandySprite*>& list, bool withCentre,
                                   bool stopAtBlockers);
    void getAliveCandiesAtCross(int row, int col, List<CandySprite*>& list, bool withCentre);
    void getAliveCandiesAtBigCross(int row1, int col1, int row2, int col2,
                                   List<CandySprite*>& list);
    void getAliveCandies(const std::function<bool(const CandyKind&)>& pred,
                         List<CandySprite*>& list);
    void getAliveCandies2(const std::function<bool(CandySprite*)>& pred, List<CandySprite*>& list);
    void getAliveCandies(CandyKind kind, List<CandySprite*>& list);
    void getNeighborCandies(const List<CandySprite*>& pieces, List<CandySprite*>& out);

    // -----------------------------------------------------------------------
    // Gravity

    // Simulates the whole refill, then starts every move; true when a piece
    // started to move.
    bool dropCandies();
    void notifyCandyMoveStart(CandySprite* piece, Cell* cell) override;
    void notifyCandyMoveEnd(CandySprite* piece, Cell* cell) override;
    // Every route a piece holds is a CandyPath of this board's drop.
    engine::FiniteTimeAction* makeRouteAction(const PieceRoute& route,
                                              Callback done) const override;
    // The path the last simulation gave the piece at its destination cell
    // (empty when it does not move). For tests and tools.
    const CandyPath& getPlannedPath(int row, int col) const;

    // -----------------------------------------------------------------------
    // What the presentation services read

    engine::Node* getRootNode() const override { return root; }
    // Null for a void cell.
    engine::Node* getCellEffectNode(int row, int col) const override {
        return cellEffects[row][col];
    }
    // Every standing piece that is not dying, row-major; returns how many.
    int getAliveCandies(List<CandySprite*>& out) override;

    // -----------------------------------------------------------------------
    // Turn state

    int phase = PHASE_START;
    int quietCount = 0;
    float tickTimer = 0.0f;
    float hintTimer = 0.0f;
    bool firstTurnDone = false;
    bool skipNewTurn = false;
    bool beforeTurnDone = false;
    bool skipFirstBeforeTurn = true;
    bool inputEnabled = false;
    bool shuffling = false;
    bool boosterTargetMode = false;  // entered and left through the booster operations
    int movesMade = 0;
    int cascadeCount = 0;
    int turnScore = 0;
    int movingCount = 0;
    int pendingAnimations = 0;
    void resetTurnState();

    // Input state
    CandySprite* selectedCandy = nullptr;
    CandySprite* swapTarget = nullptr;
    engine::Vec2 touchStart;
    IntVec2 touchedCell;

    // Hint pieces (filled by the hint search), held across frames by handle.
    List<CandyHandle> hintCandies;
    bool hintsShown = false;
    // The swap entry (as getSwapPossibilities numbers them) the hint shows,
    // -1 when there is none; forgotten with the hint pieces. While the board
    // waits for input it is the best swap of the board as it stands.
    int hintSwap = -1;

    // -----------------------------------------------------------------------
    // Turn cycle (BoardTurn.cpp)
    //
    // Once a frame: explode and drop in turn until four steps in a row change
    // nothing, then settle (ingredients leave, a board without a move is
    // reshuffled, the before-turn rules run, the move is counted, the level
    // end is tested) and wait for the player. Nothing runs until
    // startTurnCycle().

    static constexpr float HINT_INTERVAL = 3.0f;
    static constexpr const char* WIN_SCENE_FILE = "scene/win.csb";

    // Starts the per-frame cycle and registers the touch handlers (the play
    // scene calls it when its entry transition has finished).
    void startTurnCycle();
    void update(float dt) override;
    // True when the level has just been decided, won or lost.
    bool checkGameEnd();
    // True when ingredients standing on exit cells left the board.
    bool onAfterExplodeAndDrop();
    // Ice cream spreads, time bombs count down, belts move; true when the
    // board changed. Skipped while skipNewTurn is set and at the first
    // settling of the level.
    bool onBeforeTurnStart();
    // Counts a completed move.
    void onNewTurn();
    // The explode phase of update() and of bonus time: waiting lists count
    // down and go off, else one search for lines. False when the grid has
    // been quiet long enough and nothing was done.
    bool stepExplodePhase(float dt);
    // The settling step of update(): runs once the grid has been quiet for
    // four steps and every explosion animation has ended.
    void settleTurn();
    // Plays the victory scene on the host's victory node; at its last frame the game
    // ends and bonus time starts (at once without a scene or the file).
    void showVictory();
    // Reshuffles in a row that still left no move; after MAX_RESHUFFLES the
    // board gives up and the level is lost (no arrangement may exist).
    static constexpr int MAX_RESHUFFLES = 20;
    int reshuffleStreak = 0;

    // -----------------------------------------------------------------------
    // Hints and reshuffle (BoardHint.cpp)

    // Entry 2k: swapping cell k (row x cols + col) with its right neighbour,
    // 2k + 1 with the one below; ranks[0] is the best, ties by lower index,
    // the other ranks the remaining entries in no promised order.
    // Returns 2 x rows x cols.
    int getSwapPossibilities(int* scores, int* ranks);
    // True when some swap scores above 0; fills hintCandies with the piece
    // to move and the pieces of the line it completes.
    bool checkAndGetHints();
    // Pulses the hint pieces three times (1.2 s); nothing while a pulse runs
    // or without a hint.
    void showHints();
    // Reshuffles the movable coloured pieces (shrink row by row, trade
    // places, grow back); done runs at the end, also when nothing could be
    // reshuffled (then, outside a booster, the level is lost).
    void shakeCandies(engine::Callback done);
    void shakeCandiesLatter(engine::Callback done);

    // -----------------------------------------------------------------------
    // Boosters (BoardBooster.cpp)

    static constexpr const char* GLOVE_SELECT_FILE = "effects/booster_glove_select.csb";

    // Idle, input enabled, no booster still settling, game neither paused
    // nor ended. The type does not matter.
    bool canUseBooster(BoosterType type) const;
    // Target mode: touches pick booster targets (told to the host's
    // onSelectBoosterCandy) instead of swapping, and the hint waits.
    void enterBoosterTargetMode() { boosterTargetMode = true; }
    void leaveBoosterTargetMode() { boosterTargetMode = false; }
    // Starts spoon, glove, shuffle or painter on the chosen pieces (null
    // where the booster needs none); done runs when its effect has played.
    // False (nothing happens) unless canUseBooster and boosterTargetMode, or
    // when a needed target is missing.
    bool useBooster(BoosterType type, CandySprite* target, CandySprite* second,
                    engine::Callback done);
    void explodePainterBooster(CandySprite* target, CandyList* list, engine::Callback done);
    void showGloveSelectedEffect(CandySprite* piece);
    void hideGloveSelectedEffect();
    // The level-start choices, once, in the start phase; each chosen one is
    // spent through GameData even when it found nothing to convert.
    void applyStartupBoosters();
    engine::Node* gloveSelectNode = nullptr;  // child of the effect layer once made

    // -----------------------------------------------------------------------
    // Bonus time (BoardBonus.cpp)

    static constexpr float BONUS_STEP_WAIT = 0.3f;
    static constexpr float BONUS_STEP_WAIT_CONVERTED = 0.8f;
    static constexpr int BONUS_MAX_LIGHTS = 25;
    static constexpr int BONUS_LIGHT_SCORE = 500;

    // Only once the game has ended, with moves left and no finale running.
    void startBonusTime();
    void updateBonusTime(float dt);
    void stepBonusTime(float dt);
    void endBonusTime();
    float bonusStepTimer = 0.0f;
    // Set by a conversion step, cleared by a detonation step; chooses the
    // wait before the next step. Kept from one finale to the next.
    static bool _lastStepConverted;

private:
    // The host, or a listener that does nothing when there is none.
    BoardEvents& host() const;
    // The pools' and the engine's level-start reserve (see SpawnManager::
    // reserveForLevel and engine::ActionPool::reserveToPeaks).
    void reserveForPlay();
    void computeGeometry();
    void createLayers();
    void buildCells();
    void decorateCell(Cell& cell);
    void addCellBorder(const Cell& cell);
    void addCellMarks(const Cell& cell, engine::Vec2 centre);
    void addConveyerBelt(Cell& cell, const CellInfo& info, engine::Vec2 centre);
    void initFill();
    bool attachBigSlave(CandySprite* slave, int row, int col);
    void handleTouchEnd(engine::Vec2 boardPoint);
    bool acceptsTouch() const;
    bool explodeDueLists();
    void queueEffectList(List<CandySprite*>& pieces, float delay);
    bool explodeColorBombPair(CandyList& list, CandySprite* five, CandySprite* other, int score);
    bool fireOwnEffect(CandySprite* piece, ExplosionReason reason, int score, ConvertTo& conversion,
                       int& extra);
    bool fireColourBomb(CandySprite* five, ExplosionReason reason, int score);
    struct ComboPlan;
    bool planCombination(int row, CandySprite* key, CandySprite* other, CandyList& list, int score,
                         ComboPlan& plan);
    void planStripeCross(CandySprite* stripe, CandySprite* crossPiece, int r, int c,
                         ComboPlan& plan);
    void sendFiveLights(CandyList* victims, engine::Vec2 centre, float g, ConvertTo convertTo);
    void clearPending();
    void returnToPools();

    int rows = 0;
    int cols = 0;
    Level* level = nullptr;
    BoardEvents* events = nullptr;
    SpawnManager* spawner = nullptr;
    float scale = 1.0f;
    float cellWidth = BASE_CELL_SIZE;
    float cellHeight = BASE_CELL_SIZE;
    float pieceScale = PIECE_SCALE;
    float left = 0.0f;
    float top = 0.0f;

    Cell cells[MAX_ROWS][MAX_COLS];
    CandySprite* pieces[MAX_ROWS][MAX_COLS] = {};
    List<CandySource*> sources;
    engine::Node* cellEffects[MAX_ROWS][MAX_COLS] = {};
    engine::Node* root = nullptr;
    engine::Node* layers[LAYER_COUNT] = {};
    engine::Node* pieceLayer = nullptr;
    engine::TouchListener* touchListener = nullptr;

    List<CandyList*> pendingLists;
    static ScratchLists _scratchLists;

    // Drop simulation state, reused between drops.
    DropSimulation drop;
    CandySprite* dropPieces[DropSimulation::MAX_TOKENS] = {};
};
