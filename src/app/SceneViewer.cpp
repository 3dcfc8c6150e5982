#include "app/SceneViewer.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileService.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/SceneLoaderFormat.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"

namespace {

// Scene files name their pictures by atlas frame; the game loads its pages
// before its screens, so the viewer loads every page under "images/".
void loadEveryAtlas() {
    std::vector<std::string> atlases;
    for (const std::string& folder : engine::FileService::getInstance()->getSearchPaths()) {
        std::error_code ec;
        std::filesystem::path images = std::filesystem::path(folder) / "images";
        if (!std::filesystem::is_directory(images, ec)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(images, ec))
            if (entry.path().extension() == ".plist")
                atlases.push_back("images/" + entry.path().filename().string());
    }
    std::sort(atlases.begin(), atlases.end());
    atlases.erase(std::unique(atlases.begin(), atlases.end()), atlases.end());
    for (const std::string& atlas : atlases)
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
}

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
    loadEveryAtlas();
    auto document = engine::loadSceneDocument(file);
    if (!document) {
        error = file + ": cannot be read or built";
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
        error = file + ": cannot be built";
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
