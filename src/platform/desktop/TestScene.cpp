/*
 * Builds a single scene that puts sprites, clipping, scrolling, text, timers, particles, widgets
 * and a shader on screen together. The atlases are loaded first, because the sprites and widgets
 * made afterwards look up their frames by name. Some helpers attach what they build to the scene
 * they are given, while the label helper leaves that to its caller. All motion comes from
 * repeating actions and scheduled callbacks held by the nodes themselves, so the scene needs no
 * update code or state of its own.
 */
#include "platform/desktop/TestScene.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Label.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Widget.h"
#include "engine/Widgets.h"

namespace platform {

namespace {

using engine::Vec2;

// Builds an atlas frame name from a kind and a colour number: "bomb" and 3 give
// "images/candy/bomb_3.png". A name longer than the buffer would be cut short by snprintf, not
// written past its end.
std::string candy(const char* kind, int color) {
    char name[64];
    std::snprintf(name, sizeof name, "images/candy/%s_%d.png", kind, color);
    return name;
}

// Runs the steps one after another and starts over when the last one ends. Steps that move a node
// relative to where it stands need a closing step that puts it back, or it drifts further each
// round.
engine::Action* forever(std::initializer_list<engine::FiniteTimeAction*> steps) {
    return engine::RepeatForever::create(engine::Sequence::create(steps));
}

// A 6 x 6 board with two holes whose columns of candies keep falling: the
// tiles are the stencil of a clipping node, so pieces show only over tiles,
// as on the game's board.
void addBoard(engine::Node* scene) {
    auto* tiles = engine::Node::create();
    // Cells are 72 units wide, so the six columns span 432 units, from x 144 to 576, centred on x
    // 360 like the labels above.
    tiles->setPosition(144, 300);
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col) {
            // Rows 2 and 3 crossed with columns 2 and 3 leave out the four middle cells, so 32
            // tiles are made.
            if ((row == 2 || row == 3) && (col == 2 || col == 3)) continue;  // a hole
            auto* tile = engine::Sprite::createWithSpriteFrameName("images/board/tile.png");
            tile->setPosition(36 + col * 72.0f, 36 + row * 72.0f);
            // Fits the art to the cell by its width: a tile 144 wide gets scale 0.5. The lower
            // bound of 1 keeps an empty sprite from causing a division by zero.
            tile->setScale(72.0f / std::max(1.0f, tile->getContentSize().width));
            tiles->addChild(tile);
        }
    scene->addChild(tiles);
    // The node that shows the board also serves as the stencil, so a change to the tiles changes
    // the clipping with it.
    auto* pieces = engine::ClippingNode::create(tiles);
    pieces->setAlphaThreshold(0.05f);
    // The same origin as the tiles, so that piece columns and tile columns line up.
    pieces->setPosition(144, 300);
    // Each column is a node of its own, so one action moves its eight pieces together and their
    // positions inside it never change.
    for (int col = 0; col < 6; ++col) {
        auto* column = engine::Node::create();
        column->setPosition(36 + col * 72.0f, 0);
        // There are two rows more than the board has. While a column falls by one cell, row 6
        // slides into the place of row 5, and the top of the board does not run empty.
        for (int row = 0; row < 8; ++row) {
            // Both picks are fixed by the cell, so the board looks the same on every run. Row 1,
            // column 2 takes kind 3, "simple", and colour 1 + 7 % 6 = 2; colours stay within 1 to
            // 6.
            const char* kinds[] = {"simple", "simple", "horizontal", "simple", "vertical", "bomb"};
            auto* piece = engine::Sprite::createWithSpriteFrameName(
                candy(kinds[(row + col) % 6], 1 + (row * 5 + col) % 6));
            piece->setPosition(0, 36 + row * 72.0f);
            // At 66 units in a cell of 72, a piece keeps a gap of 3 units on its left and right.
            piece->setScale(66.0f / std::max(1.0f, piece->getContentSize().width));
            column->addChild(piece);
        }
        // Falls one cell, jumps back: an endless fall with no seam.
        column->runAction(forever({engine::MoveBy::create(0.6f, Vec2(0, -72)),
                                   engine::Place::create(Vec2(36 + col * 72.0f, 0))}));
        pieces->addChild(column);
    }
    scene->addChild(pieces);
}

// A vertical list of coins in a clipped scroll view that glides up and down.
void addScrollView(engine::Node* scene) {
    auto* view = engine::ScrollView::create();
    view->setViewSize({110, 130});
    view->setPosition(20, 150);
    // The container is 390 units taller than the view, which is the distance the glide covers.
    view->setInnerContainerSize({110, 520});
    view->setBackGroundColorType(engine::Layout::BackGroundColorType::SOLID);
    view->setBackGroundColor({20, 10, 30});
    for (int i = 0; i < 8; ++i) {
        auto* coin = engine::Sprite::createWithSpriteFrameName("images/ui/coin.png");
        // Eight coins 64 apart have their centres at heights 35 to 483, inside the 520 of the
        // container; x 55 is the middle of its width.
        coin->setPosition(55, 35 + i * 64.0f);
        view->getInnerContainer()->addChild(coin);
    }
    view->jumpToTop();
    // Looks ten times a second whether the last glide has ended, and only then starts one to the
    // other end. With a minimum offset of -390 the halfway mark is -195: an offset of -390 leads
    // to 100 percent, an offset of 0 back to 0 percent. The lambda holds a bare pointer to the
    // view, so it must not outlive it.
    view->schedule(
        [view](float) {
            if (!view->isAutoScrolling())
                view->scrollToPercentVertical(
                    view->getContentOffset().y < view->getMinOffset().y / 2 ? 100 : 0, 2.0f);
        },
        "glide", 0.1f);
    scene->addChild(view);
}

// Makes a label whose middle lies at the given point, whatever the length of its text. It has no
// parent yet; the caller must add it to one.
engine::Label* ttf(const char* text, const char* font, float size, Vec2 at, engine::Color4B c) {
    auto* label = engine::Label::createWithTTF(text, font, size);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(at);
    label->setTextColor(c);
    return label;
}

}  // namespace

engine::Scene* createTestScene() {
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : {"images/img_candy.plist", "images/img_board.plist",
                              "images/img_ui.plist", "images/img_effects.plist"})
        frames->addSpriteFramesWithFile(atlas);

    auto* scene = engine::Scene::create();
    // Added first so that it lies behind everything that follows.
    scene->addChild(engine::LayerColor::create({36, 22, 54, 255}));

    // Text: TrueType in English and Chinese, with an outline and a shadow,
    // and a bitmap font.
    auto* title =
        ttf("Sugarloom", "fonts/DejaVuSans-Bold.ttf", 80, {360, 1180}, {255, 214, 90, 255});
    title->enableOutline({120, 40, 20, 255}, 3);
    scene->addChild(title);
    auto* chinese = ttf("\xe7\xb3\x96\xe6\x9e\x9c\xe6\xb6\x88\xe6\xb6\x88\xe4\xb9\x90",
                        "fonts/wqy-microhei.ttc", 56, {360, 1080}, {255, 255, 255, 255});
    chinese->enableShadow({0, 0, 0, 160}, {3, -3});
    scene->addChild(chinese);
    auto* score = engine::Label::createWithBMFont("fonts/fnt_common.fnt", "SCORE 12345",
                                                  engine::TextHAlignment::CENTER);
    score->setAnchorPoint({0.5f, 0.5f});
    score->setPosition(360, 990);
    scene->addChild(score);

    // The board: tiles as the stencil, falling pieces clipped to them.
    addBoard(scene);
    addScrollView(scene);

    // A countdown: a radial progress timer that sweeps round and again.
    auto* clock = engine::ProgressTimer::create(
        engine::Sprite::createWithSpriteFrameName("images/ui/star_on.png"));
    clock->setType(engine::ProgressTimer::Type::RADIAL);
    clock->setPosition(620, 210);
    // Each round states its own start, so the sweep returns to 0 percent after reaching 100 in
    // three seconds.
    clock->runAction(engine::RepeatForever::create(engine::ProgressFromTo::create(3.0f, 0, 100)));
    scene->addChild(clock);

    // Sparkles beside the title.
    if (auto* sparkles = engine::ParticleSystem::create("effects/particle/star.plist")) {
        sparkles->setPosition(640, 1180);
        scene->addChild(sparkles);
    }

    // Widgets: a nine-slice panel holding a loading bar that fills and
    // empties, and a button.
    auto* panel = engine::ImageView::create("images/ui/panel.png", engine::TextureResType::PLIST);
    // Lets the panel take the size set below instead of its picture's own size, so it has to come
    // before setContentSize.
    panel->ignoreContentAdaptWithSize(false);
    panel->setScale9Enabled(true);
    engine::Size art = panel->getPicture().size();
    // Marks the middle third of the art as the part that stretches. For art of 90 by 60 that is a
    // 30 by 20 rectangle at (30, 20), and the corners around it keep their size.
    panel->setCapInsets({art.width / 3, art.height / 3, art.width / 3, art.height / 3});
    panel->setContentSize({600, 150});
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(360, 840);
    scene->addChild(panel);
    auto* track =
        engine::ImageView::create("images/ui/progress_bg.png", engine::TextureResType::PLIST);
    track->setAnchorPoint({0.5f, 0.5f});
    // The centre of the 600 by 150 panel, in the panel's own coordinates. The bar uses the same
    // point and is added later, so it lies over the track.
    track->setPosition(300, 75);
    panel->addChild(track);
    auto* bar =
        engine::LoadingBar::create("images/ui/progress_fill.png", engine::TextureResType::PLIST, 0);
    bar->setAnchorPoint({0.5f, 0.5f});
    bar->setPosition(300, 75);
    panel->addChild(bar);
    // Fills at 40 percent a second, a round of about 2.5 seconds. A step that reaches or passes
    // 100 goes to 0 instead: 99 plus 0.05 seconds would be 101, so the bar restarts.
    bar->schedule(
        [bar](float dt) {
            float p = bar->getPercent() + dt * 40;
            bar->setPercent(p >= 100 ? 0 : p);
        },
        "fill");

    auto* button =
        engine::Button::create("images/ui/btn_green.png", "", "", engine::TextureResType::PLIST);
    button->setPosition(360, 210);
    button->setTitleText("Play");
    button->setTitleFontName("fonts/DejaVuSans-Bold.ttf");
    button->setTitleFontSize(40);
    button->setPressedActionEnabled(true);
    scene->addChild(button);

    // Effects along the bottom: a turning bomb, a blurred candy (the board's
    // flourish shader), a fading group (the opacity cascades to both), an
    // additive glow, and a whole image file.
    auto* spinner = engine::Sprite::createWithSpriteFrameName(candy("bomb", 3));
    spinner->setPosition(80, 90);
    spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360)));
    scene->addChild(spinner);

    auto* blurred = engine::Sprite::createWithSpriteFrameName(candy("simple", 2));
    blurred->setPosition(200, 90);
    blurred->setShaderName("effects/blur.fsh");
    // Read from the sprite itself, so another candy of a different size needs no change here.
    blurred->setUniform("resolution.x", blurred->getContentSize().width);
    blurred->setUniform("resolution.y", blurred->getContentSize().height);
    blurred->setUniform("blurRadius", 2.0f);
    blurred->setUniform("sampleNum", 3.0f);
    scene->addChild(blurred);

    auto* group = engine::Node::create();
    group->setPosition(330, 90);
    for (int i = 0; i < 2; ++i) {
        auto* piece = engine::Sprite::createWithSpriteFrameName(candy("simple", 3 + i));
        // Puts the two candies at (-25, -10) and (25, 10), evenly about the group's own position.
        piece->setPosition(i * 50.0f - 25, i * 20.0f - 10);
        group->addChild(piece);
    }
    group->runAction(
        forever({engine::FadeTo::create(1.0f, 60), engine::FadeTo::create(1.0f, 255)}));
    scene->addChild(group);

    auto* glow = engine::Sprite::createWithSpriteFrameName(candy("simple", 5));
    glow->setPosition(470, 90);
    auto* light = engine::Sprite::createWithSpriteFrameName(candy("simple", 5));
    light->setBlendMode(engine::BlendMode::ADDITIVE);
    // With its lower left corner on the parent's origin, the light covers the same frame beneath
    // it exactly. Its fade between 0 and 200 then makes the candy pulse.
    light->setAnchorPoint({0, 0});
    light->runAction(forever({engine::FadeTo::create(0.5f, 0), engine::FadeTo::create(0.5f, 200)}));
    glow->addChild(light);
    scene->addChild(glow);

    auto* picture = engine::Sprite::create("images/cloud_comingsoon.png");
    picture->setPosition(620, 90);
    // Scales by the longer side so the picture fits a square of 120: 480 by 240 gets 0.25 and
    // shows as 120 by 60. A picture without a size keeps its scale.
    float side = std::max(picture->getContentSize().width, picture->getContentSize().height);
    if (side > 0) picture->setScale(120.0f / side);
    scene->addChild(picture);
    return scene;
}

}  // namespace platform
