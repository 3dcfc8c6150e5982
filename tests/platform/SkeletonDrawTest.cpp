// A skeleton's regions reach the screen as sprites do: upright, stored on
// their side, trimmed, and turned by their bone, all from one page in one
// draw call. The regions are the platform tests' arrow pictures, read
// through a skeleton atlas over the same page as their sprite atlas.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GlTest.h"
#include "PlatformTestSupport.h"
#include "engine/Director.h"
#include "engine/FileService.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SkeletonAnimation.h"
#include "engine/SkeletonAtlas.h"
#include "engine/SkeletonData.h"
#include "platform/desktop/TextRenderer.h"
#include "platform/gl/SceneRenderer.h"
#include "platform/gl/Texture.h"

namespace {

using platformtest::Rgba;

constexpr Rgba RED{230, 30, 30, 255}, GREEN{30, 200, 60, 255}, BLUE{40, 70, 230, 255},
    YELLOW{250, 220, 40, 255}, BLACK{0, 0, 0, 255};

// Each arrow is 16 x 24: its top (y 16..23) red, the middle green then
// blue, the bottom-left yellow.
const char* const kAtlas =
    "atlas.png\n"
    "size: 64, 32\n"
    "arrow\n  xy: 0, 0\n  size: 16, 24\n"
    "arrow_turned\n  rotate: true\n  xy: 20, 0\n  size: 16, 24\n"
    "arrow_trimmed\n  xy: 46, 2\n  size: 16, 24\n  orig: 24, 32\n  offset: 6, 3\n";

// Upright, on its side, trimmed, and on a bone turned a quarter clockwise.
const char* const kSkeleton = R"({
  "bones": [
    {"name": "root", "x": 14, "y": 120},
    {"name": "side", "parent": "root", "x": 30},
    {"name": "trim", "parent": "root", "x": 62},
    {"name": "turn", "parent": "root", "y": -60, "rotation": -90}
  ],
  "slots": [
    {"name": "a", "bone": "root", "attachment": "arrow"},
    {"name": "b", "bone": "side", "attachment": "arrow_turned"},
    {"name": "c", "bone": "trim", "attachment": "arrow_trimmed"},
    {"name": "d", "bone": "turn", "attachment": "arrow"}
  ],
  "skins": {"default": {"a": {"arrow": {}}, "b": {"arrow_turned": {}},
                        "c": {"arrow_trimmed": {}}, "d": {"arrow": {}}}}
})";

class SkeletonDrawTest : public platformtest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        engine::FileService::getInstance()->setSearchPaths({platformtest::dataFile("")});
        textures = std::make_unique<platform::TextureCache>([](std::string_view name) {
            return engine::FileService::getInstance()->fullPathForFilename(name);
        });
        viewport.design = {90, 160};  // one design unit is one pixel
    }
    void TearDown() override {
        engine::AutoreleasePool::getInstance()->clear();
        textures.reset();
        engine::FileService::resetInstance();
        engine::Director::resetInstance();
        GlTest::TearDown();
    }

    // The pixel at design point (x, y), y up.
    Rgba px(int x, int y) const {
        int row = viewport.drawableHeight - 1 - y;
        size_t i = (static_cast<size_t>(row) * viewport.drawableWidth + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    std::unique_ptr<platform::TextureCache> textures;
};

TEST_F(SkeletonDrawTest, RegionsDrawUprightTrimmedAndTurnedByTheirBones) {
    std::string problem;
    auto atlas = engine::SkeletonAtlas::parse(kAtlas, "atlas.atlas", problem);
    ASSERT_NE(atlas, nullptr) << problem;
    auto data = engine::SkeletonData::parse(kSkeleton, "arrows.json", *atlas, problem);
    ASSERT_NE(data, nullptr) << problem;
    engine::RefPtr<engine::Scene> scene(engine::Scene::create());
    scene->setContentSize({90, 160});
    scene->addChild(engine::SkeletonAnimation::createWithData(data));

    platform::TextRenderer text;
    platform::SceneRenderer renderer(*textures, text);
    renderer.setViewport(viewport);
    platform::RenderQueue queue;
    renderer.draw(scene.get(), queue);
    EXPECT_EQ(queue.quadCount(), 4u);
    EXPECT_EQ(queue.drawCallCount(), 1u) << "one page, one draw call";
    draw(queue);

    // The upright and the stored-on-its-side arrow, boxes from x 6 and 36
    // and y 108 (centred on their bones).
    for (int left : {6, 36}) {
        SCOPED_TRACE(left);
        expectNear(px(left + 8, 128), RED, "top");
        expectNear(px(left + 2, 120), GREEN, "middle left");
        expectNear(px(left + 13, 120), BLUE, "middle right");
        expectNear(px(left + 1, 110), YELLOW, "bottom left");
        expectNear(px(left + 13, 110), BLACK, "bottom right is clear");
    }
    // Trimmed: the picture sits 6 right and 3 up in its 24 x 32 box, which
    // is centred on its bone at (76, 120).
    expectNear(px(64 + 6 + 8, 104 + 3 + 20), RED, "trimmed top");
    expectNear(px(64 + 6 + 1, 104 + 3 + 2), YELLOW, "trimmed bottom left");
    expectNear(px(64 + 2, 104 + 2), BLACK, "outside the trim");
    // On a bone turned a quarter clockwise about (14, 60): the red top faces
    // right and the yellow corner is at the top left.
    expectNear(px(14 + 10, 60), RED, "turned: red right");
    expectNear(px(14 - 10, 60 + 6), YELLOW, "turned: yellow top left");
}

}  // namespace
