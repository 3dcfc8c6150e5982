// Any bytes as a scene file: refused with a reason or read into a document
// whose every timeline track can be sampled at any frame, and which builds
// (or is refused) and plays every animation for a few frames.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Director.h"
#include "engine/FileService.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SceneLoader.h"
#include "engine/SceneLoaderFormat.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"

namespace {

int countNodes(const engine::SceneNodeDesc& node, int depth) {
    if (depth > engine::kSceneMaxDepth + 1) __builtin_trap();
    int count = 1;
    for (const auto& child : node.children)
        count += countNodes(child, depth + 1);
    if (node.stencil) count += countNodes(*node.stencil, depth + 1);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](engine::LogLevel, std::string_view) {});
        // The engine tests' small art, so that trees with pictures, fonts
        // and particles build too (the seed panel.csb uses them).
        std::filesystem::path data =
            std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "data" / "engine";
        engine::FileService::getInstance()->setSearchPaths({data.lexically_normal().string()});
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas/fmt2.plist");
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::SceneDocument doc;
    std::string error;
    if (!engine::parseSceneDocument(text, "fuzz.csb", doc, error)) {
        if (error.rfind("fuzz.csb: ", 0) != 0) __builtin_trap();  // must name the file
        return 0;
    }
    (void)countNodes(doc.root, 1);
    (void)doc.root.clone();
    for (const auto& track : doc.timeline.tracks) {
        if (track.keys.empty() || !doc.root.find(track.nodePath)) __builtin_trap();
        for (float frame : {-1.0f, 0.0f, 0.5f, static_cast<float>(doc.timeline.duration), 1e9f}) {
            auto span = track.locate(frame);
            if (span.t < 0.0f || span.t >= 1.0f) __builtin_trap();
            (void)engine::blendKeys(track.property, *span.from, *span.to, span.t);
        }
    }
    for (const auto& animation : doc.timeline.animations) {
        if (animation.endFrame > doc.timeline.duration) __builtin_trap();
    }

    auto shared = std::make_shared<engine::SceneDocument>(std::move(doc));
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    if (engine::Node* node = engine::SceneLoader::createNode(*shared)) {
        scene->addChild(node);
        engine::Timeline* timeline = engine::Timeline::create(shared);
        node->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
        director->mainLoop(1.0f / 60);
        for (const auto& animation : shared->timeline.animations) {
            timeline->play(animation.name, false);
            director->mainLoop(0.5f);
        }
    }
    engine::Director::resetInstance();
    engine::AutoreleasePool::getInstance()->clear();
    engine::SceneLoader::reset();
    return 0;
}
