#pragma once
// A real (software) OpenGL context in the smallest offscreen window, with a
// renderer and a texture cache, for tests that look at pixels.

#include <gtest/gtest.h>

#include "platform/desktop/Window.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Texture.h"

namespace platformtest {

using platform::BlendMode;
using platform::RenderQueue;

struct Rgba {
    int r, g, b, a;
};

class GlTest : public ::testing::Test {
protected:
    // The smallest window, 90 x 160: one pixel is 8 x 8 design units.
    void SetUp() override { open(90, 160); }

    // A new window and context of another size (the offscreen driver does
    // not resize a window's drawing surface, so tests make a new one).
    void open(int width, int height) {
        textures.clear();
        renderer.shutdown();
        window.close();
        platform::WindowConfig config;
        config.width = width;
        config.height = height;
        config.vsync = false;
        ASSERT_TRUE(window.open(config)) << window.error();
        ASSERT_TRUE(renderer.init({})) << "standard shaders";
        window.drawableSize(viewport.drawableWidth, viewport.drawableHeight);
        window.windowSize(viewport.windowWidth, viewport.windowHeight);
        ASSERT_EQ(viewport.drawableWidth, width);
        ASSERT_EQ(viewport.drawableHeight, height);
    }
    void TearDown() override {
        textures.clear();
        renderer.shutdown();
        window.close();
    }

    // A rectangle of a solid colour, in design units.
    void box(RenderQueue& q, engine::Rect r, engine::Color4B c, BlendMode blend = BlendMode::NORMAL,
             const platform::ShaderEffect* effect = nullptr) {
        const engine::Vec2 corners[4] = {
            {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
        const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        q.addQuad(textures.white(), corners, uv, c, blend, effect);
    }

    void draw(const RenderQueue& q) {
        renderer.render(q, viewport, {0, 0, 0, 1});
        pixels = renderer.readPixels(viewport.drawableWidth, viewport.drawableHeight);
    }

    // The pixel that covers a design point (design y up, image rows down).
    Rgba at(float designX, float designY) const {
        int px = static_cast<int>(designX / 8.0f);
        int py = viewport.drawableHeight - 1 - static_cast<int>(designY / 8.0f);
        size_t i = (static_cast<size_t>(py) * viewport.drawableWidth + px) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

public:
    static void expectNear(Rgba got, Rgba want, const char* what, int tolerance = 2) {
        EXPECT_NEAR(got.r, want.r, tolerance) << what;
        EXPECT_NEAR(got.g, want.g, tolerance) << what;
        EXPECT_NEAR(got.b, want.b, tolerance) << what;
    }

protected:
    platform::Window window;
    platform::GlRenderer renderer;
    platform::TextureCache textures;
    platform::Viewport viewport;
    std::vector<std::uint8_t> pixels;
};

}  // namespace platformtest
