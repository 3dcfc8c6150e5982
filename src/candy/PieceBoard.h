#pragma once
// PieceBoard: what a piece, and the board's effect services, may ask of
// the board they live on. The board implements it; pieces never see the
// board's own class, its fields or its cells' insides, so the rules of a
// piece cannot reach past this list.
//
// Cells and routes are the board's: a piece keeps a Cell* and a PieceRoute*
// only to hand them back through the operations below.
//
// Positions are board coordinates: cell (r, c) at x = left + c x cellWidth,
// y = top - r x cellHeight.

#include <functional>
#include <vector>

#include "engine/Function.h"
#include "engine/Geometry.h"
#include "level/Vocabulary.h"

namespace engine {
class Action;
class FiniteTimeAction;
class Node;
}  // namespace engine

class BoosterButtons;
class Cell;
class CandySprite;
class Level;

// The route the board's drop gave a piece. The piece owns it from the hand-
// over until its move starts (or a new one replaces it) and only frees it;
// the board turns it into moves.
class PieceRoute {
public:
    virtual ~PieceRoute() = default;
};

class PieceBoard {
public:
    using Callback = engine::Callback;

    // Level and geometry
    // The level targets, score and colours come from; null on a bare board.
    virtual Level* getLevel() const = 0;
    // The board scale s (effect scales are multiplied by it).
    virtual float getBoardScale() const = 0;
    virtual float getCellWidth() const = 0;
    virtual float getCellHeight() const = 0;
    virtual float getCandyScale() const = 0;
    virtual float getLeft() const = 0;
    virtual float getTop() const = 0;
    // (row, col) of one of this board's cells.
    virtual IntVec2 getCellPos(const Cell& cell) const = 0;
    // Drawing layers 0..7 (6: effects, 7: score labels); null before the
    // board is built.
    virtual engine::Node* getLayer(int index) const = 0;
    // A world point in board coordinates.
    virtual engine::Vec2 toBoardSpace(engine::Vec2 world) const = 0;

    // What happens to a piece
    // A dying piece leaves its grid slot.
    virtual void notifyCandyDeath(int row, int col) = 0;
    virtual void notifyCandyMoveStart(CandySprite* piece, Cell* cell) = 0;
    virtual void notifyCandyMoveEnd(CandySprite* piece, Cell* cell) = 0;
    // A hit on a standing piece reaches the layers of its cell first.
    virtual void explodeCellLayers(Cell& cell, ExplosionReason reason) = 0;
    // A match spreads from the cell to its neighbours.
    virtual void propagateToNeighbors(Cell& cell, int explosionId) = 0;
    // The booster bar of the screen hosting the board, asked afresh each
    // time (the screen may go while a piece still moves); null without one.
    virtual BoosterButtons* getBoosterButtons() const = 0;
    // Lays a layer on the cell; null when an equal one is there (unless force).
    virtual CandySprite* addNewFixed(Cell& cell, CandyKind kind, bool force) = 0;
    // Death animations the turn cycle waits for: each begin is matched by
    // one end when the animation is over.
    virtual void beginDeathAnimation() = 0;
    virtual void endDeathAnimation() = 0;
    // The route's timed moves followed by the landing bounce, as one
    // autoreleased action, `done` called between its first and second
    // squeeze; null when there is nothing to play.
    virtual engine::FiniteTimeAction* makeRouteAction(const PieceRoute& route,
                                                      Callback done) const = 0;

    // Presentation (see BoardEffects, which implements these)
    virtual void showEffect(engine::Node* node, engine::Vec2 position, float scale,
                            engine::Action* action, float delay) = 0;
    virtual void showEffect(const char* file, engine::Vec2 position, float scale, Callback done,
                            float delay) = 0;
    virtual void showEffect(engine::Node* node, engine::Vec2 position, float scale, float duration,
                            bool toPool, Callback done, float delay) = 0;
    virtual void showScoreLabel(int score, engine::Vec2 position, CandyColor color) = 0;
    virtual void showCandyEffect(int row, int col, const char* name, bool loop) = 0;

protected:
    PieceBoard() = default;
    ~PieceBoard() = default;
};
