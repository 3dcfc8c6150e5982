#pragma once
// CandyList: one group of pieces that explode together -- a line, a
// special's area, a combination pair, the victims of a colour bomb.
//
// Pieces are held by handle, not by plain pointer: a list may wait several
// frames (a line special's 0.01 s, the colour bomb's victims) while one of
// its pieces dies through another list and goes back to the pool, and the
// pool may hand the same object out again as a new piece before this list
// runs. A handle taken before that reports the piece as gone (every
// hand-out gets a new serial), so the list skips it instead of exploding a
// stranger.

#include <cstdint>
#include <memory>
#include <vector>

#include "candy/CandySprite.h"
#include "level/List.h"
#include "level/Vocabulary.h"

class CandyList {
public:
    // n < 1 gives room for 8 pieces. Takes the next explosion id.
    explicit CandyList(int capacity = 0);
    ~CandyList();
    CandyList(const CandyList&) = delete;
    CandyList& operator=(const CandyList&) = delete;

    // A new list with a new id, the same reason and the same pieces; delay,
    // swapped, direction and special start afresh.
    CandyList* clone() const;

    // Recycling. Lists come and go with every match and every blast; a list
    // made by make() and given back by recycle() keeps its storage for the
    // next one. make() gives a list as new (fresh id, no pieces, default
    // fields); recycle() takes a list from make(), clone() or new (null is
    // ignored) and from then on owns it: a recycled list must no longer be
    // used, and a list given back twice is kept once (a debug build stops).
    // The kept lists hold nothing of the level they came from, so they
    // serve every later board; they go with the program, or sooner through
    // freeRecycled().
    static constexpr int MAKE_CAPACITY = 81;
    static CandyList* make(int capacity = 0);
    static void recycle(CandyList* list);
    // Frees the kept lists (the end of the game; tests).
    static void freeRecycled();
    // Lists that exist and are not kept for reuse: queued, exploding or held
    // by a caller. Every board that has gone has given all of its lists
    // back, so with no board alive this is 0 unless a list leaked.
    static int countInUse() { return _alive - static_cast<int>(_recycled.size()); }
    static int countRecycled() { return static_cast<int>(_recycled.size()); }

    // Pieces
    void append(CandySprite* piece);
    // Inserts at index (index == count appends).
    void insertAt(int index, CandySprite* piece);
    void setAt(int index, CandySprite* piece);
    // The live piece at index, or null when it died and was reused since it
    // was added (or was null to begin with).
    CandySprite* at(int index) const { return candies[index].get(); }
    int count() const { return candies.count(); }
    bool empty() const { return candies.empty(); }
    // True when the live piece is in the list.
    bool contains(const CandySprite* piece) const;
    // Removes the first entry holding piece; false when there is none.
    bool remove(const CandySprite* piece);
    // Drops entries that were added as null, keeping the order. Entries whose
    // piece died (or was handed out again) since stay: at() gives null or a
    // dying piece for them, which every explosion skips.
    void removeNulls();

    // The process-wide id counter (the first list gets 1). Tests reset it.
    static int peekNextId() { return _nextId; }
    static void resetIds() { _nextId = 1; }

    float delay = 0.0f;
    bool swapped = false;
    ExplosionReason reason = REASON_MATCH;
    Direction direction = DIR_NONE;
    List<CandyHandle> candies;
    ConvertTo special = CONVERT_NONE;
    int id = 0;

private:
    bool _isRecycled = false;

    static int _nextId;
    static int _alive;  // lists constructed and not yet deleted
    // Owning, so whatever is still kept when the program ends is freed.
    static std::vector<std::unique_ptr<CandyList>> _recycled;
};
