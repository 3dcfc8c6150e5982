/*
 * Settles a refill by working backwards from each empty cell to the piece or source that can fill
 * it. A pass hands the cell to a query, which climbs the map, empties the cell it takes from and
 * returns the token while the route builds up in scratch paths; the pass then stores token and
 * route. begin comes first, then setCell for the cells in use, then run, after which the grids and
 * paths hold the result.
 */
#include "board/DropSimulation.h"

void DropSimulation::begin(int rows, int cols) {
    _rows = rows < 0 ? 0 : (rows > MAX ? MAX : rows);
    _cols = cols < 0 ? 0 : (cols > MAX ? MAX : cols);
    // Clears the full 9 x 9 grid, so nothing of an earlier, larger board is left outside the new
    // size.
    for (int r = 0; r < MAX; ++r) {
        for (int c = 0; c < MAX; ++c) {
            _map[r][c] = BLOCKED;
            _occupant[r][c] = -1;
            _source[r][c] = false;
            _holeOut[r][c] = 0;
            _holeLink[r][c] = IntVec2::MINUS_ONE;
        }
    }
    for (int t = 0; t < MAX_TOKENS; ++t) {
        _paths[t].clear();
        _hasPath[t] = false;
    }
    _nextToken = NEW_TOKEN_BASE;
    // _failedStamp is not cleared; a new stamp is enough to make marks from the last drop stale.
    ++_stamp;
}

void DropSimulation::setCell(int row, int col, int mapValue, bool isSource, int holeOutId,
                             IntVec2 holeLink) {
    if (row < 0 || row >= _rows || col < 0 || col >= _cols) return;
    _map[row][col] = mapValue;
    _occupant[row][col] = mapValue == PIECE ? row * MAX + col : -1;
    _source[row][col] = isSource;
    _holeOut[row][col] = holeOutId;
    _holeLink[row][col] = holeLink;
}

void DropSimulation::run(Host& host) {
    while (simulateVerticalDrop(host) > 0) {
    }
    while (simulateDiagonalDrop(host) > 0) {
    }
    while (simulateVerticalDrop(host) > 0) {
    }
}

int DropSimulation::simulateVerticalDrop(Host& host) {
    return pass(false, host);
}
int DropSimulation::simulateDiagonalDrop(Host& host) {
    return pass(true, host);
}

int DropSimulation::pass(bool diagonal, Host& host) {
    int filled = 0;
    // Going upward lets one pass close a column: with pieces in rows 0 and 1 above an empty row 2,
    // row 2 takes from row 1, then row 1 takes from row 0.
    for (int r = _rows - 1; r >= 0; --r) {
        for (int c = 0; c < _cols; ++c) {
            if (_map[r][c] != EMPTY) continue;
            CandyPath& path = _scratch[0];
            path.clear();
            const int token =
                diagonal ? queryDiagonal(r, c, path, 0, host) : queryVerticalDrop(r, c, path, host);
            if (token < 0) continue;
            _occupant[r][c] = token;
            _map[r][c] = PIECE;
            // An earlier pass's route ends where this one starts: it is
            // played first, so it goes after the new steps.
            if (_hasPath[token]) path.addPath(_paths[token]);
            path.copyTo(_paths[token]);
            _hasPath[token] = true;
            ++filled;
        }
    }
    return filled;
}

int DropSimulation::take(int row, int col) {
    const int token = _occupant[row][col];
    _occupant[row][col] = -1;
    _map[row][col] = EMPTY;
    ++_stamp;  // the map changed: earlier failures may now succeed
    return token;
}

int DropSimulation::queryVerticalDrop(int row, int col, CandyPath& path, Host& host) {
    if (col < 0 || col >= _cols) return -1;
    int i = row;
    int c = col;
    for (int walked = 0; walked < WALK_LIMIT; ++walked) {
        if (i < 0 || i >= _rows) return -1;
        const int v = _map[i][c];
        if (v == PIECE) return take(i, c);
        if (v == EMPTY && _source[i][c]) {
            path.addStep(CandyPath::STEP_FALL, 1);
            // Asked before reserve, so the count leaves out the piece being made.
            path.addStep(CandyPath::STEP_SPAWN, host.reservedCount(i, c));
            _touchedSource = true;
            // The limit is tested first, so the host never reserves a token that has no slot in
            // _paths.
            if (_nextToken >= MAX_TOKENS || !host.reserve(i, c, _nextToken)) return -1;
            ++_stamp;
            return _nextToken++;
        }
        if (v == EMPTY && _holeOut[i][c] > 0) {
            const IntVec2 entrance = _holeLink[i][c];
            // The loop head checks only the row again, so the entrance's column must be checked
            // before c takes it.
            if (entrance.row < 0 || entrance.row >= _rows || entrance.col < 0 ||
                entrance.col >= _cols) {
                return -1;
            }
            path.addStep(CandyPath::STEP_FALL, 1);
            path.addStep(CandyPath::STEP_PORTAL, i * MAX + c);
            path.addStep(CandyPath::STEP_FALL, 1);
            i = entrance.row;
            c = entrance.col;
            continue;
        }
        if (v == EMPTY || v == PASS) {
            path.addStep(CandyPath::STEP_FALL, 1);
            --i;
            continue;
        }
        return -1;
    }
    return -1;
}

int DropSimulation::queryDiagonalDrop(int row, int col, CandyPath& path, Host& host) {
    return queryDiagonal(row, col, path, 0, host);
}

// Leaves path as it came on failure, because tries are written to the next scratch slot; each
// depth climbs one row and has its own slot.
int DropSimulation::queryDiagonal(int row, int col, CandyPath& path, int depth, Host& host) {
    if (row < 0 || row >= _rows || col < 0 || col >= _cols) return -1;
    const int v = _map[row][col];
    if (v == PIECE) return take(row, col);
    if (v != EMPTY) return -1;
    if (depth + 1 >= SCRATCH) return -1;
    if (_failedStamp[row][col] == _stamp) return -1;

    // Cleared so that the flag speaks for this cell's search alone.
    const bool touchedBefore = _touchedSource;
    _touchedSource = false;
    CandyPath& trial = _scratch[depth + 1];
    int token = -1;

    // Straight down through the column first, then from the cell above,
    // then from the upper left, then from the upper right.
    path.copyTo(trial);
    token = queryVerticalDrop(row, col, trial, host);
    if (token < 0) {
        // A failed try may leave steps in trial, so the next one starts from path again.
        path.copyTo(trial);
        trial.addStep(CandyPath::STEP_FALL, 1);
        token = queryDiagonal(row - 1, col, trial, depth + 1, host);
    }
    if (token < 0) {
        path.copyTo(trial);
        // Names the piece's move, not the search's: a piece from the upper left slides right.
        trial.addStep(CandyPath::STEP_SLIDE_RIGHT, 1);
        token = queryDiagonal(row - 1, col - 1, trial, depth + 1, host);
    }
    if (token < 0) {
        path.copyTo(trial);
        trial.addStep(CandyPath::STEP_SLIDE_LEFT, 1);
        token = queryDiagonal(row - 1, col + 1, trial, depth + 1, host);
    }
    if (token >= 0) {
        trial.copyTo(path);
    } else if (!_touchedSource) {
        // Nothing here depended on a source's draw: the same search would
        // fail again until the map changes, so remember it. (A source that
        // drew nothing is asked again, exactly as often as without this.)
        _failedStamp[row][col] = _stamp;
    }
    // Merged with the caller's value, so a cell below does not cache a failure that met a source
    // up here.
    _touchedSource = touchedBefore || _touchedSource;
    return token;
}
