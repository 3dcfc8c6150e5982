#pragma once
// CandySprite: every piece that stands on the grid or lies on a cell as a
// layer. The board never asks a piece for its class; it asks the flag
// operations below and calls the explosion protocol, and the class answers.
//
// Index of this header:
//   CandySprite        kind, cell, flags, the explosion protocol, moves
//   CandyHandle        a hold on a piece that outlives the call that took it
//
// Life of a piece: pooled -> initialised (initWithKind; placed by the board)
// -> alive (may be reserved, may move) -> dying (explodeSelf: its cell is
// cleared at once, its grid slot was emptied) -> dead (onDeath: detached and
// back in the SpawnManager's pool). The pool hands the same object out again
// later, so a plain pointer kept from an earlier life must never be trusted:
// see CandyHandle. (The spawn manager also renews the engine identity of a
// reused piece, so an engine::WeakRef taken in an earlier life is dead too.)
//
// What the pieces ask of the board is PieceBoard (src/candy/PieceBoard.h):
// geometry, layers, the level, the grid's notifications, the cell's layers
// and neighbours, and the presentation services. A piece keeps its Cell*
// and its pending route only to hand them back to the board.

#include <cstdint>
#include <functional>

#include "engine/Function.h"
#include "engine/Sprite.h"
#include "level/Vocabulary.h"

class Cell;
class PieceBoard;
class PieceRoute;

class CandySprite : public engine::Sprite {
public:
    using Callback = engine::Callback;

    // Construction and reuse
    // Stores kind and board, clears cell, reserved, dying, moving, the
    // explosion animation and any pending path, takes a new serial and sets
    // the picture. Subclasses set their own fields first, then call this.
    virtual bool initWithKind(CandyKind kind, PieceBoard* board);

    // Explosions
    // Asks the piece to take a hit; true when it started to die. `explosionId`
    // is the wave (a CandyList id, -1 for a layer hit); `score` is shown and
    // credited when the piece dies. A dying or unexplodable piece: false.
    virtual bool explode(ExplosionReason reason, int explosionId, int score);
    // Makes the piece die. Silent: no animation, no target count, no score.
    // A second call within one death does nothing.
    virtual void explodeSelf(bool silent, int score);
    // Final removal: detach, report to the level, credit the score, pool.
    virtual void onDeath(bool silent, int score);
    // The death animation; `done` runs when it ends (at once when there is
    // nothing to show and no target to fly to).
    virtual void playExplosionAnimation(Callback done);

    // Flags (constant answers per class)
    virtual bool isFixed() const { return false; }
    virtual bool isExplodable() const { return true; }
    virtual bool isMovable() const { return false; }
    virtual bool isExplodableByNeighbor() const { return false; }
    virtual bool isEffectiveToNeighbors() const { return false; }
    virtual bool isLinearBlockable() const { return false; }
    virtual bool isBig() const { return false; }
    virtual bool isMoving() const { return _moving; }

    // Picture
    // Sets the picture from the kind; a coloured type (1-10) without a
    // colour first takes one from the level.
    virtual void updateImage();

    // Moves along a drop path
    // False (nothing happens) without a pending path; otherwise the piece
    // leaves its cell and runs the path's moves, landing on `destination`.
    bool startMove(Cell* destination);
    // Stops the piece's actions, sets the moving flag, tells the board.
    void startMove();
    // Landing: the piece takes the cell and the board's slot, stops moving.
    void endMove(Cell* cell);
    // Drops the pending path.
    void resetForMove();
    // Not while moving: stop all actions, restore the candy scale and put
    // the piece back at its cell's centre (when it has one).
    void resetBehaviour();

    // State
    const CandyKind& getKind() const { return _kind; }
    void setKind(CandyKind kind) { _kind = kind; }
    CandyType getType() const { return static_cast<CandyType>(_kind.type); }
    CandyColor getColor() const { return static_cast<CandyColor>(_kind.color); }
    Cell* getCell() const { return _cell; }
    void setCell(Cell* cell) { _cell = cell; }
    PieceBoard* getBoard() const { return _board; }
    bool isReserved() const { return _reserved; }
    void setReserved(bool reserved) { _reserved = reserved; }
    bool isDying() const { return _dying; }
    ExplosionAnimType getExplosionAnim() const { return _explosionAnim; }
    void setExplosionAnim(ExplosionAnimType anim) { _explosionAnim = anim; }
    // The pending drop path (owned); setting one frees the old one.
    PieceRoute* getPath() const { return _path; }
    void setPath(PieceRoute* path);

    // Identity across reuse: a new value on every initWithKind, never 0 for
    // an initialised piece. CandyHandle compares it.
    uint32_t getSerial() const { return _serial; }
    // The pool the piece was last handed out from (its type then; a cake or
    // paper piece changes type in place); -1 for a piece no pool gave out.
    int getPoolType() const { return _poolType; }
    void setPoolType(int type) { _poolType = static_cast<int8_t>(type); }

protected:
    CandySprite() = default;
    ~CandySprite() override;

    // The base death: the explosion effect, pendingAnimations, and the flight
    // to the target icon when the level counts this kind.
    void playBaseExplosionAnimation(Callback done);
    // Shows the pooled explosion effect of (explosion animation, kind) at
    // `position` for 1.5 s.
    void showExplosionEffect(engine::Vec2 position);
    // The target icon position of `slot` in board coordinates.
    engine::Vec2 targetIconPosition(int slot) const;

    CandyKind _kind;
    Cell* _cell = nullptr;
    PieceBoard* _board = nullptr;
    PieceRoute* _path = nullptr;
    uint32_t _serial = 0;
    int8_t _poolType = -1;
    ExplosionAnimType _explosionAnim = EXPLODE_ANIM_BY_KIND;
    bool _reserved = false;
    bool _dying = false;
    bool _moving = false;

    friend class SpawnManager;
};

// A hold on a piece by anything that waits while the piece may die and be
// handed out again by the pool: a pending CandyList, a colour-bomb light, a
// delayed call-back. get() answers the piece only while it is still the same
// hand-out (same serial); a piece that died and was reused is a different
// piece and gives null. A piece that died but still lies in its pool answers
// itself with isDying() true, which every explosion path already skips.
// Pieces are never destroyed while the SpawnManager holds them (the whole
// run), so the pointer may be read safely; do not keep a handle past
// SpawnManager::clear().
class CandyHandle {
public:
    CandyHandle() = default;
    explicit CandyHandle(CandySprite* piece)
        : _piece(piece), _serial(piece ? piece->getSerial() : 0) {}

    CandySprite* get() const {
        return (_piece && _piece->getSerial() == _serial) ? _piece : nullptr;
    }
    // The same hand-out and not dying.
    CandySprite* getAlive() const {
        CandySprite* p = get();
        return (p && !p->isDying()) ? p : nullptr;
    }
    void reset() {
        _piece = nullptr;
        _serial = 0;
    }
    bool operator==(const CandyHandle&) const = default;

private:
    CandySprite* _piece = nullptr;
    uint32_t _serial = 0;
};
