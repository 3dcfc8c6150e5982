// The scene viewer behind `sugarloom --view`: every shipped scene file opens
// with each of its animations, and a wrong name says what there is.
#include "app/SceneViewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Director.h"
#include "engine/FileService.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/SceneLoaderFormat.h"
#include "engine/SpriteFrameCache.h"
#include "engine/View.h"

namespace {

// Sets up only the file lookup and the view, without an application, and drops the engine's caches
// after each test.
class SceneViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileService::getInstance()->setSearchPaths({SUGARLOOM_ASSETS_DIR});
        engine::Director::getInstance()->getView().setDesignResolutionSize(
            720, 1280, engine::ResolutionPolicy::EXACT_FIT);
    }
    void TearDown() override {
        // The director lets go of its scenes before the pool and the caches behind them are
        // cleared.
        engine::Director::resetInstance();
        engine::AutoreleasePool::getInstance()->clear();
        engine::SceneLoader::reset();
        engine::clearSceneDocumentCache();
        engine::SpriteFrameCache::resetInstance();
        engine::FileService::resetInstance();
    }
};

// Walks the asset folder instead of a fixed list, so a newly added scene file is covered without
// touching the test.
TEST_F(SceneViewerTest, EveryShippedSceneFileOpensWithEachAnimation) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SUGARLOOM_ASSETS_DIR)) {
        if (entry.path().extension() != ".csb") continue;
        // The loader is given names relative to the search path; generic_string() keeps forward
        // slashes on every platform.
        std::string name = fs::relative(entry.path(), SUGARLOOM_ASSETS_DIR).generic_string();
        auto document = engine::loadSceneDocument(name);
        // Fatal, because the document is dereferenced below.
        ASSERT_TRUE(document) << name;
        std::string error;
        // An empty animation name asks for the file alone, so files without animations are tried
        // too.
        EXPECT_TRUE(createSceneViewer(name, "", error)) << name << ": " << error;
        for (const auto& animation : document->timeline.animations)
            EXPECT_TRUE(createSceneViewer(name, animation.name, error))
                << name << " " << animation.name << ": " << error;
        // No main loop runs here to drain the pool, so objects from each file would otherwise pile
        // up over the whole walk.
        engine::AutoreleasePool::getInstance()->clear();
        ++files;
    }
    // Without this an empty folder would pass, having checked nothing.
    EXPECT_GT(files, 0);
}

TEST_F(SceneViewerTest, AWrongAnimationOrFileIsRefusedWithTheReason) {
    std::string error;
    EXPECT_FALSE(createSceneViewer("effects/candy_effect.csb", "dance", error));
    EXPECT_NE(error.find("no animation \"dance\""), std::string::npos) << error;
    // The message must also name an animation that does exist, so the user can correct the
    // command.
    EXPECT_NE(error.find("\"swap\""), std::string::npos) << "lists what the file has: " << error;

    EXPECT_FALSE(createSceneViewer("effects/no_such_file.csb", "", error));
    EXPECT_NE(error.find("effects/no_such_file.csb"), std::string::npos) << error;
}

}  // namespace
