#include "platform/desktop/RenderQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/desktop/Texture.h"

namespace {

using platform::BlendMode;
using platform::DrawCommand;
using platform::RenderQueue;
using platform::ShaderEffect;
using platform::Texture;

// Textures that never touch GL: only their serial matters to the queue.
Texture& fakeTexture(std::uint64_t serial) {
    static Texture textures[4];
    textures[serial].serial = serial + 100;
    return textures[serial];
}

void quad(RenderQueue& q, const Texture* t, engine::Color4B color = {255, 255, 255, 255},
          BlendMode blend = BlendMode::NORMAL, const ShaderEffect* effect = nullptr) {
    const engine::Vec2 corners[4] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    q.addQuad(t, corners, uv, color, blend, effect);
}

TEST(RenderQueue, ConsecutiveQuadsOfOneTextureShareADrawCall) {
    const Texture* a = &fakeTexture(0);
    const Texture* b = &fakeTexture(1);
    ShaderEffect blur{"effects/blur.fsh", {{"blurRadius", {2, 0, 0, 0}, 1}}};
    ShaderEffect otherBlur{"effects/blur.fsh", {{"blurRadius", {3, 0, 0, 0}, 1}}};
    struct Step {
        const Texture* texture;
        BlendMode blend;
        const ShaderEffect* effect;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        size_t drawCalls;
    };
    const Case cases[] = {
        {"one texture",
         {{a, BlendMode::NORMAL, nullptr},
          {a, BlendMode::NORMAL, nullptr},
          {a, BlendMode::NORMAL, nullptr}},
         1},
        {"alternating textures break batches",
         {{a, BlendMode::NORMAL, nullptr},
          {b, BlendMode::NORMAL, nullptr},
          {a, BlendMode::NORMAL, nullptr}},
         3},
        {"blend change", {{a, BlendMode::NORMAL, nullptr}, {a, BlendMode::ADDITIVE, nullptr}}, 2},
        {"same effect batches", {{a, BlendMode::NORMAL, &blur}, {a, BlendMode::NORMAL, &blur}}, 1},
        {"different uniforms do not",
         {{a, BlendMode::NORMAL, &blur}, {a, BlendMode::NORMAL, &otherBlur}},
         2},
        {"null texture draws nothing",
         {{nullptr, BlendMode::NORMAL, nullptr}, {a, BlendMode::NORMAL, nullptr}},
         1},
    };
    for (const Case& c : cases) {
        RenderQueue q;
        for (const Step& s : c.steps)
            quad(q, s.texture, {255, 255, 255, 255}, s.blend, s.effect);
        EXPECT_EQ(q.drawCallCount(), c.drawCalls) << c.what;
    }
}

TEST(RenderQueue, InvisibleQuadsAreDroppedAndColourIsPremultiplied) {
    RenderQueue q;
    quad(q, &fakeTexture(0), {255, 0, 0, 0});
    EXPECT_EQ(q.quadCount(), 0u);
    quad(q, &fakeTexture(0), {255, 128, 0, 128});
    ASSERT_EQ(q.quadCount(), 1u);
    const platform::Vertex& v = q.vertices()[0];
    EXPECT_EQ(v.r, 128);
    EXPECT_EQ(v.g, 64);
    EXPECT_EQ(v.b, 0);
    EXPECT_EQ(v.a, 128);
}

TEST(RenderQueue, MaskPopRecordsTheMaskQuadsAndCostsTheirDrawCallsAgain) {
    RenderQueue q;
    q.beginMask(1.0f, false);
    quad(q, &fakeTexture(0));
    quad(q, &fakeTexture(0));
    q.endMask();
    quad(q, &fakeTexture(1));
    q.popMask();
    ASSERT_EQ(q.commands().size(), 5u);
    const DrawCommand& pop = q.commands().back();
    EXPECT_EQ(pop.kind, DrawCommand::MASK_POP);
    EXPECT_EQ(pop.maskBegin, 1u);
    EXPECT_EQ(pop.maskEnd, 2u);
    // Mask (1) + content (1) + undoing the mask (1).
    EXPECT_EQ(q.drawCallCount(), 3u);
}

TEST(RenderQueue, UnbalancedPopsAreIgnored) {
    RenderQueue q;
    q.popMask();
    q.endMask();
    q.popScissor();
    EXPECT_TRUE(q.commands().empty());
}

TEST(RenderQueue, EqualQueuesMeanEqualFrames) {
    RenderQueue a, b;
    quad(a, &fakeTexture(0));
    quad(b, &fakeTexture(0));
    EXPECT_TRUE(a == b);
    quad(b, &fakeTexture(0), {255, 255, 255, 254});
    EXPECT_FALSE(a == b);
    RenderQueue c;
    quad(c, &fakeTexture(1));
    EXPECT_FALSE(a == c);
}

}  // namespace

namespace {

void quadAt(RenderQueue& q, engine::Rect r, engine::Color4B color = {255, 255, 255, 255}) {
    const engine::Vec2 corners[4] = {
        {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    q.addQuad(&fakeTexture(0), corners, uv, color);
}

}  // namespace

TEST(RenderQueue, ChangedAreasCoverTheOldAndNewPlacesOfWhatChanged) {
    const engine::Rect still{0, 0, 720, 1280};
    const struct {
        const char* what;
        engine::Rect from, to;
        engine::Color4B toColor;
        size_t maxAreas;
        std::vector<engine::Rect> want;
    } cases[] = {
        {"nothing changed", {10, 10, 20, 20}, {10, 10, 20, 20}, {255, 255, 255, 255}, 4, {}},
        {"a move covers both places",
         {10, 10, 20, 20},
         {25, 10, 20, 20},
         {255, 255, 255, 255},
         4,
         {{10, 10, 35, 20}}},
        {"a fade keeps its place",
         {10, 10, 20, 20},
         {10, 10, 20, 20},
         {255, 255, 255, 128},
         4,
         {{10, 10, 20, 20}}},
    };
    for (const auto& c : cases) {
        RenderQueue before, after;
        quadAt(before, still);
        quadAt(before, c.from);
        quadAt(after, still);
        quadAt(after, c.to, c.toColor);
        std::vector<engine::Rect> areas;
        ASSERT_TRUE(platform::changedAreas(before, after, areas, c.maxAreas)) << c.what;
        ASSERT_EQ(areas.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < areas.size(); ++i) {
            EXPECT_EQ(areas[i], c.want[i])
                << c.what << ": got " << areas[i].minX() << "," << areas[i].minY() << " "
                << areas[i].size.width << "x" << areas[i].size.height;
        }
    }
}

TEST(RenderQueue, FarApartChangesStayApartUpToTheirLimit) {
    RenderQueue before, after;
    const engine::Rect places[] = {{0, 0, 10, 10}, {700, 0, 10, 10}, {0, 1200, 10, 10}};
    for (const engine::Rect& r : places) {
        quadAt(before, r);
        quadAt(after, r, {1, 2, 3, 255});
    }
    std::vector<engine::Rect> areas;
    ASSERT_TRUE(platform::changedAreas(before, after, areas, 4));
    EXPECT_EQ(areas.size(), 3u) << "three corners, three small areas";
    ASSERT_TRUE(platform::changedAreas(before, after, areas, 2));
    ASSERT_EQ(areas.size(), 2u);
    // The two lower corners are the cheapest pair to join.
    EXPECT_EQ(areas[0], (engine::Rect{0, 0, 710, 10}));
}

TEST(RenderQueue, ChangesBeyondTheQuadsNeedAWholeRedraw) {
    RenderQueue base;
    quadAt(base, {0, 0, 10, 10});
    RenderQueue added = base;
    quadAt(added, {20, 0, 10, 10});
    RenderQueue clipped;
    clipped.pushScissor({0, 0, 100, 100});
    quadAt(clipped, {0, 0, 10, 10});
    clipped.popScissor();
    RenderQueue nan;
    quadAt(nan, {std::nanf(""), 0, 10, 10});
    const struct {
        const char* what;
        const RenderQueue& after;
    } cases[] = {{"a quad more", added}, {"a scissor", clipped}, {"corners not numbers", nan}};
    for (const auto& c : cases) {
        std::vector<engine::Rect> areas;
        EXPECT_FALSE(platform::changedAreas(base, c.after, areas)) << c.what;
    }
}
