#include "engine/ActionPool.h"

#include <algorithm>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_POOL_ASAN 1
#endif
#endif

#ifdef ENGINE_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

namespace {
constexpr size_t kClasses = ActionPool::MAX_BLOCK / ActionPool::GRAIN;

size_t classOf(size_t size) {
    return size == 0 ? 0 : (size - 1) / ActionPool::GRAIN;
}
size_t blockSize(size_t cls) {
    return (cls + 1) * ActionPool::GRAIN;
}

// The free lists keep their pointers outside the blocks, so a waiting block
// can be poisoned whole.
struct FreeLists {
    std::vector<void*> lists[kClasses];
    // Per size class: blocks handed out and not yet back, and the most at once.
    size_t out[kClasses] = {};
    size_t peak[kClasses] = {};
    ~FreeLists();
    void trim();
};

// A plain flag, never destroyed: blocks given back while the thread's lists
// are being torn down (or after) go straight to the heap.
thread_local bool tGone = false;

void FreeLists::trim() {
    for (size_t c = 0; c < kClasses; ++c) {
        for (void* p : lists[c]) {
            POOL_UNPOISON(p, blockSize(c));
            ::operator delete(p);
        }
        lists[c].clear();
    }
}

FreeLists::~FreeLists() {
    tGone = true;
    trim();
}

FreeLists& freeLists() {
    thread_local FreeLists lists;
    return lists;
}
}  // namespace

void* ActionPool::allocate(size_t size) {
    if (size > MAX_BLOCK || tGone) return ::operator new(size);
    const size_t cls = classOf(size);
    FreeLists& lists = freeLists();
    std::vector<void*>& list = lists.lists[cls];
    // Counted before the heap is asked: a block that fails to come is
    // counted, which only makes the next reserve a block larger.
    if (++lists.out[cls] > lists.peak[cls]) lists.peak[cls] = lists.out[cls];
    if (list.empty()) return ::operator new(blockSize(cls));
    void* p = list.back();
    list.pop_back();
    POOL_UNPOISON(p, blockSize(cls));
    return p;
}

void ActionPool::deallocate(void* p, size_t size) noexcept {
    if (!p) return;
    if (size > MAX_BLOCK || tGone) {
        ::operator delete(p);
        return;
    }
    const size_t cls = classOf(size);
    FreeLists& lists = freeLists();
    if (lists.out[cls] > 0) --lists.out[cls];
    std::vector<void*>& list = lists.lists[cls];
    try {
        list.push_back(p);
    } catch (...) {
        // No room to remember it: the heap takes it back.
        ::operator delete(p);
        return;
    }
    POOL_POISON(p, blockSize(cls));
}

size_t ActionPool::idleBlocks() {
    if (tGone) return 0;
    size_t n = 0;
    for (const auto& list : freeLists().lists)
        n += list.size();
    return n;
}

size_t ActionPool::idleBytes() {
    if (tGone) return 0;
    size_t n = 0;
    for (size_t c = 0; c < kClasses; ++c)
        n += freeLists().lists[c].size() * blockSize(c);
    return n;
}

size_t ActionPool::idleBlocks(size_t size) {
    if (size > MAX_BLOCK || tGone) return 0;
    return freeLists().lists[classOf(size)].size();
}

size_t ActionPool::blocksOut(size_t size) {
    if (size > MAX_BLOCK || tGone) return 0;
    return freeLists().out[classOf(size)];
}

size_t ActionPool::peakBlocksOut(size_t size) {
    if (size > MAX_BLOCK || tGone) return 0;
    return freeLists().peak[classOf(size)];
}

void ActionPool::reserveToPeaks() {
    if (tGone) return;
    FreeLists& lists = freeLists();
    for (size_t c = 0; c < kClasses; ++c) {
        const size_t peak = lists.peak[c];
        if (peak == 0) continue;
        const size_t target = peak + std::max(peak / 2, RESERVE_MARGIN);
        std::vector<void*>& list = lists.lists[c];
        // Room first: every block may be back at once, and a full list
        // would grow in the middle of a frame.
        list.reserve(target);
        const size_t held = list.size() + lists.out[c];
        for (size_t i = held; i < target; ++i) {
            void* p = ::operator new(blockSize(c));
            list.push_back(p);
            POOL_POISON(p, blockSize(c));
        }
    }
}

void ActionPool::forgetPeaks() {
    if (tGone) return;
    FreeLists& lists = freeLists();
    for (size_t c = 0; c < kClasses; ++c)
        lists.peak[c] = lists.out[c];
}

void ActionPool::trim() {
    if (!tGone) freeLists().trim();
}

}  // namespace engine
