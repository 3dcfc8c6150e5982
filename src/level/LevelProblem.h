#pragma once
// LevelProblem: something the reader found wrong with a level of the level
// file. An error means the level is refused; a warning means the level is
// played with the documented default (an ignored conveyer grid, a skipped
// target entry). The level checker prints both; the game only needs to know
// whether the level was refused.

#include <string>
#include <vector>

struct LevelProblem {
    int level = 0;     // level number, from 1
    std::string key;   // the level object's key, e.g. "cells"; empty for the whole level
    int row = -1;      // grid row or array index, -1 when it does not apply
    int col = -1;      // grid column, -1 when it does not apply
    std::string what;  // what is wrong
    bool warning = false;

    // ""cells" row 2 column 4: code -1 is negative" -- without the level
    // number, which the checker prints once per line.
    std::string toString() const;
};

using LevelProblems = std::vector<LevelProblem>;
