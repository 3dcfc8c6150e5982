#pragma once
// A level file of as many plain levels as a case needs: the map and its
// overview lay out chapters and pieces by the level count, and the shipped
// file has too few to scroll past a cycle or fill many chapters. Shared by
// the tests and the benchmarks: #include "support/PlainLevels.h".

#include <string>
#include <utility>

#include "level/LevelManager.h"

namespace testsupport {

// A level file of `count` plain 9 x 9 levels, all alike: 20 moves, every
// colour, ten of the first candy to collect. Zero gives an empty list.
inline std::string plainLevelFile(int count) {
    std::string grid = "[";
    for (int r = 0; r < 9; ++r)
        grid += std::string(r ? "," : "") + "[0,0,0,0,0,0,0,0,0]";
    grid += "]";
    const std::string level =
        "{\"Height\":9,\"Width\":9,\"cells\":" + grid + ",\"candies\":" + grid +
        ",\"movecount\":20,\"color\":63,\"targets\":[{\"target\":1,\"count\":10},"
        "{\"target\":0,\"count\":0},{\"target\":0,\"count\":0},{\"target\":0,\"count\":0}],"
        "\"scores\":[1000,2000,3000]}";
    std::string file = "{\"levels\":[";
    for (int i = 0; i < count; ++i)
        file += (i ? "," : "") + level;
    return file + "]}";
}

// A level reader that hands out `file` whatever name it is asked for.
inline LevelManager::FileReader readerOf(std::string file) {
    return [file = std::move(file)](const std::string&, std::string& out) {
        out = file;
        return true;
    };
}

// The level manager made again over `count` plain levels. The reader stays
// for later managers until LevelManager::setFileReader(nullptr).
inline void usePlainLevels(int count) {
    LevelManager::destroyInstance();
    LevelManager::setFileReader(readerOf(plainLevelFile(count)));
}

}  // namespace testsupport
