/*
 * Keeps the changing state of one attempt at a level and picks the pieces its candy sources
 * produce. An attempt starts with reset, which copies the target definitions into working targets
 * and rebuilds the ingredient pool; play then lowers target counts and moves, raises the score,
 * and reports changes through whichever listeners are set. The generator shares the ingredient
 * pool and its allowance with reset and the initial fill, so its results depend on the order of
 * those calls.
 */
#include "level/Level.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Building

void Level::reset() {
    noMove = false;
    _remaining = _moveCount;
    _score = 0;
    // Play counts down the copies only, so the definitions stay intact for the next attempt.
    for (int i = 0; i < _targetCount; ++i)
        _targets[i] = _targetDefs[i];
    _dropAllowance = 1;
    _dropPool.clear();
    // One pool entry per ingredient still to collect: a TARGET_DROP_1 count of 2 and a
    // TARGET_DROP_2 count of 1 give three entries.
    for (int i = 0; i < _targetCount; ++i) {
        const LevelTarget& t = _targets[i];
        int8_t type = CANDY_NONE;
        if (t.code == TARGET_DROP_1) type = CANDY_DROP_1;
        if (t.code == TARGET_DROP_2) type = CANDY_DROP_2;
        if (type == CANDY_NONE) continue;
        for (int k = 0; k < t.count; ++k)
            _dropPool.append(type);
    }
    // Listeners must be attached after reset, and again after each later one.
    onTargetChanged = nullptr;
    onScoreChanged = nullptr;
    onRemainChanged = nullptr;
}

// ---------------------------------------------------------------------------
// Static description

const CellInfo* Level::getCellInfo(int row, int col) const {
    // The bounds are those of the array, not of the board: on a board of 7 rows, row 8 still
    // yields a cell. Use isInside to test for the board.
    if (row < 0 || row >= MAX_ROWS || col < 0 || col >= MAX_COLS) return nullptr;
    return &_cells[row][col];
}

CellInfo* Level::getCellInfo(int row, int col) {
    if (row < 0 || row >= MAX_ROWS || col < 0 || col >= MAX_COLS) return nullptr;
    return &_cells[row][col];
}

// ---------------------------------------------------------------------------
// Targets

int Level::getAcceptableTarget(const CandyKind& kind) const {
    for (int i = 0; i < _targetCount; ++i) {
        if (_targets[i].count > 0 && _targets[i].isAcceptable(kind)) return i;
    }
    return -1;
}

void Level::notifyTarget(int index) {
    if (onTargetChanged) onTargetChanged(index, _targets[index].count);
}

void Level::onCandyAcquired(const CandyKind& kind) {
    for (int i = 0; i < _targetCount; ++i) {
        // The count is tested first, so a finished target is passed over and a later one may take
        // the piece.
        if (_targets[i].count > 0 && _targets[i].accept(kind)) {
            notifyTarget(i);
            return;
        }
    }
}

void Level::onCandyAcquired(const CandyKind& first, const CandyKind& second) {
    for (int i = 0; i < _targetCount; ++i) {
        if (_targets[i].count > 0 && _targets[i].accept(first, second)) {
            notifyTarget(i);
            return;
        }
    }
}

void Level::addTarget(const CandyKind& kind, int n) {
    for (int i = 0; i < _targetCount; ++i) {
        // A target already at 0 is skipped, so this cannot reopen it.
        if (_targets[i].count > 0 && _targets[i].isAcceptable(kind)) {
            _targets[i].add(kind, n);
            notifyTarget(i);
            return;
        }
    }
}

bool Level::isSuccess() const {
    for (int i = 0; i < _targetCount; ++i) {
        if (_targets[i].count > 0) return false;
    }
    return true;
}

// Writes the counts directly, so onTargetChanged does not fire.
void Level::setGameSuccess() {
    for (int i = 0; i < _targetCount; ++i)
        _targets[i].count = 0;
}

// ---------------------------------------------------------------------------
// Score and stars

void Level::addScore(int n) {
    _score += n;
    if (onScoreChanged) onScoreChanged(_score);
}

int Level::getStar() const {
    // Tested from the highest threshold down, which relies on ascending scores: with 1000, 2000
    // and 3000, a score of 2500 fails the first test and gets 2.
    if (_score >= _scores[2]) return 3;
    if (_score >= _scores[1]) return 2;
    if (_score < _scores[0]) return 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Moves and time

void Level::onNewTurn() {
    // The _moveLimited test here is the opposite of the one in onTick, so for a given level only
    // one of the two ever counts down.
    if (!_moveLimited || _remaining < 1) return;
    --_remaining;
    if (onRemainChanged) onRemainChanged(_remaining, false);
}

void Level::onTick() {
    if (_moveLimited || _remaining < 1) return;
    --_remaining;
    if (onRemainChanged) onRemainChanged(_remaining, false);
}

int Level::decRemainMove(int n, bool animate) {
    // With 3 left and n = 5 this takes 3 and leaves 0. The listener is called even when nothing
    // was taken.
    const int taken = std::min(_remaining, n);
    _remaining -= taken;
    if (onRemainChanged) onRemainChanged(_remaining, animate);
    return taken;
}

int Level::decRemainTime(int n, bool animate) {
    return decRemainMove(n, animate);
}

void Level::incRemainMove(int n) {
    if (n <= 0) return;
    _remaining += n;
    if (onRemainChanged) onRemainChanged(_remaining, false);
}

// ---------------------------------------------------------------------------
// Piece generation

int Level::drawEnabledColor() {
    // Needs at least one enabled colour; callers check that before drawing.
    return _colors[Math::random(_colorCount)];
}

CandyColor Level::getRandomColor() {
    if (_colorCount == 0) return COLOR_NONE;
    return static_cast<CandyColor>(drawEnabledColor());
}

namespace {

bool anyColorBesides(const CandyColor* colors, int count, int avoid1, int avoid2) {
    for (int i = 0; i < count; ++i) {
        if (colors[i] != avoid1 && colors[i] != avoid2) return true;
    }
    return false;
}

}  // namespace

CandyKind Level::generateNewColor(int avoid1, int avoid2) {
    if (_colorCount == 0) return CandyKind();
    int color = drawEnabledColor();
    // With one or two colours both may be avoided; redrawing would never end.
    if (anyColorBesides(_colors, _colorCount, avoid1, avoid2)) {
        // Redrawing keeps the remaining colours equally likely, but uses a varying number of
        // random draws.
        while (color == avoid1 || color == avoid2)
            color = drawEnabledColor();
    }
    return CandyKind(CANDY_SIMPLE, color);
}

CandyKind Level::generateNewCandy(bool noIngredient, int avoid1, int avoid2) {
    // The chance is drawn only when an ingredient could be released; moving that draw ahead of
    // these tests would change what a seed replays.
    if (!noIngredient && _dropAllowance > 0 && !_dropPool.empty()) {
        if (Math::random(3) == 1) {
            const int at = Math::random(_dropPool.count());
            const int8_t type = _dropPool[at];
            // Drawn without replacement, so the pool never releases more ingredients than the
            // targets asked for.
            _dropPool.removeAt(at);
            --_dropAllowance;
            return CandyKind(type, COLOR_NONE);
        }
    }
    const int n = _colorCount;
    const int i = _generateIronStar ? 1 : 0;
    const int m = _generateMilkBottle ? 1 : 0;
    if (n + i + m == 0) return CandyKind();
    // One draw covers everything: with 4 colours and both specials, 0-3 are colours, 4 is the iron
    // star and 5 the milk bottle. Without the iron star, 4 is the milk bottle.
    const int e = Math::random(n + i + m);
    if (e < n) {
        int color = _colors[e];
        if (anyColorBesides(_colors, _colorCount, avoid1, avoid2)) {
            while (color == avoid1 || color == avoid2)
                color = drawEnabledColor();
        }
        return CandyKind(CANDY_SIMPLE, color);
    }
    if (e == n && i == 1) return CandyKind(CANDY_IRONSTAR, COLOR_NONE);
    return CandyKind(CANDY_MILKBOTTLE, COLOR_NONE);
}

void Level::onInitCandySpawn(const CandyKind& kind) {
    if (kind.type != CANDY_DROP_1 && kind.type != CANDY_DROP_2) return;
    _dropPool.remove(kind.type);
    // Set to 0 rather than lowered, so several placed ingredients still leave it at 0 until
    // notifyDrop raises it.
    _dropAllowance = 0;
}

void Level::refillGencolor() {
    for (int c = 0; c < COLOR_COUNT; ++c)
        _colors[c] = static_cast<CandyColor>(c + 1);
    _colorCount = COLOR_COUNT;
}

// ---------------------------------------------------------------------------
// Cell queries

IntVec2 Level::getNextCellPos(const CellInfo& cell) {
    if (cell.isVoid) return IntVec2::MINUS_ONE;
    return getNextCellPos(cell.pos(), cell.conveyer);
}

IntVec2 Level::getPrevCellPos(const CellInfo& cell) {
    if (cell.isVoid) return IntVec2::MINUS_ONE;
    return getPrevCellPos(cell.pos(), cell.conveyer);
}

const CellInfo* Level::findHoleEnter(int id) const {
    // Pass an id above 0, since initConstruct sets the id of an unpaired portal end to 0. If
    // entrances share an id, the topmost, then leftmost, wins.
    for (int r = 0; r < _rows; ++r) {
        for (int c = 0; c < _cols; ++c) {
            if (!_cells[r][c].isVoid && _cells[r][c].holeEnterId == id) return &_cells[r][c];
        }
    }
    return nullptr;
}

const CellInfo* Level::findHoleOut(int id) const {
    for (int r = 0; r < _rows; ++r) {
        for (int c = 0; c < _cols; ++c) {
            if (!_cells[r][c].isVoid && _cells[r][c].holeOutId == id) return &_cells[r][c];
        }
    }
    return nullptr;
}
