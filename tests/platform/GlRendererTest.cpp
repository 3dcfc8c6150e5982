// Drawing through a real (software) OpenGL context in an offscreen window.
#include "platform/gl/GlRenderer.h"

#include <gtest/gtest.h>

#include "GlTest.h"
#include "engine/Log.h"

namespace {

using platform::BlendMode;
using platform::RenderQueue;
using GlRendererTest = platformtest::GlTest;

// The four samples check both axes at once. A flipped y would put red in the upper left and blue
// in the lower right, where the last two samples expect the black that draw() clears to.
TEST_F(GlRendererTest, QuadsLandWhereTheDesignSaysWithYUp) {
    RenderQueue q;
    box(q, {0, 0, 360, 640}, {255, 0, 0, 255});      // lower-left quarter
    box(q, {360, 640, 360, 640}, {0, 0, 255, 255});  // upper-right quarter
    draw(q);
    expectNear(at(100, 100), {255, 0, 0, 255}, "lower left");
    expectNear(at(600, 1200), {0, 0, 255, 255}, "upper right");
    expectNear(at(600, 100), {0, 0, 0, 255}, "lower right is clear");
    expectNear(at(100, 1200), {0, 0, 0, 255}, "upper left is clear");
    // Both quads use the white texture and normal blending, so they go out in one call although
    // they do not touch.
    EXPECT_EQ(renderer.drawCalls(), 1u);
}

TEST_F(GlRendererTest, OpacityAndAdditiveBlending) {
    RenderQueue q;
    box(q, {0, 0, 720, 1280}, {0, 0, 200, 255});
    box(q, {0, 0, 360, 1280}, {255, 255, 255, 128});
    box(q, {360, 0, 360, 1280}, {100, 0, 0, 255}, BlendMode::ADDITIVE);
    draw(q);
    // Half-transparent white over blue: 0.5 * 255 + 0.5 * 200 on blue.
    expectNear(at(100, 600), {128, 128, 228, 255}, "over");
    // Red is 0 + 100 and blue 200 + 0. Normal blending at alpha 255 would have replaced the blue
    // and given 100, 0, 0.
    expectNear(at(600, 600), {100, 0, 200, 255}, "additive keeps what is below");
    // The first two quads share a call because blending and texture match, even though they
    // overlap; the switch to additive blending needs the second.
    EXPECT_EQ(renderer.drawCalls(), 2u);
}

TEST_F(GlRendererTest, StencilMaskClipsContentAndIsUndoneAfterwards) {
    RenderQueue q;
    // Quads between beginMask and endMask shape the clip and do not show in the picture
    // themselves. Quads from endMask to popMask are clipped by that shape. The second argument
    // inverts the clip.
    q.beginMask(1.0f, false);
    box(q, {0, 0, 360, 1280}, {255, 255, 255, 255});  // the mask: left half
    q.endMask();
    box(q, {0, 0, 720, 640}, {0, 255, 0, 255});  // content: lower half
    q.popMask();
    // This quad crosses x = 360, the edge of the mask, so a stencil test left on after popMask
    // would cut off its right half.
    box(q, {0, 640, 720, 640}, {255, 0, 0, 255});  // after the clip: upper half, unclipped
    draw(q);
    expectNear(at(100, 100), {0, 255, 0, 255}, "inside the mask");
    expectNear(at(600, 100), {0, 0, 0, 255}, "outside the mask nothing");
    expectNear(at(100, 1000), {255, 0, 0, 255}, "after pop, left");
    expectNear(at(600, 1000), {255, 0, 0, 255}, "after pop, right");
}

TEST_F(GlRendererTest, AMaskAfterAnotherClipsToItsOwnShapeOnly) {
    RenderQueue q;
    q.beginMask(1.0f, false);
    box(q, {0, 0, 360, 1280}, {255, 255, 255, 255});  // the left half
    q.endMask();
    box(q, {0, 0, 720, 1280}, {0, 255, 0, 255});
    q.popMask();
    // The first clip is already popped, so its shape must not count here. If the two shapes were
    // intersected, red would be missing at the lower right; if the left half still counted as
    // inside, red would cover the green at the upper left.
    q.beginMask(1.0f, false);
    box(q, {0, 0, 720, 640}, {255, 255, 255, 255});  // the lower half
    q.endMask();
    box(q, {0, 0, 720, 1280}, {255, 0, 0, 255});
    q.popMask();
    draw(q);
    expectNear(at(100, 1000), {0, 255, 0, 255}, "upper left: the first mask only");
    expectNear(at(100, 100), {255, 0, 0, 255}, "lower left: the second over the first");
    expectNear(at(600, 100), {255, 0, 0, 255}, "lower right: the second only");
    expectNear(at(600, 1000), {0, 0, 0, 255}, "upper right: neither");
    // The count is compared with the queue's own and not with a fixed number, so the way masks are
    // drawn can change as long as both sides agree.
    EXPECT_EQ(renderer.drawCalls(), q.drawCallCount()) << "the queue's count is what GL did";
}

TEST_F(GlRendererTest, InvertedAndNestedMasks) {
    RenderQueue q;
    q.beginMask(1.0f, false);
    box(q, {0, 0, 720, 640}, {255, 255, 255, 255});  // outer: lower half
    q.endMask();
    // This mask begins before the outer one is popped, so the blue content must pass both: the
    // lower half without the left half leaves the lower right quarter.
    q.beginMask(1.0f, true);
    box(q, {0, 0, 360, 1280}, {255, 255, 255, 255});  // inner, inverted: not the left half
    q.endMask();
    box(q, {0, 0, 720, 1280}, {0, 0, 255, 255});
    q.popMask();
    // One pop must bring back the outer clip, not remove clipping altogether: green has to reach
    // the lower left, which the inner mask refused, and still stay out of the upper half. Over the
    // blue it leaves 255 * 127 / 255 = 127 of it.
    box(q, {0, 0, 720, 1280}, {0, 255, 0, 128});  // only the outer clip again
    q.popMask();
    draw(q);
    expectNear(at(600, 100), {0, 128, 128, 255}, "lower right: blue, then half green");
    expectNear(at(100, 100), {0, 128, 0, 255}, "lower left: the inverted mask kept blue out");
    expectNear(at(600, 1000), {0, 0, 0, 255}, "upper half: outside the outer mask");
    EXPECT_EQ(renderer.drawCalls(), q.drawCallCount()) << "the queue's count is what GL did";
}

TEST_F(GlRendererTest, AClipInsideAnInvertedClipKeepsToBoth) {
    RenderQueue q;
    q.beginMask(1.0f, true);
    box(q, {0, 0, 360, 1280}, {255, 255, 255, 255});  // inverted: not the left half
    q.endMask();
    box(q, {0, 0, 720, 1280}, {80, 0, 0, 255});  // right half dark red
    // The outer clip passes where its shape was not drawn. The inner shape also covers the lower
    // left, which the outer clip refuses, so drawing it must not open that quarter: the sample at
    // 100, 100 stays black.
    q.beginMask(1.0f, false);
    box(q, {0, 0, 720, 640}, {255, 255, 255, 255});  // and of that, the lower half
    q.endMask();
    box(q, {0, 0, 720, 1280}, {0, 0, 255, 255});
    q.popMask();
    q.popMask();
    // This box lies in the upper left, outside the outer clip and outside the inner one, so it
    // appears only if both pops took effect.
    box(q, {0, 1200, 80, 80}, {0, 255, 0, 255});  // after both: anywhere
    draw(q);
    expectNear(at(600, 100), {0, 0, 255, 255}, "lower right: inside both");
    expectNear(at(600, 1000), {80, 0, 0, 255}, "upper right: the outer only");
    expectNear(at(100, 100), {0, 0, 0, 255}, "lower left: outside the outer");
    expectNear(at(40, 1240), {0, 255, 0, 255}, "after the clips");
    EXPECT_EQ(renderer.drawCalls(), q.drawCallCount()) << "the queue's count is what GL did";
}

TEST_F(GlRendererTest, ScissorsNestToTheirOverlap) {
    RenderQueue q;
    q.pushScissor({0, 0, 400, 1280});
    // The second rectangle runs from x = 200 to 720 and the first ends at 400, so what is left is
    // x 200 to 400 and y 0 to 640. Replacing the first scissor instead of intersecting would light
    // the sample at 500, 300.
    q.pushScissor({200, 0, 520, 640});
    box(q, {0, 0, 720, 1280}, {255, 255, 0, 255});
    q.popScissor();
    q.popScissor();
    // The last 2 x 2 pixels of the upper right corner are outside both scissors, so one that is
    // still active after the pops hides them.
    box(q, {704, 1264, 16, 16}, {255, 255, 255, 255});
    draw(q);
    expectNear(at(300, 300), {255, 255, 0, 255}, "inside both");
    expectNear(at(100, 300), {0, 0, 0, 255}, "outside the inner");
    expectNear(at(500, 300), {0, 0, 0, 255}, "outside the outer");
    expectNear(at(300, 900), {0, 0, 0, 255}, "above the inner");
    expectNear(at(712, 1272), {255, 255, 255, 255}, "after both pops nothing is clipped");
}

TEST_F(GlRendererTest, ManyQuadsOfOneTextureAreOneDrawCall) {
    RenderQueue q;
    // Each quad is one pixel, 90 to a row; the integer division i / 90 gives the row. The last
    // one, 499, lands in column 49 of row 5.
    for (int i = 0; i < 500; ++i)
        box(q, {static_cast<float>(i % 90) * 8, static_cast<float>(i / 90) * 8, 8, 8},
            {255, 255, 255, 255});
    draw(q);
    EXPECT_EQ(renderer.drawCalls(), 1u);
    expectNear(at(5, 5), {255, 255, 255, 255}, "first");
}

TEST_F(GlRendererTest, MissingOrBrokenCustomShaderFallsBackToTheStandardOne) {
    // SetUp gave the renderer an empty loader. It is shut down and built again with the loader
    // this test needs, while the window, its context and the texture cache stay as they are.
    renderer.shutdown();
    ASSERT_TRUE(renderer.init([](std::string_view name, std::string& source) {
        // Returning false means there is no such source, so the missing effect fails at loading,
        // while the broken one loads and fails at compiling. Both ways must end in the standard
        // shader.
        if (name != "effects/broken.fsh") return false;
        source = "this is not GLSL";
        return true;
    }));
    platform::ShaderEffect missing{"effects/missing.fsh", {}};
    platform::ShaderEffect broken{"effects/broken.fsh", {}};
    const engine::Vec2 corners[4] = {{0, 0}, {720, 0}, {0, 1280}, {720, 1280}};
    // The corners go lower left, lower right, upper left, upper right. v is 1 at the bottom
    // because image rows run downwards while design y runs up.
    const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    RenderQueue q;
    // The capture has to exist before the first draw, because the second draw is expected to
    // report nothing more.
    engine::LogCapture log;
    q.addQuad(textures.white(), corners, uv, {255, 0, 0, 255}, BlendMode::NORMAL, &missing);
    q.addQuad(textures.white(), corners, uv, {0, 255, 0, 128}, BlendMode::NORMAL, &broken);
    draw(q);
    draw(q);  // reported once, not every frame
    // The opaque red keeps 255 * 127 / 255 = 127 under green at alpha 128, so both quads were
    // drawn in order with their own colour and alpha.
    expectNear(at(360, 640), {127, 128, 0, 255}, "drawn plainly");
    EXPECT_TRUE(log.contains("effects/missing.fsh")) << log.text();
    EXPECT_TRUE(log.contains("effects/broken.fsh")) << log.text();
    size_t first = log.text().find("effects/missing.fsh");
    // The search goes on one character after the first hit, so finding nothing means that two
    // draws reported the name once.
    EXPECT_EQ(log.text().find("effects/missing.fsh", first + 1), std::string::npos) << log.text();
}

TEST_F(GlRendererTest, CustomShaderUniformsFollowTheDeclaredTypes) {
    struct Case {
        const char* what;
        // A uniform is a name, four floats and how many of them count: {100, 7, 0, 0} with 2 sets
        // both parts of a vec2.
        std::vector<platform::ShaderUniform> uniforms;
        platformtest::Rgba expected;
    };
    // The shader divides by 255, so the expected colour is the uniform values themselves. In the
    // second case y comes before x and each still lands by its name. In the third, 60 with a count
    // of 1 fills both components, and blurRadius.q must not touch blurRadius, which stays 0.
    const Case cases[] = {
        {"a vector and a float",
         {{"resolution", {100, 7, 0, 0}, 2}, {"blurRadius", {200, 0, 0, 0}, 1}},
         {100, 7, 200, 255}},
        {"components by name",
         {{"resolution.y", {50, 0, 0, 0}, 1},
          {"resolution.x", {30, 0, 0, 0}, 1},
          {"blurRadius", {9, 0, 0, 0}, 1}},
         {30, 50, 9, 255}},
        {"one value fills the vector; unknown names are ignored",
         {{"resolution", {60, 0, 0, 0}, 1},
          {"notDeclared", {1, 0, 0, 0}, 1},
          {"blurRadius.q", {1, 0, 0, 0}, 1}},
         {60, 60, 0, 255}},
    };
    const engine::Vec2 corners[4] = {{0, 0}, {720, 0}, {0, 1280}, {720, 1280}};
    const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (const Case& c : cases) {
        // A fresh program each time: uniforms keep their values between draws.
        renderer.shutdown();
        ASSERT_TRUE(renderer.init([](std::string_view, std::string& source) {
            source =
                "varying vec4 v_color;\nvarying vec2 v_texCoord;\nuniform sampler2D u_texture;\n"
                "uniform vec2 resolution;\nuniform float blurRadius;\n"
                "void main() { gl_FragColor = vec4(resolution.x, resolution.y, blurRadius, 255.0) "
                "/ 255.0; }\n";
            return true;
        }));
        platform::ShaderEffect effect{"effects/probe.fsh", c.uniforms};
        RenderQueue q;
        // The quad's white does not matter, since the shader reads neither v_color nor the
        // texture.
        q.addQuad(textures.white(), corners, uv, {255, 255, 255, 255}, BlendMode::NORMAL, &effect);
        draw(q);
        expectNear(at(360, 640), c.expected, c.what);
    }
}

TEST_F(GlRendererTest, CustomShadersCanAskForTheTexelSizeOfTheirPage) {
    renderer.shutdown();
    ASSERT_TRUE(renderer.init([](std::string_view, std::string& source) {
        source =
            "varying vec4 v_color;\nvarying vec2 v_texCoord;\nuniform sampler2D u_texture;\n"
            "uniform vec2 u_texelSize;\n"
            "void main() { gl_FragColor = vec4(u_texelSize * 64.0, 0.0, 1.0); }\n";
        return true;
    }));
    // A 128 x 256 page: a texel is 1/128 by 1/256, so the colour is 0.5, 0.25.
    std::vector<std::uint8_t> page(128 * 256 * 4, 255);
    // The queue gets a plain pointer to this texture, so it must live until the draw is over. It
    // is released at the end of the body, before TearDown closes the window and its context.
    auto texture = platform::Texture::fromPixels(128, 256, page.data());
    platform::ShaderEffect effect{"effects/texel.fsh", {}};
    const engine::Vec2 corners[4] = {{0, 0}, {720, 0}, {0, 1280}, {720, 1280}};
    const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    RenderQueue q;
    q.addQuad(texture.get(), corners, uv, {255, 255, 255, 255}, BlendMode::NORMAL, &effect);
    draw(q);
    // The shader multiplies by 64, so red is 64 / 128 of 255, about 128, and green 64 / 256, about
    // 64. The unequal sides would show width and height being swapped.
    expectNear(at(360, 640), {128, 64, 0, 255}, "texel size of the page");
}

// A shader that shows its uniforms as the colour.
const char* kProbeShader =
    "varying vec4 v_color;\nvarying vec2 v_texCoord;\nuniform sampler2D u_texture;\n"
    "uniform vec2 resolution;\nuniform float blurRadius;\n"
    "void main() { gl_FragColor = vec4(resolution.x, resolution.y, blurRadius, 255.0) "
    "/ 255.0; }\n";

// The index-th of four columns over the whole height.
engine::Rect column(int index) {
    // Four columns of 180 fill the width of 720. Their centres, where the tests sample, are x =
    // 90, 270, 450 and 630.
    return {180.0f * static_cast<float>(index), 0, 180, 1280};
}

TEST_F(GlRendererTest, PlainQuadsAndEffectQuadsOfAnyUniformsShareOneCall) {
    renderer.shutdown();
    ASSERT_TRUE(renderer.init([](std::string_view, std::string& source) {
        source = kProbeShader;
        return true;
    }));
    platform::ShaderEffect one{
        "effects/probe.fsh", {{"resolution", {10, 20, 0, 0}, 2}, {"blurRadius", {30, 0, 0, 0}, 1}}};
    platform::ShaderEffect other{"effects/probe.fsh",
                                 {{"resolution.x", {40, 0, 0, 0}, 1},
                                  {"resolution.y", {50, 0, 0, 0}, 1},
                                  {"blurRadius", {60, 0, 0, 0}, 1}}};
    // The count of 1 fills both parts of resolution with 70. blurRadius is left out and must read
    // as 0, not as the 30 or 60 of the quads before it in the same call.
    platform::ShaderEffect unset{"effects/probe.fsh", {{"resolution", {70, 0, 0, 0}, 1}}};
    RenderQueue q;
    box(q, column(0), {200, 100, 0, 255});
    box(q, column(1), {255, 255, 255, 255}, BlendMode::NORMAL, &one);
    box(q, column(2), {0, 100, 200, 128});
    box(q, column(3), {255, 255, 255, 255}, BlendMode::NORMAL, &other);
    // This strip covers the top of all four columns, so the column samples are taken below it, at
    // y = 600.
    box(q, {0, 1200, 720, 80}, {255, 255, 255, 255}, BlendMode::NORMAL, &unset);
    // The queue's grouping is settled first; if it already split the quads, the renderer's count
    // below would say nothing about the renderer.
    ASSERT_EQ(q.drawCallCount(), 1u);
    draw(q);
    EXPECT_EQ(renderer.drawCalls(), 1u) << "one call for all of them";
    expectNear(at(90, 600), {200, 100, 0, 255}, "plain");
    expectNear(at(270, 600), {10, 20, 30, 255}, "the first uniforms");
    // Plain quads in a shared call must still blend by their own alpha: 100 * 128 / 255 is about
    // 50 and 200 * 128 / 255 about 100, over black.
    expectNear(at(450, 600), {0, 50, 100, 255}, "plain and half transparent");
    expectNear(at(630, 600), {40, 50, 60, 255}, "the other uniforms, by component");
    expectNear(at(360, 1240), {70, 70, 0, 255}, "a uniform not given is 0");
}

TEST_F(GlRendererTest, AShaderWhoseUniformsCannotTravelDrawsInCallsOfItsOwn) {
    renderer.shutdown();
    ASSERT_TRUE(renderer.init([](std::string_view, std::string& source) {
        // An array uniform cannot be carried in the vertex values, so level has to be set as a
        // real uniform between calls. unused[0] is read as blue and stays 0, so red alone shows
        // the level.
        source =
            "varying vec4 v_color;\nvarying vec2 v_texCoord;\nuniform sampler2D u_texture;\n"
            "uniform float level;\nuniform float unused[2];\n"
            "void main() { gl_FragColor = vec4(level / 255.0, 0.0, unused[0], 1.0); }\n";
        return true;
    }));
    platform::ShaderEffect low{"effects/array.fsh", {{"level", {100, 0, 0, 0}, 1}}};
    platform::ShaderEffect high{"effects/array.fsh", {{"level", {200, 0, 0, 0}, 1}}};
    RenderQueue q;
    box(q, column(0), {0, 0, 255, 255});
    box(q, column(1), {255, 255, 255, 255}, BlendMode::NORMAL, &low);
    box(q, column(2), {255, 255, 255, 255}, BlendMode::NORMAL, &high);
    box(q, column(3), {0, 0, 255, 255});
    draw(q);
    // Plain, low, high and plain again make four runs. low and high name the same shader, but
    // their different levels keep them apart.
    EXPECT_EQ(renderer.drawCalls(), 4u) << "a call for each run of one effect";
    expectNear(at(90, 600), {0, 0, 255, 255}, "plain");
    expectNear(at(270, 600), {100, 0, 0, 255}, "low");
    expectNear(at(450, 600), {200, 0, 0, 255}, "high");
    expectNear(at(630, 600), {0, 0, 255, 255}, "plain again");
}

}  // namespace

namespace {

// One frame of a small animated scene: a background, a clipped and an
// inversely clipped part, half-transparent layers, and two pieces that move
// and fade from frame to frame while the rest stays.
RenderQueue animatedFrame(const platform::Texture* white, int frame) {
    RenderQueue q;
    // This stands in for the fixture's box(), which a free function cannot reach, and takes the
    // white texture from the caller.
    auto box = [&](engine::Rect r, engine::Color4B c, BlendMode blend = BlendMode::NORMAL) {
        const engine::Vec2 corners[4] = {
            {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
        const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        q.addQuad(white, corners, uv, c, blend);
    };
    const float f = static_cast<float>(frame);
    box({0, 0, 720, 1280}, {30, 40, 90, 255});
    q.beginMask(1.0f, false);
    box({0, 0, 360, 640}, {255, 255, 255, 255});
    q.endMask();
    // A step of 13 units is 1.625 pixels, so the edges fall at changing places within a pixel. At
    // frame 6 the box spans x 178 to 268, still inside the mask.
    box({100 + 13 * f, 100, 90, 90}, {250, 200, 0, 255});  // moves, clipped
    box({0, 0, 720, 400}, {0, 120, 0, 100});
    q.popMask();
    q.beginMask(1.0f, true);
    box({360, 640, 360, 640}, {255, 255, 255, 255});
    q.endMask();
    // The alpha falls from 250 to 70 at frame 6. The frame must not go above 8, where it is 10: at
    // 9 it would be -20 and wrap to 236. The inverted mask leaves the part from x = 300 to 360
    // visible.
    box({300, 900, 120, 120}, {200, 0, 0, static_cast<std::uint8_t>(250 - 30 * frame)});  // fades
    q.popMask();
    box({500, 300, 100, 100}, {80, 80, 255, 180}, BlendMode::ADDITIVE);
    box({420 - 7 * f, 240 + 5 * f, 64, 64}, {255, 255, 255, 140});  // moves, unclipped
    return q;
}

}  // namespace

// A partial frame goes into the renderer's kept picture, or straight into a
// window whose back buffer still holds the last frame; either way every
// frame must show exactly the pixels of a whole redraw, and an error must
// not be hidden by the next frame starting afresh.
TEST_F(GlRendererTest, APartialRedrawGivesThePixelsOfAWholeOne) {
    constexpr int kFrames = 6;
    // Whole redraws first, straight to the window: what each frame must show.
    std::vector<std::vector<std::uint8_t>> expected;
    // Frame 0 is included, so expected has seven entries and its index is the frame number.
    for (int frame = 0; frame <= kFrames; ++frame) {
        draw(animatedFrame(textures.white(), frame));
        expected.push_back(pixels);
    }
    const size_t all = static_cast<size_t>(viewport.drawableWidth) * viewport.drawableHeight;
    for (const bool intoWindow : {false, true}) {
        SCOPED_TRACE(intoWindow ? "straight into the window" : "through the kept picture");
        // A second renderer works in the same context, so its kept picture and counts are separate
        // from the fixture's renderer, which made the expected frames.
        platform::GlRenderer partial;
        ASSERT_TRUE(partial.init({}));
        if (!intoWindow && !partial.setKeptPicture(true)) {
            partial.shutdown();
            continue;  // no framebuffer objects: only the window's way
        }
        RenderQueue before = animatedFrame(textures.white(), 0);
        // The first frame is drawn whole (into the picture, or the window).
        const std::vector<engine::Rect> none;
        // A null list asks for a whole redraw. The empty list says nothing changed, yet the kept
        // picture has no content so far and must be filled whole all the same.
        partial.render(before, viewport, {0, 0, 0, 1}, intoWindow ? nullptr : &none);
        EXPECT_EQ(partial.redrawnPixels(), all);
        for (int frame = 1; frame <= kFrames; ++frame) {
            RenderQueue now = animatedFrame(textures.white(), frame);
            std::vector<engine::Rect> areas;
            // The areas come from comparing with the frame drawn just before, since that is what
            // the picture or the back buffer holds. A false result would leave no areas to rely
            // on, so the test stops there.
            ASSERT_TRUE(platform::changedAreas(before, now, areas)) << "frame " << frame;
            ASSERT_FALSE(areas.empty()) << "frame " << frame;
            partial.render(now, viewport, {0, 0, 0, 1}, &areas, intoWindow);
            // The limit is 14400 / 4 = 3600 pixels. The largest of the three changing boxes is 120
            // x 120 units, which is 15 x 15 = 225 pixels.
            EXPECT_LT(partial.redrawnPixels(), all / 4) << "frame " << frame << " was drawn whole";
            // Rectangles to present are reported when drawing straight into the window and must be
            // empty when the frame went into the kept picture.
            EXPECT_EQ(partial.windowAreas().empty(), !intoWindow)
                << "frame " << frame << ": the window's rectangles to present";
            const std::vector<std::uint8_t> got =
                partial.readPixels(viewport.drawableWidth, viewport.drawableHeight);
            const std::vector<std::uint8_t>& want = expected[static_cast<size_t>(frame)];
            size_t differing = 0;
            // The comparison is exact, without the tolerance of expectNear. Counting gives a short
            // message where comparing the vectors could print 57600 bytes.
            for (size_t i = 0; i < got.size(); ++i)
                differing += got[i] != want[i] ? 1 : 0;
            EXPECT_EQ(differing, 0u)
                << "frame " << frame << ": bytes that differ from a whole redraw";
            before = std::move(now);
        }
        // The renderer is shut down while the window's context is still open, before the next pass
        // makes another.
        partial.shutdown();
    }
}
