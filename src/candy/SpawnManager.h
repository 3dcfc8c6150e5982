#pragma once
// SpawnManager: the factory and recycling pools of everything the board makes
// and throws away in great numbers: pieces, short effect animations and the
// floating score labels. A busy cascade reuses what the last one returned.
//
// Pools: one list per CandyType code (29), one per effect id (50), one of
// score labels and one of colour-bomb beams. Each starts with room for POOL_INITIAL_CAPACITY
// entries and grows by POOL_GROWTH when a push finds it full; taking pops the last entry (last in,
// first out). The pools only grow.
//
// Level start: each pool remembers how many of its objects were out at
// once at most, and a level that loads tops every pool up past that mark
// (reserveForLevel), so that a later game of any level rarely makes an
// object in play: the busiest moment of the games before, and a margin.
//
// Ownership: every object made for a pool holds one reference owned by the
// manager for the rest of the run, in its pool or on screen; the scene graph
// holds another while it is attached. clear() drops the manager's references,
// those of objects on screen included (the scene graph keeps those alive as
// long as it needs them). An object returned that the manager does not own
// yet (made elsewhere, or in use across a clear) is taken over on return.
//
// Reuse and stale pointers: a piece handed out again is a new piece. Every
// hand-out gives it a new serial (CandySprite::getSerial) and renews its
// engine identity (engine::WeakRef handles taken before report it gone).
// Anything that waits on a piece across frames (a pending CandyList, a
// colour-bomb light, a delayed call-back) keeps a CandyHandle, which answers
// null once the serial has changed.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "level/List.h"
#include "level/Vocabulary.h"

namespace engine {
class Node;
class Ref;
}  // namespace engine

class Level;
class PieceBoard;
class CandySprite;
class FiveEffectLight;

// Effect ids of the pools; ids without a resource give no effect.
enum EffectId : int {
    EFFECT_NONE = 0,
    EFFECT_EXPLODE_NORMAL = 1,
    EFFECT_EXPLODE_HORIZONTAL = 2,
    EFFECT_EXPLODE_VERTICAL = 3,
    EFFECT_EXPLODE_DIAGONAL = 4,
    EFFECT_EXPLODE_CROSS = 5,
    EFFECT_EXPLODE_HVMIXED = 6,
    EFFECT_EXPLODE_BIGHORIZONTAL = 7,
    EFFECT_EXPLODE_BIGVERTICAL = 8,
    EFFECT_EXPLODE_BIGCROSS = 9,
    EFFECT_EXPLODE_BIGDIAGONAL = 10,
    EFFECT_EXPLODE_FIVENORMAL = 11,
    EFFECT_EXPLODE_PAPER = 12,
    // The four colour families: base + colour 1..6.
    EFFECT_CONVTO_VERTICAL = 15,
    EFFECT_CONVTO_HORIZONTAL = 21,
    EFFECT_CONVTO_CROSS = 27,
    EFFECT_CONVTO_DIAGONAL = 33,
    EFFECT_CONVTO_FIVE = 40,
    EFFECT_CONVTO_ICECREAM = 41,
    EFFECT_EXPLODE_CHOCO = 42,
};
inline constexpr int EFFECT_ID_COUNT = 50;

// Resource of each effect id; empty for ids without one.
extern const char* const EFFECT_FILES[EFFECT_ID_COUNT];

// Score label colour per CandyColor (0 white .. 6 light cyan).
extern const engine::Color3B CANDY_TINTS[COLOR_COUNT + 1];

class SpawnManager {
public:
    static constexpr int POOL_INITIAL_CAPACITY = 64;
    // Colour-bomb beams made at start-up (preloadResources): one per cell
    // of the largest board.
    static constexpr int FIVE_LIGHT_PRELOAD = 81;
    static constexpr int POOL_GROWTH = 16;
    // The least a used pool holds beyond its peak at a level's start.
    static constexpr int RESERVE_MARGIN = 4;
    static constexpr float SCORE_LABEL_SCALE = 0.33f;
    static constexpr const char* SCORE_FONT = "fonts/fnt_commen.fnt";

    // A pool list: the game's array with the pools' own capacity and growth.
    template <typename T>
    class Pool {
    public:
        Pool() : _items(POOL_INITIAL_CAPACITY) {}
        // Grows by POOL_GROWTH (not List's own 8) when full.
        void push(T* item);
        // The last entry, or null when empty.
        T* pop();
        int count() const { return _items.count(); }
        int capacity() const { return _items.capacity(); }
        T* at(int i) const { return _items[i]; }

        // Hand-out bookkeeping: objects of this pool out now, and the most
        // out at once so far. A return never takes the count below zero.
        void noteTaken() {
            ++_out;
            if (_out > _peak) _peak = _out;
        }
        void noteReturned() {
            if (_out > 0) --_out;
        }
        int out() const { return _out; }
        int peak() const { return _peak; }
        // How many objects the pool should hold at a level's start: the
        // peak and a margin (half as many again, at least RESERVE_MARGIN); 0 for a
        // pool never used.
        int reserveTarget() const {
            return _peak == 0 ? 0 : _peak + std::max(_peak / 2, RESERVE_MARGIN);
        }
        // Objects of the pool in hand or out (out ones come back).
        int held() const { return _items.count() + _out; }
        // Room for n entries in hand, so that returns find it.
        void reserveRoom(int n) {
            if (n <= _items.capacity()) return;
            List<T*> grown(n);
            for (T* existing : _items)
                grown.append(existing);
            _items.swap(grown);
        }
        void forgetUse() { _out = _peak = 0; }

    private:
        List<T*> _items;
        int _out = 0;
        int _peak = 0;
    };

    // The singleton, made on first use (start-up makes it).
    static SpawnManager* getInstance();
    // The instance when there is one; never makes it (for teardown).
    static SpawnManager* peekInstance() { return _instance; }
    // Drops every pooled object and the instance (tests; the end of the run).
    static void resetInstance();

    // Pieces
    // A new piece of the class for the type, initialised with the kind
    // {type, 0, 0} and no board; null for 0 or a code without a class.
    CandySprite* createCandySprite(int type);
    // A piece ready to be placed: reused (last returned first) or new,
    // initialised with kind and board, rotation 0, visible. Null for a type
    // without a class. The caller positions and attaches it.
    CandySprite* spawnCandySprite(CandyKind kind, PieceBoard* board);
    // Back into the pool of its current type (the caller detached it). Null
    // and types outside 0..28 are ignored.
    void returnCandySprite(CandySprite* piece);

    // Effects
    // A new effect node for the id; null for ids outside 1..49 or without a
    // resource, and when the scene file cannot be loaded. With forPool the
    // node carries the id as its user data and the manager's reference.
    engine::Node* createEffect(int id, bool forPool);
    // Reused (last returned first) or new; null as createEffect.
    engine::Node* spawnEffect(int id);
    // Back into the pool named by the node's user data; a node whose user
    // data is not 1..49 (a light beam, a foreign node) is not kept.
    void returnEffect(engine::Node* node);
    // The effect id for an explosion animation and piece kind; 0 for none.
    static int explosionEffectId(ExplosionAnimType anim, CandyKind kind);
    // The effect id for a conversion into convertTo of a piece of color.
    static int conversionEffectId(ConvertTo convertTo, CandyColor color);
    engine::Node* spawnCandyExplosionEffect(ExplosionAnimType anim, CandyKind kind);
    engine::Node* spawnCandyConversionEffect(ConvertTo convertTo, CandyColor color);

    // Colour-bomb beams. A beam is handed out detached, to be placed with
    // initWithPos; its show() gives it back when asked to. Its sprites and
    // its engine identity are kept: a beam is returned only by the end of
    // its own show, so nothing still waits on it then.
    FiveEffectLight* spawnFiveEffectLight();
    // Null is ignored.
    void returnFiveEffectLight(FiveEffectLight* light);

    // Effects shown by file (a booster's, a combination's), each with its
    // own timeline: built on first use and kept per file, so showing one
    // again reads and builds nothing. An effect taken is handed out until
    // returned; null (timeline untouched) when the file or its timeline
    // cannot be built.
    engine::Node* spawnFileEffect(std::string_view file, engine::Action*& timeline);
    // Detaches the effect when attached and keeps it for the file's next
    // show. False (nothing done) for null or a node that is no file effect.
    bool returnFileEffect(engine::Node* node);
    // File effects made so far, handed out or kept (tests).
    int fileEffectCount() const { return static_cast<int>(_fileEffects.size()); }

    // Score labels ("%d", CANDY_TINTS colour, scale 0.33, centred)
    // Labels are bitmap-font label nodes (see candyart::getLabelText).
    engine::Node* createScoreLabel(int score, CandyColor color);
    // A reused label gets its text, colour and full opacity back (its scale
    // stays); otherwise a new one.
    engine::Node* spawnScoreLabel(int score, CandyColor color);
    void returnScoreLabel(engine::Node* label);

    // Start-up: the atlases, then the effect pools filled in advance.
    void preloadResources();
    // Level start, while the level loads (never in a frame of play): tops
    // each pool up to its reserveTarget(), readies that many effects (their
    // timelines built and bound) and gives the pools' lists room for them.
    // The specials every level can make, their explosion effects and the
    // conversion effects of the level's colours get at least two each
    // (null level: no colours); other pools never used stay as they are. A
    // colour bomb that has gone off once gets a beam for each of the
    // board's `cells`.
    void reserveForLevel(const Level* level, int cells);
    // Empties the 81 pool lists and drops the manager's reference on every
    // object it made, pooled or on screen.
    void clear();

    // Inspection (tests, benchmarks)
    const Pool<CandySprite>& candyPool(int type) const { return _candyPools[type]; }
    const Pool<engine::Node>& effectPool(int id) const { return _effectPools[id]; }
    const Pool<engine::Node>& scoreLabelPool() const { return _scoreLabelPool; }
    const Pool<FiveEffectLight>& lightPool() const { return _lightPool; }

private:
    SpawnManager() = default;
    ~SpawnManager();
    // Takes the manager's reference.
    void own(engine::Ref* object);
    // Takes it unless already held.
    void adopt(engine::Ref* object);

    Pool<CandySprite> _candyPools[CANDY_TYPE_COUNT];
    Pool<engine::Node> _effectPools[EFFECT_ID_COUNT];
    Pool<engine::Node> _scoreLabelPool;
    Pool<FiveEffectLight> _lightPool;
    struct FileEffect {
        std::string file;
        engine::Node* node;  // holds the manager's reference (see own)
        engine::RefPtr<engine::Action> timeline;
        bool idle;
    };
    std::vector<FileEffect> _fileEffects;
    std::unordered_set<engine::Ref*> _owned;  // everything holding the manager's reference

    static SpawnManager* _instance;
};

template <typename T>
void SpawnManager::Pool<T>::push(T* item) {
    if (_items.count() == _items.capacity()) {
        // List grows by its own step; reserve the pool's step first so the
        // append finds room.
        List<T*> grown(_items.capacity() + POOL_GROWTH);
        for (T* existing : _items)
            grown.append(existing);
        _items.swap(grown);
    }
    _items.append(item);
}

template <typename T>
T* SpawnManager::Pool<T>::pop() {
    if (_items.empty()) return nullptr;
    T* item = _items.last();
    _items.removeAt(_items.count() - 1);
    return item;
}
