#pragma once
// CandySource: makes the new pieces of one source cell. A new piece appears
// one cell above the source cell and is not in any grid slot; the drop
// moves it in.

#include "engine/Geometry.h"
#include "level/List.h"

class Board;
class Cell;
class CandySprite;
class Level;
class SpawnManager;

class CandySource {
public:
    static constexpr int RESERVED_CAPACITY = 32;

    CandySource() : reserved(RESERVED_CAPACITY) {}

    void initWithCell(Cell* cell, Board* board, Level* level);
    // Forgets the pieces made for the previous drop.
    void resetForMove() { reserved.clear(); }
    // A piece of the level's next generated kind at the spawn position, on
    // the board's piece layer; null when the level generates nothing.
    CandySprite* spawnNewCandy();
    // spawnNewCandy, remembering the piece for this drop.
    CandySprite* reserveCandy();
    int reservedCount() const { return reserved.count(); }

    Board* board = nullptr;
    Cell* cell = nullptr;
    Level* level = nullptr;
    SpawnManager* spawner = nullptr;
    engine::Vec2 spawnPosition;
    List<CandySprite*> reserved;  // not owned, in creation order
};
