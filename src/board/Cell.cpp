/*
 * Holds one grid position and passes explosions on to what is there: the top layer and, for
 * neighbour hits, the standing piece too. The piece is looked up through the board each time, so
 * getCandy gives null until board is set.
 */
#include "board/Cell.h"

#include "board/Board.h"
#include "candy/CandySprite.h"

void Cell::initWithInfo(const CellInfo& info) {
    row = info.row;
    col = info.col;
    isVoid = info.isVoid;
    fallThrough = info.fallThrough;
    forcedSource = info.forcedSource;
    dropExit = info.dropExit;
    holeEnterId = info.holeEnterId;
    holeOutId = info.holeOutId;
    isSource = info.isSource;
    borders = info.borders;
    conveyer = info.conveyer;
    conveyerNext = IntVec2::MINUS_ONE;
    holeLink = nullptr;
    board = nullptr;
    // Links start empty, so they must be set after this call; propagateToNeighbors skips those
    // still null.
    up = left = down = right = upLeft = upRight = nullptr;
    source = nullptr;
    savedPiece = nullptr;
    overlays.clear();
}

CandySprite* Cell::getCandy() const {
    return board ? board->getCandy(row, col) : nullptr;
}

CandySprite* Cell::topOverlay() const {
    return overlays.empty() ? nullptr : overlays[overlays.count() - 1];
}

void Cell::onCandyExplosion(ExplosionReason reason) {
    CandySprite* top = topOverlay();
    if (!top) return;
    // Only a true result from explode takes the layer off; otherwise it stays on top for the next
    // hit.
    if (top->explode(reason, -1, 0)) overlays.removeAt(overlays.count() - 1);
}

void Cell::onNeighborCandyExplosion(int explosionId) {
    CandySprite* top = topOverlay();
    if (top && top->isExplodableByNeighbor()) {
        if (top->explode(REASON_NEIGHBOR, explosionId, 0)) overlays.remove(top);
    }
    // Checked even after a layer took the hit, so one call can strike both.
    CandySprite* piece = getCandy();
    if (piece && !piece->isDying() && piece->isExplodableByNeighbor()) {
        piece->explode(REASON_NEIGHBOR, explosionId, 50);
    }
}

void Cell::propagateToNeighbors(int explosionId) {
    Cell* around[4] = {up, left, down, right};
    for (Cell* cell : around) {
        if (cell) cell->onNeighborCandyExplosion(explosionId);
    }
}

void Cell::resetForMove() {
    savedPiece = getCandy();
}
