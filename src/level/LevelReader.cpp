// Reading one level object of the level file. Reads are lenient where the
// game has a sensible default and strict where a default would build a board
// from garbage: a value of the wrong JSON type counts as missing, and a
// missing required value refuses the level. Every problem is reported, not
// only the first, so a designer can mend a level in one go.

#include <string>

#include "level/Level.h"
#include "rapidjson/document.h"

// Every part added ends in a space, so the last space can be swapped for the colon whatever was
// added. Rows and columns print as stored, from 0; -1 leaves them out. A row without a column
// reads as an entry: key "targets" with row 2 starts "targets" entry 2. With neither key nor row
// the text is just what.
std::string LevelProblem::toString() const {
    std::string s;
    if (!key.empty()) s += "\"" + key + "\" ";
    if (row >= 0 && col >= 0) {
        s += "row " + std::to_string(row) + " column " + std::to_string(col) + " ";
    } else if (row >= 0) {
        s += "entry " + std::to_string(row) + " ";
    }
    if (!s.empty()) {
        s.pop_back();
        s += ": ";
    }
    return s + what;
}

namespace {

// The file's grids are 9 x 9 whatever Height and Width say, so a 7 x 5 level still lists 81 codes
// in each.
constexpr int kGrid = 9;

// Gathers the verdict on one level object. An error clears _ok and nothing sets it again, so
// readLevel can work through all the keys, report each problem and ask ok() at the end.
class Reader {
public:
    // Keeps a reference to obj and the bare out pointer, so both must outlive the Reader.
    Reader(int number, const rapidjson::Value& obj, LevelProblems* out)
        : _number(number), _obj(obj), _out(out) {}

    bool ok() const { return _ok; }

    void error(const char* key, int row, int col, std::string what) {
        // The flag falls before report() is called, which does nothing without a list, so a bad
        // level is refused even when the caller asked for no problems.
        _ok = false;
        report(key, row, col, std::move(what), false);
    }
    void warn(const char* key, int row, int col, std::string what) {
        report(key, row, col, std::move(what), true);
    }

    // Null means the key is absent. A key holding JSON null gives a pointer to a Null value
    // instead, which then fails the type tests. The pointer leads into the parsed document and is
    // not owned.
    const rapidjson::Value* member(const char* key) const {
        auto it = _obj.FindMember(key);
        return it == _obj.MemberEnd() ? nullptr : &it->value;
    }

    // An optional integer: missing or of another type gives the default (the
    // latter with a warning).
    int optionalInt(const char* key, int fallback) {
        const rapidjson::Value* v = member(key);
        if (v == nullptr) return fallback;
        // IsInt accepts only numbers written as integers that fit in 32 bits: 5.0 is held as a
        // double and 3000000000 is too large, so both end in the fallback with a warning.
        if (!v->IsInt()) {
            warn(key, -1, -1, "is not an integer; using " + std::to_string(fallback));
            return fallback;
        }
        return v->GetInt();
    }

    // A board dimension: required, 1 to 9.
    int dimension(const char* key) {
        const rapidjson::Value* v = member(key);
        if (v == nullptr) {
            error(key, -1, -1, "is missing");
            // The 0 only gives the caller something to store; error() has already made ok() false,
            // so readLevel cannot succeed with it.
            return 0;
        }
        if (!v->IsInt()) {
            error(key, -1, -1, "is not an integer");
            return 0;
        }
        const int n = v->GetInt();
        // Later loops run to _rows and _cols over _cells, which readLevel fills for 9 x 9
        // positions, so a larger size has to stop here.
        if (n < 1 || n > kGrid) {
            error(key, -1, -1, std::to_string(n) + " is outside 1 to 9");
            return 0;
        }
        return n;
    }

    // A 9 x 9 grid of integers. Returns false (with errors) when it is not one.
    bool grid(const char* key, const rapidjson::Value& v, int out[kGrid][kGrid]) {
        if (!v.IsArray()) {
            error(key, -1, -1, "is not an array of 9 rows");
            return false;
        }
        // The size is settled before any row is indexed, because rapidjson only asserts on an
        // index past the end.
        if (v.Size() != kGrid) {
            error(key, -1, -1, "has " + std::to_string(v.Size()) + " rows, expected 9");
            return false;
        }
        bool good = true;
        for (int r = 0; r < kGrid; ++r) {
            const rapidjson::Value& row = v[static_cast<rapidjson::SizeType>(r)];
            if (!row.IsArray() || row.Size() != kGrid) {
                // A bad row is reported once, with column -1, and the loop goes on so that later
                // rows are reported as well. Eight values in row 3 of "cells" print as "cells"
                // entry 3: row has 8 values, expected 9.
                error(key, r, -1,
                      row.IsArray()
                          ? "row has " + std::to_string(row.Size()) + " values, expected 9"
                          : std::string("row is not an array"));
                good = false;
                continue;
            }
            for (int c = 0; c < kGrid; ++c) {
                const rapidjson::Value& cell = row[static_cast<rapidjson::SizeType>(c)];
                if (!cell.IsInt()) {
                    error(key, r, c, "is not an integer");
                    good = false;
                    continue;
                }
                // When the result is false, out may be partly filled: cells that were not read
                // keep what the caller put there, so test the result before using the grid.
                out[r][c] = cell.GetInt();
            }
        }
        return good;
    }

    bool requiredGrid(const char* key, int out[kGrid][kGrid]) {
        const rapidjson::Value* v = member(key);
        if (v == nullptr) {
            error(key, -1, -1, "is missing");
            return false;
        }
        return grid(key, *v, out);
    }

private:
    void report(const char* key, int row, int col, std::string what, bool warning) {
        if (_out == nullptr) return;
        LevelProblem p;
        p.level = _number;
        p.key = key;
        p.row = row;
        p.col = col;
        p.what = std::move(what);
        p.warning = warning;
        _out->push_back(std::move(p));
    }

    int _number;
    const rapidjson::Value& _obj;
    LevelProblems* _out;
    bool _ok = true;
};

// Start pieces 35-41 are time bombs, 63-69 chocolate time bombs.
bool isBombPiece(int v) {
    return (v >= 35 && v <= 41) || (v >= 63 && v <= 69);
}

// Needs both grids read in full. All 81 positions are checked, even those beyond Height and Width,
// because readLevel passes every one of them to initWithValue.
void checkCellCodes(Reader& in, const int cells[kGrid][kGrid], const int candies[kGrid][kGrid]) {
    for (int r = 0; r < kGrid; ++r) {
        for (int c = 0; c < kGrid; ++c) {
            if (cells[r][c] < 0) {
                in.error("cells", r, c, "code " + std::to_string(cells[r][c]) + " is negative");
            }
            const int code = candies[r][c];
            if (code < 0) {
                in.error("candies", r, c, "code " + std::to_string(code) + " is negative");
                // The digits of a negative code are not split, as / and % would give negative
                // parts: -435 would yield layer -4 and slip past the test below.
                continue;
            }
            // The last two decimal digits are the piece, the hundreds digit is the layer, and the
            // rest is the bomb timer for bombs. So 12235 is piece 35, layer 2, timer 12, while 435
            // has layer 4 and is refused.
            const int layer = code % 1000 / 100;
            if (layer > 3) {
                in.error("candies", r, c,
                         "code " + std::to_string(code) + ": layer digit " + std::to_string(layer) +
                             " maps to no layer (0 to 3)");
            }
            // The countdown travels in a signed 16-bit field.
            if (isBombPiece(code % 100) && code / 1000 > 32767) {
                // 32767035 passes and 32768035 is refused. Only bombs have this limit; other
                // pieces use the thousands differently, as in 1084, a cell of a standing big loaf.
                in.error("candies", r, c,
                         "code " + std::to_string(code) + ": bomb timer above 32767");
            }
        }
    }
}

// The message spells out 12, so it has to change together with CONVEYER_MAX.
void checkConveyerCodes(Reader& in, const int conveyer[kGrid][kGrid]) {
    for (int r = 0; r < kGrid; ++r) {
        for (int c = 0; c < kGrid; ++c) {
            const int code = conveyer[r][c];
            if (code < 0 || code > CONVEYER_MAX) {
                in.error("conveyer", r, c, "code " + std::to_string(code) + " is outside 0 to 12");
            }
        }
    }
}

}  // namespace

bool Level::init(int number, const rapidjson::Value& levelObject, LevelProblems* problems) {
    // The order matters: checkBigPieces reads the size and the cells that readLevel stores, and ||
    // skips it when readLevel has failed.
    if (!readLevel(number, levelObject, problems) || !checkBigPieces(problems)) {
        // A refused level keeps nothing a caller could mistake for a board.
        _rows = 0;
        _cols = 0;
        _targetCount = 0;
        _conveyerLoops.clear();
        return false;
    }
    // Callbacks set before a successful init are dropped here, so listeners must be attached
    // afterwards.
    onTargetChanged = nullptr;
    onScoreChanged = nullptr;
    onRemainChanged = nullptr;
    // The caller's list is lent to the level only while initConstruct() runs. Clearing the pointer
    // afterwards keeps the level from holding a list that may be gone before it is.
    _repairs = problems;
    initConstruct();
    _repairs = nullptr;
    reset();
    return true;
}

bool Level::readLevel(int number, const rapidjson::Value& obj, LevelProblems* problems) {
    // Stored before any check, because checkBigPieces labels its problems with it.
    _number = number;
    // Tested before a Reader is made, since looking up a key is only allowed on a JSON object.
    if (!obj.IsObject()) {
        if (problems != nullptr) {
            problems->push_back({number, "", -1, -1, "the level is not a JSON object", false});
        }
        return false;
    }
    Reader in(number, obj, problems);

    // Size and grids.
    _rows = in.dimension("Height");
    _cols = in.dimension("Width");
    // All three grids start as zeros. For conveyer that is the final content when the key is
    // absent, null or of the wrong shape, and means no conveyers.
    int cells[kGrid][kGrid] = {};
    int candies[kGrid][kGrid] = {};
    int conveyer[kGrid][kGrid] = {};
    // Both results are taken before they are combined, so that a fault in "cells" does not hide
    // those in "candies".
    const bool cellsOk = in.requiredGrid("cells", cells);
    const bool candiesOk = in.requiredGrid("candies", candies);
    if (cellsOk && candiesOk) checkCellCodes(in, cells, candies);
    const rapidjson::Value* belts = in.member("conveyer");
    // Only the outer shape is forgiven. Once there are 9 rows, a short row, a non-integer or a
    // code out of range is an error and refuses the level.
    if (belts != nullptr && belts->IsArray() && belts->Size() == kGrid) {
        if (in.grid("conveyer", *belts, conveyer)) checkConveyerCodes(in, conveyer);
    } else if (belts != nullptr && !belts->IsNull()) {
        in.warn("conveyer", -1, -1, "is not an array of 9 rows; the level has no conveyers");
    }
    // Cells are filled only if the size and the grids are good. Targets and scores are read later,
    // so a level can still be refused after its cells are set.
    if (in.ok()) {
        for (int r = 0; r < kGrid; ++r) {
            for (int c = 0; c < kGrid; ++c) {
                _cells[r][c].initWithValue(r, c, cells[r][c], candies[r][c], conveyer[r][c]);
            }
        }
    }

    // Moves.
    _moveLimited = true;
    // A missing "movecount" gives 0 without a warning; one of the wrong type gives 0 with a
    // warning.
    _moveCount = in.optionalInt("movecount", 0);

    // Targets: four entries, the empty ones filled with target 0 or count 0.
    _targetCount = 0;
    const rapidjson::Value* targets = in.member("targets");
    if (targets == nullptr) {
        in.error("targets", -1, -1, "is missing");
    } else if (!targets->IsArray()) {
        // Too few entries refuse the level, while entries past the fourth are ignored.
        in.error("targets", -1, -1, "is not an array of 4 entries");
    } else if (targets->Size() < MAX_TARGETS) {
        in.error("targets", -1, -1,
                 "has " + std::to_string(targets->Size()) + " entries, expected 4");
    } else {
        for (int i = 0; i < MAX_TARGETS; ++i) {
            const rapidjson::Value& entry = (*targets)[static_cast<rapidjson::SizeType>(i)];
            // A value of the wrong type leaves its 0 here, so the entry is not stored by the tests
            // below.
            int code = 0;
            int count = 0;
            if (entry.IsObject()) {
                auto t = entry.FindMember("target");
                auto n = entry.FindMember("count");
                if (t != entry.MemberEnd() && t->value.IsInt()) code = t->value.GetInt();
                if (n != entry.MemberEnd() && n->value.IsInt()) count = n->value.GetInt();
                if ((t != entry.MemberEnd() && !t->value.IsInt()) ||
                    (n != entry.MemberEnd() && !n->value.IsInt())) {
                    in.warn("targets", i, -1, "\"target\" or \"count\" is not an integer; skipped");
                }
            } else {
                in.warn("targets", i, -1, "is not an object; skipped");
            }
            // Accepted entries are packed to the front, so a slot number can differ from the entry
            // number in the file: if entry 0 is empty and entry 1 is code 3 with count 20, slot 0
            // holds 3 and 20. Code 0 with a positive count, or a count of 0, is skipped silently
            // as an empty entry.
            if (code >= 1 && code <= TARGET_CODE_MAX && count > 0) {
                _targetDefs[_targetCount] = LevelTarget(code, count);
                _targets[_targetCount] = LevelTarget(code, count);
                ++_targetCount;
            } else if (code != 0 && count > 0) {
                in.warn("targets", i, -1,
                        "target code " + std::to_string(code) + " is outside 1 to 29; skipped");
            } else if (count < 0) {
                in.warn("targets", i, -1,
                        "count " + std::to_string(count) + " is negative; skipped");
            }
        }
    }

    // Scores, colours and the generation switches.
    const rapidjson::Value* scores = in.member("scores");
    if (scores == nullptr) {
        in.error("scores", -1, -1, "is missing");
    } else if (!scores->IsArray()) {
        in.error("scores", -1, -1, "is not an array of 3 integers");
    } else if (scores->Size() < 3) {
        in.error("scores", -1, -1,
                 "has " + std::to_string(scores->Size()) + " entries, expected 3");
    } else {
        for (int i = 0; i < 3; ++i) {
            const rapidjson::Value& s = (*scores)[static_cast<rapidjson::SizeType>(i)];
            if (s.IsInt()) {
                _scores[i] = s.GetInt();
            } else {
                // The loop goes on so that each bad score is reported; _scores[i] keeps its old
                // value, which does not matter as the level is now refused.
                in.error("scores", i, -1, "is not an integer");
            }
        }
    }
    const int mask = in.optionalInt("color", 0);
    _colorCount = 0;
    for (int k = 1; k <= COLOR_COUNT; ++k) {
        // Bit k - 1 switches on colour k. Mask 5 is binary 101, so _colors becomes 1, 3 and
        // _colorCount 2; mask 0 leaves no colours.
        if (mask & (1 << (k - 1))) _colors[_colorCount++] = static_cast<CandyColor>(k);
    }
    const rapidjson::Value* iron = in.member("generateIronStar");
    const rapidjson::Value* milk = in.member("generateMilkBottle");
    // Only the JSON literal true switches these on; 1 or "true" counts as off, without a warning.
    _generateIronStar = iron != nullptr && iron->IsTrue();
    _generateMilkBottle = milk != nullptr && milk->IsTrue();
    return in.ok();
}

// Big pieces are placed by the fill from their anchor outwards; a piece with
// a missing or misplaced cell would be drawn over a neighbour or lose its
// anchor, so such a level is refused here rather than repaired.
bool Level::checkBigPieces(LevelProblems* problems) const {
    bool ok = true;
    auto fail = [&](int r, int c, const std::string& what) {
        ok = false;
        if (problems != nullptr) problems->push_back({_number, "candies", r, c, what, false});
    };
    // A cell of a big piece without its anchor is only dropped from the board
    // (nothing else stands on it); an anchor without its cells would leave a
    // picture over pieces of other kinds, so that level is refused.
    auto orphan = [&](int r, int c, const std::string& what) {
        if (problems != nullptr)
            problems->push_back({_number, "candies", r, c, what + "; the cell starts empty", true});
    };
    // Neighbours are probed without bounds checks, for example column -1 from column 0, so
    // isPlayable must be asked before _cells is indexed. Unplayable cells and empty starts both
    // give a default CandyKind.
    auto pieceAt = [&](int r, int c) {
        if (!isPlayable(r, c)) return CandyKind();
        const StartPiece sp = _cells[r][c].startKind();
        return sp.empty ? CandyKind() : sp.kind;
    };
    for (int r = 0; r < _rows; ++r) {
        for (int c = 0; c < _cols; ++c) {
            const CandyKind k = pieceAt(r, c);
            if (k.type == CANDY_NONE) continue;
            if (_cells[r][c].isVoid) continue;
            switch (k.type) {
                case CANDY_BIGCAKE_MASTER:
                    // An anchor at row 2, column 3 needs cells at (2, 4), (3, 3) and (3, 4).
                    if (pieceAt(r, c + 1).type != CANDY_BIGCAKE_SLAVE ||
                        pieceAt(r + 1, c).type != CANDY_BIGCAKE_SLAVE ||
                        pieceAt(r + 1, c + 1).type != CANDY_BIGCAKE_SLAVE) {
                        fail(r, c,
                             "big cake needs its other three cells (82) right, below "
                             "and below-right on playable cells");
                    }
                    break;
                case CANDY_BIGCAKE_SLAVE:
                    // The same square seen from its other cells: each looks back to the three
                    // places where its anchor can stand.
                    if (pieceAt(r, c - 1).type != CANDY_BIGCAKE_MASTER &&
                        pieceAt(r - 1, c).type != CANDY_BIGCAKE_MASTER &&
                        pieceAt(r - 1, c - 1).type != CANDY_BIGCAKE_MASTER) {
                        orphan(r, c,
                               "big cake cell (82) has no anchor (81) left, above or above-left");
                    }
                    break;
                case CANDY_BIGBREAD_MASTER:
                    for (int i = 1; i <= 3; ++i) {
                        // extra tells the two loaves apart: 0 lies along the row, otherwise it
                        // stands down the column. It must match as well as the type, so a lying
                        // anchor cannot claim cells of a standing loaf.
                        const CandyKind s = k.extra == 0 ? pieceAt(r, c + i) : pieceAt(r + i, c);
                        if (s.type != CANDY_BIGBREAD_SLAVE || s.extra != k.extra) {
                            fail(r, c,
                                 k.extra == 0
                                     ? "lying big loaf needs three cells (84) to its right"
                                     : "standing big loaf needs three cells (1084) below it");
                            // Leaves the for loop, not the switch, so an anchor is reported once
                            // however many cells it lacks.
                            break;
                        }
                    }
                    break;
                case CANDY_BIGBREAD_SLAVE: {
                    bool found = false;
                    for (int i = 1; i <= 3 && !found; ++i) {
                        // Looks up to three cells back for an anchor of the same direction. What
                        // lies between is not tested here, because the anchor's own case refuses a
                        // loaf with a gap.
                        const CandyKind m = k.extra == 0 ? pieceAt(r, c - i) : pieceAt(r - i, c);
                        found = m.type == CANDY_BIGBREAD_MASTER && m.extra == k.extra;
                    }
                    if (!found) {
                        orphan(r, c,
                               k.extra == 0
                                   ? "big loaf cell (84) has no lying anchor (83) to its left"
                                   : "big loaf cell (1084) has no standing anchor (1083) above");
                    }
                    break;
                }
                default:
                    break;
            }
        }
    }
    return ok;
}
