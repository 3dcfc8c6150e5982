#pragma once
// Builds engine nodes from scene files (docs/scene-format.md) and makes the
// timelines that animate them.
//
//   Node* banner = SceneLoader::createNode("effects/five_left.csb");
//   Timeline* timeline = SceneLoader::createTimeline("effects/five_left.csb");
//   banner->runAction(timeline);
//   timeline->play("notify", false);
//
// Every call builds a fresh tree (documents are parsed once and cached, see
// loadSceneDocument). A file that cannot be built - bad JSON, an unknown
// kind, a missing picture, font, particle file or nested scene file, a
// nested file that includes itself, more than kMaxNodes nodes - gives null and one error naming the
// file and the node path; nothing half-built is handed out.
//
// Node kinds: node -> Node, layer -> Layer, colorLayer -> LayerColor,
// sprite -> Sprite, bitmapLabel -> TextBMFont, textLabel -> Label (TrueType),
// text -> Text, button -> Button, checkBox -> CheckBox, imageView ->
// ImageView, loadingBar -> LoadingBar, particles -> ParticleSystem,
// scrollView -> ScrollView (children go into its inner container),
// progressTimer -> ProgressTimer over a Sprite, clippingNode -> ClippingNode
// with its stencil, panel -> Layout, sceneFile -> the root of the other
// file.

#include <memory>
#include <string_view>

#include "engine/SceneLoaderFormat.h"

namespace engine {

class Node;
class Timeline;

class SceneLoader {
public:
    // Trees
    // The tree of a scene-file resource; autoreleased like any created node.
    static Node* createNode(std::string_view file);
    // The tree of a document already read.
    static Node* createNode(const SceneDocument& document);

    // Timelines
    // A fresh timeline of a scene file (stopped at frame 0), to run on the
    // file's root node; null when the file cannot be read.
    static Timeline* createTimeline(std::string_view file);
    // For a node built from a "sceneFile" entry: a fresh timeline of the
    // file it came from, which the node can run. Null for any other node.
    static Timeline* createAttachedTimeline(Node* node);

    // Forgets cached documents and which nodes came from which file (tests).
    static void reset();

    // Deepest nesting of scene files inside scene files.
    static constexpr int kMaxFileDepth = 16;
    // Most nodes one tree may have, nested files included.
    static constexpr int kMaxNodes = 100000;
};

}  // namespace engine
