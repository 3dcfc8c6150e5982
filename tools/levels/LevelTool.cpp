/*
 * Turns a level file into text for the terminal: a verdict per level, one level as JSON, or one
 * level drawn as a grid. run() picks the command; check() takes each level from LevelManager and
 * adds designWarnings() to those that load, while dump and show share loadOne() and then hand the
 * level to dumpJson() or picture(). Findings gather in a LevelProblems list, whose warning flag
 * separates remarks from reasons for rejection. Results go to `out`, and usage errors and
 * unreadable files go to `err`.
 */
#include "LevelTool.h"

#include <charconv>
#include <ostream>

#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace leveltool {

namespace {

// Goes to `out` with exit code 0 when help is asked for, and to `err` with exit code 2 when the
// arguments are wrong.
const char* const kUsage =
    "usage: sugarloom-levels check FILE\n"
    "       sugarloom-levels dump FILE N\n"
    "       sugarloom-levels show FILE N\n"
    "  check  reads FILE as the game does and prints one line per level: OK, or\n"
    "         every problem found; exits 1 when a level is rejected or FILE is\n"
    "         not valid JSON\n"
    "  dump   prints level N (from 1) as the game builds it, as one JSON object\n"
    "  show   draws level N as text: its cells, start pieces, layers, sources,\n"
    "         portals, exits and belts\n";

// ---------------------------------------------------------------------------
// Design warnings

int countPieces(const Level& level, int type) {
    // Counts what stands on the board at the start; pieces that refills bring later are for the
    // caller to consider.
    int n = 0;
    for (int r = 0; r < level.getRows(); ++r) {
        for (int c = 0; c < level.getCols(); ++c) {
            const CellInfo& cell = *level.getCellInfo(r, c);
            if (cell.isVoid) continue;
            const StartPiece piece = cell.startKind();
            if (!piece.empty && piece.kind.type == type) ++n;
        }
    }
    return n;
}

// Counts cells, not sheets: a cell with a double layer adds one here, and unreachableTarget()
// applies the weight.
int countLayers(const Level& level, int layer) {
    int n = 0;
    for (int r = 0; r < level.getRows(); ++r) {
        for (int c = 0; c < level.getCols(); ++c) {
            const CellInfo& cell = *level.getCellInfo(r, c);
            if (!cell.isVoid && cell.layer == layer) ++n;
        }
    }
    return n;
}

// A drop exit on a void cell does not count, so a board whose exits are all void is treated as
// having none.
bool hasDropExit(const Level& level) {
    for (int r = 0; r < level.getRows(); ++r) {
        for (int c = 0; c < level.getCols(); ++c) {
            const CellInfo& cell = *level.getCellInfo(r, c);
            if (!cell.isVoid && cell.dropExit) return true;
        }
    }
    return false;
}

// Looks the colour up in the level's list of enabled colours; a level with an empty list enables
// none.
bool colorEnabled(const Level& level, int color) {
    for (int i = 0; i < level.getColorCount(); ++i) {
        if (level.getColor(i) == color) return true;
    }
    return false;
}

// The start colour of a cell for the line test: the fixed colour, 0 for a
// colour the fill draws, -1 for a cell that can take no part in a line
// (void, empty, colourless, coated in chocolate).
int startColor(const Level& level, int r, int c) {
    // The bounds test lets readyMadeLines() ask for cells up to two steps off the board and get -1
    // instead of a bad cell pointer.
    if (!level.isInside({r, c})) return -1;
    const CellInfo& cell = *level.getCellInfo(r, c);
    if (cell.isVoid) return -1;
    const StartPiece piece = cell.startKind();
    if (piece.empty || !isColoredType(piece.kind.type)) return -1;
    if (piece.kind.type == CANDY_CHOCO || piece.kind.type == CANDY_CHOCO_TIMEBOMB) return -1;
    return piece.kind.color;
}

// The fill keeps a drawn colour from completing a line with the two pieces
// above or to the left of it, but a fixed colour is placed as it is: when it
// comes after two pieces that are (or may be drawn as) its colour, the
// level may start with a line already made.
void readyMadeLines(const Level& level, LevelProblems& out) {
    // Each fixed colour is tested as the last piece of a line running down or right, so a line is
    // found at its third cell. Four fixed pieces of one colour in a row give two warnings, at the
    // third and the fourth.
    for (int r = 0; r < level.getRows(); ++r) {
        for (int c = 0; c < level.getCols(); ++c) {
            const int k = startColor(level, r, c);
            // Skips both drawn colours (0) and cells that cannot join a line (-1); from here on k
            // is a real colour.
            if (k <= 0) continue;
            // One step up and one step left; the loop below takes each step once and twice to
            // reach the two earlier pieces.
            const IntVec2 steps[2] = {{-1, 0}, {0, -1}};
            for (const IntVec2& d : steps) {
                const int a = startColor(level, r + d.row, c + d.col);
                const int b = startColor(level, r + 2 * d.row, c + 2 * d.col);
                // Since k is positive, -1 differs from both 0 and k and ends the test, so board
                // edges and voids break a line. With k = 3, neighbours 3 and 3 give the certain
                // message, 3 and 0 the "may" message, and 3 and -1 none.
                if ((a != 0 && a != k) || (b != 0 && b != k)) continue;
                const std::string beside = d.row ? "above it" : "to its left";
                out.push_back({level.getNumber(), "candies", r, c,
                               a == k && b == k
                                   ? "colour " + std::to_string(k) +
                                         " starts in a line of three with the two pieces " + beside
                                   : "fixed colour " + std::to_string(k) +
                                         " may start in a line with the random pieces " + beside,
                               true});
            }
        }
    }
}

// Why a target can never be met, or empty when it can. Only what is
// certain from the file is judged: pieces that nothing on the board or in
// the refills can ever produce.
std::string unreachableTarget(const Level& level, const LevelTarget& t) {
    // Colour targets use the colour's own number as their code, which is why t.code can be passed
    // as a colour.
    if (t.code >= TARGET_COLOR_1 && t.code <= TARGET_COLOR_6 && !colorEnabled(level, t.code)) {
        return "colour " + std::to_string(t.code) + " is not enabled";
    }
    switch (t.code) {
        case TARGET_PAPER: {
            // Paper never spreads; a double layer counts twice.
            const int layers = countLayers(level, 1) + 2 * countLayers(level, 2);
            if (layers < t.count) {
                return "asks for " + std::to_string(t.count) + " paper layers, the board has " +
                       std::to_string(layers);
            }
            break;
        }
        // The target's count is not compared: a single source of milk is enough to leave the
        // target unreported.
        case TARGET_MILK:
            // Milk comes from the floor, from bottles on the board and from
            // bottles that refills bring.
            if (countLayers(level, 3) == 0 && countPieces(level, CANDY_MILKBOTTLE) == 0 &&
                !level.generatesMilkBottle()) {
                return "no milk and no milk bottle on the board";
            }
            break;
        case TARGET_DROP_1:
        case TARGET_DROP_2:
            if (!hasDropExit(level)) return "ingredients have no drop exit to leave by";
            break;
        // The count is left out of this test too; one ice cream or one question candy on the board
        // is enough.
        case TARGET_ICECREAM:
            // A question candy may turn into ice cream.
            if (countPieces(level, CANDY_ICECREAM) == 0 &&
                countPieces(level, CANDY_QUESTION) == 0) {
                return "no ice cream on the board";
            }
            break;
        case TARGET_CAKE: {
            // Every layer of a cake counts.
            int layers = 0;
            // Relies on the cake types being numbered in sequence, so that the distance from
            // CANDY_CAKE_1 plus one is the number of layers. One CANDY_CAKE_1 and two CANDY_CAKE_3
            // make 1 + 2 * 3 = 7.
            for (int type = CANDY_CAKE_1; type <= CANDY_CAKE_5; ++type) {
                layers += (type - CANDY_CAKE_1 + 1) * countPieces(level, type);
            }
            if (layers < t.count) {
                return "asks for " + std::to_string(t.count) + " cake layers, the board has " +
                       std::to_string(layers);
            }
            break;
        }
        case TARGET_BIGCAKE: {
            // Only the master piece is counted, so the slave pieces do not add to the number of
            // cakes.
            const int n = countPieces(level, CANDY_BIGCAKE_MASTER);
            if (n < t.count)
                return "asks for " + std::to_string(t.count) + " big cakes, the board has " +
                       std::to_string(n);
            break;
        }
        case TARGET_BIGBREAD: {
            const int n = countPieces(level, CANDY_BIGBREAD_MASTER);
            if (n < t.count)
                return "asks for " + std::to_string(t.count) + " big loaves, the board has " +
                       std::to_string(n);
            break;
        }
        // When refills bring iron stars the number on the board sets no limit, so the counts are
        // compared only when they do not.
        case TARGET_IRONSTAR:
            if (!level.generatesIronStar() && countPieces(level, CANDY_IRONSTAR) < t.count) {
                return "asks for " + std::to_string(t.count) + " iron stars; the board has " +
                       std::to_string(countPieces(level, CANDY_IRONSTAR)) +
                       " and refills make none";
            }
            break;
        default:
            break;
    }
    // Empty means that nothing rules the target out, not that the level has been shown to be
    // winnable.
    return {};
}

// For problems tied to a key of the file and not to a cell: `index` takes the place where cell
// problems put the row, and the column is -1. An index of -1 means the key as a whole.
void warn(LevelProblems& out, const Level& level, const char* key, int index, std::string what) {
    out.push_back({level.getNumber(), key, index, -1, std::move(what), true});
}

// ---------------------------------------------------------------------------
// Dump

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// A position is a two-element array with the row first, the same order as the indices of "cells"
// in the dump.
void writePos(JsonWriter& w, IntVec2 p) {
    w.StartArray();
    w.Int(p.row);
    w.Int(p.col);
    w.EndArray();
}

void writeCell(JsonWriter& w, const CellInfo& cell) {
    w.StartObject();
    w.Key("isVoid");
    w.Bool(cell.isVoid);
    w.Key("fallThrough");
    w.Bool(cell.fallThrough);
    w.Key("forcedSource");
    w.Bool(cell.forcedSource);
    w.Key("dropExit");
    w.Bool(cell.dropExit);
    w.Key("holeEnterId");
    w.Int(cell.holeEnterId);
    w.Key("holeOutId");
    w.Int(cell.holeOutId);
    w.Key("holeLink");
    // The link is a pointer to another cell, so its position is written in its place; a cell
    // without a link gets null, which keeps the key present in each cell.
    if (cell.holeLink != nullptr) {
        writePos(w, cell.holeLink->pos());
    } else {
        w.Null();
    }
    w.Key("isSource");
    w.Bool(cell.isSource);
    w.Key("layer");
    w.Int(cell.layer);
    w.Key("startPiece");
    w.Int(cell.startPiece);
    w.Key("bombTimer");
    w.Int(cell.bombTimer);
    w.Key("conveyer");
    w.Int(cell.conveyer);
    w.Key("conveyerNext");
    writePos(w, cell.conveyerNext);
    w.Key("borders");
    w.Int(cell.borders);
    w.EndObject();
}

// ---------------------------------------------------------------------------
// Commands

bool parseLevelNumber(const std::string& s, int& n) {
    // The whole text has to be the number: "12x" stops at the x, and empty or overflowing text
    // sets an error code. from_chars takes no leading blank or plus sign, but it does take a
    // minus, so "-3" gets through here and is turned down by the range test in loadOne().
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, n);
    return ec == std::errc() && ptr == end;
}

// Each entry brings its own leading "; ", so the result can follow "OK" or "rejected" directly.
// With no matching problem it is empty, and check() uses that to count the levels with warnings.
std::string joinProblems(const LevelProblems& problems, bool warnings) {
    std::string s;
    for (const LevelProblem& p : problems) {
        if (p.warning != warnings) continue;
        s += warnings ? "; warning: " : "; ";
        s += p.toString();
    }
    return s;
}

// Loads level N of a file for dump and show; prints why not and returns the
// exit code when it cannot.
int loadOne(const std::string& file, const std::string& numberText, std::ostream& err,
            std::unique_ptr<Level>& level) {
    // Returns 2 only for a number that does not parse, as that is a usage error; a file that fails
    // to load, a level out of range and a rejected level all return 1. `level` is set whenever the
    // result is 0.
    int number = 0;
    if (!parseLevelNumber(numberText, number)) {
        err << "sugarloom-levels: level number \"" << numberText << "\" is not an integer\n"
            << kUsage;
        return 2;
    }
    // The level is used after this manager is gone, so a Level must not depend on the manager that
    // built it.
    LevelManager manager;
    if (!manager.loadFromFile(file)) {
        err << manager.getError() << "\n";
        return 1;
    }
    // Users count levels from 1 and getLevel() from 0, so in a file of 20 levels, 1 to 20 are
    // allowed and become 0 to 19.
    if (number < 1 || number > manager.getLevelCount()) {
        err << file << ": there is no level " << number << " (the file has "
            << manager.getLevelCount() << " levels)\n";
        return 1;
    }
    LevelProblems problems;
    level = manager.getLevel(number - 1, &problems);
    if (!level) {
        // Warnings are left out because they did not cause the rejection. When the level does
        // load, its warnings are not printed here at all; the check command shows them.
        for (const LevelProblem& p : problems) {
            if (p.warning) continue;
            err << file << ": level " << number << ": " << p.toString() << "\n";
        }
        err << file << ": level " << number << " is rejected\n";
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Show

const char* const kLegend =
    "cells: ## wall, :: pieces fall through; marks: S source, E/O portal entrance/exit\n"
    "  (id after the board), X drop exit, > < v ^ belt; pieces: r plain, V H vertical and\n"
    "  horizontal stripes, D diagonal, C cross, B bomb, Q question, G gift, K chocolate,\n"
    "  T chocolate bomb (then the colour, ? drawn), ** colour bomb, c1-c5 cake, ic ice\n"
    "  cream, mb milk bottle, is iron star, d1 d2 ingredients, BC bc big cake, BL bl big\n"
    "  loaf (| standing), .. empty; layers: p paper, P double paper, m milk\n";

// Gives exactly two characters for every piece, since picture() builds its columns on that width.
std::string pieceToken(const CellInfo& cell) {
    const StartPiece piece = cell.startKind();
    if (piece.empty) return "..";
    const int type = piece.kind.type;
    if (isColoredType(type)) {
        // Indexed by the type's number, with a blank for 0, so the letters must stay in the order
        // of the coloured types, and a new coloured type needs a letter here. Type 2 with colour 4
        // gives "V4".
        static const char kLetters[] = " rVHDCBQGKT";
        // Colour 0 is one the fill draws, shown as '?'; others become one digit, which holds for
        // colours up to 9.
        const char color = piece.kind.color ? static_cast<char>('0' + piece.kind.color) : '?';
        return std::string(1, kLetters[type]) + color;
    }
    switch (type) {
        case CANDY_FIVE:
            return "**";
        case CANDY_ICECREAM:
            return "ic";
        case CANDY_MILKBOTTLE:
            return "mb";
        case CANDY_IRONSTAR:
            return "is";
        case CANDY_DROP_1:
            return "d1";
        case CANDY_DROP_2:
            return "d2";
        case CANDY_BIGCAKE_MASTER:
            return "BC";
        case CANDY_BIGCAKE_SLAVE:
            return "bc";
        case CANDY_BIGBREAD_MASTER:
            // A non-zero `extra` marks a loaf that stands upright, drawn with '|' in both its
            // master and its slave.
            return piece.kind.extra ? "B|" : "BL";
        case CANDY_BIGBREAD_SLAVE:
            return piece.kind.extra ? "b|" : "bl";
        default:
            break;
    }
    if (type >= CANDY_CAKE_1 && type <= CANDY_CAKE_5) {
        return "c" + std::to_string(type - CANDY_CAKE_1 + 1);
    }
    // Any type without a token of its own still fills two characters, so the row stays aligned.
    return "??";
}

// A cell has room for one mark, so the order of the tests is the order of priority: a portal hides
// a drop exit, which hides a belt, which hides a source. A cell that is both entrance and exit
// shows 'E', and picture() lists both ids under the board.
char markOf(const CellInfo& cell) {
    if (cell.holeEnterId > 0) return 'E';
    if (cell.holeOutId > 0) return 'O';
    if (cell.dropExit) return 'X';
    if (cell.conveyer != CONVEYER_NONE) {
        // A belt is drawn by the side on which it leaves the cell, so a bend shows where the piece
        // goes next.
        switch (conveyerExit(cell.conveyer)) {
            case DIR_RIGHT:
                return '>';
            case DIR_LEFT:
                return '<';
            case DIR_DOWN:
                return 'v';
            case DIR_UP:
                return '^';
            default:
                break;
        }
    }
    if (cell.isSource) return 'S';
    return ' ';
}

// The string is indexed by the layer number, 0 to 3; the range test keeps other values from
// reading past it.
char layerMark(int layer) {
    static const char kMarks[] = " pPm";
    return layer >= 0 && layer <= 3 ? kMarks[layer] : '?';
}

}  // namespace

// Each cell takes four characters (mark, two for the piece, layer) and a blank separates the
// columns, so cell c starts at 4 + 5 * c after the row label. The heading uses the same steps,
// which puts a one-digit column number above the first character of the piece.
std::string picture(const Level& level) {
    std::string s = "level " + std::to_string(level.getNumber()) + ": " +
                    std::to_string(level.getRows()) + " x " + std::to_string(level.getCols()) +
                    ", " + std::to_string(level.getMoveCount()) + " moves, colours";
    for (int i = 0; i < level.getColorCount(); ++i)
        s += " " + std::to_string(level.getColor(i));
    if (level.getColorCount() == 0) s += " none";
    if (level.generatesIronStar()) s += ", refills iron stars";
    if (level.generatesMilkBottle()) s += ", refills milk bottles";
    s += "\ntargets:";
    for (int i = 0; i < level.getTargetCount(); ++i) {
        const LevelTarget& t = level.getTargetDef(i);
        s += " " + std::to_string(t.code) + " x" + std::to_string(t.count);
    }
    if (level.getTargetCount() == 0) s += " none";
    const int* scores = level.getScores();
    s += "; stars at " + std::to_string(scores[0]) + ", " + std::to_string(scores[1]) + ", " +
         std::to_string(scores[2]) + "\n    ";
    for (int c = 0; c < level.getCols(); ++c)
        s += (c ? "  " : " ") + std::to_string(c) + "  ";
    s += "\n";
    // Filled while the board is drawn and added after it, because portal ids do not fit into the
    // four characters of a cell.
    std::string portals;
    for (int r = 0; r < level.getRows(); ++r) {
        s += " " + std::to_string(r) + "  ";
        for (int c = 0; c < level.getCols(); ++c) {
            const CellInfo& cell = *level.getCellInfo(r, c);
            if (c > 0) s += ' ';
            if (cell.isVoid) {
                // Voids must be four characters wide as well, or the cells to their right would
                // shift.
                s += cell.fallThrough ? " :: " : " ## ";
                continue;
            }
            // The string in the middle makes this a concatenation; two chars added directly would
            // give a number.
            s += markOf(cell) + pieceToken(cell) + layerMark(cell.layer);
            if (cell.holeEnterId > 0 || cell.holeOutId > 0) {
                portals += " (" + std::to_string(r) + "," + std::to_string(c) + ")";
                if (cell.holeEnterId > 0) portals += " enters " + std::to_string(cell.holeEnterId);
                if (cell.holeOutId > 0) portals += " exits " + std::to_string(cell.holeOutId);
            }
        }
        s += "\n";
    }
    if (!portals.empty()) s += "portals:" + portals + "\n";
    s += "belt loops: " + std::to_string(level.conveyerLoops().count()) + "\n";
    // No trailing blanks: designers paste these into reviews and diffs.
    std::string trimmed;
    size_t start = 0;
    // The text always ends in a newline, so find() succeeds on every pass and `start` ends up
    // equal to the size.
    while (start < s.size()) {
        const size_t end = s.find('\n', start);
        std::string line = s.substr(start, end - start);
        // On a line of blanks alone find_last_not_of() gives npos, and npos + 1 wraps to 0, so the
        // whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        trimmed += line + "\n";
        start = end + 1;
    }
    return trimmed;
}

namespace {

int dump(const std::string& file, const std::string& numberText, std::ostream& out,
         std::ostream& err) {
    std::unique_ptr<Level> level;
    const int code = loadOne(file, numberText, err, level);
    // `level` may be null when the code is not 0, so it is only dereferenced after this test.
    if (code == 0) out << dumpJson(*level) << "\n";
    return code;
}

int show(const std::string& file, const std::string& numberText, std::ostream& out,
         std::ostream& err) {
    std::unique_ptr<Level> level;
    const int code = loadOne(file, numberText, err, level);
    if (code == 0) out << picture(*level) << kLegend;
    return code;
}

}  // namespace

// Needs a level that has been built, and judges it for play rather than for validity. Everything
// added here is flagged as a warning, so none of it can reject a level or change the exit code.
LevelProblems designWarnings(const Level& level) {
    LevelProblems out;
    if (level.getColorCount() < 3) {
        warn(out, level, "color", -1,
             "enables " + std::to_string(level.getColorCount()) +
                 " colours; fewer than three cannot refill without ready-made lines");
    }
    // A piece of a fixed colour that refills never bring can only be cleared
    // by a special; it is almost always a typo in the colour mask.
    for (int r = 0; r < level.getRows(); ++r) {
        for (int c = 0; c < level.getCols(); ++c) {
            const CellInfo& cell = *level.getCellInfo(r, c);
            if (cell.isVoid) continue;
            const StartPiece piece = cell.startKind();
            if (piece.empty) continue;
            // A bomb goes off when its countdown reaches exactly 0; one that
            // starts there counts into negatives and never does.
            const bool bomb =
                piece.kind.type == CANDY_TIMEBOMB || piece.kind.type == CANDY_CHOCO_TIMEBOMB;
            if (bomb && cell.bombTimer == 0) {
                out.push_back({level.getNumber(), "candies", r, c,
                               "time bomb " + std::to_string(cell.startPiece) +
                                   " has no countdown (add moves x 1000 to the code)",
                               true});
            }
            if (piece.kind.color != COLOR_NONE && !colorEnabled(level, piece.kind.color)) {
                out.push_back({level.getNumber(), "candies", r, c,
                               "start piece " + std::to_string(cell.startPiece) + " has colour " +
                                   std::to_string(piece.kind.color) + ", which is not enabled",
                               true});
            }
        }
    }
    readyMadeLines(level, out);
    if (level.getMoveCount() <= 0) {
        warn(out, level, "movecount", -1,
             std::to_string(level.getMoveCount()) + " moves: the level is lost at once");
    }
    const int* s = level.getScores();
    // Equal thresholds are reported too: [100, 100, 300] fails on s[0] >= s[1], while [100, 200,
    // 300] passes.
    if (s[0] <= 0 || s[0] >= s[1] || s[1] >= s[2]) {
        warn(out, level, "scores", -1,
             "[" + std::to_string(s[0]) + ", " + std::to_string(s[1]) + ", " +
                 std::to_string(s[2]) + "] are not rising positive thresholds");
    }
    if (level.getTargetCount() == 0) {
        warn(out, level, "targets", -1, "no target is accepted: the level is won at once");
    }
    for (int i = 0; i < level.getTargetCount(); ++i) {
        const std::string why = unreachableTarget(level, level.getTargetDef(i));
        if (!why.empty()) {
            warn(out, level, "targets", i,
                 "target " + std::to_string(level.getTargetDef(i).code) +
                     " can never be met: " + why);
        }
    }
    return out;
}

// Expects a manager on which loading has already been tried; a failed load is recognised by its
// error text.
int check(const LevelManager& manager, std::ostream& out, std::ostream& err) {
    const std::string& file = manager.getFileName();
    if (!manager.getError().empty()) {
        err << manager.getError() << "\n";
        return 1;
    }
    // A file without levels counts as a failure, so it cannot pass with a summary of 0 levels.
    if (manager.getLevelCount() == 0) {
        err << file << ": \"levels\" is empty\n";
        return 1;
    }
    int rejected = 0;
    int warned = 0;
    for (int i = 0; i < manager.getLevelCount(); ++i) {
        LevelProblems problems;
        // The problem list is read whether or not a level comes back: a null level means rejected,
        // and a level that loads may still carry the loader's warnings.
        const std::unique_ptr<Level> level = manager.getLevel(i, &problems);
        // A rejected level has no board to judge, so its line shows the loader's findings alone.
        if (level) {
            const LevelProblems design = designWarnings(*level);
            problems.insert(problems.end(), design.begin(), design.end());
        }
        const std::string errors = joinProblems(problems, false);
        const std::string warnings = joinProblems(problems, true);
        if (!level) ++rejected;
        // Counted apart from the rejections, so a rejected level with a warning is in both totals.
        // Of 10 levels with 2 rejected, the summary says 8 OK, however many have warnings.
        if (!warnings.empty()) ++warned;
        out << "level " << (i + 1) << ": " << (level ? "OK" : "rejected") << errors << warnings
            << "\n";
    }
    out << file << ": " << manager.getLevelCount() << " levels, "
        << manager.getLevelCount() - rejected << " OK, " << rejected << " rejected, " << warned
        << " with warnings\n";
    return rejected > 0 ? 1 : 0;
}

// The writer emits keys in the order of these calls and does not sort them. Each Key() has to be
// followed by exactly one value, and each Start call needs its End, or the JSON comes out
// malformed.
std::string dumpJson(const Level& level) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("number");
    w.Int(level.getNumber());
    w.Key("rows");
    w.Int(level.getRows());
    w.Key("cols");
    w.Int(level.getCols());
    w.Key("moveLimited");
    w.Bool(level.isMoveLimited());
    w.Key("moveCount");
    w.Int(level.getMoveCount());
    w.Key("remaining");
    w.Int(level.getRemaining());
    w.Key("colors");
    w.StartArray();
    for (int i = 0; i < level.getColorCount(); ++i)
        w.Int(level.getColor(i));
    w.EndArray();
    w.Key("generateIronStar");
    w.Bool(level.generatesIronStar());
    w.Key("generateMilkBottle");
    w.Bool(level.generatesMilkBottle());
    w.Key("scores");
    w.StartArray();
    for (int i = 0; i < 3; ++i)
        w.Int(level.getScores()[i]);
    w.EndArray();
    w.Key("targets");
    w.StartArray();
    for (int i = 0; i < level.getTargetCount(); ++i) {
        w.StartObject();
        w.Key("code");
        w.Int(level.getTarget(i).code);
        w.Key("count");
        w.Int(level.getTarget(i).count);
        w.EndObject();
    }
    w.EndArray();
    w.Key("dropPool");
    w.StartArray();
    for (int8_t type : level.getDropPool())
        w.Int(type);
    w.EndArray();
    w.Key("dropAllowance");
    w.Int(level.getDropAllowance());
    w.Key("conveyerLoops");
    w.StartArray();
    // One array per belt loop, holding its positions in the order the loop stores them.
    for (const List<IntVec2>& loop : level.conveyerLoops()) {
        w.StartArray();
        for (const IntVec2& p : loop)
            writePos(w, p);
        w.EndArray();
    }
    w.EndArray();
    w.Key("cells");
    w.StartArray();
    // An array of rows, so a reader finds a cell as cells[r][c]. Void cells are written in full as
    // well, which keeps those indices right.
    for (int r = 0; r < level.getRows(); ++r) {
        w.StartArray();
        for (int c = 0; c < level.getCols(); ++c)
            writeCell(w, *level.getCellInfo(r, c));
        w.EndArray();
    }
    w.EndArray();
    w.EndObject();
    // The text belongs to the local buffer; building the returned string copies it before the
    // buffer is destroyed.
    return buffer.GetString();
}

// A command is accepted only with its exact number of arguments; anything else, including no
// arguments, falls through to the usage text and 2.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        out << kUsage;
        return 0;
    }
    if (args.size() == 2 && args[0] == "check") {
        LevelManager manager;
        // The result is not tested here because check() reads the manager's error text and reports
        // the failure itself.
        manager.loadFromFile(args[1]);
        return check(manager, out, err);
    }
    if (args.size() == 3 && args[0] == "dump") return dump(args[1], args[2], out, err);
    if (args.size() == 3 && args[0] == "show") return show(args[1], args[2], out, err);
    err << kUsage;
    return 2;
}

}  // namespace leveltool
