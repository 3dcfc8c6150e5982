// The game's own asset files read with the engine's readers, headless: every
// atlas, bitmap font, particle effect and scene file must load without a
// warning, so that an art change that the engine cannot read, or a reader
// change that refuses shipped art, fails here rather than on a phone.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/BMFont.h"
#include "engine/FileService.h"
#include "engine/Log.h"
#include "engine/ParticleConfig.h"
#include "engine/SceneLoader.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"

namespace {

namespace fs = std::filesystem;

const std::string kAssets = SUGARLOOM_ASSETS_DIR;

// Resource names under the assets folder with this extension, sorted.
std::vector<std::string> assetsWith(const std::string& extension, const std::string& folder = "") {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets + "/" + folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            names.push_back(fs::relative(entry.path(), kAssets).generic_string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ShippedAssets : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileService::resetInstance();
        engine::FileService::getInstance()->setSearchPaths({kAssets});
        engine::SpriteFrameCache::resetInstance();
        engine::SceneLoader::reset();
        engine::BMFont::clearCache();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::SceneLoader::reset();
        engine::BMFont::clearCache();
        engine::SpriteFrameCache::resetInstance();
        engine::FileService::resetInstance();
    }
    // The atlases the game loads at start, before any scene is built.
    void loadAtlases() {
        for (const char* atlas :
             {"images/img_candy.plist", "images/img_board.plist", "images/img_ui.plist",
              "images/img_effects.plist", "images/mapnav.plist"}) {
            SCOPED_TRACE(atlas);
            engine::LogCapture capture;
            EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas));
            EXPECT_EQ(capture.text(), "");
        }
    }
};

TEST_F(ShippedAssets, AtlasesLoadWithEveryFrameAndPage) {
    loadAtlases();
    for (const char* frame : {"images/candy/five.png"}) {
        EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->findSpriteFrame(frame)) << frame;
    }
}

// A picture from another page among the pieces and effects of a cascade
// ends their draw call and starts another. What flies over the board (the
// big cake's icon, the score labels) lies on the candy page with them; the
// header's own icon lies on the interface page with the header's font.
TEST_F(ShippedAssets, WhatFliesOverTheBoardSharesThePiecesPage) {
    loadAtlases();
    auto* frames = engine::SpriteFrameCache::getInstance();
    auto pageOf = [&](const char* frame) {
        engine::SpriteFramePtr found = frames->findSpriteFrame(frame);
        return found ? found->textureFile : std::string("(missing)");
    };
    auto fontPage = [](const char* font) {
        auto loaded = engine::BMFont::load(font);
        return loaded && loaded->pages().size() == 1 ? loaded->pages()[0] : std::string("(none)");
    };
    const std::string pieces = pageOf("images/candy/five.png");
    const std::string header = pageOf("images/board/target_bigcake.png");
    EXPECT_NE(pieces, header);
    for (const char* frame : {"images/effect/burst.png", "images/effect/target_bigcake.png"})
        EXPECT_EQ(pageOf(frame), pieces) << frame;
    EXPECT_EQ(fontPage("fonts/fnt_commen.fnt"), pieces) << "the score labels' font";
    EXPECT_EQ(fontPage("fonts/fnt_common.fnt"), header) << "the header's font";
}

TEST_F(ShippedAssets, BitmapFontsParse) {
    std::vector<std::string> fonts = assetsWith(".fnt");
    EXPECT_FALSE(fonts.empty());
    for (const std::string& font : fonts) {
        SCOPED_TRACE(font);
        auto loaded = engine::BMFont::load(font);
        ASSERT_TRUE(loaded);
        for (const std::string& page : loaded->pages()) {
            EXPECT_TRUE(engine::FileService::getInstance()->isFileExist(page)) << page;
        }
        EXPECT_TRUE(loaded->glyph('0')) << "digits are what score labels show";
    }
}

TEST_F(ShippedAssets, ParticleEffectsLoadCleanly) {
    std::vector<std::string> effects = assetsWith(".plist", "effects");
    EXPECT_FALSE(effects.empty());
    for (const std::string& file : effects) {
        SCOPED_TRACE(file);
        engine::LogCapture capture;
        engine::ParticleConfig config;
        ASSERT_TRUE(engine::loadParticleConfig(file, config));
        EXPECT_EQ(capture.text(), "");
        EXPECT_GT(config.maxParticles, 0);
        if (!config.textureImageData.empty()) {
            std::vector<std::uint8_t> image;
            ASSERT_TRUE(engine::decodeParticleImage(config, file, image));
            ASSERT_GE(image.size(), 8u);
            EXPECT_EQ(image[1], 'P');  // a PNG file
        }
        if (!config.textureFile.empty()) {
            EXPECT_TRUE(engine::FileService::getInstance()->isFileExist(config.textureFile))
                << config.textureFile;
        }
    }
}

TEST_F(ShippedAssets, SceneFilesBuildWithTheirTimelines) {
    loadAtlases();
    std::vector<std::string> scenes = assetsWith(".csb");
    EXPECT_FALSE(scenes.empty());
    for (const std::string& file : scenes) {
        SCOPED_TRACE(file);
        engine::LogCapture capture;
        engine::Node* node = engine::SceneLoader::createNode(file);
        ASSERT_TRUE(node);
        engine::Timeline* timeline = engine::SceneLoader::createTimeline(file);
        ASSERT_TRUE(timeline);
        // Every animation can be played on the built tree.
        scene->addChild(node);
        node->runAction(timeline);
        for (const auto& animation : timeline->getDocument().timeline.animations) {
            EXPECT_TRUE(timeline->play(animation.name, false));
        }
        frames(2);
        EXPECT_EQ(capture.text(), "");
        node->removeFromParent();
    }
}

}  // namespace
