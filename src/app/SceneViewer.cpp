#include "app/SceneViewer.h"

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/SceneLoaderFormat.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"

namespace {

// Scene files name their pictures by atlas frame; the game loads these pages
// before its screens, so the viewer does too.
const char* const szViewerAtlases[] = {
    "images/img_candy.plist",   "images/img_board.plist", "images/img_ui.plist",
    "images/img_effects.plist", "images/mapnav.plist",
};

// The mean centre of everything with a size in the tree, in scene space,
// hidden nodes included: many effects start with every part hidden.
bool contentCentre(engine::Node* node, float& sumX, float& sumY, int& count) {
    const engine::Size size = node->getContentSize();
    if (size.width > 0.0f && size.height > 0.0f) {
        engine::Vec2 centre =
            node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        sumX += centre.x;
        sumY += centre.y;
        ++count;
    }
    for (engine::Node* child : node->getChildren())
        contentCentre(child, sumX, sumY, count);
    return count > 0;
}

}  // namespace

engine::Scene* createSceneViewer(const std::string& file, const std::string& animation,
                                 std::string& error) {
    for (const char* atlas : szViewerAtlases)
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    auto document = engine::loadSceneDocument(file);
    if (!document) {
        error = file + ": cannot be read or built (see the log)";
        return nullptr;
    }
    const engine::TimelineData& timeline = document->timeline;
    if (!animation.empty() && !timeline.findAnimation(animation)) {
        error = file + ": has no animation \"" + animation + "\"";
        if (!timeline.animations.empty()) {
            error += " (it has";
            for (const auto& a : timeline.animations)
                error += " \"" + a.name + "\"";
            error += ")";
        }
        return nullptr;
    }
    engine::Node* root = engine::SceneLoader::createNode(*document);
    engine::Timeline* player = engine::SceneLoader::createTimeline(file);
    if (!root || !player) {
        error = file + ": cannot be built (see the log)";
        return nullptr;
    }

    engine::Scene* scene = engine::Scene::create();
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // A mid grey shows dark outlines and bright glows alike.
    scene->addChild(engine::LayerColor::create({72, 64, 88, 255}, visible.width, visible.height));
    scene->addChild(root, 1);
    // Effects are drawn around their own origin and shown where the game puts
    // them; banners and screens are laid out in design coordinates already.
    float sumX = 0.0f, sumY = 0.0f;
    int count = 0;
    bool laidOut = contentCentre(root, sumX, sumY, count) && sumX / count > visible.width * 0.2f &&
                   sumY / count > visible.height * 0.2f;
    if (!laidOut) root->setPosition(visible.width / 2, visible.height / 2);

    root->runAction(player);
    if (!animation.empty()) {
        player->play(animation, true);
    } else if (!timeline.animations.empty()) {
        player->play(timeline.animations.front().name, true);
    } else if (timeline.duration > 0) {
        player->gotoFrameAndPlay(0, true);
    }
    return scene;
}
