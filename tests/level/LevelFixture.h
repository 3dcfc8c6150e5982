#pragma once
// Small level fixtures written as pictures: each grid is a list of rows of
// space-separated codes ("." for 0), padded with 0 to 9 x 9. The level
// object gets sensible defaults for everything the picture does not say.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "level/Level.h"
#include "rapidjson/document.h"

namespace fixture {

using Rows = std::vector<std::string>;

inline std::string grid(const Rows& rows) {
    int values[9][9] = {};
    for (size_t r = 0; r < rows.size() && r < 9; ++r) {
        std::istringstream in(rows[r]);
        std::string token;
        for (int c = 0; c < 9 && in >> token; ++c)
            values[r][c] = token == "." ? 0 : std::stoi(token);
    }
    std::string s = "[";
    for (int r = 0; r < 9; ++r) {
        s += r ? ",[" : "[";
        for (int c = 0; c < 9; ++c)
            s += (c ? "," : "") + std::to_string(values[r][c]);
        s += "]";
    }
    return s + "]";
}

struct Sketch {
    int rows = 9;
    int cols = 9;
    Rows cells;
    Rows candies;
    Rows conveyer;          // empty: no "conveyer" key
    std::string extraKeys;  // more members, each with a leading comma
    std::string targets = R"([{"target":1,"count":10},{"target":0,"count":0},)"
                          R"({"target":0,"count":0},{"target":0,"count":0}])";
    std::string scores = "[1000,2000,3000]";
    int color = 63;
    int moves = 20;
};

inline std::string json(const Sketch& s) {
    std::string j = "{\"Height\":" + std::to_string(s.rows) +
                    ",\"Width\":" + std::to_string(s.cols) + ",\"cells\":" + grid(s.cells) +
                    ",\"candies\":" + grid(s.candies);
    if (!s.conveyer.empty()) j += ",\"conveyer\":" + grid(s.conveyer);
    j += ",\"movecount\":" + std::to_string(s.moves) + ",\"color\":" + std::to_string(s.color) +
         ",\"targets\":" + s.targets + ",\"scores\":" + s.scores + s.extraKeys + "}";
    return j;
}

// Builds a level from one level object's JSON text; null when it is refused
// (or the text is not JSON).
inline std::unique_ptr<Level> build(const std::string& levelJson, LevelProblems* problems = nullptr,
                                    int number = 1) {
    rapidjson::Document doc;
    doc.Parse(levelJson.c_str());
    if (doc.HasParseError()) return nullptr;
    auto level = std::make_unique<Level>();
    if (!level->init(number, doc, problems)) return nullptr;
    return level;
}

inline std::unique_ptr<Level> build(const Sketch& s, LevelProblems* problems = nullptr) {
    return build(json(s), problems);
}

// A picture of the derived cells, one string per row: '#' wall, ':' void a
// piece passes through, 'S' source, 'E' portal entrance, 'O' portal exit,
// 'X' drop exit, '.' any other playable cell.
inline Rows picture(const Level& level) {
    Rows out;
    for (int r = 0; r < level.getRows(); ++r) {
        std::string row;
        for (int c = 0; c < level.getCols(); ++c) {
            const CellInfo& cell = *level.getCellInfo(r, c);
            char ch = '.';
            if (cell.isVoid) {
                ch = cell.fallThrough ? ':' : '#';
            } else if (cell.holeEnterId > 0) {
                ch = 'E';
            } else if (cell.holeOutId > 0) {
                ch = 'O';
            } else if (cell.isSource) {
                ch = 'S';
            } else if (cell.dropExit) {
                ch = 'X';
            }
            row += ch;
        }
        out.push_back(row);
    }
    return out;
}

}  // namespace fixture
