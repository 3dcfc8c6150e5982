#pragma once
// Memory for actions: free lists of blocks, one list per size, so that the
// moves, delays and call-backs every falling piece gets are made from blocks
// the last ones gave back and a steady frame never reaches the heap.
//
// Only memory is pooled, never objects: an action taken from the pool is
// constructed afresh (nothing of the action before it survives), and the one
// before it was destroyed in full, so every handle taken to the old one (a
// WeakRef) reports it gone. A block that waits in the pool is poisoned in the
// address-sanitizer build: a stale pointer to an ended action faults there
// instead of reading the next one.
//
// Blocks belong to the thread that frees them; each thread's idle blocks are
// freed when the thread ends. Sizes above MAX_BLOCK go to the heap as usual.
//
// Each size remembers how many of its blocks were out at once at most. A
// screen that loads (a level) calls reserveToPeaks(), which makes blocks up
// to that mark and a margin in advance: a later screen as busy as the ones
// before takes every block from the pool and returns it without the free
// list growing.

#include <cstddef>

namespace engine {

class ActionPool {
public:
    static constexpr size_t GRAIN = 16;
    static constexpr size_t MAX_BLOCK = 512;

    // A block of at least size bytes (never null: throws std::bad_alloc as
    // operator new does when the heap is exhausted).
    static void* allocate(size_t size);
    // Gives back a block from allocate(p, size) with the same size; null is
    // ignored.
    static void deallocate(void* p, size_t size) noexcept;

    // Idle blocks of this thread (all sizes), and the memory they hold.
    static size_t idleBlocks();
    static size_t idleBytes();
    // Idle blocks of the size class that holds `size` bytes (0 past MAX_BLOCK).
    static size_t idleBlocks(size_t size);
    // Blocks of this thread's pool out now, and the most out at once since
    // the last forgetPeaks(), of the size class that holds `size` bytes; 0
    // for sizes the pool does not keep.
    static size_t blocksOut(size_t size);
    static size_t peakBlocksOut(size_t size);
    // For every size used so far: idle blocks made so that idle and out ones
    // add up to the peak and a margin (half as many again, at least RESERVE_MARGIN),
    // and room in the free list for all of them. Not for a frame of play: it
    // allocates. Sizes never used make nothing.
    static void reserveToPeaks();
    static constexpr size_t RESERVE_MARGIN = 8;
    // The peaks start again from what is out now (tests).
    static void forgetPeaks();
    // Frees this thread's idle blocks (tests; memory back after a big scene).
    static void trim();
};

// Gives a class (and every class derived from it) blocks from the pool.
#define ENGINE_POOLED_ALLOCATION                                 \
    static void* operator new(size_t size) {                     \
        return ::engine::ActionPool::allocate(size);             \
    }                                                            \
    static void operator delete(void* p, size_t size) noexcept { \
        ::engine::ActionPool::deallocate(p, size);               \
    }

}  // namespace engine
