/*
 * Routes plain and array new through one allocate(), which counts the request, calls the hook if
 * set, then takes memory from malloc, so every delete here is a free().
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
std::atomic<AllocationHook> gHook{nullptr};

void* allocate(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // Loaded once, so a concurrent reset to null cannot fall between test and call.
    if (AllocationHook hook = gHook.load(std::memory_order_relaxed)) hook(size);
    // malloc(0) may return null, which would be mistaken for exhaustion here, so size 0 asks for 1
    // byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

long allocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

void setAllocationHook(AllocationHook hook) {
    gHook.store(hook, std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// free() needs no size, so the sized forms ignore it.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
