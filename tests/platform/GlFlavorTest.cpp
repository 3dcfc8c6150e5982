// Each kind of context the window may get draws the same picture through
// the same shaders: OpenGL ES 2 first, desktop 3.3 core and 2.1 as fallbacks.
#include <gtest/gtest.h>

#include "platform/desktop/Window.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Texture.h"

namespace {

using platform::GlFlavor;

// Each round builds its own window, renderer and textures, because GL objects belong to the
// context they were made in.
TEST(GlFlavor, EveryContextKindDrawsTheSamePicture) {
    const struct {
        GlFlavor flavor;
        const char* name;
    } flavors[] = {
        {GlFlavor::ES2, "ES 2"}, {GlFlavor::CORE33, "3.3 core"}, {GlFlavor::GL21, "2.1"}};
    for (auto f : flavors) {
        SCOPED_TRACE(f.name);
        platform::Window window;
        platform::WindowConfig config;
        config.width = 90;
        config.height = 160;
        config.vsync = false;
        // With a single kind listed, the window has no other to fall back to, and the flavor check
        // below confirms which one it got.
        config.flavors = {f.flavor};
        if (!window.open(config)) {
            // Not every driver offers every kind; the window says why.
            EXPECT_FALSE(window.error().empty());
            continue;
        }
        EXPECT_EQ(window.flavor(), f.flavor);
        platform::GlRenderer renderer;
        // The loader hands back the same source whatever name is asked for. It is written once,
        // without a version line or a float precision, so anything a context kind needs beyond it
        // has to come from the renderer.
        ASSERT_TRUE(renderer.init([](std::string_view, std::string& source) {
            source =
                "varying vec4 v_color;\nvarying vec2 v_texCoord;\nuniform sampler2D u_texture;\n"
                "uniform float level;\n"
                "void main() { gl_FragColor = vec4(level, 0.0, 0.0, 1.0) * "
                "texture2D(u_texture, v_texCoord); }\n";
            return true;
        }));
        platform::TextureCache textures;
        platform::Viewport viewport;
        // The quads are laid out on 720 by 1280 units, so one pixel covers 8 of them and the
        // border at x = 360 falls on column 45.
        viewport.windowWidth = viewport.drawableWidth = 90;
        viewport.windowHeight = viewport.drawableHeight = 160;
        const engine::Vec2 left[4] = {{0, 0}, {360, 0}, {0, 1280}, {360, 1280}};
        const engine::Vec2 right[4] = {{360, 0}, {720, 0}, {360, 1280}, {720, 1280}};
        const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        platform::ShaderEffect custom{"effects/level.fsh", {{"level", {0.5f, 0, 0, 0}, 1}}};
        platform::RenderQueue q;
        q.addQuad(textures.white(), left, uv, {0, 200, 0, 255});
        q.addQuad(textures.white(), right, uv, {255, 255, 255, 255}, platform::BlendMode::NORMAL,
                  &custom);
        renderer.render(q, viewport, {0, 0, 0, 1});
        std::vector<std::uint8_t> px = renderer.readPixels(90, 160);
        // Four bytes per pixel, row 80, columns 20 and 70: one sample on each side of the border.
        // Both quads span the full height, so it does not matter which row comes first.
        size_t l = (80 * 90 + 20) * 4, r = (80 * 90 + 70) * 4;
        EXPECT_NEAR(px[l + 1], 200, 2) << "standard shader";
        // The shader writes `level` as red: 0.5 * 255 = 127.5, which may round either way, hence
        // the margin.
        EXPECT_NEAR(px[r], 128, 2) << "custom shader";
        EXPECT_EQ(renderer.drawCalls(), 1u) << "the custom shader combined with the standard one";
        EXPECT_EQ(platform::takeGlError(), "");
        // Released while this round's window, and with it the context, still exists.
        textures.clear();
        renderer.shutdown();
    }
}

}  // namespace
