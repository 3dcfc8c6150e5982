#pragma once
// DropSimulation: the refill of the board decided on a small integer map
// before anything moves. For every empty cell it finds the piece that will
// end there -- falling straight down (through pass-through voids and
// portals), sliding diagonally where nothing comes from above, or made by a
// candy source -- and records its route as a CandyPath.
//
// The simulation knows pieces only as tokens: a piece standing on (r, c)
// when the drop starts is token r x 9 + c, the n-th piece a source makes in
// this drop is token 81 + n. The board maps tokens to its pieces, which
// keeps this engine-free and lets tests draw boards as text.
//
// Map values: 0 empty playable cell that wants a piece, 1 a piece that may
// fall, -1 a void cell pieces fall through, -2 blocked (a void wall, or a
// piece that does not move).
//
// Steady state allocates nothing: the paths and the search's scratch paths
// are kept between drops.

#include <cstdint>

#include "board/CandyPath.h"
#include "level/Vocabulary.h"

class DropSimulation {
public:
    static constexpr int MAX = 9;
    static constexpr int NEW_TOKEN_BASE = MAX * MAX;
    static constexpr int MAX_TOKENS = 2 * MAX * MAX;
    static constexpr int EMPTY = 0;
    static constexpr int PIECE = 1;
    static constexpr int PASS = -1;
    static constexpr int BLOCKED = -2;

    // What the simulation asks of the board's candy sources.
    class Host {
    public:
        virtual ~Host() = default;
        // Pieces the source of (row, col) has made in this drop so far.
        virtual int reservedCount(int row, int col) = 0;
        // The source of (row, col) makes a piece known from now on as token;
        // false when the level generates nothing.
        virtual bool reserve(int row, int col, int token) = 0;
    };

    // Starts a drop on a rows x cols board: every cell blocked, no paths.
    void begin(int rows, int cols);
    // Describes one cell. A PIECE cell's piece becomes token row x 9 + col.
    // holeLink is the portal entrance of an exit cell (ignored otherwise).
    void setCell(int row, int col, int mapValue, bool isSource, int holeOutId, IntVec2 holeLink);

    // The three rounds of passes: vertical until nothing fills, then
    // diagonal, then vertical again.
    void run(Host& host);
    // One pass, bottom row first, columns left to right; cells filled.
    int simulateVerticalDrop(Host& host);
    int simulateDiagonalDrop(Host& host);

    // The token that fills an empty cell, or -1; path receives the route.
    int queryVerticalDrop(int row, int col, CandyPath& path, Host& host);
    int queryDiagonalDrop(int row, int col, CandyPath& path, Host& host);

    // Results
    int mapAt(int row, int col) const { return _map[row][col]; }
    // The token that ends on (row, col), -1 for none.
    int occupantAt(int row, int col) const { return _occupant[row][col]; }
    // The route of a token; empty when it does not move.
    const CandyPath& pathOf(int token) const { return _paths[token]; }
    bool hasPath(int token) const { return _hasPath[token]; }
    // Tokens handed out to new pieces in this drop.
    int newCount() const { return _nextToken - NEW_TOKEN_BASE; }

private:
    int take(int row, int col);
    int queryDiagonal(int row, int col, CandyPath& path, int depth, Host& host);
    int pass(bool diagonal, Host& host);

    static constexpr int SCRATCH = MAX + 3;
    // A walk up a column visits each cell at most once per portal jump; more
    // steps than this means portals that feed each other in a ring, which
    // would otherwise walk for ever.
    static constexpr int WALK_LIMIT = 2 * MAX * MAX;

    int _rows = 0;
    int _cols = 0;
    int _map[MAX][MAX] = {};
    int _occupant[MAX][MAX] = {};
    bool _source[MAX][MAX] = {};
    int _holeOut[MAX][MAX] = {};
    IntVec2 _holeLink[MAX][MAX] = {};
    CandyPath _paths[MAX_TOKENS];
    bool _hasPath[MAX_TOKENS] = {};
    int _nextToken = NEW_TOKEN_BASE;
    CandyPath _scratch[SCRATCH];
    // Cells where the diagonal search failed since the map last changed
    // (a failure there cannot turn into a success before that).
    uint32_t _failedStamp[MAX][MAX] = {};
    uint32_t _stamp = 1;
    bool _touchedSource = false;
};
