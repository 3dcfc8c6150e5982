#pragma once
// Golden replays: a level, a seed and a script (or the greedy bot) played by
// the headless player, and the output it printed kept beside the replay as
// its golden file. A change that moves any outcome changes a golden file.
//
// A replay is a text file; '#' starts a comment, blank lines are skipped:
//
//   levels tests/golden/levels-combos.txt   the level file, from the repository root
//   level 3                                 the level number
//   seed 7                                  optional, default 1
//   assets                                  optional: play with the real assets folder
//   bot greedy 3                            the bot plays 3 games (seeds S, S + 1, S + 2)
//   script                                  or: every later line is the player's script
//   swap 3 2 right
//   dump
//   expect piece 3 3 = vertical             a claim about the last dump above it
//
// A script's golden ends with one more dump of the board, added by the
// replay itself. The bot's golden holds each game's moves and final dump
// and the summary line.
//
// Claims ("expect FIELD OP VALUE", OP one of = != < <= > >=) say what the
// replay is there to show; a replay whose claim fails is neither passed nor
// written. FIELD is a top-level field of the dump (phase, remaining,
// movesMade, score, stars, success, ended, bonusTime, noMove), "piece R C"
// (the type of the piece in that cell, "none" for an empty one), "count TYPE"
// (pieces of that type on the board) or "target CODE" (what is left of that
// target). Types are numbers or one of none, simple, vertical, horizontal,
// diagonal, cross, timebomb, five.

#include <iosfwd>
#include <string>
#include <vector>

namespace golden {

struct Claim {
    int line = 0;        // in the replay file
    int dumpIndex = -1;  // the output line it looks at: the last dump above it
    std::vector<std::string> field;
    std::string op;
    std::string value;
};

struct Replay {
    std::string levels;  // relative to the repository root
    int level = 0;
    unsigned seed = 1;
    bool assets = false;
    int botRuns = 0;     // above 0: the greedy bot plays instead of a script
    std::string script;  // what the player reads: claims left out, the final dump added
    // For a script: the command behind each output line.
    struct Output {
        int line = 0;      // in the replay file; 0 for the final dump
        bool dump = true;  // a dump, else a hint
        bool operator==(const Output&) const = default;
    };
    std::vector<Output> outputs;
    std::vector<Claim> claims;
};

// Reading and playing

// False with the line and the reason in why.
bool parseReplay(std::istream& in, Replay& replay, std::string& why);

struct Played {
    int code = 0;        // the player's exit status
    std::string output;  // what it printed, then "stderr: " lines for its warnings
    std::string errors;  // its standard error as it came
};

// Plays the replay on the player's own code, with files named from root.
Played play(const Replay& replay, const std::string& root);

// Comparing

// Every failing claim, one message a line; empty when all hold.
std::string checkClaims(const Replay& replay, const std::vector<std::string>& lines);

// Where two outputs part: an empty string when they are equal, otherwise up
// to maxLines lines, each naming the output line, what printed it and the
// first field (for dumps) or text that differs, expected against actual.
std::string describeChange(const Replay& replay, const std::string& expected,
                           const std::string& actual, int maxLines);

// The first place where two JSON lines differ ("board.cells[3][2].piece.type:
// expected 2, actual 1"), or the whole lines when either is not JSON. Empty
// when they are equal.
std::string firstDifference(const std::string& expected, const std::string& actual);

std::vector<std::string> splitLines(const std::string& text);

}  // namespace golden
