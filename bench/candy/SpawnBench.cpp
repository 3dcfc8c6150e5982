// The pools under a cascade's load: pieces handed out, killed and handed out
// again, and score labels shown and returned. Heap allocations are counted
// per iteration once the pools are warm; the goal is none.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "candy/CandySprite.h"
#include "candy/SpawnManager.h"
#include "engine/Director.h"
#include "engine/FileService.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// The counting replacements: GCC sees free() meet a pointer from operator
// new once both are inlined and warns, though the pair is our own.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// A wave of `wave` plain candies: spawned, attached, then killed silently
// (the death detaches them and hands them back).
void BM_PieceCycle(benchmark::State& state) {
    const int wave = static_cast<int>(state.range(0));
    engine::FileService::getInstance()->addSearchPath(SUGARLOOM_ASSETS_DIR);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("images/img_candy.plist");
    SpawnManager* spawner = SpawnManager::getInstance();
    engine::Node* layer = engine::Node::create();
    layer->retain();
    std::vector<CandySprite*> pieces(static_cast<size_t>(wave));
    auto cycle = [&] {
        for (int i = 0; i < wave; ++i) {
            pieces[i] = spawner->spawnCandySprite(CandyKind(CANDY_SIMPLE, 1 + i % 6), nullptr);
            layer->addChild(pieces[i]);
        }
        for (CandySprite* p : pieces)
            p->explodeSelf(true, 0);
    };
    cycle();  // warm-up: the pools fill
    engine::AutoreleasePool::getInstance()->clear();
    const long before = gAllocations.load();
    for (auto _ : state) {
        cycle();
        engine::AutoreleasePool::getInstance()->clear();
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) /
                           static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * wave);
    layer->release();
    SpawnManager::resetInstance();
    engine::AutoreleasePool::resetInstance();
}
BENCHMARK(BM_PieceCycle)->Arg(9)->Arg(81);

// Score labels taken and returned, as a cascade of 30 pieces shows them,
// with the game's own font.
void BM_ScoreLabelCycle(benchmark::State& state) {
    engine::FileService::getInstance()->addSearchPath(SUGARLOOM_ASSETS_DIR);
    SpawnManager* spawner = SpawnManager::getInstance();
    std::vector<engine::Node*> labels(30);
    auto cycle = [&] {
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i] =
                spawner->spawnScoreLabel(50 + 10 * static_cast<int>(i), CandyColor(1 + i % 6));
        for (engine::Node* l : labels)
            spawner->returnScoreLabel(l);
    };
    cycle();
    engine::AutoreleasePool::getInstance()->clear();
    const long before = gAllocations.load();
    for (auto _ : state)
        cycle();
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) /
                           static_cast<double>(state.iterations()));
    SpawnManager::resetInstance();
    engine::AutoreleasePool::resetInstance();
}
BENCHMARK(BM_ScoreLabelCycle);

}  // namespace

BENCHMARK_MAIN();
