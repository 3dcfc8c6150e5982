// The progress store on the paths the game takes most: a purse change that
// is written and flushed at once, and reads while writes wait for the next
// flush (each read looks in the waiting batch first).

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/KeyValueStore.h"

namespace {

using engine::KeyValueStore;

// A store file in a scratch folder of its own, removed afterwards.
class ScratchStore {
public:
    ScratchStore() {
        char pattern[] = "/tmp/sugarloom-store-bench-XXXXXX";
        if (::mkdtemp(pattern)) _folder = pattern;
        store = KeyValueStore::open(_folder + "/store.db");
    }
    ~ScratchStore() {
        KeyValueStore::resetInstance();
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
    KeyValueStore* store = nullptr;

private:
    std::string _folder;
};

void BM_StoreWriteAndFlushOneValue(benchmark::State& state) {
    ScratchStore scratch;
    int coins = 0;
    for (auto _ : state) {
        scratch.store->setIntegerForKey("coin", ++coins);
        benchmark::DoNotOptimize(scratch.store->flush());
    }
}
BENCHMARK(BM_StoreWriteAndFlushOneValue)->Unit(benchmark::kMicrosecond);

// A level pass: top level, best score and stars, then one flush.
void BM_StoreLevelPassBatch(benchmark::State& state) {
    ScratchStore scratch;
    int level = 0;
    for (auto _ : state) {
        ++level;
        scratch.store->setIntegerForKey("toplevel", level + 1);
        scratch.store->setIntegerForKey("score" + std::to_string(level), 1000 + level);
        scratch.store->setIntegerForKey("star" + std::to_string(level), 3);
        benchmark::DoNotOptimize(scratch.store->flush());
    }
}
BENCHMARK(BM_StoreLevelPassBatch)->Unit(benchmark::kMicrosecond);

// Reads of a flushed key while state.range(0) other keys wait unflushed.
void BM_StoreReadBesideWaitingWrites(benchmark::State& state) {
    ScratchStore scratch;
    scratch.store->setIntegerForKey("coin", 200);
    scratch.store->flush();
    for (int i = 0; i < state.range(0); ++i) {
        scratch.store->setIntegerForKey("star" + std::to_string(i), 3);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(scratch.store->getIntegerForKey("coin"));
        benchmark::DoNotOptimize(scratch.store->getIntegerForKey("star1", -1));
    }
}
BENCHMARK(BM_StoreReadBesideWaitingWrites)->Arg(0)->Arg(10)->Arg(1000);

}  // namespace
