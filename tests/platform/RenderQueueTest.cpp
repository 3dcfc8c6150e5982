#include "platform/desktop/RenderQueue.h"

#include <gtest/gtest.h>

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
