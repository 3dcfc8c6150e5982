/*
 * Fills render queues by hand, without GL, and checks the commands, vertices, effects and draw
 * call counts they end up with. Small helpers add quads; the batching tests write each quad's
 * number into its texture coordinate, call batch() once everything is added, and read the new
 * order back from the vertices. Later tests build a queue for one frame and one for the next and
 * ask changedAreas which rectangles to redraw, or whether the whole frame is needed. The fake
 * textures are static and shared by the tests, told apart by their serials.
 */
#include "platform/gl/RenderQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gl/Texture.h"

namespace {

using platform::BlendMode;
using platform::DrawCommand;
using platform::RenderQueue;
using platform::ShaderEffect;
using platform::Texture;

// Textures that never touch GL: only their serial matters to the queue.
Texture& fakeTexture(std::uint64_t serial) {
    // Static, so the pointers the queues are given stay valid through every test. The argument is
    // also the index and must be 0 to 3; texture 2, for example, gets serial 102.
    static Texture textures[4];
    textures[serial].serial = serial + 100;
    return textures[serial];
}

// Adds a quad at one fixed place, so quads from this helper always lie exactly on top of each
// other and only texture, colour, blending and effect can tell them apart.
void quad(RenderQueue& q, const Texture* t, engine::Color4B color = {255, 255, 255, 255},
          BlendMode blend = BlendMode::NORMAL, const ShaderEffect* effect = nullptr) {
    // Corners run along x first, then y. The texture coordinates must follow the same order, with
    // v at 1 where y is 0.
    const engine::Vec2 corners[4] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    q.addQuad(t, corners, uv, color, blend, effect);
}

TEST(RenderQueue, ConsecutiveQuadsOfOneTextureShareADrawCall) {
    const Texture* a = &fakeTexture(0);
    const Texture* b = &fakeTexture(1);
    // The two blurs name the same shader file and differ only in the uniform's value, while the
    // glow names another file. This separates "same shader" from "same effect".
    ShaderEffect blur{"effects/blur.fsh", {{"blurRadius", {2, 0, 0, 0}, 1}}};
    ShaderEffect otherBlur{"effects/blur.fsh", {{"blurRadius", {3, 0, 0, 0}, 1}}};
    ShaderEffect glow{"effects/glow.fsh", {}};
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
    // In "another shader does not", the plain quad joins the blur's call and the glow has to open
    // a second one, hence 2. In the null texture case only the second quad counts, hence 1.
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
        {"other uniforms of the same shader batch too",
         {{a, BlendMode::NORMAL, &blur}, {a, BlendMode::NORMAL, &otherBlur}},
         1},
        {"plain quads join an effect's call and it theirs",
         {{a, BlendMode::NORMAL, nullptr},
          {a, BlendMode::NORMAL, &blur},
          {a, BlendMode::NORMAL, nullptr}},
         1},
        {"another shader does not",
         {{a, BlendMode::NORMAL, &blur},
          {a, BlendMode::NORMAL, nullptr},
          {a, BlendMode::NORMAL, &glow}},
         2},
        {"null texture draws nothing",
         {{nullptr, BlendMode::NORMAL, nullptr}, {a, BlendMode::NORMAL, nullptr}},
         1},
    };
    // batch() is not called here, so the counts show only what joins while quads are being added.
    // That is why a, b, a costs three calls.
    for (const Case& c : cases) {
        RenderQueue q;
        for (const Step& s : c.steps)
            quad(q, s.texture, {255, 255, 255, 255}, s.blend, s.effect);
        EXPECT_EQ(q.drawCallCount(), c.drawCalls) << c.what;
    }
}

TEST(RenderQueue, EachQuadKeepsItsOwnEffectAndACallTheShaderOfItsEffectQuads) {
    const Texture* a = &fakeTexture(0);
    ShaderEffect blur{"effects/blur.fsh", {{"blurRadius", {2, 0, 0, 0}, 1}}};
    ShaderEffect otherBlur{"effects/blur.fsh", {{"blurRadius", {3, 0, 0, 0}, 1}}};
    RenderQueue q;
    quad(q, a);
    quad(q, a, {255, 255, 255, 255}, BlendMode::NORMAL, &blur);
    quad(q, a, {255, 255, 255, 255}, BlendMode::NORMAL, &otherBlur);
    quad(q, a, {255, 255, 255, 255}, BlendMode::NORMAL, &blur);
    // Four quads, but the fourth uses the same blur as the second and shares its entry. The plain
    // quad has no entry and is marked -1, which gives -1, 0, 1, 0.
    ASSERT_EQ(q.effects().size(), 2u) << "one entry per set of uniforms";
    EXPECT_EQ(q.quadEffects(), (std::vector<std::int32_t>{-1, 0, 1, 0}));
    ASSERT_EQ(q.commands().size(), 1u);
    // The single command keeps effect 0 although its third quad uses effect 1: both have the same
    // shader, and the quad's own index leads to its uniforms.
    EXPECT_EQ(q.commands()[0].effect, 0) << "the shader's first effect names the program";
}

// A quad over a box of design units, its number carried in its u so that
// it can be found again after batching.
void boxQuad(RenderQueue& q, const Texture* t, engine::Rect r, int id,
             BlendMode blend = BlendMode::NORMAL, const ShaderEffect* effect = nullptr) {
    const engine::Vec2 corners[4] = {
        {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    // All four corners carry the same u, so any vertex of a quad tells its number. Small whole
    // numbers are exact in a float, so they come back unchanged.
    const auto u = static_cast<float>(id);
    const engine::Vec2 uv[4] = {{u, 1}, {u, 1}, {u, 0}, {u, 0}};
    q.addQuad(t, corners, uv, {255, 255, 255, 255}, blend, effect);
}

// The quads' numbers in drawing order, command by command: "0 2|1".
std::string drawingOrder(const RenderQueue& q) {
    std::ostringstream out;
    for (const DrawCommand& c : q.commands()) {
        // Scissor and mask commands hold no quads to list; each prints as one "#", which keeps
        // their places visible in the expected strings.
        if (c.kind != DrawCommand::QUADS) {
            out << "#";
            continue;
        }
        // A bar goes only between two neighbouring quad commands, not at the start or after a "#".
        // The position test comes first because back() must not be called on an empty string.
        if (out.tellp() > 0 && out.str().back() != '#') out << "|";
        // Each quad has four vertices, so quad n starts at vertex n * 4; quad 3 is read from
        // vertex 12.
        for (std::uint32_t i = 0; i < c.quadCount; ++i)
            out << (i ? " " : "") << q.vertices()[(c.firstQuad + i) * 4].u;
    }
    return out.str();
}

TEST(RenderQueue, BatchingMovesQuadsOnlyPastQuadsTheyDoNotOverlap) {
    const Texture* a = &fakeTexture(0);
    const Texture* b = &fakeTexture(1);
    const Texture* c = &fakeTexture(2);
    // On both axes `left` covers 0 to 10 and `overLeft` 5 to 15, so they overlap. `right` starts
    // at x 20, clear of both, and `touchingLeft` starts at x 10, exactly where `left` ends.
    const engine::Rect left{0, 0, 10, 10}, right{20, 0, 10, 10}, overLeft{5, 5, 10, 10},
        touchingLeft{10, 0, 10, 10};
    const ShaderEffect blur{"effects/blur.fsh", {{"blurRadius", {2, 0, 0, 0}, 1}}};
    const ShaderEffect glow{"effects/glow.fsh", {}};
    struct Step {
        const Texture* texture;
        engine::Rect rect;
        BlendMode blend = BlendMode::NORMAL;
        const ShaderEffect* effect = nullptr;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* order;
    };
    // Take "1|0 2": quad 2 overlaps quad 1 and cannot go back past it to join quad 0. Quad 0 does
    // not overlap quad 1, so it moves forward instead and is drawn right before quad 2. In "0|1|2"
    // with `overLeft` twice, quad 1 overlaps both others, so neither way is open.
    const Case cases[] = {
        {"apart: the second a joins the first", {{a, left}, {b, right}, {a, overLeft}}, "0 2|1"},
        {"over what it would pass: painter's order kept, the first moves forward instead",
         {{a, right}, {b, left}, {a, overLeft}},
         "1|0 2"},
        {"nor forward over what it would pass", {{a, left}, {b, overLeft}, {a, overLeft}}, "0|1|2"},
        {"forward under the next one of its kind, past others it does not overlap",
         {{a, left}, {b, {40, 0, 10, 10}}, {a, {45, 5, 10, 10}}, {b, {47, 7, 10, 10}}},
         "1|0 2|3"},
        {"an edge in common is no overlap", {{a, left}, {b, touchingLeft}, {a, right}}, "0 2|1"},
        {"into the latest batch of its kind, not past it",
         {{a, left}, {b, right}, {a, {40, 0, 10, 10}}, {b, {60, 0, 10, 10}}},
         "0 2|1 3"},
        {"stops at the first overlap on the way back",
         {{a, left}, {b, {40, 0, 10, 10}}, {c, overLeft}, {a, {45, 0, 10, 10}}},
         "0|1|2|3"},
        {"another blending is another kind",
         {{a, left}, {a, right, BlendMode::ADDITIVE}, {a, {40, 0, 10, 10}}},
         "0 2|1"},
        {"quads of one kind never reorder among themselves",
         {{a, left}, {a, overLeft}, {b, right}, {a, left}},
         "0 1 3|2"},
        {"a blurred quad joins the plain ones of its page",
         {{a, left}, {b, right}, {a, {40, 0, 10, 10}, BlendMode::NORMAL, &blur}},
         "0 2|1"},
        {"and a plain quad the blurred ones",
         {{a, left, BlendMode::NORMAL, &blur}, {b, right}, {a, {40, 0, 10, 10}}},
         "0 2|1"},
        {"another shader is another kind",
         {{a, left, BlendMode::NORMAL, &blur},
          {b, right},
          {a, {40, 0, 10, 10}, BlendMode::NORMAL, &glow}},
         "0|1|2"},
    };
    for (const Case& k : cases) {
        RenderQueue q;
        int id = 0;
        // Numbers follow the order of adding, so an expected string with rising numbers means that
        // nothing moved.
        for (const Step& s : k.steps)
            boxQuad(q, s.texture, s.rect, id++, s.blend, s.effect);
        q.batch();
        EXPECT_EQ(drawingOrder(q), k.order) << k.what;
    }
}

// Quads may join only within the stretch between two scissor or mask commands. Moving one across
// would draw it with another clip, or turn content into part of the mask.
TEST(RenderQueue, BatchingKeepsQuadsInsideTheirClip) {
    const Texture* a = &fakeTexture(0);
    const Texture* b = &fakeTexture(1);
    RenderQueue q;
    boxQuad(q, a, {0, 0, 10, 10}, 0);
    q.pushScissor({0, 0, 100, 100});
    boxQuad(q, b, {0, 0, 10, 10}, 1);
    // Same texture as quad 0 and clear of quad 1, so only the scissor between them keeps it from
    // joining quad 0.
    boxQuad(q, a, {20, 0, 10, 10}, 2);
    q.popScissor();
    q.beginMask(1.0f, false);
    boxQuad(q, a, {0, 0, 10, 10}, 3);
    boxQuad(q, b, {20, 0, 10, 10}, 4);
    boxQuad(q, a, {40, 0, 10, 10}, 5);
    q.endMask();
    boxQuad(q, b, {0, 0, 10, 10}, 6);
    boxQuad(q, a, {20, 0, 10, 10}, 7);
    boxQuad(q, b, {40, 0, 10, 10}, 8);
    q.popMask();
    q.batch();
    // The first two "#" are the scissor's push and pop, the next two the mask's begin and end, the
    // last its pop. Inside the mask 3 and 5 join around 4, and in the content 6 and 8 around 7.
    EXPECT_EQ(drawingOrder(q), "0#1|2##3 5|4#6 8|7#");
    // The pop still names the mask's own commands, now two.
    const DrawCommand& pop = q.commands().back();
    ASSERT_EQ(pop.kind, DrawCommand::MASK_POP);
    // The range is half open: maskBegin is the first command after MASK_BEGIN, and maskEnd is the
    // index of MASK_END itself. Batching turned three mask commands into two, so indices kept from
    // before would point at the wrong commands.
    EXPECT_EQ(q.commands()[pop.maskBegin - 1].kind, DrawCommand::MASK_BEGIN);
    EXPECT_EQ(q.commands()[pop.maskEnd].kind, DrawCommand::MASK_END);
    EXPECT_EQ(pop.maskEnd - pop.maskBegin, 2u);
    // Outside 1 + scissor 2 + mask 2 + content 2; the mask is undone by a
    // clear.
    EXPECT_EQ(q.drawCallCount(), 7u);
}

// Random heaps of overlapping quads: batching keeps every quad, never costs
// more, and keeps the order of every two quads that overlap (and of quads of
// one kind, which a draw call blends in its own order), which is all the
// picture depends on.
TEST(RenderQueue, BatchingKeepsTheOrderOfEveryOverlappingPair) {
    // A fixed seed gives the same sequence of random numbers on every run, so the round named in a
    // failure can be met again.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        RenderQueue q;
        struct Placed {
            engine::Rect rect;
            std::uint64_t serial;
            BlendMode blend;
            const ShaderEffect* effect;
        };
        // Two blurs of one shader, another shader, and plain quads.
        static const ShaderEffect blur{"effects/blur.fsh", {{"blurRadius", {2, 0, 0, 0}, 1}}};
        static const ShaderEffect otherBlur{"effects/blur.fsh", {{"blurRadius", {3, 0, 0, 0}, 1}}};
        static const ShaderEffect glow{"effects/glow.fsh", {}};
        // Plain is listed twice, so about two in five quads of a round with effects have none and
        // can join batches of either shader.
        const ShaderEffect* effects[] = {nullptr, nullptr, &blur, &otherBlur, &glow};
        std::vector<Placed> placed;
        const int n = 5 + static_cast<int>(random() % 40);
        for (int id = 0; id < n; ++id) {
            const Texture* t = &fakeTexture(random() % 3);
            const BlendMode blend = random() % 4 == 0 ? BlendMode::ADDITIVE : BlendMode::NORMAL;
            // Boxes start at 0 to 89 and are 1 to 20 wide and high. With 5 to 44 of them, a round
            // mixes overlapping pairs with pairs that are apart.
            engine::Rect r(static_cast<float>(random() % 90), static_cast<float>(random() % 90),
                           static_cast<float>(1 + random() % 20),
                           static_cast<float>(1 + random() % 20));
            // Only odd rounds use effects. The stricter order check for quads of one kind further
            // down relies on this split and must change with it.
            const ShaderEffect* effect = round % 2 ? effects[random() % 5] : nullptr;
            boxQuad(q, t, r, id, blend, effect);
            placed.push_back({r, t->serial, blend, effect});
        }
        // Both plain, or both of one shader.
        auto sameShader = [](const ShaderEffect* x, const ShaderEffect* y) {
            return (!x && !y) || (x && y && x->fragmentFile == y->fragmentFile);
        };
        // Taken first, because batch() rearranges the queue in place and the old count is gone
        // afterwards.
        const size_t before = q.drawCallCount();
        q.batch();
        ASSERT_LE(q.drawCallCount(), before) << "round " << round;
        // Where each quad is drawn now.
        std::vector<int> position(n, -1);
        // The count is checked before the loop fills `position`. Together with the later check
        // that no entry is still -1, it proves that each quad is drawn exactly once, neither lost
        // nor doubled.
        ASSERT_EQ(q.quadCount(), static_cast<size_t>(n)) << "round " << round;
        for (size_t i = 0; i < q.quadCount(); ++i) {
            const int id = static_cast<int>(q.vertices()[i * 4].u);
            position[id] = static_cast<int>(i);
            // The quad's effect went with it.
            const std::int32_t effect = q.quadEffects()[i];
            ASSERT_EQ(effect < 0, placed[id].effect == nullptr) << "round " << round;
            if (effect >= 0) {
                // Compared by value, not by address: the index leads to the queue's own list,
                // where equal effects share an entry.
                ASSERT_TRUE(q.effects()[static_cast<size_t>(effect)] == *placed[id].effect)
                    << "round " << round << ": quad " << id;
            }
        }
        // Every call draws with the shader of its effect quads.
        for (const DrawCommand& c : q.commands()) {
            for (std::uint32_t i = c.firstQuad; i < c.firstQuad + c.quadCount; ++i) {
                const std::int32_t effect = q.quadEffects()[i];
                // Plain quads fit a call of any shader, so they say nothing about which one the
                // call must name. For the others the shader file has to match, while the uniforms
                // may differ.
                if (effect < 0) continue;
                ASSERT_GE(c.effect, 0) << "round " << round;
                EXPECT_EQ(q.effects()[static_cast<size_t>(effect)].fragmentFile,
                          q.effects()[static_cast<size_t>(c.effect)].fragmentFile)
                    << "round " << round << ": " << drawingOrder(q);
            }
        }
        for (int i = 0; i < n; ++i) {
            ASSERT_GE(position[i], 0) << "round " << round << ": quad " << i << " lost";
            // j is always added after i, so i has to be drawn first wherever their order matters.
            for (int j = i + 1; j < n; ++j) {
                // With effects, a plain quad travels with the batch of the
                // shader it joined, which may take it past plain quads of
                // its page in a batch of another shader: only pairs that
                // overlap keep their order there.
                const bool same = round % 2 == 0 && placed[i].serial == placed[j].serial &&
                                  placed[i].blend == placed[j].blend &&
                                  sameShader(placed[i].effect, placed[j].effect);
                // Two quads of different kinds that do not overlap may swap freely; this is the
                // freedom batching uses to save calls.
                if (!same && !placed[i].rect.intersectsRect(placed[j].rect)) continue;
                EXPECT_LT(position[i], position[j])
                    << "round " << round << ": quad " << i << " must stay below " << j
                    << (same ? " (one kind)" : " (they overlap)") << "; order " << drawingOrder(q);
            }
        }
    }
}

TEST(RenderQueue, InvisibleQuadsAreDroppedAndColourIsPremultiplied) {
    RenderQueue q;
    // With alpha 0 nothing would be seen, so the queue does not store the quad at all.
    quad(q, &fakeTexture(0), {255, 0, 0, 0});
    EXPECT_EQ(q.quadCount(), 0u);
    quad(q, &fakeTexture(0), {255, 128, 0, 128});
    ASSERT_EQ(q.quadCount(), 1u);
    // Each colour channel is multiplied by alpha / 255: red 255 * 128 / 255 = 128, green 128 * 128
    // / 255 = 64.25, stored as 64. Alpha itself stays 128.
    const platform::Vertex& v = q.vertices()[0];
    EXPECT_EQ(v.r, 128);
    EXPECT_EQ(v.g, 64);
    EXPECT_EQ(v.b, 0);
    EXPECT_EQ(v.a, 128);
}

TEST(RenderQueue, MaskPopRecordsTheMaskQuadsAndANestedOneCostsTheirDrawCallsAgain) {
    RenderQueue q;
    q.beginMask(1.0f, false);
    quad(q, &fakeTexture(0));
    quad(q, &fakeTexture(0));
    q.endMask();
    quad(q, &fakeTexture(1));
    q.popMask();
    // Begin, one command for both mask quads, end, one content command, pop: indices 0 to 4. The
    // mask's own commands are therefore the range from 1 up to, but not including, 2.
    ASSERT_EQ(q.commands().size(), 5u);
    const DrawCommand& pop = q.commands().back();
    EXPECT_EQ(pop.kind, DrawCommand::MASK_POP);
    EXPECT_EQ(pop.maskBegin, 1u);
    EXPECT_EQ(pop.maskEnd, 2u);
    // Mask (1) + content (1); the outermost mask is undone by a clear.
    EXPECT_EQ(q.drawCallCount(), 2u);

    // The inner mask uses two textures, so drawing it takes two calls and undoing it two more. The
    // first popMask closes this inner mask, the second the outer one.
    RenderQueue nested;
    nested.beginMask(1.0f, false);
    quad(nested, &fakeTexture(0));
    nested.endMask();
    nested.beginMask(1.0f, false);
    quad(nested, &fakeTexture(1));
    quad(nested, &fakeTexture(2));
    nested.endMask();
    quad(nested, &fakeTexture(3));
    nested.popMask();
    nested.popMask();
    // Two masks (1 + 2) + content (1) + the inner one undone (2).
    EXPECT_EQ(nested.drawCallCount(), 6u);
}

// Closing calls with nothing open must add no command, or the queue would hold an end or a pop
// without its beginning.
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
    // b now holds one quad more than a, which alone makes them unequal.
    quad(b, &fakeTexture(0), {255, 255, 255, 254});
    EXPECT_FALSE(a == b);
    RenderQueue c;
    // Same corners and colour as in a; only the texture differs, and that has to be enough.
    quad(c, &fakeTexture(1));
    EXPECT_FALSE(a == c);
}

}  // namespace

namespace {

// The texture and its coordinates are fixed, so two queues filled through this helper can differ
// only in place, colour and number of quads.
void quadAt(RenderQueue& q, engine::Rect r, engine::Color4B color = {255, 255, 255, 255}) {
    const engine::Vec2 corners[4] = {
        {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    q.addQuad(&fakeTexture(0), corners, uv, color);
}

}  // namespace

TEST(RenderQueue, ChangedAreasCoverTheOldAndNewPlacesOfWhatChanged) {
    // Lies under the tested quad in both frames. Since it does not change, it must add nothing to
    // the areas, or each of them would grow to 720 x 1280.
    const engine::Rect still{0, 0, 720, 1280};
    // In the move, the old place covers x 10 to 30 and the new one 25 to 45. Together they span 10
    // to 45, hence one area 35 wide and still 20 high.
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
        // True with an empty list means that nothing needs redrawing; false would mean that areas
        // cannot describe the change.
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
        // Only the colour changes, so each quad's area is just its own 10 x 10 place.
        quadAt(after, r, {1, 2, 3, 255});
    }
    std::vector<engine::Rect> areas;
    ASSERT_TRUE(platform::changedAreas(before, after, areas, 4));
    EXPECT_EQ(areas.size(), 3u) << "three corners, three small areas";
    // The same vector is passed again; its size of 2 shows that the earlier three areas were
    // replaced, not added to.
    ASSERT_TRUE(platform::changedAreas(before, after, areas, 2));
    ASSERT_EQ(areas.size(), 2u);
    // The two lower corners are the cheapest pair to join.
    EXPECT_EQ(areas[0], (engine::Rect{0, 0, 710, 10}));
}

TEST(RenderQueue, ACrossOfChangesKeepsItsArmsApart) {
    // A column of three pulsing candies and one on each side of its middle,
    // each grown a little over its neighbours: the column is one area, the
    // side ones their own, not the cross's whole bounding box.
    RenderQueue before, after;
    const engine::Rect cells[] = {{100, 100, 70, 70},
                                  {100, 170, 70, 70},
                                  {100, 240, 70, 70},
                                  {30, 170, 70, 70},
                                  {170, 170, 70, 70}};
    for (const engine::Rect& r : cells) {
        quadAt(before, r);
        // Growing by 4 on each side turns a 70 x 70 cell into 78 x 78, so neighbours that only
        // shared an edge now overlap by 8.
        quadAt(after, {r.minX() - 4, r.minY() - 4, r.size.width + 8, r.size.height + 8});
    }
    std::vector<engine::Rect> areas;
    ASSERT_TRUE(platform::changedAreas(before, after, areas, 4));
    float drawn = 0;
    for (const engine::Rect& a : areas)
        drawn += a.size.width * a.size.height;
    EXPECT_EQ(areas.size(), 3u);
    // The column is 78 x 218 and each side cell 78 x 78, together 29172. The bounding box runs
    // from 26 to 244 both ways, 218 x 218 = 47524, and 0.7 of that is about 33267.
    EXPECT_LT(drawn, 0.7f * 218 * 218) << "well under the cross's bounding box";
    // A small total could also come from leaving a cell out, so each one is looked up. The grown
    // box contains the old one, so checking it covers both frames.
    for (const engine::Rect& r : cells) {
        bool covered = false;
        for (const engine::Rect& a : areas)
            covered = covered || (a.minX() <= r.minX() - 4 && a.minY() <= r.minY() - 4 &&
                                  a.maxX() >= r.maxX() + 4 && a.maxY() >= r.maxY() + 4);
        EXPECT_TRUE(covered) << "every grown candy lies wholly in one area";
    }
}

TEST(RenderQueue, ChangesBeyondTheQuadsNeedAWholeRedraw) {
    RenderQueue base;
    quadAt(base, {0, 0, 10, 10});
    // A copy of the base with one quad appended, so the two queues no longer match quad for quad.
    RenderQueue added = base;
    quadAt(added, {20, 0, 10, 10});
    // Holds the very same quad as the base; only the scissor commands around it differ.
    RenderQueue clipped;
    clipped.pushScissor({0, 0, 100, 100});
    quadAt(clipped, {0, 0, 10, 10});
    clipped.popScissor();
    RenderQueue nan;
    // Comparisons with a NaN are false, so no usable rectangle can be worked out from such
    // corners.
    quadAt(nan, {std::nanf(""), 0, 10, 10});
    const struct {
        const char* what;
        const RenderQueue& after;
    } cases[] = {{"a quad more", added}, {"a scissor", clipped}, {"corners not numbers", nan}};
    for (const auto& c : cases) {
        std::vector<engine::Rect> areas;
        // False is the signal to redraw everything.
        EXPECT_FALSE(platform::changedAreas(base, c.after, areas)) << c.what;
    }
}
