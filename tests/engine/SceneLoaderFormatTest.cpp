/*
 * Checks the reader for JSON scene files: the node tree, the timeline, the error texts and the
 * cached loading through the FileService. One large scene text serves both the parsing tests and
 * the loading tests, while a table of small broken documents covers the refusals. Parsing works on
 * a string and returns either a filled SceneDocument or an error naming file and node path.
 * Loading adds state that outlives a test, namely the document cache and the file service, so
 * those tests clear both before and after.
 */
#include "engine/SceneLoaderFormat.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/FileService.h"
#include "engine/Log.h"

namespace {

using engine::SceneDocument;
using engine::SceneNodeDesc;
using engine::SceneNodeKind;
using engine::TimelineProperty;

// Supplies a fixed file name, which is why the expected errors and warnings can begin with
// scene/test.csb.
bool parse(const std::string& text, SceneDocument& doc, std::string& error) {
    return engine::parseSceneDocument(text, "scene/test.csb", doc, error);
}

// Shared by several tests, so an edit here shows up in all of them. Some details matter: the
// bitmapLabel has no name and must be addressed by index, the events are out of order, and the
// timeline gives neither frame rate nor duration. As a raw string it must not contain a closing
// parenthesis directly followed by a quote.
const char* const kGameScene = R"({
  "version": 1,
  "root": { "name": "Scene", "size": [720, 1280], "children": [
    { "kind": "sprite", "name": "bg", "image": "images/bg.png", "position": [360, 640],
      "anchor": [0.5, 0.5], "scale": 2, "rotation": -15.5, "opacity": 128, "color": "#ff8000",
      "visible": false, "z": -3, "tag": 7, "userData": 11, "flipX": true },
    { "kind": "node", "name": "bottom", "position": [360, 80], "children": [
      { "kind": "button", "name": "btn_pause", "image": "ui/p.png", "imagePressed": "ui/pd.png",
        "title": "II", "titleColor": [1, 2, 3], "enabled": false, "scale9": true,
        "capInsets": [1, 2, 3, 4] },
      { "kind": "bitmapLabel", "font": "fonts/f.fnt", "text": "3" },
      { "kind": "loadingBar", "name": "bar", "image": "ui/bar.png", "percent": 40,
        "direction": "right" },
      { "kind": "scrollView", "name": "list", "innerSize": [720, 5000],
        "direction": "vertical", "bounce": true, "inertia": false, "clipping": true },
      { "kind": "progressTimer", "name": "life", "image": "ui/life.png", "type": "bar",
        "midpoint": [0, 0.5], "barChangeRate": [1, 0], "percent": 100 },
      { "kind": "clippingNode", "name": "clip", "alphaThreshold": 0.5, "inverted": true,
        "stencil": { "kind": "sprite", "image": "ui/mask.png" } },
      { "kind": "particles", "name": "stars", "file": "effects/particle/star.plist",
        "autoRemove": true },
      { "kind": "sceneFile", "name": "box", "file": "scene/drop_box.csb", "scale": [0.7, 0.5] },
      { "kind": "checkBox", "name": "music", "image": "ui/box.png",
        "imageSelected": "ui/tick.png", "selected": true },
      { "kind": "textLabel", "name": "t", "font": "fonts/x.ttf", "fontSize": 24,
        "dimensions": [200, 40], "vAlign": "bottom", "hAlign": "center" }
    ] }
  ] },
  "timeline": {
    "animations": [ { "name": "open_item", "start": 0, "end": 15 },
                    { "name": "close_item", "start": 16, "end": 30 } ],
    "tracks": [
      { "node": "bottom", "property": "position", "keys": [
        { "frame": 0, "value": [360, 80], "ease": "quadOut" },
        { "frame": 15, "value": [360, 200] } ] },
      { "node": "bg", "property": "frame", "keys": [ { "frame": 3, "value": "b.png" } ] },
      { "node": "", "property": "scale", "keys": [ { "frame": 30, "value": 1.5,
        "ease": "elasticOut", "easeParam": 0.4 } ] }
    ],
    "events": [ { "frame": 20, "name": "late" }, { "frame": 5, "name": "early" } ]
  }
})";

TEST(SceneFormat, ReadsEveryKindAndItsKeys) {
    SceneDocument doc;
    std::string error;
    ASSERT_TRUE(parse(kGameScene, doc, error)) << error;
    EXPECT_EQ(doc.file, "scene/test.csb");
    const SceneNodeDesc& root = doc.root;
    // The scene text gives the root no kind, and node is what it falls back to.
    EXPECT_EQ(root.kind, SceneNodeKind::NODE);
    EXPECT_EQ(root.path, "Scene");
    EXPECT_EQ(root.size, engine::Size(720, 1280));
    // A key absent from the file leaves the optional empty, so a position that was not given can
    // be told from one of (0, 0).
    EXPECT_FALSE(root.position.has_value());

    // find takes a path relative to the node it is called on, so the name Scene does not appear in
    // it. The path field does include it.
    const SceneNodeDesc* bg = root.find("bg");
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->kind, SceneNodeKind::SPRITE);
    EXPECT_EQ(bg->image, "images/bg.png");
    EXPECT_EQ(bg->position, engine::Vec2(360, 640));
    // A single number sets both axes; the box node further down uses the two-number form.
    EXPECT_EQ(bg->scale, engine::Vec2(2, 2));
    EXPECT_EQ(bg->rotation, -15.5f);
    EXPECT_EQ(bg->opacity, 128);
    // Two hex digits for each channel: ff is 255, 80 is 128, 00 is 0. The button's titleColor
    // covers the form with three numbers.
    EXPECT_EQ(bg->color, (engine::Color3B{255, 128, 0}));
    EXPECT_EQ(bg->visible, false);
    EXPECT_EQ(bg->z, -3);
    EXPECT_EQ(bg->tag, 7);
    EXPECT_EQ(bg->userData, 11);
    EXPECT_TRUE(bg->flipX);

    const SceneNodeDesc* button = root.find("bottom/btn_pause");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->path, "Scene/bottom/btn_pause");
    EXPECT_EQ(button->imagePressed, "ui/pd.png");
    // The button's title key lands in the same field that a label's text key fills.
    EXPECT_EQ(button->text, "II");
    EXPECT_EQ(button->titleColor, (engine::Color3B{1, 2, 3}));
    EXPECT_EQ(button->enabled, false);
    EXPECT_EQ(button->capInsets, engine::Rect(1, 2, 3, 4));

    // Fetched by position because it has no name. Its path shows the index in brackets in place of
    // a name, counted from 0 among all the children of bottom.
    const SceneNodeDesc& label = root.find("bottom")->children[1];
    EXPECT_EQ(label.path, "Scene/bottom/[1]");
    EXPECT_EQ(label.text, "3");
    EXPECT_EQ(root.find("bottom/t")->hAlign, engine::SceneHAlign::CENTER);
    EXPECT_EQ(root.find("bottom/bar")->direction, engine::SceneDirection::RIGHT);
    EXPECT_EQ(root.find("bottom/bar")->percent, 40.0f);
    const SceneNodeDesc* list = root.find("bottom/list");
    EXPECT_EQ(list->direction, engine::SceneDirection::VERTICAL);
    EXPECT_EQ(list->innerSize, engine::Size(720, 5000));
    EXPECT_TRUE(list->bounce && list->clipping && !list->inertia);
    const SceneNodeDesc* life = root.find("bottom/life");
    // The type bar in the file is stored as radial being false.
    EXPECT_FALSE(life->radial);
    EXPECT_EQ(life->midpoint, engine::Vec2(0, 0.5f));
    EXPECT_EQ(life->barChangeRate, engine::Vec2(1, 0));
    const SceneNodeDesc* clip = root.find("bottom/clip");
    // The stencil is a node of its own, kept apart from the children, and its path ends in
    // (stencil) so that messages can point at it.
    ASSERT_TRUE(clip->stencil);
    EXPECT_EQ(clip->stencil->image, "ui/mask.png");
    EXPECT_EQ(clip->stencil->path, "Scene/bottom/clip/(stencil)");
    EXPECT_TRUE(clip->inverted);
    EXPECT_TRUE(root.find("bottom/stars")->autoRemove);
    EXPECT_EQ(root.find("bottom/box")->file, "scene/drop_box.csb");
    EXPECT_EQ(root.find("bottom/box")->scale, engine::Vec2(0.7f, 0.5f));
    EXPECT_TRUE(root.find("bottom/music")->selected);
    EXPECT_EQ(root.find("bottom/t")->vAlign, engine::SceneVAlign::BOTTOM);
    EXPECT_EQ(root.find("bottom/t")->dimensions, engine::Size(200, 40));
    // Looking up a name that is not there gives null, and so does going below a node without
    // children, as the next line does.
    EXPECT_EQ(root.find("bottom/none"), nullptr);
    EXPECT_EQ(root.find("bg/deeper"), nullptr);

    // A deep copy is independent of its source.
    SceneNodeDesc copy = root.clone();
    EXPECT_EQ(copy.find("bottom/clip")->stencil->image, "ui/mask.png");
    // The stencil is held through a pointer, so a clone that copied only the pointer would share
    // it. Equal content at a different address shows that the node itself was copied.
    EXPECT_NE(copy.find("bottom/clip")->stencil.get(), clip->stencil.get());
}

TEST(SceneFormat, ReadsTheTimeline) {
    SceneDocument doc;
    std::string error;
    ASSERT_TRUE(parse(kGameScene, doc, error)) << error;
    const engine::TimelineData& t = doc.timeline;
    // The scene text sets no frame rate, so this is the default.
    EXPECT_EQ(t.frameRate, 60);
    // Frame 30 is reached by the end of close_item and by the key on the scale track.
    EXPECT_EQ(t.duration, 30);  // the last frame used
    ASSERT_TRUE(t.findAnimation("close_item"));
    EXPECT_EQ(t.findAnimation("close_item")->startFrame, 16);
    EXPECT_EQ(t.findAnimation("close_item")->endFrame, 30);
    EXPECT_EQ(t.findAnimation("missing"), nullptr);
    ASSERT_EQ(t.tracks.size(), 3u);
    EXPECT_EQ(t.tracks[0].nodePath, "bottom");
    EXPECT_EQ(t.tracks[0].property, TimelineProperty::POSITION);
    EXPECT_EQ(t.tracks[0].keys[0].ease, engine::TimelineEase::QUAD_OUT);
    EXPECT_EQ(t.tracks[0].keys[1].vec, engine::Vec2(360, 200));
    // A frame track switches pictures, so its key carries a name in text where other tracks carry
    // numbers in vec.
    EXPECT_EQ(t.tracks[1].keys[0].text, "b.png");
    // The plain 1.5 in the file is spread over both axes, as for a node's scale.
    EXPECT_EQ(t.tracks[2].keys[0].vec, engine::Vec2(1.5f, 1.5f));
    EXPECT_EQ(t.tracks[2].keys[0].ease, engine::TimelineEase::ELASTIC_OUT);
    EXPECT_EQ(t.tracks[2].keys[0].easeParam, 0.4f);
    ASSERT_EQ(t.events.size(), 2u);  // sorted by frame
    // The file lists late at frame 20 before early at frame 5, so this order can only come from
    // sorting.
    EXPECT_EQ(t.events[0].name, "early");
    EXPECT_EQ(t.events[1].name, "late");
}

TEST(SceneFormat, BadFilesNameTheFileAndTheNodePath) {
    // A whole document and a part of the error it must produce. The text is a std::string because
    // many entries are put together at run time.
    struct Case {
        std::string text;
        const char* error;
    };
    // Wraps a node as the root of an otherwise valid document, so that the node is the only thing
    // that can be wrong.
    auto withRoot = [](const std::string& node) { return "{\"root\": " + node + "}"; };
    // Puts a timeline next to a fixed small tree. The plain node a and the layer l give the tracks
    // something to name, and l serves to show that a frame track is refused on a kind without a
    // picture.
    auto withTimeline = [](const std::string& timeline) {
        return "{\"root\": {\"name\": \"R\", \"children\": [{\"name\": \"a\"},"
               "{\"kind\": \"layer\", \"name\": \"l\"}]}, \"timeline\": " +
               timeline + "}";
    };
    // Builds kSceneMaxDepth nodes below an outermost one, each the only child of the one above.
    // The JSON is complete, so the refusal is about depth and not about syntax.
    std::string deep = "{\"children\": [";
    for (int i = 0; i < engine::kSceneMaxDepth; ++i)
        deep += "{\"children\": [";
    for (int i = 0; i < engine::kSceneMaxDepth; ++i)
        deep += "]}";
    deep += "]}";
    // Messages read as file, place, reason. The place is top for the document, (root) for a root
    // without a name, then names or [index], and timeline/tracks[0]/keys[1] inside a timeline.
    // Several entries sit just past a limit: opacity 256, percent 101, frame -1. Some hold two
    // mistakes and so fix which one is reported: a track naming the unknown node zz also has an
    // empty key list, yet the node is what the message is about.
    const Case cases[] = {
        {"", "scene/test.csb: invalid JSON at byte 0"},
        {"{\"root\": {}", "scene/test.csb: invalid JSON at byte"},
        {"{\"root\": [1e999]}", "invalid JSON"},
        {"[]", "scene/test.csb: top: the file must hold one object"},
        {"{}", "top: no \"root\" node"},
        {"{\"version\": 2, \"root\": {}}", "top: \"version\" must be 1"},
        {withRoot("3"), "(root): a node must be an object"},
        {withRoot("{\"kind\": 3}"), "(root): \"kind\" must be a string"},
        {withRoot("{\"name\": \"R\", \"children\": [{\"name\": \"b\", \"children\": "
                  "[{}, {\"kind\": \"sprit\"}]}]}"),
         "scene/test.csb: R/b/[1]: unknown kind \"sprit\""},
        {withRoot("{\"children\": {}}"), "(root): \"children\" must be an array of nodes"},
        {withRoot("{\"position\": [1]}"), "(root): \"position\" must be [x, y]"},
        {withRoot("{\"position\": [1, \"2\"]}"), "(root): \"position\" must be a number"},
        {withRoot("{\"opacity\": 256}"), "(root): \"opacity\" is out of range"},
        {withRoot("{\"opacity\": 2.5}"), "(root): \"opacity\" must be a whole number"},
        {withRoot("{\"tag\": 3000000000}"), "(root): \"tag\" is out of range"},
        {withRoot("{\"size\": [-1, 2]}"), "(root): \"size\" is out of range"},
        {withRoot("{\"color\": \"#12345\"}"), "\"color\" must be \"#rrggbb\" or [r, g, b]"},
        {withRoot("{\"color\": \"#1234zz\"}"), "\"color\" must be \"#rrggbb\" or [r, g, b]"},
        {withRoot("{\"color\": [1, 2, 300]}"), "\"color\" is out of range"},
        {withRoot("{\"visible\": 1}"), "(root): \"visible\" must be true or false"},
        {withRoot("{\"name\": 5}"), "(root): \"name\" must be a string"},
        {withRoot("{\"kind\": \"sprite\"}"), "(root): a sprite needs \"image\""},
        {withRoot("{\"kind\": \"sprite\", \"image\": \"\"}"), "\"image\" must not be empty"},
        {withRoot("{\"kind\": \"bitmapLabel\"}"), "a bitmapLabel needs \"font\""},
        {withRoot("{\"kind\": \"particles\"}"), "a particles needs \"file\""},
        {withRoot("{\"kind\": \"sceneFile\", \"file\": \"x\", \"children\": [{}]}"),
         "a sceneFile takes its children from its file"},
        {withRoot("{\"kind\": \"text\", \"hAlign\": \"middle\"}"),
         "\"hAlign\" must be one of left, center, right"},
        {withRoot("{\"kind\": \"loadingBar\", \"direction\": \"vertical\"}"),
         "\"direction\" must be one of left, right"},
        {withRoot("{\"kind\": \"loadingBar\", \"percent\": 101}"), "\"percent\" is out of range"},
        {withRoot("{\"kind\": \"clippingNode\", \"stencil\": {\"kind\": \"nope\"}}"),
         "(root)/(stencil): unknown kind \"nope\""},
        {withRoot(deep), "nodes nested too deeply"},
        {withTimeline("[]"), "timeline: must be an object"},
        {withTimeline("{\"frameRate\": 0}"), "timeline: \"frameRate\" is out of range"},
        {withTimeline("{\"duration\": 5, \"events\": [{\"frame\": 6, \"name\": \"e\"}]}"),
         "timeline: \"duration\" is 5, but frame 6 is used"},
        {withTimeline("{\"animations\": [{\"name\": \"a\", \"start\": 5}]}"),
         "timeline/animations[0]: an animation needs \"name\", \"start\" and \"end\""},
        {withTimeline("{\"animations\": [{\"name\": \"a\", \"start\": 5, \"end\": 4}]}"),
         "timeline/animations[0]: \"end\" is before \"start\""},
        {withTimeline("{\"animations\": [{\"name\": \"a\", \"start\": 0, \"end\": 4},"
                      "{\"name\": \"a\", \"start\": 5, \"end\": 6}]}"),
         "timeline/animations[1]: a second animation named \"a\""},
        {withTimeline("{\"tracks\": [{\"node\": \"a\"}]}"),
         "timeline/tracks[0]: a track needs \"node\", \"property\" and \"keys\""},
        {withTimeline("{\"tracks\": [{\"node\": \"zz\", \"property\": \"position\", "
                      "\"keys\": []}]}"),
         "timeline/tracks[0]: \"node\" names no node of the file (\"zz\")"},
        {withTimeline("{\"tracks\": [{\"node\": \"a\", \"property\": \"skew\", \"keys\": []}]}"),
         "\"property\" is no animated property (\"skew\")"},
        {withTimeline("{\"tracks\": [{\"node\": \"l\", \"property\": \"frame\", \"keys\": "
                      "[{\"frame\": 0, \"value\": \"x\"}]}]}"),
         "\"frame\" animates only a sprite or an imageView"},
        {withTimeline("{\"tracks\": [{\"node\": \"a\", \"property\": \"opacity\", \"keys\": "
                      "[]}]}"),
         "timeline/tracks[0]: \"keys\" must be a non-empty array"},
        {withTimeline("{\"tracks\": [{\"node\": \"a\", \"property\": \"opacity\", \"keys\": "
                      "[{\"frame\": 4, \"value\": 1}, {\"frame\": 4, \"value\": 2}]}]}"),
         "timeline/tracks[0]/keys[1]: \"frame\" must be later than the key before"},
        {withTimeline("{\"tracks\": [{\"node\": \"a\", \"property\": \"opacity\", \"keys\": "
                      "[{\"frame\": 4}]}]}"),
         "timeline/tracks[0]/keys[0]: \"value\" a key frame needs \"value\""},
        {withTimeline("{\"tracks\": [{\"node\": \"a\", \"property\": \"visible\", \"keys\": "
                      "[{\"frame\": 4, \"value\": 1}]}]}"),
         "keys[0]: \"value\" must be true or false"},
        {withTimeline("{\"tracks\": [{\"node\": \"a\", \"property\": \"opacity\", \"keys\": "
                      "[{\"frame\": 4, \"value\": 1, \"ease\": \"wobble\"}]}]}"),
         "keys[0]: \"ease\" is no easing curve (\"wobble\")"},
        {withTimeline("{\"tracks\": [{\"node\": \"a\", \"property\": \"opacity\", \"keys\": "
                      "[{\"frame\": -1, \"value\": 1}]}]}"),
         "keys[0]: \"frame\" is out of range"},
        {withTimeline("{\"events\": [{\"frame\": 1, \"name\": \"\"}]}"),
         "timeline/events[0]: \"name\" must not be empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SceneDocument doc;
        // A marker: a failed parse must leave the caller's document alone, even when the error is
        // found deep inside the tree.
        doc.file = "untouched";
        std::string error;
        engine::LogCapture capture;
        EXPECT_FALSE(parse(c.text, doc, error));
        // A partial match, since many entries leave out the file name in front.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(doc.file, "untouched");
    }
}

TEST(SceneFormat, AByteOrderMarkIsSkipped) {
    SceneDocument doc;
    std::string error;
    // The byte order mark comes first and is not JSON, so it has to be skipped before the opening
    // brace. In the literal the last hex escape ends at that brace because it is not a hex digit;
    // a letter from a to f there would be taken into the escape.
    ASSERT_TRUE(parse("\xEF\xBB\xBF{\"root\": {\"name\": \"R\"}}", doc, error)) << error;
    EXPECT_EQ(doc.root.name, "R");
}

// Such keys do not stop a file from loading. A key that belongs to another kind and one that
// nobody knows get the same message, with the node's path and kind.
TEST(SceneFormat, KeysOfOtherKindsAndUnknownKeysOnlyWarn) {
    SceneDocument doc;
    std::string error;
    engine::LogCapture capture;
    ASSERT_TRUE(parse(R"({"editor": "x", "root": {"name": "R", "children": [
        {"kind": "sprite", "name": "s", "image": "a.png", "text": "hi", "glow": 3},
        {"kind": "bitmapLabel", "name": "b", "font": "f.fnt", "hAlign": "left"}]},
        "timeline": {"speed": 2}})",
                      doc, error))
        << error;
    EXPECT_TRUE(capture.contains("scene/test.csb: R/s: \"text\" is not read for a sprite"))
        << capture.text();
    EXPECT_TRUE(capture.contains("R/s: \"glow\" is not read for a sprite")) << capture.text();
    EXPECT_TRUE(capture.contains("R/b: \"hAlign\" is not read for a bitmapLabel"))
        << capture.text();
    EXPECT_TRUE(capture.contains("timeline: \"speed\" is not read")) << capture.text();
    EXPECT_TRUE(capture.contains("top: \"editor\" is not read")) << capture.text();
    // The warning is not the whole effect: the value is dropped, so the sprite carries no text
    // although the file has some.
    EXPECT_TRUE(doc.root.find("s")->text.empty());
}

TEST(SceneFormat, LoadReadsThroughTheFileServiceAndCaches) {
    enginetest::TempFolder temp;
    engine::FileService::resetInstance();
    // The temp folder becomes the only search path, so the bare file names below can match nothing
    // but what is written here.
    engine::FileService::getInstance()->setSearchPaths({temp.path()});
    // The stream is a temporary that ends with its statement, so the file is flushed and closed
    // before the loader opens it.
    std::ofstream(temp.file("good.csb")) << kGameScene;
    std::ofstream(temp.file("bad.csb")) << R"({"root": {"children": [{"kind": "sprit"}]}})";
    engine::clearSceneDocumentCache();

    auto doc = engine::loadSceneDocument("good.csb");
    ASSERT_TRUE(doc);
    // The same pointer again, not an equal document: the second call is answered from the cache.
    EXPECT_EQ(engine::loadSceneDocument("good.csb"), doc);
    engine::LogCapture capture;
    // Both kinds of failure return null and leave their reason in the log: a parse error with the
    // node path, a missing file with its name.
    EXPECT_FALSE(engine::loadSceneDocument("bad.csb"));
    EXPECT_FALSE(engine::loadSceneDocument("none.csb"));
    EXPECT_TRUE(capture.contains("ERROR: scene file bad.csb: (root)/[0]: unknown kind \"sprit\""))
        << capture.text();
    EXPECT_TRUE(capture.contains("scene file \"none.csb\": file not found")) << capture.text();
    engine::clearSceneDocumentCache();
    // After clearing, the file is read anew into another object, while doc still points to the
    // first one.
    EXPECT_NE(engine::loadSceneDocument("good.csb"), doc);
    // The cache and the service outlive this test, but the folder is local to it. Left in place,
    // good.csb would be answered from memory for whoever asks next.
    engine::clearSceneDocumentCache();
    engine::FileService::resetInstance();
}

}  // namespace

namespace {

// The example in docs/scene-format.md is a file the reader takes as it is.
TEST(SceneFormat, TheDocumentedExampleReads) {
    std::ifstream in(std::string(SUGARLOOM_TEST_DATA_DIR) + "/../../docs/scene-format.md");
    // Without this check an unreadable file would look like a document that has no example in it.
    ASSERT_TRUE(in);
    std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = doc.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    // Steps over the opening fence: three backticks, four letters and the line break make 8
    // characters. The search for the closing fence starts from there and so cannot find the
    // opening one again.
    start += 8;
    size_t end = doc.find("```", start);
    ASSERT_NE(end, std::string::npos);
    SceneDocument parsed;
    std::string error;
    engine::LogCapture capture;
    ASSERT_TRUE(parse(doc.substr(start, end - start), parsed, error)) << error;
    // Unknown or misplaced keys only warn, so a successful parse would not reveal them; the empty
    // log does.
    EXPECT_EQ(capture.text(), "");
    EXPECT_TRUE(parsed.root.find("bottom/btn_pause"));
    EXPECT_TRUE(parsed.timeline.findAnimation("open_item"));
}

// A miss is remembered as well as a hit. That spares a repeated search and a repeated message, but
// a file that turns up later is seen only after one of the changes listed here.
TEST(SceneFormat, AMissingFileIsSearchedAndLoggedOnceUntilTheSearchPathsChange) {
    // One way of telling the loader to look again. The temp folder is passed in because a new one
    // is made for each case.
    struct Change {
        const char* what;
        std::function<void(const std::string& folder)> apply;
    };
    const Change changes[] = {
        {"a search path added",
         [](const std::string& folder) {
             // The file is not in the added folder; it is found through the old path. What counts
             // is that the list of paths changed.
             engine::FileService::getInstance()->addSearchPath(folder + "/other");
         }},
        {"the search paths set",
         [](const std::string& folder) {
             // Sets the very folder that was already in use, so the call itself has to end the
             // remembered miss, even though the list reads the same afterwards.
             engine::FileService::getInstance()->setSearchPaths({folder});
         }},
        {"a new file service",
         [](const std::string& folder) {
             // A new service has to be given the folder again. The miss remembered under the old
             // one must not carry over to it.
             engine::FileService::resetInstance();
             engine::FileService::getInstance()->setSearchPaths({folder});
         }},
        {"the cache cleared", [](const std::string&) { engine::clearSceneDocumentCache(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        enginetest::TempFolder temp;
        // Each case starts from a new service and an empty cache; otherwise the document loaded at
        // the end of the case before would answer the first request here.
        engine::FileService::resetInstance();
        engine::FileService::getInstance()->setSearchPaths({temp.path()});
        engine::clearSceneDocumentCache();
        engine::LogCapture capture;
        EXPECT_FALSE(engine::loadSceneDocument("late.csb"));
        // Written after the miss, in the folder already searched: still
        // missing, and not logged again, until the loader is told to look.
        std::ofstream(temp.file("late.csb")) << kGameScene;
        EXPECT_FALSE(engine::loadSceneDocument("late.csb"));
        const std::string line = "scene file \"late.csb\": file not found";
        const std::string& text = capture.text();
        EXPECT_NE(text.find(line), std::string::npos) << text;
        // Searches again from one character past the first hit. Finding nothing means the line was
        // logged once for the two failed loads.
        EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << text;
        change.apply(temp.path());
        EXPECT_TRUE(engine::loadSceneDocument("late.csb"));
    }
    // Leaves neither the loaded late.csb nor a search path into a temporary folder for the tests
    // that follow.
    engine::clearSceneDocumentCache();
    engine::FileService::resetInstance();
}

}  // namespace
