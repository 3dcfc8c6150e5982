#pragma once
// CellInfo: the static description of one cell of a level, decoded from the
// level file's three grids and completed by Level::initConstruct (sources,
// pass-through, portal links, conveyer links, borders). 81 per level,
// indexed [row][col]; the board builds its live cells from them.

#include "level/Vocabulary.h"

// The decoded start piece of a start-piece code (its last two digits).
struct StartPiece {
    bool empty = true;  // codes 85-99: nothing placed, pieces fall in
    CandyKind kind;     // colour 0 on a coloured type: a random enabled colour
};

class CellInfo {
public:
    // Position (-1, -1 until decoded)
    int row = -1;
    int col = -1;

    // Decoded from the cell code
    bool isVoid = true;         // no playable cell
    bool fallThrough = true;    // void cell: falling pieces pass through it
    bool forcedSource = false;  // digit 3: always spawns new pieces
    bool dropExit = false;      // digit 4: ingredients leave the board here
    int holeEnterId = 0;        // portal entrance id, 0 = none
    int holeOutId = 0;          // portal exit id, 0 = none

    // Decoded from the start-piece code
    int layer = 0;       // 0 none, 1 paper, 2 double paper, 3 milk
    int startPiece = 0;  // the code modulo 100
    int bombTimer = 0;   // the code divided by 1000

    // Decoded from the conveyer grid
    ConveyerType conveyer = CONVEYER_NONE;

    // Derived by Level::initConstruct
    int borders = 0;                            // Direction bits of edges with a border line
    const CellInfo* holeLink = nullptr;         // the other end of a portal (not owned)
    bool isSource = false;                      // new pieces are spawned above this cell
    IntVec2 conveyerNext = IntVec2::MINUS_ONE;  // where a piece on the belt moves to

    // Resets to the defaults above and decodes the three codes. Out-of-range
    // codes are the reader's business (the level is rejected before this is
    // called); here they are only kept from doing harm: a negative code is
    // read as 0, a conveyer outside 0-12 and a layer above 3 as none.
    void initWithValue(int r, int c, int cellCode, int startPieceCode, int conveyerCode);

    IntVec2 pos() const { return {row, col}; }

    // The piece the initial fill places here (the layer is separate). Time
    // bombs carry bombTimer in extra; a big loaf stands (extra 1) when
    // bombTimer is above 0 and lies (extra 0) otherwise. A random colour
    // stays 0 for the fill to choose.
    StartPiece startKind() const;

    // The layer piece kind lying on the cell (paper, double paper, milk), or
    // CANDY_NONE.
    CandyType layerType() const {
        return layer > 0 ? static_cast<CandyType>(25 + layer) : CANDY_NONE;
    }

    // Decodes the last two digits of a start-piece code: 0-69 coloured types
    // (type v / 7 + 1, colour v % 7), 70-84 the colourless types 11-25, 85-99
    // empty. Values outside 0-99 are empty.
    static StartPiece decodeStartPiece(int v);
};
