#pragma once
// The planner: sugarloom-sim's second bot, a model of a person who plays for
// the targets. Each move it plays every swap the board offers on a copy of
// the game (a forked process: copy-on-write, so a copy costs a fork, not a
// rebuild) until the board waits again, and keeps the swap that did most for
// the targets, then the one that scored most.
//
// A person sees the line a swap makes and what its specials fire, not the
// pieces that will fall in: the copies draw their refills from a seed of
// their own (the game's seed and the move number), the same ones for every
// candidate of a move, so the candidates are compared on equal luck and the
// real refills stay unknown. Each candidate is played out PLAYOUTS times
// with different refills: a swap that wins only when the refills are kind
// ranks below one that wins whatever falls. The choice is a function of the game's state
// and seed alone: the same seed gives the same game, in one process or in
// workers.

#include <cstdint>
#include <iosfwd>

class Board;
class Level;

namespace simtool {

class Session;

// Play-outs per candidate swap.
constexpr int PLAYOUTS = 2;

// What one candidate swap left behind once the board came to rest, summed
// over its play-outs.
struct SwapOutcome {
    int played = 0;     // copies that ran to the end and reported
    int won = 0;        // ... with every target met
    int lost = 0;       // ... with the level ended without them
    double need = 0.0;  // targetNeed() afterwards
    long score = 0;

    void add(const SwapOutcome& o);
};

// How far the level is from its targets: every unmet target counts the share
// of its count still missing (0 to 1 each, ice cream may grow past it), and
// an ingredient still on the board adds half a share of its target spread
// over its height, so bringing one a row down is progress before it leaves,
// and each special a pair target asks for that stands on the board takes a
// quarter of a piece off it (two of a kind for a pair of the same kind), so
// building a pair is progress before it is fired. 0 when every target is met.
double targetNeed(const Level& level, const Board& board);

// True when a is the better outcome: more play-outs reported, then more
// wins, then fewer losses, then less need, then more score. Equal outcomes are not better (the
// earlier candidate stays).
bool isBetterOutcome(const SwapOutcome& a, const SwapOutcome& b);

// Plays entry (as Board::getSwapPossibilities numbers swaps) on a forked
// copy of the session, refills drawn from refillSeed, and reports the
// outcome of that one play-out; the session itself does not change. played
// is 0 when the copy could not be made or died.
SwapOutcome playOut(Session& s, int entry, uint32_t refillSeed);

// The planner's move on an idle board: every swap that makes a line or
// pairs specials is played out, the best is played for real. With a record
// it is written there first as a script line. False without a move.
bool plannerMove(Session& s, std::ostream* record = nullptr);

}  // namespace simtool
