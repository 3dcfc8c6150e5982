// Deriving what the board needs from the decoded cells: portal links, the
// void cells nothing may fall through, which cells spawn new pieces,
// conveyer links and loops, and the border lines. Cells are visited row by
// row from the top, left to right, within the board only; the order matters,
// because a decision made for one cell (a void run turned into a wall)
// changes the walks made for the cells below it.

#include <string>

#include "level/Level.h"

void Level::noteRepair(const CellInfo& cell, const char* key, const std::string& what) {
    if (_repairs == nullptr) return;
    _repairs->push_back({_number, key, cell.row, cell.col, what, true});
}

bool Level::isPlayable(int row, int col) const {
    return row >= 0 && row < _rows && col >= 0 && col < _cols && !_cells[row][col].isVoid;
}

// Turns the unbroken run of void cells next to (row, col) -- upwards for
// step -1, downwards for +1 -- into walls.
void Level::blockVoidRun(int row, int col, int step) {
    for (int r = row + step; r >= 0 && r < _rows && _cells[r][col].isVoid; r += step) {
        _cells[r][col].fallThrough = false;
    }
}

void Level::initConstruct() {
    for (int r = 0; r < _rows; ++r) {
        for (int c = 0; c < _cols; ++c) {
            if (_cells[r][c].isVoid) {
                deriveVoidBorders(_cells[r][c]);
            } else {
                deriveCell(_cells[r][c]);
            }
        }
    }
    collectConveyerLoops();
}

void Level::deriveCell(CellInfo& cell) {
    const int r = cell.row;
    const int c = cell.col;

    // Portals: an end without a partner is an ordinary cell. A cell that is
    // both an entrance and an exit ends up linked to its entrance partner.
    if (cell.holeEnterId > 0) {
        if (const CellInfo* out = findHoleOut(cell.holeEnterId)) {
            cell.holeLink = out;
            cell.dropExit = false;
        } else {
            noteRepair(cell, "cells",
                       "portal entrance " + std::to_string(cell.holeEnterId) +
                           " has no exit; the cell is an ordinary cell");
            cell.holeEnterId = 0;
        }
    }
    if (cell.holeOutId > 0) {
        if (const CellInfo* enter = findHoleEnter(cell.holeOutId)) {
            cell.holeLink = enter;
            cell.forcedSource = false;
        } else {
            noteRepair(cell, "cells",
                       "portal exit " + std::to_string(cell.holeOutId) +
                           " has no entrance; the cell is an ordinary cell");
            cell.holeOutId = 0;
        }
    }

    // Nothing falls out of the bottom of a portal entrance or a drop exit.
    if (cell.holeEnterId > 0 || cell.dropExit) blockVoidRun(r, c, +1);

    // Source decision.
    cell.isSource = false;
    if (cell.holeOutId > 0) {
        blockVoidRun(r, c, -1);
    } else if (cell.forcedSource) {
        cell.isSource = true;
    } else if (cell.dropExit) {
        // an exit is fed from above, never by a source of its own
    } else {
        int up = r - 1;
        while (up >= 0 && _cells[up][c].isVoid && _cells[up][c].fallThrough)
            --up;
        if (up < 0) {
            cell.isSource = true;
        } else if (r > 0) {
            // Below a wall with nothing to slide in from either side: no
            // piece could ever reach the cell, so it makes its own.
            const CellInfo& above = _cells[r - 1][c];
            const bool wallAbove = above.isVoid && !above.fallThrough;
            if (wallAbove && !isPlayable(r - 1, c - 1) && !isPlayable(r - 1, c + 1)) {
                cell.isSource = true;
            }
        }
    }
    if (cell.isSource) blockVoidRun(r, c, -1);

    if (cell.conveyer != CONVEYER_NONE) linkConveyer(cell);

    cell.borders = 0;
    if (!isPlayable(r - 1, c)) cell.borders |= DIR_UP;
    if (!isPlayable(r, c - 1)) cell.borders |= DIR_LEFT;
    if (!isPlayable(r + 1, c)) cell.borders |= DIR_DOWN;
    if (!isPlayable(r, c + 1)) cell.borders |= DIR_RIGHT;
}

void Level::deriveVoidBorders(CellInfo& cell) {
    const int r = cell.row;
    const int c = cell.col;
    cell.borders = 0;
    if (isPlayable(r - 1, c)) cell.borders |= DIR_UP;
    if (isPlayable(r, c - 1)) cell.borders |= DIR_LEFT;
    if (isPlayable(r + 1, c)) cell.borders |= DIR_DOWN;
    if (isPlayable(r, c + 1)) cell.borders |= DIR_RIGHT;
}

void Level::linkConveyer(CellInfo& cell) {
    const IntVec2 here = cell.pos();
    const IntVec2 n = getNextCellPos(cell);
    if (isPlayable(n.row, n.col)) {
        const CellInfo& next = _cells[n.row][n.col];
        if (next.conveyer != CONVEYER_NONE && getPrevCellPos(next) == here) {
            cell.conveyerNext = n;
            return;
        }
    }
    // The end of an open belt: walk back to its first cell and close the
    // belt into a loop there. The walk cannot cycle (a cycle through this
    // cell would have made its forward link valid), but it is bounded by the
    // number of cells all the same.
    IntVec2 first = here;
    for (int steps = 0; steps < MAX_ROWS * MAX_COLS; ++steps) {
        const IntVec2 p = getPrevCellPos(_cells[first.row][first.col]);
        if (!isPlayable(p.row, p.col) || getNextCellPos(_cells[p.row][p.col]) != first) break;
        first = p;
    }
    if (first == here) {
        noteRepair(cell, "conveyer", "a belt of one cell leads nowhere; removed");
        cell.conveyer = CONVEYER_NONE;
    } else {
        cell.conveyerNext = first;
    }
}

void Level::collectConveyerLoops() {
    _conveyerLoops.clear();
    bool inLoop[MAX_ROWS][MAX_COLS] = {};
    for (int r = 0; r < _rows; ++r) {
        for (int c = 0; c < _cols; ++c) {
            const CellInfo& start = _cells[r][c];
            if (start.isVoid || start.conveyer == CONVEYER_NONE || inLoop[r][c]) continue;
            List<IntVec2> loop;
            IntVec2 p = start.pos();
            bool closed = false;
            // A well-formed belt returns to its start within the board's
            // cells; anything else is dropped rather than followed forever.
            for (int steps = 0; steps < MAX_ROWS * MAX_COLS; ++steps) {
                if (!isPlayable(p.row, p.col) || inLoop[p.row][p.col] || loop.contains(p)) break;
                loop.append(p);
                p = _cells[p.row][p.col].conveyerNext;
                if (p == start.pos()) {
                    closed = true;
                    break;
                }
            }
            if (!closed) continue;
            for (const IntVec2& q : loop)
                inLoop[q.row][q.col] = true;
            _conveyerLoops.append(loop);
        }
    }
}
