#pragma once
// CandyPath: the route of one falling piece, decided by the drop simulation
// and played by the piece's move.
//
// A path is an array of 32-bit steps, each a kind in the upper 16 bits and a
// count n in the lower 16. Steps are recorded from the destination cell back
// towards the piece's origin, so a path is played from its last step to its
// first. Appending a step of the same kind as the current last step adds to
// its count instead: two one-cell falls are one two-cell fall, which lasts
// sqrt(2) x 0.15 s, not 0.3 s.
//
//   kind 0  created by a source; n = pieces that source had already made in
//           this drop: wait n x 0.15 s
//   kind 1  fall straight down n cells in sqrt(n) x 0.15 s
//   kind 2  slide n cells down-left (came from the upper right),
//           sqrt(n) x 0.15 x 1.3 s
//   kind 3  slide n cells down-right (came from the upper left), same time
//   kind 4  come out of a portal; n = row x 9 + col of the exit cell: jump at
//           once to the centre of the cell one row above the exit
//   kinds 5 and above are kept but play nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "candy/PieceBoard.h"
#include "engine/ActionPool.h"
#include "engine/Function.h"
#include "level/Vocabulary.h"

namespace engine {
class FiniteTimeAction;
}
class Board;

// A piece may not see this class: it holds its pending path as a
// PieceRoute and hands it back to the board to be played.
class CandyPath : public PieceRoute {
public:
    enum StepKind : uint16_t {
        STEP_SPAWN = 0,
        STEP_FALL = 1,
        STEP_SLIDE_LEFT = 2,
        STEP_SLIDE_RIGHT = 3,
        STEP_PORTAL = 4,
    };
    static constexpr int INITIAL_CAPACITY = 8;
    static constexpr float STEP_TIME = 0.15f;    // one cell, or one queued spawn
    static constexpr float SLIDE_FACTOR = 1.3f;  // diagonal slides are slower
    static constexpr float BOUNCE_TIME = 0.08f;  // each of the three landing squeezes

    static constexpr uint32_t pack(int kind, int n) {
        return (static_cast<uint32_t>(kind) << 16) | (static_cast<uint32_t>(n) & 0xFFFFu);
    }
    static constexpr int stepKind(uint32_t step) { return static_cast<int>(step >> 16); }
    static constexpr int stepCount(uint32_t step) { return static_cast<int>(step & 0xFFFFu); }

    // A route is made for every falling piece of every drop: its memory is
    // reused like an action's.
    ENGINE_POOLED_ALLOCATION

    CandyPath() = default;
    // Paths are filled and copied with copyTo, never copied as objects.
    CandyPath(const CandyPath&) = delete;
    CandyPath& operator=(const CandyPath&) = delete;

    // Building
    void addStep(int kind, int n) { addStep(pack(kind, n)); }
    // Merges into the last step when the kinds match.
    void addStep(uint32_t step);
    // Appends every step of other through addStep, so a matching first step
    // merges into this path's last one.
    void addPath(const CandyPath& other);
    // other becomes an exact copy (no merging); other keeps its storage
    // when it is large enough.
    void copyTo(CandyPath& other) const;
    void clear() { _count = 0; }

    // Reading
    int length() const { return _count; }
    bool empty() const { return _count == 0; }
    uint32_t stepAt(int i) const { return _data[i]; }
    int capacity() const { return _capacity; }
    bool operator==(const CandyPath& o) const;

    // One motion of the played path, in cells (x right, y up) and seconds.
    struct Motion {
        int kind = 0;
        float dx = 0.0f;  // cells to move by (kinds 1 to 3)
        float dy = 0.0f;
        float duration = 0.0f;  // 0 for the portal jump
        IntVec2 jumpCell;       // kind 4: the exit cell (the piece lands one row above it)
    };
    // The motions in playing order (last step first); kinds 5 and above are
    // skipped. The landing bounce is not included.
    void motions(std::vector<Motion>& out) const;
    static Motion motionOf(uint32_t step);
    // The time the motions take, without the bounce.
    float travelTime() const;

    // The timed moves of the path on the board, followed by the landing
    // bounce with `done` called between its first and second squeeze: one
    // autoreleased action whose parts all come from the action pool.
    engine::FiniteTimeAction* makeAction(const Board& board, engine::Callback done) const;

private:
    void reserve(int capacity);

    // The first eight steps live inside the path (most routes are one to
    // three steps), so handing a route to a piece costs one allocation;
    // longer routes grow on the heap by eight steps at a time.
    uint32_t _inline[INITIAL_CAPACITY] = {};
    std::unique_ptr<uint32_t[]> _heap;
    uint32_t* _data = _inline;
    int _count = 0;
    int _capacity = INITIAL_CAPACITY;
};
