// Opening the map overview: the whole list (background slices, and per
// chapter a line, a badge, a road and a node built from its scene file) is
// made when the dialog is created, so its cost grows with the level count.
// Measured for the shipped map's size and for far larger ones.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "dialogs/MapDialog.h"
#include "engine/Director.h"
#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/SceneLoader.h"
#include "engine/SpriteFrameCache.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "support/PlainLevels.h"

namespace {

int countNodes(const engine::Node* node) {
    int n = 1;
    for (const engine::Node* child : node->getChildren())
        n += countNodes(child);
    return n;
}

// A map of range(0) levels, half of them unlocked, with the shipped art.
void BM_MapDialogCreate(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    engine::FileService::getInstance()->setSearchPaths({SUGARLOOM_ASSETS_DIR "/"});
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("images/mapnav.plist");
    frames->addSpriteFramesWithFile("images/img_ui.plist");
    engine::Director* director = engine::Director::getInstance();
    director->getView().setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::EXACT_FIT);
    director->getView().setFrameSize({720, 1280});
    engine::KeyValueStore::openInMemory();
    engine::KeyValueStore::getInstance()->setIntegerForKey("toplevel", levels / 2);
    LevelManager::setFileReader(testsupport::readerOf(testsupport::plainLevelFile(levels)));
    LevelManager::getInstance();
    GameData::getInstance();

    int nodes = 0;
    for (auto _ : state) {
        MapDialog* dialog = MapDialog::create();
        benchmark::DoNotOptimize(dialog);
        state.PauseTiming();
        nodes = countNodes(dialog);
        engine::AutoreleasePool::getInstance()->clear();
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
    state.counters["chapters"] = MapDialog::chapterCount(levels);

    LevelManager::destroyInstance();
    LevelManager::setFileReader(nullptr);
    GameData::resetInstance();
    engine::KeyValueStore::resetInstance();
    engine::Director::resetInstance();
    engine::AutoreleasePool::resetInstance();
    engine::SceneLoader::reset();
    engine::SpriteFrameCache::resetInstance();
    engine::FileService::resetInstance();
}
BENCHMARK(BM_MapDialogCreate)->Arg(20)->Arg(200)->Arg(1500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
