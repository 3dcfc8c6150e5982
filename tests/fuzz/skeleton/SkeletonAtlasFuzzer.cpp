// Any bytes as a skeleton's text atlas: refused with a reason, or read into
// pages and regions that keep to the caps and lie where the file said.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/SkeletonAtlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    auto atlas = engine::SkeletonAtlas::parse(text, "animation/fuzz.atlas", problem);
    if (!atlas) {
        if (problem.rfind("animation/fuzz.atlas", 0) != 0) __builtin_trap();  // must say where
        return 0;
    }
    if (atlas->pages().empty() ||
        atlas->pages().size() > static_cast<size_t>(engine::SkeletonAtlas::kMaxPages) ||
        atlas->regions().size() > static_cast<size_t>(engine::SkeletonAtlas::kMaxRegions))
        __builtin_trap();
    const float most = 2.0f * engine::SkeletonAtlas::kMaxPixels;
    for (const engine::SpriteFramePtr& region : atlas->regions()) {
        const engine::Rect& r = region->rect;
        if (!(r.size.width >= 1 && r.size.height >= 1 && r.origin.x >= 0 && r.origin.y >= 0 &&
              r.maxX() <= most && r.maxY() <= most && region->originalSize.width >= 1 &&
              region->originalSize.height >= 1))
            __builtin_trap();
        if (atlas->findRegion(region->name) == nullptr) __builtin_trap();
        if (region->textureFile.rfind("animation/", 0) != 0) __builtin_trap();
    }
    return 0;
}
