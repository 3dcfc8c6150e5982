// How long the game waits for its levels: parsing a level file of 1,000
// levels at start-up (beside RapidJSON's own parse of the same text), and building one level
// (decoding and deriving its cells) each time the player starts one.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "level/LevelManager.h"
#include "rapidjson/document.h"

namespace {

constexpr int kLevels = 1000;

// A file of kLevels levels of every size, with walls, pass-through gaps,
// sources, drop exits, a portal pair, a belt loop, layers, bombs and
// targets -- all levels the loader accepts, so that every one is built in
// full. Seeded, so every run measures the same file.
std::string generatedFile() {
    std::mt19937 rng(20261223);
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int cellCodes[] = {0, 0, 0, 0, 0, 0, 1, 2, 3, 5};
    std::string s = "{\"levels\":[\n";
    for (int i = 0; i < kLevels; ++i) {
        const int rows = 5 + below(5);
        const int cols = 5 + below(5);
        int cells[9][9], candies[9][9], belts[9][9] = {};
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 9; ++c) {
                cells[r][c] = r == rows - 1 ? 4 * below(2) : cellCodes[below(10)];
                candies[r][c] = below(81) + 100 * below(4);
                if (candies[r][c] % 100 == 35) candies[r][c] += 1000 * (5 + below(20));
            }
        }
        cells[0][0] = 1000;                   // portal 1 from the top-left corner ...
        cells[rows - 2][cols - 1] = 10;       // ... to the right edge
        const int belt[4] = {12, 9, 10, 11};  // a clockwise wheel of four cells
        for (int k = 0; k < 4; ++k) {
            const int r = 1 + k / 2, c = 1 + (k == 1 || k == 2);
            cells[r][c] = 0;
            belts[r][c] = belt[k];
        }
        auto grid = [&](int g[9][9]) {
            std::string t = "[";
            for (int r = 0; r < 9; ++r) {
                t += r ? ",[" : "[";
                for (int c = 0; c < 9; ++c)
                    t += (c ? "," : "") + std::to_string(g[r][c]);
                t += "]";
            }
            return t + "]";
        };
        s += (i ? ",\n" : "") + std::string("{\"Height\":") + std::to_string(rows) +
             ",\"Width\":" + std::to_string(cols) +
             ",\"movecount\":" + std::to_string(15 + below(20)) +
             ",\"color\":" + std::to_string(7 + below(57)) + ",\"cells\":" + grid(cells) +
             ",\"candies\":" + grid(candies) + ",\"conveyer\":" + grid(belts) +
             ",\"targets\":[{\"target\":" + std::to_string(1 + below(29)) +
             ",\"count\":20},{\"target\":9,\"count\":2},{\"target\":0,\"count\":0},"
             "{\"target\":7,\"count\":10}],\"scores\":[2000,4000,6000],"
             "\"generateIronStar\":true}";
    }
    return s + "\n]}\n";
}

const std::string& file() {
    static const std::string text = generatedFile();
    return text;
}

void BM_ParseLevelFile(benchmark::State& state) {
    for (auto _ : state) {
        LevelManager manager;
        if (!manager.loadFromText(file())) state.SkipWithError(manager.getError().c_str());
        benchmark::DoNotOptimize(manager.getLevelCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(file().size()));
    state.counters["file_kB"] = static_cast<double>(file().size()) / 1024.0;
}
BENCHMARK(BM_ParseLevelFile)->Unit(benchmark::kMillisecond);

// The floor for the one above: RapidJSON's own default parse of the same
// text into a fresh document. The level file's guard against deep nesting
// should cost next to nothing on top of it.
void BM_RawRapidJsonParseOfTheSameText(benchmark::State& state) {
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(file().data(), file().size());
        if (document.HasParseError()) state.SkipWithError("the generated file is not JSON");
        benchmark::DoNotOptimize(document.IsObject());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(file().size()));
}
BENCHMARK(BM_RawRapidJsonParseOfTheSameText)->Unit(benchmark::kMillisecond);

// A file whose levels carry a member nested past what the default parser
// may take on the call stack: the iterative parser takes it over.
void BM_ParseLevelFileWithDeepNesting(benchmark::State& state) {
    static const std::string text = "{\"notes\":" + std::string(100000, '[') +
                                    std::string(100000, ']') + "," + file().substr(1);
    for (auto _ : state) {
        LevelManager manager;
        if (!manager.loadFromText(text)) state.SkipWithError(manager.getError().c_str());
        benchmark::DoNotOptimize(manager.getLevelCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseLevelFileWithDeepNesting)->Unit(benchmark::kMillisecond);

void BM_BuildEveryLevel(benchmark::State& state) {
    LevelManager manager;
    manager.loadFromText(file());
    if (manager.getLevelCount() != kLevels) state.SkipWithError("the generated file did not load");
    for (auto _ : state) {
        int built = 0;
        for (int i = 0; i < manager.getLevelCount(); ++i)
            built += manager.getLevel(i) != nullptr;
        if (built != kLevels) state.SkipWithError("a generated level was refused");
        benchmark::DoNotOptimize(built);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLevels);
}
BENCHMARK(BM_BuildEveryLevel)->Unit(benchmark::kMillisecond);

void BM_ParseAndBuildEveryLevel(benchmark::State& state) {
    for (auto _ : state) {
        LevelManager manager;
        manager.loadFromText(file());
        int built = 0;
        for (int i = 0; i < manager.getLevelCount(); ++i)
            built += manager.getLevel(i) != nullptr;
        benchmark::DoNotOptimize(built);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLevels);
}
BENCHMARK(BM_ParseAndBuildEveryLevel)->Unit(benchmark::kMillisecond);

// One level start: what the player waits for between the map and the board.
void BM_SetCurrentLevel(benchmark::State& state) {
    LevelManager manager;
    manager.loadFromText(file());
    int number = 0;
    for (auto _ : state) {
        number = number % kLevels + 1;
        benchmark::DoNotOptimize(manager.setCurrentLevel(number));
    }
}
BENCHMARK(BM_SetCurrentLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
