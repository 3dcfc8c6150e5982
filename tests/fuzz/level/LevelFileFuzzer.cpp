// Any bytes as the level file, and any bytes as the grids of one level.
//
// Inputs starting with '#' are read as a picture of one level: two bytes of
// size, then one byte per cell for each of the three grids, mapped onto the
// codes that matter (portals, walls, belts, big pieces). That reaches the
// cell derivation far faster than mutated JSON does. Everything else is the
// text of a level file, accepted or refused exactly as RapidJSON's own
// parser does. Whatever loads is built, dumped and played a little.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "LevelTool.h"
#include "app/Math.h"
#include "level/LevelManager.h"
#include "rapidjson/document.h"

namespace {

constexpr int kMaxLevels = 32;

const int kCellCodes[] = {0, 1, 2, 3, 4, 5, 1000, 2000, 10, 20, 1020, 2010, 1004, 13, 1001, -1};
const int kPieceCodes[] = {0,  1,  7,  15038, 42, 56,   20069, 70, 75,  76,  77,  78,  79,
                           80, 81, 82, 83,    84, 1083, 1084,  99, 100, 200, 377, 400, -5};

template <size_t N>
int pick(const int (&codes)[N], uint8_t byte) {
    return codes[byte % N];
}

std::string grid(const uint8_t* data, size_t size, size_t& at, int kind) {
    std::string s = "[";
    for (int r = 0; r < 9; ++r) {
        s += r ? ",[" : "[";
        for (int c = 0; c < 9; ++c) {
            const uint8_t b = at < size ? data[at++] : 0;
            int code = 0;
            if (kind == 0) code = pick(kCellCodes, b);
            if (kind == 1) code = pick(kPieceCodes, b);
            if (kind == 2) code = b % 16 == 15 ? -1 : b % 14;  // 13 is out of range
            s += (c ? "," : "") + std::to_string(code);
        }
        s += "]";
    }
    return s + "]";
}

std::string pictureToFile(const uint8_t* data, size_t size) {
    size_t at = 1;
    const int rows = at < size ? data[at++] % 11 : 9;  // 0 and 10 are refused
    const int cols = at < size ? data[at++] % 11 : 9;
    const int color = at < size ? data[at++] % 64 : 63;
    const int target = at < size ? data[at++] % 31 : 1;
    std::string level =
        "{\"Height\":" + std::to_string(rows) + ",\"Width\":" + std::to_string(cols) +
        ",\"color\":" + std::to_string(color) +
        ",\"movecount\":20,\"generateIronStar\":true,\"cells\":" + grid(data, size, at, 0) +
        ",\"candies\":" + grid(data, size, at, 1) + ",\"conveyer\":" + grid(data, size, at, 2) +
        ",\"targets\":[{\"target\":" + std::to_string(target) +
        ",\"count\":3},{\"target\":9,\"count\":2},{\"target\":0,\"count\":0},"
        "{\"target\":0,\"count\":0}],\"scores\":[1,2,3]}";
    return "{\"levels\":[" + level + "]}";
}

// What the board relies on, whatever the file said.
void checkDerived(const Level& level) {
    for (int r = 0; r < level.getRows(); ++r) {
        for (int c = 0; c < level.getCols(); ++c) {
            const CellInfo& cell = *level.getCellInfo(r, c);
            if (cell.isVoid) continue;
            if (cell.holeOutId > 0) {
                // An exit is fed by its portal, never by a source.
                if (cell.isSource || cell.holeLink == nullptr) __builtin_trap();
                if (cell.holeLink->holeEnterId != cell.holeOutId) __builtin_trap();
            } else if (cell.holeEnterId > 0) {
                if (cell.holeLink == nullptr || cell.holeLink->holeOutId != cell.holeEnterId) {
                    __builtin_trap();
                }
            } else if (cell.holeLink != nullptr) {
                __builtin_trap();
            }
            if (cell.conveyer != CONVEYER_NONE && !level.isInside(cell.conveyerNext)) {
                __builtin_trap();
            }
        }
    }
    for (const List<IntVec2>& loop : level.conveyerLoops()) {
        if (loop.count() < 2) __builtin_trap();
        for (int i = 0; i < loop.count(); ++i) {
            const CellInfo* cell = level.getCellInfo(loop[i]);
            if (!level.isInside(loop[i]) || cell->isVoid) __builtin_trap();
            if (cell->conveyerNext != loop[(i + 1) % loop.count()]) __builtin_trap();
        }
    }
}

void play(Level& level) {
    checkDerived(level);
    (void)leveltool::designWarnings(level);
    (void)leveltool::picture(level);
    // Generation must end whatever the colours; a few draws of each kind.
    Math::seed(1);
    for (int i = 0; i < 16; ++i) {
        (void)level.generateNewColor(i % 7, (i * 3) % 7);
        (void)level.generateNewCandy(i % 2 == 0, i % 7, 0);
    }
    level.onCandyAcquired(CandyKind(CANDY_SIMPLE, 1));
    level.addTarget(CandyKind(CANDY_ICECREAM, 0), 1);
    (void)level.getStar();
    level.reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = size > 0 && data[0] == '#'
                                 ? pictureToFile(data, size)
                                 : std::string(reinterpret_cast<const char*>(data), size);
    LevelManager manager;
    const bool loaded = manager.loadFromText(text, "fuzz.txt");
    // The loader takes what RapidJSON's iterative parser takes (it has no
    // depth limit), and refuses the rest at the same place.
    rapidjson::Document reference;
    reference.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (manager.hasParseError() != reference.HasParseError()) __builtin_trap();
    if (reference.HasParseError()) {
        const std::string at = "(offset " + std::to_string(reference.GetErrorOffset()) + "): ";
        if (manager.getError().find(at) == std::string::npos) __builtin_trap();
    } else if (loaded != (reference.IsObject() && reference.HasMember("levels") &&
                          reference["levels"].IsArray())) {
        __builtin_trap();
    }
    const int count = manager.getLevelCount() < kMaxLevels ? manager.getLevelCount() : kMaxLevels;
    for (int i = 0; i < count; ++i) {
        LevelProblems problems;
        if (auto level = manager.getLevel(i, &problems)) {
            // Building never changes the document: a second build is the same.
            const std::string first = leveltool::dumpJson(*level);
            const auto again = manager.getLevel(i);
            if (!again || leveltool::dumpJson(*again) != first) __builtin_trap();
            play(*level);
        }
        for (const LevelProblem& p : problems)
            (void)p.toString();
    }
    if (count > 0 && manager.setCurrentLevel(1)) {
        manager.setCurrentLevel(1);
        manager.gotoNextLevel();
    }
    return 0;
}
