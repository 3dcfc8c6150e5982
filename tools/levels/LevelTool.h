#pragma once
// The level checker's two commands, as functions over streams so that tests
// can run them without a process:
//
//   check FILE   one line per level: "level N: OK" or every problem found;
//                warnings for levels a player would find broken or unfair.
//   dump FILE N  level N (from 1) after Level::init, as one JSON object.
//   show FILE N  level N drawn as text, for designers.
//
// Both return the process exit code: 0 good, 1 a rejected level or a file
// that is not valid JSON, 2 a usage error.

#include <iosfwd>
#include <string>
#include <vector>

#include "level/Level.h"
#include "level/LevelManager.h"

namespace leveltool {

// Runs the command line (without the program name).
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// check over an already loaded manager; name is the file named in messages.
int check(const LevelManager& manager, std::ostream& out, std::ostream& err);

// Design warnings about a level that loaded: things the loader accepts but
// a player would meet as a broken or unfair level -- fewer than three
// colours, no moves, scores out of order, no targets, targets nothing on the
// board can meet, fixed colours that are not enabled or may start in a line,
// time bombs without a countdown.
LevelProblems designWarnings(const Level& level);

// The dump object of a built level, one line of JSON.
std::string dumpJson(const Level& level);

// A text drawing of a built level: a header line of moves, colours, targets
// and stars, then one line per row with four characters per cell (a mark,
// two for the start piece, one for the layer).
std::string picture(const Level& level);

}  // namespace leveltool
