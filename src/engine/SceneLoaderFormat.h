#pragma once
// Scene files as data: the node tree and the timeline that a scene file
// describes, read from our JSON format (docs/scene-format.md) before any node
// is made. SceneLoader builds engine nodes from this; tools check files with
// it alone.
//
// Reading checks the structure: valid JSON, known node kinds, values of the
// right type and range, timeline tracks that name existing nodes, key frames
// in order. A bad file gives one error naming the file and the node path
// ("scene/GameScene.csb: root/bottom/item1: unknown kind \"sprit\"") and no
// document. Whether pictures, fonts and nested files exist is checked when
// nodes are built, because atlases may be loaded in between.
//
// A property key that the node's kind does not use is reported as a warning
// and ignored, so a file from a newer editor still loads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"
#include "engine/TimelineData.h"

namespace engine {

enum class SceneNodeKind : std::uint8_t {
    NODE,            // "node": a plain group
    LAYER,           // "layer": a full-screen group that ignores its anchor for position
    COLOR_LAYER,     // "colorLayer": a filled rectangle (color, opacity, size)
    SPRITE,          // "sprite": a picture
    BITMAP_LABEL,    // "bitmapLabel": text in a .fnt bitmap font
    TEXT_LABEL,      // "textLabel": text in a TrueType font
    BUTTON,          // "button"
    CHECK_BOX,       // "checkBox"
    IMAGE_VIEW,      // "imageView": a widget picture, optionally nine-sliced
    TEXT,            // "text": the widget form of a text label
    LOADING_BAR,     // "loadingBar"
    SCROLL_VIEW,     // "scrollView"
    PROGRESS_TIMER,  // "progressTimer"
    CLIPPING_NODE,   // "clippingNode"
    PARTICLES,       // "particles": a particle system from a .plist
    SCENE_FILE,      // "sceneFile": the tree of another scene file, in place
    PANEL,           // "panel": a widget group, optionally filled and clipping
};

bool sceneNodeKindFromName(std::string_view name, SceneNodeKind& out);
const char* sceneNodeKindName(SceneNodeKind kind);

enum class SceneHAlign : std::uint8_t { LEFT, CENTER, RIGHT };
enum class SceneVAlign : std::uint8_t { TOP, CENTER, BOTTOM };
enum class SceneDirection : std::uint8_t { NONE, VERTICAL, HORIZONTAL, BOTH, LEFT, RIGHT };

// One node of the file. Common properties are optional: a node built from a
// description keeps its kind's default for every property the file leaves
// out. Kind-specific members are listed by kind; the others stay empty.
struct SceneNodeDesc {
    SceneNodeKind kind = SceneNodeKind::NODE;
    std::string path;  // for messages: "root/bottom/item1"

    // Every kind
    std::string name;
    std::optional<int> tag;
    std::optional<Vec2> position;
    std::optional<Vec2> anchor;
    std::optional<Size> size;
    std::optional<Vec2> scale;
    std::optional<float> rotation;  // degrees, clockwise
    std::optional<std::uint8_t> opacity;
    std::optional<Color3B> color;
    std::optional<bool> visible;
    std::optional<int> z;
    std::optional<int> userData;
    std::optional<bool> cascadeOpacity;
    std::optional<bool> cascadeColor;
    std::vector<SceneNodeDesc> children;

    // Pictures. A picture name is a sprite-frame name when the sprite-frame
    // cache holds it, otherwise an image file.
    //   sprite, imageView, loadingBar, progressTimer: image
    //   button: image (normal), imagePressed, imageDisabled
    //   checkBox: image (box), imageSelected (cross)
    std::string image;
    std::string imagePressed;
    std::string imageDisabled;
    std::string imageSelected;
    bool flipX = false, flipY = false;  // sprite
    bool scale9 = false;                // imageView, button
    Rect capInsets;                     // with scale9
    // Text: bitmapLabel, textLabel, text; button title
    std::string text;
    std::string font;       // .fnt for bitmapLabel, .ttf (or a font name) otherwise
    float fontSize = 0.0f;  // textLabel, text, button title
    SceneHAlign hAlign = SceneHAlign::LEFT;
    SceneVAlign vAlign = SceneVAlign::TOP;
    Size dimensions;                    // wrapping box; zero = one line as wide as the text
    std::optional<Color3B> titleColor;  // button
    // Widgets
    std::optional<bool> enabled;                      // button, checkBox
    std::optional<bool> touchEnabled;                 // every widget kind
    std::optional<Color3B> backgroundColor;           // panel: filled when set
    std::uint8_t backgroundOpacity = 255;             // panel
    bool selected = false;                            // checkBox
    float percent = 0.0f;                             // loadingBar, progressTimer: 0..100
    SceneDirection direction = SceneDirection::NONE;  // loadingBar LEFT/RIGHT, scrollView
    Size innerSize;                                   // scrollView content
    bool bounce = false;                              // scrollView
    bool inertia = true;                              // scrollView
    bool clipping = false;                            // scrollView, panel
    bool radial = false;                              // progressTimer: "bar" (false) or "radial"
    Vec2 midpoint{0.5f, 0.5f};                        // progressTimer
    Vec2 barChangeRate{1.0f, 1.0f};                   // progressTimer
    bool reverse = false;                             // progressTimer
    std::unique_ptr<SceneNodeDesc> stencil;           // clippingNode
    float alphaThreshold = 1.0f;                      // clippingNode
    bool inverted = false;                            // clippingNode
    // Files: particles (.plist), sceneFile (a scene file)
    std::string file;
    bool autoRemove = false;  // particles: remove the node when it is done

    SceneNodeDesc() = default;
    SceneNodeDesc(SceneNodeDesc&&) = default;
    SceneNodeDesc& operator=(SceneNodeDesc&&) = default;
    // Deep copy (the stencil too).
    SceneNodeDesc clone() const;

    // The descendant at a '/'-separated path of names relative to this node
    // ("" is this node); the first child of a name wins. Null when none.
    const SceneNodeDesc* find(std::string_view relativePath) const;
};

struct SceneDocument {
    std::string file;  // the resource name it was read from
    SceneNodeDesc root;
    TimelineData timeline;
};

// Deepest nesting of nodes (children, stencils) a file may have.
constexpr int kSceneMaxDepth = 64;

// Reads a document from text; `file` names it in messages. On failure the
// error is one line and `out` is untouched.
bool parseSceneDocument(std::string_view text, std::string_view file, SceneDocument& out,
                        std::string& error);

// Reads a scene-file resource through the file service; parsed documents are
// kept by name until clearSceneDocumentCache(). Null, with one logged error
// naming the file and the node path, on failure (missing file included).
// A file that is not found is remembered as missing, and asked for again
// gives null at once and logs nothing more, until the search paths change
// or the cache is cleared: a game without its art asks for every effect's
// scene file again and again.
std::shared_ptr<const SceneDocument> loadSceneDocument(std::string_view file);
void clearSceneDocumentCache();

}  // namespace engine
