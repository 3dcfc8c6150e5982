#include <gtest/gtest.h>

#include "platform/gl/Gl.h"

namespace {

using platform::GlFlavor;
using platform::shaderSource;

bool has(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

TEST(ShaderSource, EachFlavourGetsItsHeader) {
    const char* body = "precision mediump float;\nvarying vec2 v;\nvoid main() {}\n";
    std::string es = shaderSource(GlFlavor::ES2, true, body);
    EXPECT_EQ(es.rfind("#version 100\n", 0), 0u) << es;
    EXPECT_TRUE(has(es, "precision mediump float;\nvarying")) << "ES keeps precision";

    std::string core = shaderSource(GlFlavor::CORE33, true, body);
    EXPECT_EQ(core.rfind("#version 330 core\n", 0), 0u) << core;
    EXPECT_TRUE(has(core, "#define varying in")) << core;
    EXPECT_TRUE(has(core, "#define gl_FragColor")) << core;

    std::string coreVertex = shaderSource(GlFlavor::CORE33, false, body);
    EXPECT_TRUE(has(coreVertex, "#define attribute in")) << coreVertex;
    EXPECT_TRUE(has(coreVertex, "#define varying out")) << coreVertex;

    std::string legacy = shaderSource(GlFlavor::GL21, true, body);
    EXPECT_EQ(legacy.rfind("#version 120\n", 0), 0u) << legacy;
    EXPECT_FALSE(has(legacy, "precision mediump float;")) << "GLSL 1.20 has no precision";
    EXPECT_TRUE(has(legacy, "varying vec2 v;")) << legacy;
}

TEST(ShaderSource, FragmentShadersGetADefaultPrecisionOnEs) {
    std::string fragment = shaderSource(GlFlavor::ES2, true, "void main() {}\n");
    std::string vertex = shaderSource(GlFlavor::ES2, false, "void main() {}\n");
    EXPECT_TRUE(has(fragment, "precision")) << fragment;
    EXPECT_FALSE(has(vertex, "precision")) << vertex;
}

TEST(ShaderSource, AShadersOwnVersionLineGivesWayToTheContexts) {
    for (GlFlavor flavor : {GlFlavor::ES2, GlFlavor::CORE33, GlFlavor::GL21}) {
        std::string out = shaderSource(flavor, true, "\n  #version 100\nvoid main() {}\n");
        EXPECT_EQ(out.find("#version"), out.rfind("#version")) << out;
        EXPECT_TRUE(has(out, "void main() {}")) << out;
    }
}

}  // namespace
