#pragma once
// FirstTimeHint: the short lesson the play screen shows, once per player,
// before the first level that brings a mechanic: a line of text over the
// board and, for the basic swap, a hand that shows a real swap on it.
//
// Which mechanics a level brings is read from the level itself (its start
// pieces, cell layers, portals, belts, refill switches, targets and the
// start boosters chosen for it), never from a list of level numbers, so a
// level file that is regrown or reordered still teaches each thing where
// the player first meets it. Every level brings the basic swap; the first
// level played shows its hint.
//
// Sections: the hint table · what a level brings · what is due.

#include <string>
#include <vector>

class GameData;
class Level;

struct FirstTimeHintInfo {
    // The hint's name: its seen-key in the progress store is "hint_<name>".
    const char* name;
    // The text's key in the string table.
    const char* textKey;
    // The hand shows a swap of the board with the text.
    bool pointsAtSwap;
};

namespace firsttimehint {

// The hint table, in the order in which the hints of one level are shown:
// the swap first, then the pieces the player makes, the pieces and layers of
// the board, the start boosters, and the target families last.
extern const FirstTimeHintInfo gHints[];
extern const int gHintCount;

// The entry of that name; null when there is none.
const FirstTimeHintInfo* find(const std::string& name);

// What a level brings: the indices into gHints of every mechanic the level
// contains, in table order. Cells outside the level's rows and columns do
// not count; neither does a portal without its partner or a belt of one cell
// (the level's construction has removed them). The start boosters count
// when they are chosen (Level::startItems).
std::vector<int> mechanicsOf(const Level& level);

// The special pieces the level has room to make, in table order: a
// striped candy needs four playable cells in a line, a colour bomb five, a
// cross and a diagonal candy three across and three down meeting at a
// corner. None without colours.
std::vector<int> makeableSpecials(const Level& level);

// What is due: the mechanics of the level whose hints this player has not
// seen yet, in table order. When none of them is a special piece, the first
// unseen special the level can make is due as well, right after the swap:
// one such lesson per level, so the first levels teach every special even
// where no level places one.
std::vector<int> dueHints(const Level& level, GameData& data);

}  // namespace firsttimehint
