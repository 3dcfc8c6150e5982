// Board: gravity and refill. The simulation decides every route on the
// integer map first; then every piece with a route starts at once.
#include "board/Board.h"
#include "board/CandySource.h"
#include "candy/CandySprite.h"

namespace {
// Lets the simulation ask the board's sources for new pieces.
class SourceHost : public DropSimulation::Host {
public:
    SourceHost(Board& board, CandySprite** tokens) : _board(board), _tokens(tokens) {}
    int reservedCount(int row, int col) override {
        const CandySource* source = _board.getCell(row, col).source;
        return source ? source->reservedCount() : 0;
    }
    // A piece from a source goes into the same token table as the pieces already on the board, so
    // dropCandies later looks both up in one way. False means no source or no piece to give.
    bool reserve(int row, int col, int token) override {
        CandySource* source = _board.getCell(row, col).source;
        CandySprite* piece = source ? source->reserveCandy() : nullptr;
        if (!piece) return false;
        _tokens[token] = piece;
        return true;
    }

private:
    Board& _board;
    CandySprite** _tokens;
};
}  // namespace

// Returns true when at least one piece set off. Bonus time counts a false as a quiet pass, and
// enough of those in a row let its next step begin.
bool Board::dropCandies() {
    for (CandySource* source : sources)
        source->resetForMove();
    drop.begin(rows, cols);
    // Tokens left from the previous drop would otherwise still point at pieces of that drop.
    for (int t = 0; t < DropSimulation::MAX_TOKENS; ++t)
        dropPieces[t] = nullptr;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            Cell& cell = cells[r][c];
            cell.resetForMove();
            CandySprite* piece = pieces[r][c];
            if (piece) piece->resetForMove();
            int value = DropSimulation::EMPTY;
            if (cell.isVoid) {
                value = cell.fallThrough ? DropSimulation::PASS : DropSimulation::BLOCKED;
            } else if (piece) {
                // A piece that cannot move is an obstacle to the simulation, just like a closed
                // void cell.
                value = piece->isMovable() ? DropSimulation::PIECE : DropSimulation::BLOCKED;
            }
            const Cell* link = cell.holeLink;
            drop.setCell(r, c, value, cell.isSource && !cell.isVoid,
                         cell.isVoid ? 0 : cell.holeOutId, link ? link->pos() : IntVec2::MINUS_ONE);
            // A standing piece's token comes from its cell with the fixed stride MAX, not cols, so
            // it does not depend on the level's width.
            if (value == DropSimulation::PIECE) dropPieces[r * DropSimulation::MAX + c] = piece;
        }
    }
    SourceHost host(*this, dropPieces);
    drop.run(host);

    // Bottom row first, so that every piece leaves its cell before the
    // piece above is assigned to it.
    bool moved = false;
    for (int r = rows - 1; r >= 0; --r) {
        for (int c = 0; c < cols; ++c) {
            Cell& cell = cells[r][c];
            const int token = drop.occupantAt(r, c);
            CandySprite* piece = token >= 0 ? dropPieces[token] : nullptr;
            // Written for every cell, also for pieces that stay put and, as null, for cells left
            // empty.
            cell.savedPiece = piece;
            if (!piece || !drop.hasPath(token)) continue;
            auto* path = new CandyPath();
            drop.pathOf(token).copyTo(*path);
            piece->setPath(path);
            if (piece->startMove(&cell)) moved = true;
        }
    }
    return moved;
}

// Reads the plan of the latest drop. Cells outside the board, empty cells and pieces without a
// route all give the same empty path.
const CandyPath& Board::getPlannedPath(int row, int col) const {
    static const CandyPath kNone;
    if (!isInside(row, col)) return kNone;
    const int token = drop.occupantAt(row, col);
    return token >= 0 && drop.hasPath(token) ? drop.pathOf(token) : kNone;
}
