/*
 * Checks the rewriting of shader text without opening a GL context: strings go in, and the tests
 * search the result for the parts that matter. shaderSource adapts one body to the GLSL dialect of
 * a context, for a fragment or a vertex shader. carryUniformsPerVertex turns a fragment shader's
 * float uniforms into ordinary variables filled from per-vertex values, and reports which slot
 * each one got. It refuses shaders where that cannot work.
 */
#include <gtest/gtest.h>

#include "platform/gl/Gl.h"

namespace {

using platform::CarriedUniform;
using platform::GlFlavor;
using platform::shaderSource;

// The part must appear as one unbroken piece, spaces and line breaks included, so several checks
// below also fix the exact layout of the output.
bool has(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

TEST(ShaderSource, EachFlavourGetsItsHeader) {
    const char* body = "precision mediump float;\nvarying vec2 v;\nvoid main() {}\n";
    std::string es = shaderSource(GlFlavor::ES2, true, body);
    // rfind with position 0 can match at the start only, so this asks for the version line to come
    // first, as GLSL requires.
    EXPECT_EQ(es.rfind("#version 100\n", 0), 0u) << es;
    EXPECT_TRUE(has(es, "precision mediump float;\nvarying")) << "ES keeps precision";

    std::string core = shaderSource(GlFlavor::CORE33, true, body);
    EXPECT_EQ(core.rfind("#version 330 core\n", 0), 0u) << core;
    EXPECT_TRUE(has(core, "#define varying in")) << core;
    EXPECT_TRUE(has(core, "#define gl_FragColor")) << core;

    // The second argument is true for a fragment shader and false for a vertex shader. The same
    // varying is an input of the one and an output of the other.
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
    // GLSL ES gives floats no default precision in fragment shaders but does in vertex shaders, so
    // only the fragment source needs the line added.
    EXPECT_TRUE(has(fragment, "precision")) << fragment;
    EXPECT_FALSE(has(vertex, "precision")) << vertex;
}

TEST(ShaderSource, AShadersOwnVersionLineGivesWayToTheContexts) {
    for (GlFlavor flavor : {GlFlavor::ES2, GlFlavor::CORE33, GlFlavor::GL21}) {
        // The version line sits behind an empty line and two spaces, so looking at the very start
        // of the text would not find it.
        std::string out = shaderSource(flavor, true, "\n  #version 100\nvoid main() {}\n");
        // The first and last positions agree only if there is no second #version.
        EXPECT_EQ(out.find("#version"), out.rfind("#version")) << out;
        EXPECT_TRUE(has(out, "void main() {}")) << out;
    }
}

TEST(CarriedUniforms, TheShadersOwnFloatUniformsMoveIntoTheVertexValues) {
    const char* source =
        "// uniform float inAComment;\n"
        "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
        "varying vec4 v_color;\nvarying vec2 v_texCoord;\nuniform sampler2D u_texture;\n"
        "uniform vec2 u_texelSize;\n"
        "uniform vec2 resolution;\nuniform mediump float blurRadius, sampleNum;\n"
        "/* uniform vec4 alsoInAComment; */\n"
        "void main() { gl_FragColor = v_color * blurRadius; }\n";
    std::string out;
    std::vector<CarriedUniform> carried;
    ASSERT_TRUE(platform::carryUniformsPerVertex(source, "PLAIN", out, carried));
    // Each entry is a name, its number of floats and its first slot. Slot 0 goes to none of them:
    // resolution takes 1 and 2, blurRadius 3, sampleNum 4. Slots 0 to 3 are x to w of
    // sugarloom_effect0 and slot 4 is x of sugarloom_effect1, as the assignments checked below
    // show.
    const std::vector<CarriedUniform> expected = {
        {"resolution", 2, 1}, {"blurRadius", 1, 3}, {"sampleNum", 1, 4}};
    EXPECT_EQ(carried, expected) << out;
    // Just the word uniform is taken out, which leaves the space before vec2 and makes it a global
    // variable that the shader can be given values for.
    EXPECT_TRUE(has(out, "\n vec2 resolution;")) << out;
    EXPECT_TRUE(has(out, " mediump float blurRadius, sampleNum;")) << out;
    EXPECT_TRUE(has(out, "uniform sampler2D u_texture;")) << "samplers stay uniforms";
    EXPECT_TRUE(has(out, "uniform vec2 u_texelSize;")) << "the renderer's own stay uniforms";
    EXPECT_TRUE(has(out, "// uniform float inAComment;")) << out;
    // The shader's main is renamed so that a new main can fill the variables first, or write the
    // PLAIN expression passed in above for quads without an effect.
    EXPECT_TRUE(has(out, "void sugarloom_effectMain() { gl_FragColor")) << out;
    EXPECT_TRUE(has(out, "gl_FragColor = PLAIN;")) << out;
    EXPECT_TRUE(has(out,
                    "resolution = vec2(sugarloom_whole(sugarloom_effect0.y), "
                    "sugarloom_whole(sugarloom_effect0.z));"))
        << out;
    EXPECT_TRUE(has(out, "blurRadius = sugarloom_whole(sugarloom_effect0.w);")) << out;
    EXPECT_TRUE(has(out, "sampleNum = sugarloom_whole(sugarloom_effect1.x);")) << out;
}

TEST(CarriedUniforms, ShadersWhoseUniformsCannotTravelAreRefused) {
    struct Case {
        const char* what;
        const char* declarations;
        bool carried;
    };
    // Two vec4 hold eight slots and slot 0 is taken, which leaves seven: vec4 a gets 1 to 4 and
    // vec3 b 5 to 7, while a second vec4 would need slot 8. In the mixed declaration one name
    // would have to stay a uniform and the other not, under a single keyword.
    const Case cases[] = {
        {"seven floats fit", "uniform vec4 a;\nuniform vec3 b;\n", true},
        {"the second vec4 spans both varyings", "uniform vec3 a;\nuniform vec4 b;\n", true},
        {"eight do not", "uniform vec4 a;\nuniform vec4 b;\n", false},
        {"an array", "uniform float weights[3];\n", false},
        {"the renderer's and the shader's own in one declaration", "uniform vec2 u_texelSize, a;\n",
         false},
        {"integers and matrices are left alone", "uniform int n;\nuniform mat4 m;\n", true},
        {"one uniform declared twice in two branches",
         "#ifdef GL_ES\nuniform mediump float a;\n#else\nuniform float a;\n#endif\n", true},
    };
    for (const Case& c : cases) {
        const std::string source = std::string(c.declarations) + "void main() {}\n";
        std::string out;
        std::vector<CarriedUniform> carried;
        EXPECT_EQ(platform::carryUniformsPerVertex(source, "PLAIN", out, carried), c.carried)
            << c.what << "\n"
            << out;
        if (!c.carried) {
            // A refusal must leave no half-made source or uniform list behind for a caller to use.
            EXPECT_TRUE(out.empty() && carried.empty()) << c.what;
        }
    }
}

}  // namespace
