#include "engine/ActionPool.h"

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
    std::vector<void*>& list = freeLists().lists[cls];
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
    std::vector<void*>& list = freeLists().lists[cls];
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

void ActionPool::trim() {
    if (!tGone) freeLists().trim();
}

}  // namespace engine
