/*
 * Creates pieces for one source cell from the kinds the level generates and places them on the
 * board one cell above it. initWithCell has to run first: without a board or level, spawning gives
 * null.
 */
#include "board/CandySource.h"

#include "board/Board.h"
#include "board/Cell.h"
#include "candy/CandySprite.h"
#include "level/Level.h"

void CandySource::initWithCell(Cell* c, Board* b, Level* l) {
    cell = c;
    board = b;
    level = l;
    spawner = b ? b->getSpawner() : nullptr;
    reserved.clear();
    if (b && c) {
        // One cell above the source cell: new pieces fall in from there.
        spawnPosition = b->getCellPosition(c->row - 1, c->col);
    }
}

CandySprite* CandySource::spawnNewCandy() {
    if (!board || !level) return nullptr;
    const CandyKind kind = level->generateNewCandy(false, 0, 0);
    CandySprite* piece = board->spawnPiece(kind);
    if (!piece) return nullptr;
    piece->setPosition(spawnPosition);
    piece->setScale(board->getCandyScale());
    board->addChildCandy(piece);
    return piece;
}

CandySprite* CandySource::reserveCandy() {
    CandySprite* piece = spawnNewCandy();
    // Only a piece that was really made is recorded, so reservedCount never includes failed
    // spawns.
    if (piece) reserved.append(piece);
    return piece;
}
