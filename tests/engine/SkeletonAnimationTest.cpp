/*
 * Checks how a two-dimensional bone skeleton is read from JSON and posed over time, against values
 * worked out by hand. The JSON is parsed with a small atlas into skeleton data, and a node plays
 * that data: a test sets an animation on a track, steps the node by seconds and reads back poses,
 * transforms, colours or quads. The node tests share one three-bone hero and differ in the
 * animations spliced into it. The last two tests leave the node out and check what the parser
 * refuses or skips.
 */
#include "engine/SkeletonAnimation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "TempFolder.h"
#include "engine/FileService.h"
#include "engine/Log.h"
#include "engine/SkeletonAtlas.h"
#include "engine/SkeletonData.h"

namespace {

using engine::Affine;
using engine::SkeletonAnimation;
using engine::SkeletonData;
using engine::Vec2;

// Two pictures: a 10 x 20 box and a 4 x 4 one.
const char* const kAtlas =
    "parts.png\n"
    "size: 32, 32\n"
    "tall\n  xy: 0, 0\n  size: 10, 20\n"
    "dot\n  xy: 12, 0\n  size: 4, 4\n";

std::shared_ptr<const engine::SkeletonAtlas> atlas() {
    std::string problem;
    auto parsed = engine::SkeletonAtlas::parse(kAtlas, "parts.atlas", problem);
    EXPECT_NE(parsed, nullptr) << problem;
    return parsed;
}

// Without `problem` the text is meant to be good, so a null result fails the test and prints the
// reason. With `problem` the caller gets the reason and nothing is reported here, as null may be
// just what it wants.
std::shared_ptr<const SkeletonData> read(const std::string& json, std::string* problem = nullptr) {
    std::string why;
    auto data = SkeletonData::parse(json, "hero.json", *atlas(), why);
    if (problem) *problem = why;
    if (!problem) {
        EXPECT_NE(data, nullptr) << why;
    }
    return data;
}

// A root, an arm on it and a hand on the arm; the hand shows "dot" and
// the arm "tall" behind it. `animations` is the JSON of the animations.
std::string hero(const std::string& animations = "{}") {
    // The argument goes in as plain text and the brace closing the whole file is added after it,
    // so it must be a complete JSON object itself. Slot order matters too: the arm is listed
    // before the hand and so comes first among the quads.
    return R"({
      "bones": [
        {"name": "root", "x": 100, "y": 0, "rotation": 90},
        {"name": "arm", "parent": "root", "x": 10, "y": 0, "scaleX": 2},
        {"name": "hand", "parent": "arm", "x": 5, "y": 0}
      ],
      "slots": [
        {"name": "arm", "bone": "arm", "attachment": "tall"},
        {"name": "hand", "bone": "hand", "attachment": "dot", "color": "ff800080"},
        {"name": "empty", "bone": "root"}
      ],
      "skins": {"default": {
        "arm": {"tall": {"x": 0, "y": 0, "width": 10, "height": 20}},
        "hand": {"dot": {"x": 1, "y": 0}}
      }},
      "animations": )" +
           animations + "}";
}

Vec2 origin(const Affine& t) {
    return {t.tx, t.ty};
}

// The tolerance leaves room for float sines and cosines, as a quarter turn seldom gives an exact
// zero.
void expectNear(Vec2 expected, Vec2 actual, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f)
        << what << ": expected (" << expected.x << ", " << expected.y << "), got (" << actual.x
        << ", " << actual.y << ")";
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

class SkeletonAnimationTest : public enginetest::EngineTest {};

TEST_F(SkeletonAnimationTest, ParentTransformsComposeDownTheTree) {
    auto* node = SkeletonAnimation::createWithData(read(hero()));
    ASSERT_NE(node, nullptr);
    const SkeletonData& data = node->getData();
    // Root at (100, 0) turned a quarter counter-clockwise: the arm's x
    // axis points up. The arm's own scale of 2 doubles the hand's offset.
    expectNear({100, 0}, origin(node->getBoneTransform(data.findBone("root"))), "root");
    // The arm's (10, 0) turned by 90 degrees is (0, 10), added to the root's (100, 0). The hand's
    // 5 along x is first doubled to 10 by the arm, then turned up, which gives (100, 10 + 10).
    expectNear({100, 10}, origin(node->getBoneTransform(data.findBone("arm"))), "arm");
    expectNear({100, 20}, origin(node->getBoneTransform(data.findBone("hand"))), "hand");
    // applyVector takes a direction, so the translation stays out of it: (1, 0) is stretched to
    // (2, 0) and turned to (0, 2).
    expectNear({0, 2}, node->getBoneTransform(data.findBone("arm")).applyVector({1, 0}),
               "arm's x axis");

    // A skeleton scale scales the whole tree about its origin.
    auto* half = SkeletonAnimation::createWithData(read(hero()), 0.5f);
    // Half of (100, 20), so the root's own position shrinks with the rest. The bone index comes
    // from the other node's data, which works because both were read from the same text.
    expectNear({50, 10}, origin(half->getBoneTransform(data.findBone("hand"))), "hand at 0.5");
}

TEST_F(SkeletonAnimationTest, QuadsFollowTheSlotsBackToFront) {
    auto* node = SkeletonAnimation::createWithData(read(hero()));
    const auto& quads = node->getQuads();
    // The empty slot shows nothing.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].frame->name, "tall");
    EXPECT_EQ(quads[1].frame->name, "dot");
    // The slot's "ff800080" read in pairs with alpha last: ff is 255, 80 is 128 and 00 is 0.
    EXPECT_EQ(quads[1].color, (engine::Color4B{255, 128, 0, 128}));
    // The tall box is centred on the arm: its lower-left corner (0, 0)
    // lies 5 back and 10 down in the arm's space, which the root turned
    // and the arm stretched along x.
    expectNear({110, 0}, quads[0].transform.apply({0, 0}), "tall's lower-left");
    // Points are measured from the picture's lower-left corner, so the middle of 10 x 20 lands on
    // the arm itself at (100, 10). For the corner above, (-5, -10) in the arm's space is stretched
    // to (-10, -10), turned to (10, -10) and moved to (110, 0).
    expectNear({100, 10}, quads[0].transform.apply({5, 10}), "tall's centre");
    // The dot sits 1 along the hand's x (doubled by the arm's scale).
    expectNear({100, 22}, quads[1].transform.apply({2, 2}), "dot's centre");
}

TEST_F(SkeletonAnimationTest, KeysInterpolateByTheirCurve) {
    // A curve belongs to the key that starts a stretch and shapes the way to the next key, so the
    // last keys carry none.
    const std::string animations = R"({
      "linear": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
      "stepped": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0, "curve": "stepped"},
                                              {"time": 1, "angle": 90}]}}},
      "thirds": {"bones": {"arm": {"rotate": [
          {"time": 0, "angle": 0, "curve": [0.3333333, 0.3333333, 0.6666667, 0.6666667]},
          {"time": 1, "angle": 90}]}}},
      "easeIn": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0, "curve": [0.42, 0, 1, 1]},
                                             {"time": 1, "angle": 100}]}}},
      "late": {"bones": {"arm": {"rotate": [{"time": 0.5, "angle": 40}, {"time": 1, "angle": 60}]}}},
      "move": {"bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 8, "y": -4}],
                                 "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 2, "x": 2, "y": 3}]}}}
    })";
    // The five values after the time are the arm's whole local pose, so a case also shows that an
    // animation leaves alone what it does not key.
    struct Case {
        const char* animation;
        float time;
        float rotation, x, y, scaleX, scaleY;
    };
    // Setup pose of the arm: (10, 0), no turn, scale 2 x 1.
    const Case cases[] = {
        {"linear", 0.25f, 22.5f, 10, 0, 2, 1},
        {"linear", 1.0f, 90, 10, 0, 2, 1},
        {"stepped", 0.99f, 0, 10, 0, 2, 1},
        {"stepped", 1.0f, 90, 10, 0, 2, 1},
        // A bezier whose controls lie on the diagonal is linear.
        {"thirds", 0.3f, 27, 10, 0, 2, 1},
        // The usual ease-in at half time has covered 31.5 % of the way.
        {"easeIn", 0.5f, 31.5357f, 10, 0, 2, 1},
        // Before its first key a timeline holds that key.
        {"late", 0.2f, 40, 10, 0, 2, 1},
        {"late", 0.75f, 50, 10, 0, 2, 1},
        // Offsets add to the setup pose, scales multiply it.
        {"move", 1.0f, 0, 14, -2, 3, 2},
    };
    auto data = read(hero(animations));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + " at " + std::to_string(c.time));
        // A new node for each case keeps track time and pose from carrying over, while the parsed
        // data is shared.
        auto* node = SkeletonAnimation::createWithData(data);
        ASSERT_TRUE(node->setAnimation(0, c.animation, false));
        // One step covers the whole time without looping, so a time equal to the duration lands on
        // the last key. "linear" at 0.25 gives 90 x 0.25 = 22.5 degrees, and "late" at 0.75 is
        // halfway between its keys: 40 + 20 x 0.5 = 50.
        node->step(c.time);
        // This is the pose before parents are applied, so the root's quarter turn does not show in
        // it. For "move" at half time the offset (4, -2) is added to (10, 0), giving (14, -2), and
        // the scale keys reach 1.5 and 2, which times the setup's 2 and 1 make 3 and 2.
        const engine::SkeletonBoneData& arm = node->getBonePose(data->findBone("arm"));
        EXPECT_NEAR(arm.rotation, c.rotation, 1e-3f);
        EXPECT_NEAR(arm.x, c.x, 1e-4f);
        EXPECT_NEAR(arm.y, c.y, 1e-4f);
        EXPECT_NEAR(arm.scaleX, c.scaleX, 1e-4f);
        EXPECT_NEAR(arm.scaleY, c.scaleY, 1e-4f);
    }
}

TEST_F(SkeletonAnimationTest, ColourKeysTintTheSlot) {
    auto data = read(hero(R"({"fade": {"slots": {"hand": {"color": [
        {"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00000000"}]}}}})"));
    auto* node = SkeletonAnimation::createWithData(data);
    // Not looping, so the second half step ends on the last key. A looped track would wrap to time
    // 0 and show opaque white again.
    ASSERT_TRUE(node->setAnimation(0, "fade", false));
    node->step(0.5f);
    // Halfway from white to clear each channel is 127.5, rounded to 128. The slot's setup colour
    // has a blue of 0, so a blue of 128 shows that colour keys replace the setup value and do not
    // multiply it.
    EXPECT_EQ(node->getSlotColor(data->findSlot("hand")), (engine::Color4B{128, 128, 128, 128}));
    // Fully transparent: nothing to draw but the arm.
    node->step(0.5f);
    EXPECT_EQ(node->getQuads().size(), 1u);
}

TEST_F(SkeletonAnimationTest, ALaterTrackOverridesOnlyWhatItKeys) {
    auto data = read(hero(R"({
      "walk": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 10}, {"time": 1, "angle": 10}],
                                 "translate": [{"time": 0, "x": 3, "y": 4}]}}},
      "wave": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 45}]}}}
    })"));
    auto* node = SkeletonAnimation::createWithData(data);
    const int arm = data->findBone("arm");
    ASSERT_TRUE(node->setAnimation(0, "walk", true));
    // The single key of "wave" is at time 0, so the animation has no length to wrap by, and the
    // key must still hold after the step.
    ASSERT_TRUE(node->setAnimation(1, "wave", true));
    node->step(0.5f);
    // 45 and not 10 + 45: the later track replaces the angle. It has no translate keys, so the
    // offset (3, 4) of "walk" still reaches the setup's (10, 0).
    EXPECT_FLOAT_EQ(node->getBonePose(arm).rotation, 45);
    EXPECT_FLOAT_EQ(node->getBonePose(arm).x, 13);
    EXPECT_FLOAT_EQ(node->getBonePose(arm).y, 4);
    // No step comes between the clear and the check, so the pose must follow at once.
    node->clearTrack(1);
    EXPECT_FLOAT_EQ(node->getBonePose(arm).rotation, 10);
    node->clearTracks();
    EXPECT_FLOAT_EQ(node->getBonePose(arm).rotation, 0);
    EXPECT_FLOAT_EQ(node->getBonePose(arm).x, 10);
}

TEST_F(SkeletonAnimationTest, LoopingWrapsAndOnceHoldsTheEnd) {
    auto data = read(hero(R"({"turn": {"bones": {"arm": {"rotate": [
        {"time": 0, "angle": 0}, {"time": 2, "angle": 80}]}}}})"));
    const int arm = data->findBone("arm");
    struct Case {
        bool loop;
        float time;
        float trackTime, rotation;
    };
    // Looping keeps the remainder by 2 s: 2.5 leaves 0.5, a quarter of the way to 80, so 20
    // degrees; 4.0 leaves 0, the first key and not the last; 7.0 leaves 1.0 and 40 degrees. Played
    // once, the time stops at 2.0 however long it runs.
    const Case cases[] = {
        {true, 2.5f, 0.5f, 20},  {true, 4.0f, 0.0f, 0},     {true, 7.0f, 1.0f, 40},
        {false, 2.5f, 2.0f, 80}, {false, 100.0f, 2.0f, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.loop ? "looping, " : "once, ") + std::to_string(c.time) + " s");
        auto* node = SkeletonAnimation::createWithData(data);
        // For 2.5 s the loop below makes ten steps. The little taken off its limit keeps rounding
        // in `t` from adding one more.
        ASSERT_TRUE(node->setAnimation(0, "turn", c.loop));
        // In frames, as the game steps it.
        for (float t = 0; t < c.time - 1e-4f; t += 0.25f)
            node->step(0.25f);
        EXPECT_NEAR(node->getTrackTime(0), c.trackTime, 1e-4f);
        EXPECT_NEAR(node->getBonePose(arm).rotation, c.rotation, 1e-3f);
    }
}

TEST_F(SkeletonAnimationTest, PlaysWithTheSceneAndRefusesUnknownNames) {
    auto data = read(hero(R"({"turn": {"bones": {"arm": {"rotate": [
        {"time": 0, "angle": 0}, {"time": 1, "angle": 60}]}}}})"));
    auto* node = SkeletonAnimation::createWithData(data);
    scene->addChild(node);
    ASSERT_TRUE(node->setAnimation(0, "turn", true));
    // The scene drives the node here; 30 frames make 0.5 s, so one frame is a sixtieth of a
    // second.
    frames(30);
    EXPECT_NEAR(node->getTrackTime(0), 0.5f, 1e-4f);
    // Paused with its subtree.
    scene->pause();
    frames(30);
    EXPECT_NEAR(node->getTrackTime(0), 0.5f, 1e-4f);
    scene->resume();

    // Opened after the playing part, so what it holds comes from the refusals below.
    engine::LogCapture log;
    EXPECT_FALSE(node->setAnimation(0, "dance", true));
    // Tracks count from 0, which makes kMaxTracks the first number past the end.
    EXPECT_FALSE(node->setAnimation(SkeletonAnimation::kMaxTracks, "turn", true));
    EXPECT_TRUE(log.contains("no animation \"dance\"")) << log.text();
    // Neither refused call may disturb what the track was already playing.
    EXPECT_EQ(node->getCurrent(0)->name, "turn");
    EXPECT_EQ(SkeletonAnimation::createWithData(nullptr), nullptr);
}

TEST_F(SkeletonAnimationTest, ReadsItsFilesThroughTheFileServiceAndNamesWhatIsMissing) {
    enginetest::TempFolder folder;
    // An ofstream does not create folders, so this must come before the two files are written.
    // Both streams are temporaries, closed at the end of their statements, so the text is complete
    // before the node reads it.
    std::filesystem::create_directories(folder.file("animation"));
    std::ofstream(folder.file("animation/parts.atlas")) << kAtlas;
    std::ofstream(folder.file("animation/hero.json"))
        << hero(R"({"start": {"bones": {"arm": {"rotate": [{"time": 2, "angle": 30}]}}}})");
    engine::FileService::getInstance()->setSearchPaths({folder.path()});

    auto* node = SkeletonAnimation::createWithFile("animation/hero.json", "animation/parts.atlas");
    ASSERT_NE(node, nullptr);
    // The atlas says just "parts.png", and the folder of the atlas file is put in front. No such
    // picture is written here, so making the node cannot depend on the image.
    EXPECT_EQ(node->getQuads().front().frame->textureFile, "animation/parts.png");
    EXPECT_TRUE(node->setAnimation(0, "start", true));

    struct Case {
        const char* json;
        const char* atlas;
        const char* message;
    };
    const Case cases[] = {
        {"animation/none.json", "animation/parts.atlas",
         "skeleton: animation/none.json: cannot be read"},
        {"animation/hero.json", "animation/none.atlas",
         "skeleton: animation/none.atlas: cannot be read"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the message of the case before cannot satisfy this one.
        engine::LogCapture log;
        EXPECT_EQ(SkeletonAnimation::createWithFile(c.json, c.atlas), nullptr);
        EXPECT_TRUE(log.contains(c.message))
            << "expected \"" << c.message << "\"\n     got \"" << log.text() << "\"";
    }
    // The service is shared by the whole process; later tests must not search this temporary
    // folder.
    engine::FileService::resetInstance();
}

TEST(SkeletonData, RefusesBadFilesNamingThePlace) {
    // b0 plus one bone for each number up to the limit makes 1001 against 1000, so the count is
    // the one thing wrong.
    std::string manyBones = R"({"bones": [{"name": "b0"})";
    for (int i = 1; i <= SkeletonData::kMaxBones; ++i)
        manyBones += R"(, {"name": "b)" + std::to_string(i) + "\"}";
    manyBones += "]}";
    const std::string slot = R"("slots": [{"name": "s", "bone": "a", "attachment": "x"}])";
    struct Case {
        std::string json;
        const char* message;
    };
    // List positions in the messages count from 0. "[1, 2" is five bytes long, so byte 5 is its
    // end, where the bracket is missing. Asking for parents first rules out cycles too, since some
    // bone in a loop must name itself or a later one.
    const Case cases[] = {
        {"[1, 2", "hero.json: invalid JSON at byte 5"},
        {"[]", "hero.json: the file is not a JSON object"},
        {"{}", "hero.json: bones: missing: a skeleton needs at least one bone"},
        {R"({"bones": []})", "hero.json: bones: not a list of at least one bone"},
        {R"({"bones": [{"x": 1}]})", "hero.json: bones[0]: has no \"name\""},
        {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})",
         "hero.json: bones[0].parent: \"b\" is not listed before this bone (parents come first, "
         "so bones cannot form a cycle)"},
        {R"({"bones": [{"name": "a", "parent": "a"}]})", "bones[0].parent: \"a\" is not listed"},
        {R"({"bones": [{"name": "a"}, {"name": "b", "parent": "c"}]})",
         "hero.json: bones[1].parent: no bone is named \"c\""},
        {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "bones[1].name: a second bone named"},
        {R"({"bones": [{"name": "a", "x": 1e30}]})", "hero.json: bones[0].x: 1e+30 is outside"},
        {R"({"bones": [{"name": "a", "scaleY": "big"}]})",
         "hero.json: bones[0].scaleY: not a number"},
        {manyBones, "hero.json: bones: 1001 bones, more than the 1000 a skeleton may have"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "z"}]})",
         "hero.json: slots[0].bone: no bone is named \"z\""},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "red"}]})",
         "hero.json: slots[0].color: \"red\" is not rrggbbaa"},
        {R"({"bones": [{"name": "a"}], )" + slot + "}",
         "hero.json: slots[0].attachment: the skin has no attachment \"x\" for slot \"s\""},
        {R"({"bones": [{"name": "a"}], )" + slot + R"(, "skins": {"default": {"s": {"x": {}}}}})",
         "hero.json: skins.default.s.x: the atlas parts.atlas has no region \"x\""},
        {R"({"bones": [{"name": "a"}], )" + slot +
             R"(, "skins": {"default": {"s": {"x": {"name": "dot", "type": "mesh"}}}}})",
         "skins.default.s.x.type: \"mesh\" is not read (only region)"},
        {R"({"bones": [{"name": "a"}], "skins": {"default": {"t": {}}}})",
         "hero.json: skins.default.t: no slot is named \"t\""},
        {R"({"bones": [{"name": "a"}], "animations": {"go": {"bones": {"a": {"rotate": [
            {"time": 1, "angle": 0}, {"time": 0.5, "angle": 1}]}}}}})",
         "hero.json: animations.go.bones.a.rotate[1].time: earlier than the key before it"},
        {R"({"bones": [{"name": "a"}], "animations": {"go": {"bones": {"a": {"rotate": [
            {"time": -1}]}}}}})",
         "animations.go.bones.a.rotate[0].time: -1 is outside 0 to 3600"},
        {R"({"bones": [{"name": "a"}], "animations": {"go": {"bones": {"a": {"translate": [
            {"time": 0, "curve": [2, 0, 1, 1]}]}}}}})",
         "animations.go.bones.a.translate[0].curve[0]: not a number from 0 to 1"},
        {R"({"bones": [{"name": "a"}], "animations": {"go": {"bones": {"a": {"scale": [
            {"time": 0, "curve": "bouncy"}]}}}}})",
         "animations.go.bones.a.scale[0].curve: not \"linear\", \"stepped\" or four bezier"},
        {R"({"bones": [{"name": "a"}], "animations": {"go": {"bones": {"b": {}}}}})",
         "hero.json: animations.go.bones.b: no bone is named \"b\""},
        {R"({"bones": [{"name": "a"}], "animations": {"go": {"slots": {"a": {}}}}})",
         "hero.json: animations.go.slots.a: no slot is named \"a\""},
    };
    for (const Case& c : cases) {
        std::string problem;
        // Cut short because the text with 1001 bones would flood the output.
        EXPECT_EQ(read(c.json, &problem), nullptr) << c.json.substr(0, 120);
        EXPECT_NE(problem.find(c.message), std::string::npos)
            << "expected \"" << c.message << "\"\n     got \"" << problem << "\"";
    }
}

TEST(SkeletonData, ReadsTheListFormOfSkinsAndSkipsWhatItDoesNotRead) {
    std::string problem;
    // Here the skins are a list of named entries, where the hero has an object keyed by skin name.
    auto data = read(R"({
      "skeleton": {"hash": "x", "width": 10},
      "bones": [{"name": "a", "length": 40, "shearX": 3}],
      "slots": [{"name": "s", "bone": "a", "attachment": "d"}],
      "skins": [{"name": "other", "attachments": {}},
                {"name": "default", "attachments": {"s": {"d": {"name": "dot"}}}}],
      "animations": {"go": {"bones": {"a": {"shear": [{"time": 3}],
                                            "rotate": [{"time": 0.5, "angle": 5}]}},
                            "events": [{"time": 9}]}}
    })",
                     &problem);
    ASSERT_NE(data, nullptr) << problem;
    // The slot keeps a position in the attachments list, not the name "d". The attachment's own
    // "name" picks the region, so "d" shows "dot".
    ASSERT_EQ(data->slots[0].attachment, 0);
    EXPECT_EQ(data->attachments[0].frame->name, "dot");
    // The skipped timelines count for nothing, not even the duration.
    EXPECT_FLOAT_EQ(data->findAnimation("go")->duration, 0.5f);
}

}  // namespace
