#pragma once
// Cell: one grid position of the live board. All 81 cells exist, void ones
// included; only rows x cols are linked and used. The piece standing on a
// cell lives in the board's grid slot (getCandy), the layers lying on it
// (paper, milk) in its overlays, bottom first.

#include "level/CellInfo.h"
#include "level/List.h"
#include "level/Vocabulary.h"

class Board;
class CandySource;
class CandySprite;

class Cell {
public:
    Cell() = default;
    virtual ~Cell() = default;
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    // Copies the static description and clears links, overlays and the
    // saved piece.
    void initWithInfo(const CellInfo& info);

    // The piece in the board's grid slot of this cell, or null.
    CandySprite* getCandy() const;
    IntVec2 pos() const { return {row, col}; }
    bool isPlayable() const { return !isVoid; }
    // The top layer, or null.
    CandySprite* topOverlay() const;

    // Explosions reaching the cell
    // The standing piece was hit (not as a neighbour): the top layer takes
    // the hit and leaves the stack when it gives way. No layers: nothing.
    void onCandyExplosion(ExplosionReason reason);
    // A match exploded next door: the top layer (if it takes neighbour hits)
    // and then the living standing piece (if it does) are hit with
    // REASON_NEIGHBOR; the piece scores 50.
    void onNeighborCandyExplosion(int explosionId);
    // onNeighborCandyExplosion on up, left, down, right, skipping missing ones.
    void propagateToNeighbors(int explosionId);

    // Drops
    // savedPiece = the piece standing here now.
    void resetForMove();

    int row = -1;
    int col = -1;
    bool isVoid = true;
    bool fallThrough = true;
    bool forcedSource = false;
    bool dropExit = false;
    int holeEnterId = 0;
    int holeOutId = 0;
    Cell* holeLink = nullptr;  // the other end of a portal, playable cells only
    bool isSource = false;
    int borders = 0;
    ConveyerType conveyer = CONVEYER_NONE;
    IntVec2 conveyerNext = IntVec2::MINUS_ONE;
    List<CandySprite*> overlays;  // not owned; the last is the top layer

    Board* board = nullptr;
    Cell* up = nullptr;
    Cell* left = nullptr;
    Cell* down = nullptr;
    Cell* right = nullptr;
    Cell* upLeft = nullptr;
    Cell* upRight = nullptr;
    CandySource* source = nullptr;      // owned by the board
    CandySprite* savedPiece = nullptr;  // the piece assigned to end here by a drop
};
