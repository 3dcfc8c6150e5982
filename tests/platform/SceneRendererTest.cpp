// Small fixed scenes drawn through the scene renderer and compared with
// reference pictures (tests/data/platform/expected), plus probes of single
// pixels that say what each picture must show. A missing reference is
// written when SUGARLOOM_WRITE_REFERENCES=1 (look at it before committing).
#include "platform/gl/SceneRenderer.h"

#include <gtest/gtest.h>

#include "GlTest.h"
#include "PlatformTestSupport.h"
#include "ReferenceImage.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/FileService.h"
#include "engine/Label.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Widget.h"
#include "engine/Widgets.h"
#include "platform/desktop/ImageFile.h"
#include "platform/desktop/TextRenderer.h"

namespace {

using platformtest::Rgba;

constexpr Rgba RED{230, 30, 30, 255}, GREEN{30, 200, 60, 255}, BLUE{40, 70, 230, 255},
    YELLOW{250, 220, 40, 255}, BLACK{0, 0, 0, 255};

class SceneRendererTest : public platformtest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        engine::FileService::getInstance()->setSearchPaths({platformtest::dataFile("")});
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist");
        sceneTextures = std::make_unique<platform::TextureCache>([](std::string_view name) {
            return engine::FileService::getInstance()->fullPathForFilename(name);
        });
        // One design unit is one pixel.
        viewport.design = {90, 160};
        scene = engine::Scene::create();
        scene->setContentSize({90, 160});
    }
    void TearDown() override {
        scene.reset();
        engine::AutoreleasePool::getInstance()->clear();
        sceneTextures.reset();
        engine::SpriteFrameCache::resetInstance();
        engine::FileService::resetInstance();
        engine::Director::resetInstance();
        GlTest::TearDown();
    }

    engine::Sprite* sprite(const char* frame, float x, float y, engine::Node* parent = nullptr) {
        engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(frame);
        s->setAnchorPoint({0, 0});
        s->setPosition(x, y);
        (parent ? parent : scene.get())->addChild(s);
        return s;
    }

    // Draws the scene and checks it against the reference picture.
    void shoot(const std::string& name) {
        platform::TextRenderer text;
        platform::SceneRenderer sceneRenderer(*sceneTextures, text);
        sceneRenderer.setViewport(viewport);
        platform::RenderQueue queue;
        sceneRenderer.draw(scene.get(), queue);
        draw(queue);
        drawCalls = renderer.drawCalls();
        platform::RgbaImage shot{viewport.drawableWidth, viewport.drawableHeight, pixels};
        platformtest::expectLikeReference(shot, platformtest::dataFile("expected/" + name + ".png"),
                                          name, 3);
    }

    // The pixel at design point (x, y), y up.
    Rgba px(int x, int y) const {
        float sx = static_cast<float>(viewport.drawableWidth) / viewport.design.width;
        float sy = static_cast<float>(viewport.drawableHeight) / viewport.design.height;
        int col = static_cast<int>((static_cast<float>(x) + 0.5f) * sx);
        int row =
            viewport.drawableHeight - 1 - static_cast<int>((static_cast<float>(y) + 0.5f) * sy);
        size_t i = (static_cast<size_t>(row) * viewport.drawableWidth + col) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    std::unique_ptr<platform::TextureCache> sceneTextures;
    engine::RefPtr<engine::Scene> scene;
    size_t drawCalls = 0;
};

TEST_F(SceneRendererTest, AtlasFramesUprightTurnedTrimmedAndFlippedLookAlike) {
    // Each arrow's top (y 16..23 of its 24) is red, the middle green then
    // blue, the bottom-left yellow.
    sprite("arrow.png", 2, 130);
    sprite("arrow_turned.png", 24, 130);
    engine::Sprite* trimmed = sprite("arrow_trimmed.png", 46, 126);  // 24 x 32 box
    EXPECT_EQ(trimmed->getContentSize(), engine::Size(24, 32));
    sprite("arrow.png", 72, 130)->setFlippedX(true);
    // Turned a quarter clockwise by the node: the red top now faces right.
    engine::Sprite* turned = sprite("arrow.png", 12, 80);
    turned->setAnchorPoint({0.5f, 0.5f});
    turned->setRotation(90);
    // A whole image file, scaled up twice.
    engine::Sprite* file = engine::Sprite::create("arrow_file.png");
    file->setAnchorPoint({0, 0});
    file->setPosition(40, 20);
    file->setScale(2);
    scene->addChild(file);
    shoot("atlas_frames");

    for (int left : {2, 24}) {
        SCOPED_TRACE(left);
        expectNear(px(left + 8, 150), RED, "top");
        expectNear(px(left + 2, 142), GREEN, "middle left");
        expectNear(px(left + 13, 142), BLUE, "middle right");
        expectNear(px(left + 1, 132), YELLOW, "bottom left");
        expectNear(px(left + 13, 132), BLACK, "bottom right is clear");
    }
    // Trimmed: the picture sits 6 right and 3 up in its box.
    expectNear(px(46 + 6 + 8, 126 + 3 + 20), RED, "trimmed top");
    expectNear(px(46 + 6 + 1, 126 + 3 + 2), YELLOW, "trimmed bottom left");
    expectNear(px(46 + 2, 126 + 2), BLACK, "outside the trim");
    // Flipped: yellow at the bottom right.
    expectNear(px(72 + 14, 132), YELLOW, "flipped");
    expectNear(px(72 + 2, 142), BLUE, "flipped middle");
    // Rotated 90 clockwise about (12, 80): red on the right, yellow bottom-left
    // becomes top-left.
    expectNear(px(12 + 10, 80), RED, "turned: red right");
    expectNear(px(12 - 10, 80 + 6), YELLOW, "turned: yellow top left");
    expectNear(px(40 + 2, 20 + 46), RED, "scaled file");
    EXPECT_EQ(drawCalls, 2u) << "atlas frames batch; the image file is another texture";
}

TEST_F(SceneRendererTest, OpacityAndColourCascade) {
    auto* white = engine::LayerColor::create({255, 255, 255, 255}, 90, 160);
    scene->addChild(white);
    // A half-opaque group of two red layers, one of them half opaque again.
    auto* group = engine::Node::create();
    group->setOpacity(128);
    scene->addChild(group);
    auto* a = engine::LayerColor::create({255, 0, 0, 255}, 40, 40);
    a->setPosition(5, 110);
    group->addChild(a);
    auto* b = engine::LayerColor::create({255, 0, 0, 255}, 40, 40);
    b->setPosition(45, 110);
    b->setOpacity(128);
    group->addChild(b);
    // A parent that does not cascade: its child stays fully opaque.
    auto* lone = engine::Node::create();
    lone->setOpacity(0);
    lone->setCascadeOpacityEnabled(false);
    scene->addChild(lone);
    auto* c = engine::LayerColor::create({0, 0, 255, 255}, 40, 40);
    c->setPosition(5, 60);
    lone->addChild(c);
    // Colour cascades too: a white layer under a green-tinted parent.
    auto* tinted = engine::Node::create();
    tinted->setColor({0, 255, 0});
    scene->addChild(tinted);
    auto* d = engine::LayerColor::create({255, 255, 255, 255}, 40, 40);
    d->setPosition(45, 60);
    tinted->addChild(d);
    // Invisible nodes hide their whole subtree.
    auto* hidden = engine::Node::create();
    hidden->setVisible(false);
    scene->addChild(hidden);
    auto* e = engine::LayerColor::create({0, 0, 0, 255}, 90, 40);
    e->setPosition(0, 10);
    hidden->addChild(e);
    shoot("opacity_cascade");

    expectNear(px(20, 130), {255, 127, 127, 255}, "half");
    expectNear(px(60, 130), {255, 191, 191, 255}, "a quarter: 128 x 128");
    expectNear(px(20, 80), {0, 0, 255, 255}, "not cascaded");
    expectNear(px(60, 80), {0, 255, 0, 255}, "tinted");
    expectNear(px(45, 30), {255, 255, 255, 255}, "hidden subtree");
}

TEST_F(SceneRendererTest, ClippingKeepsChildrenInsideUprightAndTurnedBoxes) {
    // Upright: a scissor. Red fills far beyond the 30 x 30 box.
    auto* box = engine::Layout::create();
    box->setContentSize({30, 30});
    box->setPosition(10, 110);
    box->setClippingEnabled(true);
    scene->addChild(box);
    auto* fill = engine::LayerColor::create({255, 0, 0, 255}, 200, 200);
    fill->setPosition(-50, -50);
    box->addChild(fill);
    // Turned 45 degrees: the stencil.
    auto* diamond = engine::Layout::create();
    diamond->setContentSize({30, 30});
    diamond->setAnchorPoint({0.5f, 0.5f});
    diamond->setPosition(45, 50);
    diamond->setRotation(45);
    diamond->setClippingEnabled(true);
    scene->addChild(diamond);
    auto* fill2 = engine::LayerColor::create({0, 255, 0, 255}, 200, 200);
    fill2->setPosition(-50, -50);
    diamond->addChild(fill2);
    // Drawn after both: nothing clips it.
    auto* after = engine::LayerColor::create({0, 0, 255, 255}, 10, 10);
    after->setPosition(80, 150);
    scene->addChild(after);
    shoot("clipping");

    expectNear(px(25, 125), {255, 0, 0, 255}, "inside the box");
    expectNear(px(5, 125), BLACK, "left of the box");
    expectNear(px(25, 145), BLACK, "above the box");
    expectNear(px(45, 50), {0, 255, 0, 255}, "centre of the diamond");
    expectNear(px(45, 68), {0, 255, 0, 255}, "its top corner");
    expectNear(px(31, 63), BLACK, "outside its upper-left edge");
    expectNear(px(85, 155), {0, 0, 255, 255}, "after the clips");
}

TEST_F(SceneRendererTest, DesignAreaStretchesOverANonPortraitWindow) {
    sceneTextures->clear();  // its textures belong to the old context
    open(180, 160);
    // Corners mark the design area's edges; nothing is cut and no bar shows.
    const struct {
        float x, y;
        engine::Color4B c;
    } corners[] = {{0, 0, {255, 0, 0, 255}},
                   {80, 0, {0, 255, 0, 255}},
                   {0, 150, {0, 0, 255, 255}},
                   {80, 150, {255, 255, 0, 255}}};
    for (const auto& k : corners) {
        auto* layer = engine::LayerColor::create(k.c, 10, 10);
        layer->setPosition(k.x, k.y);
        scene->addChild(layer);
    }
    sprite("arrow.png", 37, 68);
    shoot("stretch_wide");

    // x doubles, y stays.
    auto at = [&](int x, int y) {
        size_t i = (static_cast<size_t>(159 - y) * 180 + x) * 4;
        return Rgba{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    };
    expectNear(at(0, 0), {255, 0, 0, 255}, "bottom left");
    expectNear(at(179, 0), {0, 255, 0, 255}, "bottom right");
    expectNear(at(19, 9), {255, 0, 0, 255}, "10 wide becomes 20");
    expectNear(at(20, 9), BLACK, "and no more");
    expectNear(at(0, 159), {0, 0, 255, 255}, "top left");
    expectNear(at(179, 159), {255, 255, 0, 255}, "top right");
    expectNear(at(74 + 16, 68 + 20), RED, "the arrow, twice as wide");
}

TEST_F(SceneRendererTest, ClippingNodesMaskByTheStencilsShape) {
    // Stencil: the arrow's picture with an alpha threshold, so its clear
    // bottom-right corner does not count. Content: a white sheet.
    auto* arrow = engine::Sprite::createWithSpriteFrameName("arrow.png");
    arrow->setAnchorPoint({0, 0});
    arrow->setScale(2);
    auto* clip = engine::ClippingNode::create(arrow);
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(5, 100);
    clip->addChild(engine::LayerColor::create({255, 255, 255, 255}, 80, 60));
    scene->addChild(clip);
    // Inverted, with a whole-box stencil that is itself drawn elsewhere (the
    // tiles under a board): content only outside the stencil layer.
    auto* tiles = engine::LayerColor::create({0, 0, 80, 255}, 20, 20);
    tiles->setPosition(55, 20);
    scene->addChild(tiles);
    auto* outside = engine::ClippingNode::create(tiles);
    outside->setInverted(true);
    auto* sheet = engine::LayerColor::create({0, 255, 0, 128}, 40, 40);
    sheet->setPosition(45, 10);
    outside->addChild(sheet);
    scene->addChild(outside);
    shoot("clipping_node");

    expectNear(px(5 + 4, 100 + 40), {255, 255, 255, 255}, "inside the red top");
    expectNear(px(5 + 28, 100 + 8), BLACK, "the arrow's clear corner is outside");
    expectNear(px(5 + 4, 100 + 4), {255, 255, 255, 255}, "its yellow corner is inside");
    expectNear(px(5 + 40, 100 + 30), BLACK, "right of the stencil");
    expectNear(px(65, 30), {0, 0, 80, 255}, "inverted: the stencil layer shows unclipped");
    expectNear(px(50, 15), {0, 128, 0, 255}, "inverted: content around it");
}

TEST_F(SceneRendererTest, ProgressTimersShowTheirPart) {
    auto make = [&](engine::ProgressTimer::Type type, float percent, float x, float y) {
        auto* picture = engine::Sprite::createWithSpriteFrameName("arrow.png");
        auto* timer = engine::ProgressTimer::create(picture);
        timer->setType(type);
        timer->setPercentage(percent);
        timer->setAnchorPoint({0, 0});
        timer->setPosition(x, y);
        timer->setScale(2);
        scene->addChild(timer);
        return timer;
    };
    // A bar filling from the left, half full.
    auto* bar = make(engine::ProgressTimer::Type::BAR, 50, 4, 100);
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    // A bar filling upwards, a quarter full: only the yellow bottom shows.
    auto* up = make(engine::ProgressTimer::Type::BAR, 25, 48, 100);
    up->setMidpoint({0.5f, 0});
    up->setBarChangeRate({0, 1});
    // Radial, three quarters from twelve o'clock clockwise: the upper-left
    // quarter is still missing.
    make(engine::ProgressTimer::Type::RADIAL, 75, 4, 30);
    make(engine::ProgressTimer::Type::RADIAL, 0, 48, 30);  // nothing
    shoot("progress_timer");

    expectNear(px(4 + 6, 100 + 40), RED, "bar: the left half");
    expectNear(px(4 + 24, 100 + 40), BLACK, "bar: not the right half");
    expectNear(px(48 + 2, 100 + 4), YELLOW, "up: the bottom quarter");
    expectNear(px(48 + 4, 100 + 40), BLACK, "up: not the top");
    expectNear(px(4 + 24, 30 + 40), RED, "radial: upper right");
    expectNear(px(4 + 24, 30 + 20), BLUE, "radial: lower right");
    expectNear(px(4 + 6, 30 + 22), GREEN, "radial: lower left");
    expectNear(px(4 + 6, 30 + 40), BLACK, "radial: upper left not yet");
    expectNear(px(48 + 6, 30 + 40), BLACK, "radial at zero");
}

TEST_F(SceneRendererTest, ParticlesAreDrawnWhereTheyLive) {
    // One particle a system, born at the emitter, not moving, 10 across.
    engine::ParticleConfig config;
    config.maxParticles = 1;
    config.emissionRate = 100;
    config.lifespan = 10;
    config.startSize = config.finishSize = 10;
    config.startColor = config.finishColor = {1, 0.5f, 0, 1};
    config.textureFile = "none-such.png";  // the soft dot stands in
    auto run = [&](engine::ParticleConfig::PositionType type, engine::Vec2 at) {
        config.positionType = type;
        engine::ParticleSystem* system = engine::ParticleSystem::createWithConfig(config);
        auto* holder = engine::Node::create();
        holder->setPosition(at);
        holder->addChild(system);
        scene->addChild(holder);
        system->update(0.1f);
        // Moved after birth: free particles stay behind, grouped ones follow.
        holder->setPosition(at + engine::Vec2(0, 60));
        return system;
    };
    run(engine::ParticleConfig::POSITION_FREE, {20, 20});
    run(engine::ParticleConfig::POSITION_GROUPED, {60, 20});
    config.blendDestination = 1;  // additive, over a grey layer
    auto* grey = engine::LayerColor::create({100, 100, 100, 255}, 30, 30);
    grey->setPosition(30, 115);
    scene->addChild(grey);
    run(engine::ParticleConfig::POSITION_GROUPED, {45, 70});
    shoot("particles");

    EXPECT_EQ(drawCalls, 3u) << "normal, additive over a layer: three batches";
    Rgba freeDot = px(20, 20), groupedDot = px(60, 80), gone = px(60, 20);
    EXPECT_GT(freeDot.r, 150) << "free particle stayed where it was born";
    EXPECT_GT(groupedDot.r, 150) << "grouped particle moved with its node";
    EXPECT_LT(gone.r, 10);
    Rgba glow = px(45, 130);
    EXPECT_GT(glow.r, 200) << "additive: grey plus orange";
    EXPECT_GT(glow.b, 90) << "additive keeps what is below";
}

TEST_F(SceneRendererTest, WidgetsShowWhatTheirStateSelects) {
    // A loading bar at 50 % from the left, one at 25 % from the right.
    auto* bar = engine::LoadingBar::create("arrow.png", engine::TextureResType::PLIST, 50);
    bar->setAnchorPoint({0, 0});
    bar->setPosition(4, 120);
    scene->addChild(bar);
    auto* back = engine::LoadingBar::create("arrow.png", engine::TextureResType::PLIST, 25);
    back->setDirection(engine::LoadingBar::Direction::RIGHT);
    back->setAnchorPoint({0, 0});
    back->setPosition(30, 120);
    scene->addChild(back);
    // A check box shows its cross only when selected: the background is
    // the trimmed arrow (its box's corners are clear), the cross the whole
    // arrow stretched over the same box (yellow in the bottom-left corner).
    for (int i = 0; i < 2; ++i) {
        auto* box = engine::CheckBox::create("arrow_trimmed.png", "arrow.png",
                                             engine::TextureResType::PLIST);
        box->setSelected(i == 1);
        box->setAnchorPoint({0, 0});
        box->setPosition(52 + i * 12.0f, 120);
        box->setScale(0.5f);
        scene->addChild(box);
    }
    // A nine-slice image 60 x 60: the 4-unit borders keep their size, the
    // centre stretches.
    auto* panel = engine::ImageView::create("arrow.png", engine::TextureResType::PLIST);
    panel->ignoreContentAdaptWithSize(false);
    panel->setScale9Enabled(true);
    panel->setCapInsets({4, 8, 8, 8});
    panel->setContentSize({60, 60});
    panel->setAnchorPoint({0, 0});
    panel->setPosition(15, 20);
    scene->addChild(panel);
    shoot("widgets");

    expectNear(px(4 + 4, 120 + 20), RED, "bar: left part");
    expectNear(px(4 + 12, 120 + 20), BLACK, "bar: right part not yet");
    expectNear(px(30 + 14, 120 + 12), BLUE, "right bar: its right quarter");
    expectNear(px(30 + 6, 120 + 20), BLACK, "right bar: not the rest");
    expectNear(px(52, 120), BLACK, "unselected: the background only");
    expectNear(px(64, 120), YELLOW, "selected: the cross over it");
    // Nine-slice rows: top 8 red, then green/blue, bottom 8 (yellow left 4).
    expectNear(px(15 + 30, 20 + 56), RED, "top border");
    expectNear(px(15 + 2, 20 + 30), GREEN, "left middle");
    expectNear(px(15 + 50, 20 + 30), BLUE, "right middle stretched");
    expectNear(px(15 + 2, 20 + 4), YELLOW, "bottom-left corner");
    expectNear(px(15 + 10, 20 + 4), BLACK, "bottom row beyond the corner is clear");
}

TEST_F(SceneRendererTest, BitmapFontLabelsUseTheirPagesAndAlignment) {
    // Each "A" of this font is the arrow picture, 18 apart, 3 below the
    // line's top.
    auto* left = engine::Label::createWithBMFont("arrows.fnt", "AA");
    left->setAnchorPoint({0, 0});
    left->setPosition(2, 120);
    scene->addChild(left);
    EXPECT_EQ(left->getContentSize(), engine::Size(36, 30));
    auto* centred =
        engine::Label::createWithBMFont("arrows.fnt", "A\nA A", engine::TextHAlignment::CENTER);
    centred->setAnchorPoint({0, 0});
    centred->setPosition(2, 40);
    scene->addChild(centred);
    shoot("bitmap_label");

    expectNear(px(2 + 8, 120 + 30 - 3 - 4), RED, "first glyph's top");
    expectNear(px(2 + 18 + 8, 120 + 30 - 3 - 4), RED, "second glyph");
    expectNear(px(2 + 17, 120 + 10), BLACK, "the gap between");
    // Second line "A A" is 46 wide; the first line's one glyph is centred
    // over it: 46 / 2 - 18 / 2 = 14 in.
    expectNear(px(2 + 14 + 8, 40 + 60 - 3 - 4), RED, "centred first line");
    expectNear(px(2 + 8, 40 + 30 - 3 - 4), RED, "second line starts at the left");
    expectNear(px(2 + 28 + 8, 40 + 30 - 3 - 4), RED, "after the space");
}

TEST_F(SceneRendererTest, TrueTypeLabelsAlignInTheirBox) {
    platform::TextRenderer text;
    // Bright text on black; find where the lit pixels are.
    auto lit = [&](int x0, int y0, int x1, int y1, int& minX, int& maxX) {
        minX = 1000;
        maxX = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (px(x, y).r > 128) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
    };
    const struct {
        engine::TextHAlignment align;
        float y;
    } rows[] = {{engine::TextHAlignment::LEFT, 120},
                {engine::TextHAlignment::CENTER, 70},
                {engine::TextHAlignment::RIGHT, 20}};
    for (auto r : rows) {
        auto* label = engine::Label::createWithTTF("HHH", "", 16, {80, 30}, r.align,
                                                   engine::TextVAlignment::CENTER);
        label->setAnchorPoint({0, 0});
        label->setPosition(5, r.y);
        scene->addChild(label);
    }
    platform::SceneRenderer sceneRenderer(*sceneTextures, text);
    sceneRenderer.setViewport(viewport);
    platform::RenderQueue queue;
    sceneRenderer.draw(scene.get(), queue);
    draw(queue);
    int minX, maxX;
    lit(0, 120, 90, 150, minX, maxX);
    EXPECT_LE(minX, 5 + 3) << "left aligned";
    lit(0, 70, 90, 100, minX, maxX);
    EXPECT_NEAR((minX + maxX) / 2.0, 45, 3) << "centred";
    lit(0, 20, 90, 50, minX, maxX);
    EXPECT_GE(maxX, 85 - 4) << "right aligned";
    EXPECT_LE(maxX, 85) << "inside its box";
}

TEST_F(SceneRendererTest, QuadsOutOfSightAreLeftOut) {
    sprite("arrow.png", 200, 10);  // right of the design area
    sprite("arrow.png", 10, -30);  // below it
    sprite("arrow.png", 80, 150);  // half inside: kept
    auto* list = engine::Layout::create();
    list->setContentSize({40, 40});
    list->setPosition(10, 60);
    list->setClippingEnabled(true);
    scene->addChild(list);
    sprite("arrow.png", 5, 5, list);    // inside the list's box: kept
    sprite("arrow.png", 5, 45, list);   // a hidden row above it
    sprite("arrow.png", 5, -25, list);  // and one below
    platform::TextRenderer text;
    platform::SceneRenderer sceneRenderer(*sceneTextures, text);
    sceneRenderer.setViewport(viewport);
    platform::RenderQueue queue;
    sceneRenderer.draw(scene.get(), queue);
    EXPECT_EQ(sceneRenderer.quadsDrawn(), 2u);
    EXPECT_EQ(sceneRenderer.quadsCulled(), 4u);
    draw(queue);
    expectNear(px(81, 152), YELLOW, "the half-inside sprite shows");
    expectNear(px(16, 67), YELLOW, "the row inside the list shows");
}

}  // namespace
