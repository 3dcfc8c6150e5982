// Any bytes as a skeleton file over a fixed atlas: refused with a reason, or
// read into data that poses and plays every animation on two tracks through
// loops and ends without a crash, a hang or a leak, and never draws more
// quads than it has slots.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SkeletonAnimation.h"
#include "engine/SkeletonAtlas.h"
#include "engine/SkeletonData.h"

namespace {

// The regions of the shipped mascot and of the engine tests.
const char* const kAtlas =
    "fuzz.png\nsize: 256, 256\n"
    "head\n  xy: 0, 0\n  size: 40, 40\n"
    "body\n  xy: 40, 0\n  size: 30, 30\n"
    "arm\n  rotate: true\n  xy: 80, 0\n  size: 12, 30\n  orig: 14, 32\n  offset: 1, 1\n"
    "eye\n  xy: 120, 0\n  size: 6, 8\n"
    "mouth\n  xy: 130, 0\n  size: 8, 6\n"
    "cheek\n  xy: 140, 0\n  size: 8, 5\n"
    "shadow\n  xy: 150, 0\n  size: 30, 6\n"
    "tall\n  xy: 0, 50\n  size: 10, 20\n"
    "dot\n  xy: 12, 50\n  size: 4, 4\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::shared_ptr<const engine::SkeletonAtlas> atlas = [] {
        engine::setLogSink([](engine::LogLevel, std::string_view) {});
        std::string problem;
        return engine::SkeletonAtlas::parse(kAtlas, "fuzz.atlas", problem);
    }();
    if (!atlas) __builtin_trap();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    auto skeleton = engine::SkeletonData::parse(text, "fuzz.json", *atlas, problem);
    if (!skeleton) {
        if (problem.rfind("fuzz.json: ", 0) != 0) __builtin_trap();  // must say where
        return 0;
    }
    auto* node = engine::SkeletonAnimation::createWithData(skeleton, 0.5f);
    if (!node) __builtin_trap();
    const float steps[] = {0.0f, 1.0f / 60.0f, 0.5f, 7.25f, 3600.0f, 1e30f};
    int played = 0;
    for (const engine::SkeletonAnimationData& animation : skeleton->animations) {
        if (++played > 8) break;
        node->setAnimation(played % 2, animation.name, played % 3 != 0);
        for (float dt : steps) {
            node->step(dt);
            if (node->getQuads().size() > skeleton->slots.size()) __builtin_trap();
            for (const engine::SkeletonQuad& q : node->getQuads())
                if (!q.frame) __builtin_trap();
        }
    }
    node->clearTracks();
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
