/*
 * Turns the JSON text of a scene file into a SceneDocument, a tree of node descriptions plus an
 * optional timeline, and keeps finished documents by name. Loading looks in the cache first, then
 * reads the text, parses it to a JSON tree and hands that to a Reader, which walks it recursively
 * and stops at the first bad value. A table maps each JSON key to the kinds that accept it and to
 * the handler that stores it. The Reader remembers the current path and key, so they must be set
 * before a value is checked for the message to name the right place.
 */
#include "engine/SceneLoaderFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "engine/FileService.h"
#include "engine/Log.h"
#include "rapidjson/document.h"
#include "rapidjson/error/en.h"

namespace engine {

namespace {

using Json = rapidjson::Value;

// Pairs a kind with its spelling in scene files. One table serves both directions of lookup, so
// reading and messages agree on the spelling.
struct KindName {
    SceneNodeKind kind;
    const char* name;
};

// A kind without a row here can't be named in a file, and messages show it as "?".
constexpr KindName kKindNames[] = {
    {SceneNodeKind::NODE, "node"},
    {SceneNodeKind::LAYER, "layer"},
    {SceneNodeKind::COLOR_LAYER, "colorLayer"},
    {SceneNodeKind::SPRITE, "sprite"},
    {SceneNodeKind::BITMAP_LABEL, "bitmapLabel"},
    {SceneNodeKind::TEXT_LABEL, "textLabel"},
    {SceneNodeKind::BUTTON, "button"},
    {SceneNodeKind::CHECK_BOX, "checkBox"},
    {SceneNodeKind::IMAGE_VIEW, "imageView"},
    {SceneNodeKind::TEXT, "text"},
    {SceneNodeKind::LOADING_BAR, "loadingBar"},
    {SceneNodeKind::SCROLL_VIEW, "scrollView"},
    {SceneNodeKind::PROGRESS_TIMER, "progressTimer"},
    {SceneNodeKind::CLIPPING_NODE, "clippingNode"},
    {SceneNodeKind::PARTICLES, "particles"},
    {SceneNodeKind::SCENE_FILE, "sceneFile"},
    {SceneNodeKind::PANEL, "panel"},
};

// Kind sets for the property table, as bit masks over SceneNodeKind.
using KindMask = std::uint32_t;
// The numeric value of a kind is its bit position, so kinds must stay within 0 to 31 to fit the
// 32-bit mask. A kind with value 3, for example, gives 1 << 3 = 8.
constexpr KindMask bit(SceneNodeKind kind) {
    return KindMask{1} << static_cast<int>(kind);
}
// All 32 bits are set, so a kind added later accepts these keys without a change here.
constexpr KindMask kAll = ~KindMask{0};
// Kinds that read "image". Buttons and check boxes add further pictures through keys of their own.
constexpr KindMask kImage = bit(SceneNodeKind::SPRITE) | bit(SceneNodeKind::IMAGE_VIEW) |
                            bit(SceneNodeKind::LOADING_BAR) | bit(SceneNodeKind::PROGRESS_TIMER) |
                            bit(SceneNodeKind::BUTTON) | bit(SceneNodeKind::CHECK_BOX);
// Kinds that read "text". A button isn't among them: its caption comes from "title", though it
// ends up in the same field.
constexpr KindMask kTextKinds =
    bit(SceneNodeKind::BITMAP_LABEL) | bit(SceneNodeKind::TEXT_LABEL) | bit(SceneNodeKind::TEXT);
// Kinds that also read a font size, alignment and dimensions. BITMAP_LABEL is left out, so those
// keys on it are reported and ignored.
constexpr KindMask kTrueType = bit(SceneNodeKind::TEXT_LABEL) | bit(SceneNodeKind::TEXT);
// The bitmap-font widget sizes itself to its text: it has no box to align in.
constexpr KindMask kPercent = bit(SceneNodeKind::LOADING_BAR) | bit(SceneNodeKind::PROGRESS_TIMER);
constexpr KindMask kScale9 = bit(SceneNodeKind::IMAGE_VIEW) | bit(SceneNodeKind::BUTTON);
constexpr KindMask kEnabled = bit(SceneNodeKind::BUTTON) | bit(SceneNodeKind::CHECK_BOX);
constexpr KindMask kFile = bit(SceneNodeKind::PARTICLES) | bit(SceneNodeKind::SCENE_FILE);
// Kinds that read "touchEnabled". SPRITE, TEXT_LABEL and the other kinds missing here get a
// warning for that key instead.
constexpr KindMask kWidgets = bit(SceneNodeKind::BUTTON) | bit(SceneNodeKind::CHECK_BOX) |
                              bit(SceneNodeKind::IMAGE_VIEW) | bit(SceneNodeKind::TEXT) |
                              bit(SceneNodeKind::BITMAP_LABEL) | bit(SceneNodeKind::LOADING_BAR) |
                              bit(SceneNodeKind::SCROLL_VIEW) | bit(SceneNodeKind::PANEL);
// Both kinds read "direction", but the handler offers each a different list of words.
constexpr KindMask kDirection = bit(SceneNodeKind::LOADING_BAR) | bit(SceneNodeKind::SCROLL_VIEW);

// Declared early because the handler type below takes a Reader, while the Reader's own code needs
// the table of handlers.
class Reader;
using Handler = bool (*)(Reader&, const Json&, SceneNodeDesc&);

// One row of the property table. A key is read when the bit of the node's kind is set in the mask;
// the handler then checks the value and stores it, and returns false after recording an error.
// Handlers are plain function pointers, so their lambdas can't capture anything and get all they
// need as arguments.
struct Property {
    const char* key;
    KindMask kinds;
    Handler read;
};

// Walks one parsed document and carries the position used in messages. The value readers are
// public because the table's handlers live outside the class. They share a contract: on success
// they write the output and return true, on failure they record a message, leave the output as it
// was and return false.
class Reader {
public:
    explicit Reader(std::string_view file) : _file(file) {}

    bool readDocument(const Json& top, SceneDocument& out);
    // Empty until a check fails, then holds the message of the latest failure.
    const std::string& error() const { return _error; }

    // Value readers for the handlers. Each fails with a message naming the
    // node path and the key.
    bool number(const Json& v, float& out, float low, float high);
    bool integer(const Json& v, int& out, int low, int high);
    bool boolean(const Json& v, bool& out);
    bool string(const Json& v, std::string& out, bool mayBeEmpty = true);
    bool vec2(const Json& v, Vec2& out, float low = -1e7f);
    bool scale(const Json& v, Vec2& out);
    bool size(const Json& v, Size& out);
    bool color(const Json& v, Color3B& out);
    bool rect(const Json& v, Rect& out);
    bool node(const Json& v, SceneNodeDesc& out, int depth);

    // Sets the node path and key for the next messages.
    void at(std::string_view path, std::string_view key) {
        // Both views are copied, so callers may pass temporary strings built just for the call.
        _path = path;
        _key = key;
    }
    bool fail(const std::string& message);

    // Depth of the node whose handler is running. readNode sets it before each handler call; the
    // stencil handler reads it to place its node one level deeper.
    int depth = 0;

private:
    bool readNode(const Json& v, const std::string& path, int depth, SceneNodeDesc& out);
    bool readChildren(const Json& list, const std::string& path, int depth, SceneNodeDesc& out);
    bool readTimeline(const Json& v, const SceneNodeDesc& root, TimelineData& out);
    bool readTrack(const Json& v, size_t index, const SceneNodeDesc& root, TimelineTrack& out);
    bool readAnimation(const Json& v, size_t index, const TimelineData& data,
                       TimelineAnimation& out);
    bool readEvent(const Json& v, size_t index, TimelineEvent& out);
    bool readKey(const Json& v, TimelineProperty property, TimelineKey& key);
    void warn(const std::string& message);

    // Taken over as a copy, since it goes into each message and into the finished document.
    std::string _file;
    std::string _nodePath;  // the node being read, for its stencil
    std::string _path;
    std::string _key;
    std::string _error;
};

// Builds the message from file, node path, key and reason, for example: menu.json: (root)/play:
// "opacity" is out of range (300.000000). An empty path is shown as "top" and an empty key is left
// out. The result is always false, so a caller can report and give up in one return statement.
bool Reader::fail(const std::string& message) {
    _error = _file + ": " + (_path.empty() ? std::string("top") : _path) + ": ";
    if (!_key.empty()) _error += "\"" + _key + "\" ";
    _error += message;
    return false;
}

// Unlike fail, this leaves the error text alone and reading goes on. The current key isn't
// printed, so the message itself has to name it.
void Reader::warn(const std::string& message) {
    logWarning("%s: %s: %s", _file.c_str(), _path.empty() ? "top" : _path.c_str(), message.c_str());
}

bool Reader::number(const Json& v, float& out, float low, float high) {
    if (!v.IsNumber()) return fail("must be a number");
    double value = v.GetDouble();
    // Both limits are allowed. The test is written in the negative so that a NaN, which compares
    // false with everything, is refused as well.
    if (!(value >= low && value <= high)) {
        return fail("is out of range (" + std::to_string(value) + ")");
    }
    out = static_cast<float>(value);
    return true;
}

// Checks the value as a double, so 3.0 counts as a whole number while 2.5 is refused. A double
// holds each 32-bit integer exactly, so nothing is lost on the way.
bool Reader::integer(const Json& v, int& out, int low, int high) {
    if (!v.IsNumber()) return fail("must be a whole number");
    double value = v.GetDouble();
    if (value != std::floor(value)) return fail("must be a whole number");
    if (!(value >= low && value <= high)) {
        return fail("is out of range (" + std::to_string(value) + ")");
    }
    // The cast comes after the range check because converting a double that doesn't fit an int is
    // undefined behaviour.
    out = static_cast<int>(value);
    return true;
}

bool Reader::boolean(const Json& v, bool& out) {
    if (!v.IsBool()) return fail("must be true or false");
    out = v.GetBool();
    return true;
}

bool Reader::string(const Json& v, std::string& out, bool mayBeEmpty) {
    if (!v.IsString()) return fail("must be a string");
    // Built with the explicit length, so a zero character inside the JSON string doesn't cut it
    // short.
    std::string value(v.GetString(), v.GetStringLength());
    if (!mayBeEmpty && value.empty()) return fail("must not be empty");
    out = std::move(value);
    return true;
}

bool Reader::vec2(const Json& v, Vec2& out, float low) {
    if (!v.IsArray() || v.Size() != 2) return fail("must be [x, y]");
    Vec2 value;
    // Both parts are read into a local first, so a bad y doesn't leave a new x in the output. A
    // message names the key but not which of the two parts was wrong.
    if (!number(v[0], value.x, low, 1e7f) || !number(v[1], value.y, low, 1e7f)) return false;
    out = value;
    return true;
}

// Accepts one number for both axes or a pair: 2 gives (2, 2), while [1, -1] keeps the parts apart.
// Negative factors are allowed.
bool Reader::scale(const Json& v, Vec2& out) {
    if (v.IsNumber()) {
        float s = 0.0f;
        if (!number(v, s, -1e4f, 1e4f)) return false;
        out = Vec2(s, s);
        return true;
    }
    if (!v.IsArray() || v.Size() != 2) return fail("must be a number or [x, y]");
    Vec2 value;
    if (!number(v[0], value.x, -1e4f, 1e4f) || !number(v[1], value.y, -1e4f, 1e4f)) return false;
    out = value;
    return true;
}

bool Reader::size(const Json& v, Size& out) {
    // Same shape as vec2, but neither side may be negative; zero is accepted.
    if (!v.IsArray() || v.Size() != 2) return fail("must be [width, height]");
    Size value;
    if (!number(v[0], value.width, 0.0f, 1e7f) || !number(v[1], value.height, 0.0f, 1e7f)) {
        return false;
    }
    out = value;
    return true;
}

// Accepts two spellings of the same colour. "#ff8000" gives 15 * 16 + 15 = 255, 8 * 16 + 0 = 128
// and 0 * 16 + 0 = 0, the same as [255, 128, 0]. Upper and lower case digits both work; short
// forms such as "#f80" don't.
bool Reader::color(const Json& v, Color3B& out) {
    if (v.IsString()) {
        std::string text(v.GetString(), v.GetStringLength());
        auto hex = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // The length is settled first, so the loop can index six digits without running past the
        // end. It stops at the first character that isn't a hex digit.
        bool ok = text.size() == 7 && text[0] == '#';
        for (size_t i = 1; ok && i < 7; ++i)
            ok = hex(text[i]) >= 0;
        if (!ok) return fail("must be \"#rrggbb\" or [r, g, b]");
        out = {static_cast<std::uint8_t>(hex(text[1]) * 16 + hex(text[2])),
               static_cast<std::uint8_t>(hex(text[3]) * 16 + hex(text[4])),
               static_cast<std::uint8_t>(hex(text[5]) * 16 + hex(text[6]))};
        return true;
    }
    if (!v.IsArray() || v.Size() != 3) return fail("must be \"#rrggbb\" or [r, g, b]");
    // Kept as ints until the range is known to be 0 to 255, so narrowing to a byte loses nothing.
    // A value of 256 is an error and doesn't wrap to 0.
    int channels[3];
    for (rapidjson::SizeType i = 0; i < 3; ++i) {
        if (!integer(v[i], channels[i], 0, 255)) return false;
    }
    out = {static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
           static_cast<std::uint8_t>(channels[2])};
    return true;
}

bool Reader::rect(const Json& v, Rect& out) {
    if (!v.IsArray() || v.Size() != 4) return fail("must be [x, y, width, height]");
    float n[4];
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        // The first two numbers are a position and may be negative; the last two are a width and
        // height and may not.
        if (!number(v[i], n[i], i < 2 ? -1e7f : 0.0f, 1e7f)) return false;
    }
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

// Enumerations written as strings.
template <typename T, size_t N>
bool choice(Reader& in, const Json& v, const std::pair<const char*, T> (&options)[N], T& out) {
    // A value that isn't a string falls through to the same message as an unknown word, since the
    // list of accepted words answers both mistakes. The comparison is exact, including case.
    if (v.IsString()) {
        std::string_view text(v.GetString(), v.GetStringLength());
        for (const auto& [name, value] : options) {
            if (text == name) {
                out = value;
                return true;
            }
        }
    }
    // The list is built from the options themselves, so a new option shows up in the message
    // without further work, as in "must be one of left, center, right".
    std::string list;
    for (const auto& option : options)
        list += std::string(list.empty() ? "" : ", ") + option.first;
    return in.fail("must be one of " + list);
}

// The property table: which keys each kind reads, and how.
const Property kProperties[] = {
    // Every kind
    {"name", kAll,
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.string(v, d.name); }},
    {"tag", kAll,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         // Goes through a local and reaches the field only after the check. The other handlers
         // with a local follow the same pattern, so a refused value never touches the description.
         int value = 0;
         if (!in.integer(v, value, INT32_MIN, INT32_MAX)) return false;
         d.tag = value;
         return true;
     }},
    {"position", kAll,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         Vec2 value;
         if (!in.vec2(v, value)) return false;
         d.position = value;
         return true;
     }},
    {"anchor", kAll,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         Vec2 value;
         if (!in.vec2(v, value)) return false;
         d.anchor = value;
         return true;
     }},
    {"size", kAll,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         Size value;
         if (!in.size(v, value)) return false;
         d.size = value;
         return true;
     }},
    {"scale", kAll,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         Vec2 value;
         if (!in.scale(v, value)) return false;
         d.scale = value;
         return true;
     }},
    {"rotation", kAll,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         float value = 0.0f;
         if (!in.number(v, value, -1e6f, 1e6f)) return false;
         d.rotation = value;
         return true;
     }},
    {"opacity", kAll,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         int value = 0;
         // The limits match the range of a byte, which makes the narrowing below exact.
         if (!in.integer(v, value, 0, 255)) return false;
         d.opacity = static_cast<std::uint8_t>(value);
         return true;
     }},
    {"color", kAll,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         Color3B value;
         if (!in.color(v, value)) return false;
         d.color = value;
         return true;
     }},
    {"visible", kAll,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         bool value = true;
         if (!in.boolean(v, value)) return false;
         d.visible = value;
         return true;
     }},
    {"z", kAll,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         int value = 0;
         if (!in.integer(v, value, INT32_MIN, INT32_MAX)) return false;
         d.z = value;
         return true;
     }},
    {"userData", kAll,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         int value = 0;
         if (!in.integer(v, value, INT32_MIN, INT32_MAX)) return false;
         d.userData = value;
         return true;
     }},
    {"cascadeOpacity", kAll,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         bool value = true;
         if (!in.boolean(v, value)) return false;
         d.cascadeOpacity = value;
         return true;
     }},
    {"cascadeColor", kAll,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         bool value = true;
         if (!in.boolean(v, value)) return false;
         d.cascadeColor = value;
         return true;
     }},
    // Pictures
    {"image", kImage,
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.string(v, d.image, false); }},
    {"imagePressed", bit(SceneNodeKind::BUTTON),
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         // An empty name is refused. To do without this picture the key must be left out, which
         // leaves the field at its default.
         return in.string(v, d.imagePressed, false);
     }},
    {"imageDisabled", bit(SceneNodeKind::BUTTON),
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         return in.string(v, d.imageDisabled, false);
     }},
    {"imageSelected", bit(SceneNodeKind::CHECK_BOX),
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         return in.string(v, d.imageSelected, false);
     }},
    {"flipX", bit(SceneNodeKind::SPRITE),
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.boolean(v, d.flipX); }},
    {"flipY", bit(SceneNodeKind::SPRITE),
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.boolean(v, d.flipY); }},
    {"scale9", kScale9,
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.boolean(v, d.scale9); }},
    {"capInsets", kScale9,
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.rect(v, d.capInsets); }},
    // Text
    {"text", kTextKinds,
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.string(v, d.text); }},
    {"title", bit(SceneNodeKind::BUTTON),
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.string(v, d.text); }},
    {"font", kTextKinds | bit(SceneNodeKind::BUTTON),
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.string(v, d.font, false); }},
    {"fontSize", kTrueType | bit(SceneNodeKind::BUTTON),
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         return in.number(v, d.fontSize, 0.0f, 1000.0f);
     }},
    {"hAlign", kTrueType,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         // Static, so the table is set up once and not on each call. Its array length is deduced
         // by choice.
         static const std::pair<const char*, SceneHAlign> options[] = {
             {"left", SceneHAlign::LEFT},
             {"center", SceneHAlign::CENTER},
             {"right", SceneHAlign::RIGHT}};
         return choice(in, v, options, d.hAlign);
     }},
    {"vAlign", kTrueType,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         static const std::pair<const char*, SceneVAlign> options[] = {
             {"top", SceneVAlign::TOP},
             {"center", SceneVAlign::CENTER},
             {"bottom", SceneVAlign::BOTTOM}};
         return choice(in, v, options, d.vAlign);
     }},
    {"dimensions", kTrueType,
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.size(v, d.dimensions); }},
    {"titleColor", bit(SceneNodeKind::BUTTON),
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         Color3B value;
         if (!in.color(v, value)) return false;
         d.titleColor = value;
         return true;
     }},
    // Widgets
    {"enabled", kEnabled,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         bool value = true;
         if (!in.boolean(v, value)) return false;
         d.enabled = value;
         return true;
     }},
    {"touchEnabled", kWidgets,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         bool value = false;
         if (!in.boolean(v, value)) return false;
         d.touchEnabled = value;
         return true;
     }},
    {"backgroundColor", bit(SceneNodeKind::PANEL),
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         Color3B value;
         if (!in.color(v, value)) return false;
         d.backgroundColor = value;
         return true;
     }},
    {"backgroundOpacity", bit(SceneNodeKind::PANEL),
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         int value = 0;
         if (!in.integer(v, value, 0, 255)) return false;
         d.backgroundOpacity = static_cast<std::uint8_t>(value);
         return true;
     }},
    {"selected", bit(SceneNodeKind::CHECK_BOX),
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.boolean(v, d.selected); }},
    {"percent", kPercent,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         return in.number(v, d.percent, 0.0f, 100.0f);
     }},
    {"direction", kDirection,
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         // Depends on the kind being known already, which readNode ensures by reading "kind" ahead
         // of the other keys. "left" is accepted for a loading bar but is an error for a scroll
         // view, and "both" the other way round.
         if (d.kind == SceneNodeKind::LOADING_BAR) {
             static const std::pair<const char*, SceneDirection> options[] = {
                 {"left", SceneDirection::LEFT}, {"right", SceneDirection::RIGHT}};
             return choice(in, v, options, d.direction);
         }
         static const std::pair<const char*, SceneDirection> options[] = {
             {"vertical", SceneDirection::VERTICAL},
             {"horizontal", SceneDirection::HORIZONTAL},
             {"both", SceneDirection::BOTH}};
         return choice(in, v, options, d.direction);
     }},
    {"innerSize", bit(SceneNodeKind::SCROLL_VIEW),
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.size(v, d.innerSize); }},
    {"bounce", bit(SceneNodeKind::SCROLL_VIEW),
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.boolean(v, d.bounce); }},
    {"inertia", bit(SceneNodeKind::SCROLL_VIEW),
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.boolean(v, d.inertia); }},
    {"clipping", bit(SceneNodeKind::SCROLL_VIEW) | bit(SceneNodeKind::PANEL),
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.boolean(v, d.clipping); }},
    {"type", bit(SceneNodeKind::PROGRESS_TIMER),
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         // The two words are stored as a flag: "radial" sets it and "bar" clears it.
         static const std::pair<const char*, bool> options[] = {{"bar", false}, {"radial", true}};
         return choice(in, v, options, d.radial);
     }},
    {"midpoint", bit(SceneNodeKind::PROGRESS_TIMER),
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.vec2(v, d.midpoint); }},
    {"barChangeRate", bit(SceneNodeKind::PROGRESS_TIMER),
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.vec2(v, d.barChangeRate); }},
    {"reverse", bit(SceneNodeKind::PROGRESS_TIMER),
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.boolean(v, d.reverse); }},
    {"stencil", bit(SceneNodeKind::CLIPPING_NODE),
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         // The stencil is a complete node with its own kind, keys and children, read by the same
         // code as the main tree. It is attached only once it has been read in full. The depth
         // argument is worked out before the nested read changes the member, and counts the
         // stencil as one level below its owner.
         auto stencil = std::make_unique<SceneNodeDesc>();
         if (!in.node(v, *stencil, in.depth + 1)) return false;
         d.stencil = std::move(stencil);
         return true;
     }},
    {"alphaThreshold", bit(SceneNodeKind::CLIPPING_NODE),
     [](Reader& in, const Json& v, SceneNodeDesc& d) {
         return in.number(v, d.alphaThreshold, 0.0f, 1.0f);
     }},
    {"inverted", bit(SceneNodeKind::CLIPPING_NODE),
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.boolean(v, d.inverted); }},
    // Files
    {"file", kFile,
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.string(v, d.file, false); }},
    {"autoRemove", bit(SceneNodeKind::PARTICLES),
     [](Reader& in, const Json& v, SceneNodeDesc& d) { return in.boolean(v, d.autoRemove); }},
};

// Gives the stencil handler a way into readNode, which is private and can't be called from a
// lambda outside the class.
bool Reader::node(const Json& v, SceneNodeDesc& out, int nodeDepth) {
    // A stencil hangs under the node being read; its path says so.
    return readNode(v, _nodePath + "/(stencil)", nodeDepth, out);
}

// Reads the children in file order and calls readNode for each, which may come back here for the
// next level. The depth limit in readNode ends that recursion.
bool Reader::readChildren(const Json& list, const std::string& path, int nodeDepth,
                          SceneNodeDesc& out) {
    const Json* children = &list;
    at(path, "children");
    if (!children->IsArray()) return fail("must be an array of nodes");
    // An empty list is let through for a sceneFile; only actual children clash with those its file
    // brings.
    if (out.kind == SceneNodeKind::SCENE_FILE && !children->Empty()) {
        return fail("a sceneFile takes its children from its file");
    }
    out.children.reserve(children->Size());
    for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
        const Json& child = (*children)[i];
        std::string childName;
        // Looks ahead at the name before the child itself is read, because the path has to be
        // known for messages from its very first check. A name of the wrong type is skipped here
        // and reported later by the "name" handler.
        if (child.IsObject()) {
            auto name = child.FindMember("name");
            if (name != child.MemberEnd() && name->value.IsString()) {
                childName.assign(name->value.GetString(), name->value.GetStringLength());
            }
        }
        // The index stands in for a missing or empty name in the path only. The third child
        // without a name shows up as "[2]", but its name field isn't set to that, so find can't
        // reach it by index.
        if (childName.empty()) childName = "[" + std::to_string(i) + "]";
        SceneNodeDesc desc;
        if (!readNode(child, path + "/" + childName, nodeDepth + 1, desc)) return false;
        out.children.push_back(std::move(desc));
    }
    return true;
}

// Reads one node in a fixed order: depth and type, then the kind, then its other keys in file
// order, then the keys its kind requires, and last the children. The depth test also bounds the
// recursion through children and stencils.
bool Reader::readNode(const Json& v, const std::string& path, int nodeDepth, SceneNodeDesc& out) {
    at(path, "");
    // The root counts as 1, so a node at exactly kSceneMaxDepth is still accepted.
    if (nodeDepth > kSceneMaxDepth) return fail("nodes nested too deeply");
    if (!v.IsObject()) return fail("a node must be an object");
    out.path = path;

    // The kind first: it decides which keys belong.
    auto kindMember = v.FindMember("kind");
    // A node without "kind" is a plain node, which reads just the keys open to all kinds.
    if (kindMember == v.MemberEnd()) {
        out.kind = SceneNodeKind::NODE;
    } else {
        at(path, "kind");
        if (!kindMember->value.IsString()) return fail("must be a string");
        std::string_view kind(kindMember->value.GetString(), kindMember->value.GetStringLength());
        if (!sceneNodeKindFromName(kind, out.kind)) {
            // The message quotes the bad kind itself, so the key is cleared to keep it from being
            // printed in front.
            _key.clear();
            return fail("unknown kind \"" + std::string(kind) + "\"");
        }
    }

    // Only remembered during the loop and read after it, so the place of "children" among the keys
    // makes no difference. If the key is repeated, the last list is the one used.
    const Json* children = nullptr;
    for (auto member = v.MemberBegin(); member != v.MemberEnd(); ++member) {
        std::string_view key(member->name.GetString(), member->name.GetStringLength());
        if (key == "kind") continue;
        if (key == "children") {
            children = &member->value;
            continue;
        }
        const Property* property = nullptr;
        // A linear search through the table. Keys are unique in it, so the order of the rows
        // doesn't matter.
        for (const Property& candidate : kProperties) {
            if (key == candidate.key) property = &candidate;
        }
        at(path, key);
        // A key that is unknown and a key that belongs to other kinds are treated alike: a
        // warning, and the node is still read. A known key with a bad value is stricter and fails
        // the whole document.
        if (!property || !(property->kinds & bit(out.kind))) {
            warn("\"" + std::string(key) + "\" is not read for a " + sceneNodeKindName(out.kind) +
                 "; ignored");
            continue;
        }
        // A stencil handler reenters readNode, which sets these members for its own node. The path
        // is put back after the call; the depth needs no restoring because it is set again before
        // the next handler runs.
        std::string savedNodePath = _nodePath;
        _nodePath = path;
        depth = nodeDepth;
        bool ok = property->read(*this, member->value, out);
        _nodePath = savedNodePath;
        if (!ok) return false;
    }

    // What a kind cannot do without
    at(path, "");
    // The "image" handler refuses an empty string, so an empty field at this point means the key
    // was absent. The same reasoning holds for "font" and "file" below.
    if (out.kind == SceneNodeKind::SPRITE && out.image.empty())
        return fail("a sprite needs \"image\"");
    if (out.kind == SceneNodeKind::BITMAP_LABEL && out.font.empty()) {
        return fail("a bitmapLabel needs \"font\"");
    }
    if ((out.kind == SceneNodeKind::PARTICLES || out.kind == SceneNodeKind::SCENE_FILE) &&
        out.file.empty()) {
        return fail(std::string("a ") + sceneNodeKindName(out.kind) + " needs \"file\"");
    }

    return !children || readChildren(*children, path, nodeDepth, out);
}

// The track's property decides both the form of the value and which field of the key frame
// receives it. The limits mostly follow those of the node's own keys, except that opacity may be
// fractional here, since it is read as a float from 0 to 255.
bool Reader::readKey(const Json& v, TimelineProperty property, TimelineKey& key) {
    auto value = v.FindMember("value");
    if (value == v.MemberEnd()) return fail("a key frame needs \"value\"");
    const Json& x = value->value;
    switch (property) {
        case TimelineProperty::POSITION:
            return vec2(x, key.vec);
        case TimelineProperty::SCALE:
            return scale(x, key.vec);
        case TimelineProperty::ROTATION:
            return number(x, key.number, -1e6f, 1e6f);
        case TimelineProperty::OPACITY:
            return number(x, key.number, 0.0f, 255.0f);
        case TimelineProperty::COLOR:
            return color(x, key.color);
        case TimelineProperty::VISIBLE:
            return boolean(x, key.flag);
        case TimelineProperty::FRAME:
            return string(x, key.text, false);
    }
    return false;
}

// Reads the node first, then the property, then the keys, because the later steps depend on the
// earlier ones: the property is checked against the kind of the target, and each key value is read
// by the type of the property.
bool Reader::readTrack(const Json& v, size_t index, const SceneNodeDesc& root, TimelineTrack& out) {
    std::string where = "timeline/tracks[" + std::to_string(index) + "]";
    at(where, "");
    if (!v.IsObject()) return fail("a track must be an object");
    auto node = v.FindMember("node");
    auto property = v.FindMember("property");
    auto keys = v.FindMember("keys");
    if (node == v.MemberEnd() || property == v.MemberEnd() || keys == v.MemberEnd()) {
        return fail("a track needs \"node\", \"property\" and \"keys\"");
    }
    at(where, "node");
    // An empty string is allowed and means the root, since find returns its starting node for an
    // empty path. Other paths start below the root, so the root's own name isn't part of them.
    if (!string(node->value, out.nodePath)) return false;
    const SceneNodeDesc* target = root.find(out.nodePath);
    if (!target) return fail("names no node of the file (\"" + out.nodePath + "\")");
    at(where, "property");
    std::string propertyName;
    if (!string(property->value, propertyName)) return false;
    if (!timelinePropertyFromName(propertyName, out.property)) {
        return fail("is no animated property (\"" + propertyName + "\")");
    }
    if (out.property == TimelineProperty::FRAME && target->kind != SceneNodeKind::SPRITE &&
        target->kind != SceneNodeKind::IMAGE_VIEW) {
        return fail("\"frame\" animates only a sprite or an imageView");
    }
    at(where, "keys");
    // An empty list is refused because readTimeline takes the last key of the finished track
    // without checking.
    if (!keys->value.IsArray() || keys->value.Empty()) return fail("must be a non-empty array");
    for (rapidjson::SizeType i = 0; i < keys->value.Size(); ++i) {
        const Json& k = keys->value[i];
        at(where + "/keys[" + std::to_string(i) + "]", "");
        if (!k.IsObject()) return fail("a key frame must be an object");
        TimelineKey key;
        auto frame = k.FindMember("frame");
        if (frame == k.MemberEnd()) return fail("a key frame needs \"frame\"");
        at(where + "/keys[" + std::to_string(i) + "]", "frame");
        if (!integer(frame->value, key.frame, 0, 1000000)) return false;
        // Frames must rise strictly. With 0, 10, 10 the third key fails, so no two keys of a track
        // share a frame and the last one holds the highest.
        if (!out.keys.empty() && key.frame <= out.keys.back().frame) {
            return fail("must be later than the key before");
        }
        at(where + "/keys[" + std::to_string(i) + "]", "value");
        if (!readKey(k, out.property, key)) return false;
        auto ease = k.FindMember("ease");
        // Easing is optional; without these two keys the key frame keeps the defaults of
        // TimelineKey.
        if (ease != k.MemberEnd()) {
            at(where + "/keys[" + std::to_string(i) + "]", "ease");
            std::string name;
            if (!string(ease->value, name)) return false;
            if (!timelineEaseFromName(name, key.ease)) {
                return fail("is no easing curve (\"" + name + "\")");
            }
        }
        auto param = k.FindMember("easeParam");
        if (param != k.MemberEnd()) {
            at(where + "/keys[" + std::to_string(i) + "]", "easeParam");
            if (!number(param->value, key.easeParam, 0.0f, 100.0f)) return false;
        }
        out.keys.push_back(std::move(key));
    }
    return true;
}

bool Reader::readAnimation(const Json& a, size_t index, const TimelineData& data,
                           TimelineAnimation& animation) {
    at("timeline/animations[" + std::to_string(index) + "]", "");
    // Presence is checked up front because indexing a rapidjson object by a key it doesn't hold
    // trips an assertion.
    if (!a.IsObject() || !a.HasMember("name") || !a.HasMember("start") || !a.HasMember("end")) {
        return fail("an animation needs \"name\", \"start\" and \"end\"");
    }
    // Passing the current path back in keeps it and changes just the key.
    at(_path, "name");
    if (!string(a["name"], animation.name, false)) return false;
    at(_path, "start");
    if (!integer(a["start"], animation.startFrame, 0, 1000000)) return false;
    at(_path, "end");
    if (!integer(a["end"], animation.endFrame, 0, 1000000)) return false;
    // Start and end may be the same frame; only an end before the start is refused.
    if (animation.endFrame < animation.startFrame) return fail("is before \"start\"");
    // The data holds the animations read so far, since readTimeline adds each one after this call
    // returns. A repeated name is therefore reported at its second use.
    if (data.findAnimation(animation.name)) {
        _key.clear();
        return fail("a second animation named \"" + animation.name + "\"");
    }
    return true;
}

bool Reader::readEvent(const Json& e, size_t index, TimelineEvent& event) {
    at("timeline/events[" + std::to_string(index) + "]", "");
    if (!e.IsObject() || !e.HasMember("frame") || !e.HasMember("name")) {
        return fail("an event needs \"frame\" and \"name\"");
    }
    at(_path, "frame");
    if (!integer(e["frame"], event.frame, 0, 1000000)) return false;
    at(_path, "name");
    return string(e["name"], event.name, false);
}

// Needs the finished node tree, because each track looks up its target in it. Works on a local and
// hands it over at the end, so a failure leaves the output alone.
bool Reader::readTimeline(const Json& v, const SceneNodeDesc& root, TimelineData& out) {
    at("timeline", "");
    if (!v.IsObject()) return fail("must be an object");
    TimelineData data;
    // Optional so that a stated duration of 0 can be told from a missing one.
    std::optional<int> duration;
    // Highest frame used by an animation end, a track's last key or an event. It is compared with
    // the duration after the loop, as "duration" may stand before or after the lists.
    int lastFrame = 0;
    for (auto member = v.MemberBegin(); member != v.MemberEnd(); ++member) {
        std::string_view key(member->name.GetString(), member->name.GetStringLength());
        const Json& x = member->value;
        at("timeline", key);
        if (key == "frameRate") {
            if (!integer(x, data.frameRate, 1, 240)) return false;
        } else if (key == "duration") {
            int value = 0;
            if (!integer(x, value, 0, 1000000)) return false;
            duration = value;
        } else if (key == "animations") {
            if (!x.IsArray()) return fail("must be an array");
            for (rapidjson::SizeType i = 0; i < x.Size(); ++i) {
                TimelineAnimation animation;
                if (!readAnimation(x[i], i, data, animation)) return false;
                lastFrame = std::max(lastFrame, animation.endFrame);
                data.animations.push_back(std::move(animation));
            }
        } else if (key == "tracks") {
            if (!x.IsArray()) return fail("must be an array");
            for (rapidjson::SizeType i = 0; i < x.Size(); ++i) {
                TimelineTrack track;
                if (!readTrack(x[i], i, root, track)) return false;
                lastFrame = std::max(lastFrame, track.keys.back().frame);
                data.tracks.push_back(std::move(track));
            }
        } else if (key == "events") {
            if (!x.IsArray()) return fail("must be an array");
            for (rapidjson::SizeType i = 0; i < x.Size(); ++i) {
                TimelineEvent event;
                if (!readEvent(x[i], i, event)) return false;
                lastFrame = std::max(lastFrame, event.frame);
                data.events.push_back(std::move(event));
            }
        } else {
            warn("\"" + std::string(key) + "\" is not read; ignored");
        }
    }
    at("timeline", "duration");
    // With a last used frame of 75, a duration of 60 is an error, 75 or more is accepted, and a
    // missing duration becomes 75. With no frames and no duration the result is 0.
    if (duration && *duration < lastFrame) {
        return fail("is " + std::to_string(*duration) + ", but frame " + std::to_string(lastFrame) +
                    " is used");
    }
    data.duration = duration.value_or(lastFrame);
    // Events may be listed in any order in the file. The stable sort keeps those on the same frame
    // in file order.
    std::stable_sort(
        data.events.begin(), data.events.end(),
        [](const TimelineEvent& a, const TimelineEvent& b) { return a.frame < b.frame; });
    out = std::move(data);
    return true;
}

// Picks the parts by name, so their order in the file is free, but reads the root before the
// timeline because tracks refer to its nodes. The result is moved out only after everything has
// passed.
bool Reader::readDocument(const Json& top, SceneDocument& out) {
    at("", "");
    if (!top.IsObject()) return fail("the file must hold one object");
    auto version = top.FindMember("version");
    if (version != top.MemberEnd()) {
        at("", "version");
        int value = 0;
        // The version may be left out; if given it must be 1. The second message replaces the
        // range message that integer has just recorded.
        if (!integer(version->value, value, 1, 1)) return fail("must be 1");
    }
    auto root = top.FindMember("root");
    at("", "");
    if (root == top.MemberEnd()) return fail("no \"root\" node");
    std::string rootName = "(root)";
    if (root->value.IsObject()) {
        auto name = root->value.FindMember("name");
        if (name != root->value.MemberEnd() && name->value.IsString() &&
            name->value.GetStringLength() > 0) {
            rootName.assign(name->value.GetString(), name->value.GetStringLength());
        }
    }
    SceneDocument document;
    document.file = _file;
    if (!readNode(root->value, rootName, 1, document.root)) return false;
    auto timeline = top.FindMember("timeline");
    if (timeline != top.MemberEnd() &&
        !readTimeline(timeline->value, document.root, document.timeline)) {
        return false;
    }
    // Extra keys at the top are reported but don't stop the load. This comes last, so a document
    // that fails gives its error without these warnings.
    for (auto member = top.MemberBegin(); member != top.MemberEnd(); ++member) {
        std::string_view key(member->name.GetString(), member->name.GetStringLength());
        if (key != "version" && key != "root" && key != "timeline") {
            at("", "");
            warn("\"" + std::string(key) + "\" is not read; ignored");
        }
    }
    out = std::move(document);
    return true;
}

// Maps the name passed by the caller to its document. The transparent comparison lets a
// string_view be looked up without building a string. The map has no lock, so loading and clearing
// must not run at the same time on different threads.
std::map<std::string, std::shared_ptr<const SceneDocument>, std::less<>>& documentCache() {
    static std::map<std::string, std::shared_ptr<const SceneDocument>, std::less<>> cache;
    return cache;
}

// Names not found under the search paths of one generation.
struct MissedFiles {
    std::uint64_t generation = 0;
    std::set<std::string, std::less<>> names;
};

MissedFiles& missedFiles() {
    static MissedFiles missed;
    return missed;
}

}  // namespace

// Exact, case-sensitive match. The output is left alone when the name is unknown.
bool sceneNodeKindFromName(std::string_view name, SceneNodeKind& out) {
    for (const KindName& entry : kKindNames) {
        if (name == entry.name) {
            out = entry.kind;
            return true;
        }
    }
    return false;
}

// The result points to a string literal, so it stays valid and must not be freed.
const char* sceneNodeKindName(SceneNodeKind kind) {
    for (const KindName& entry : kKindNames) {
        if (entry.kind == kind) return entry.name;
    }
    return "?";
}

// Makes a deep copy: children and stencil are cloned in turn, so changing the copy doesn't affect
// the source. Fields are copied one by one, so a field added to the struct needs a line here or
// clones will silently keep its default.
SceneNodeDesc SceneNodeDesc::clone() const {
    SceneNodeDesc copy;
    copy.kind = kind;
    copy.path = path;
    copy.name = name;
    copy.tag = tag;
    copy.position = position;
    copy.anchor = anchor;
    copy.size = size;
    copy.scale = scale;
    copy.rotation = rotation;
    copy.opacity = opacity;
    copy.color = color;
    copy.visible = visible;
    copy.z = z;
    copy.userData = userData;
    copy.cascadeOpacity = cascadeOpacity;
    copy.cascadeColor = cascadeColor;
    copy.children.reserve(children.size());
    for (const SceneNodeDesc& child : children)
        copy.children.push_back(child.clone());
    copy.image = image;
    copy.imagePressed = imagePressed;
    copy.imageDisabled = imageDisabled;
    copy.imageSelected = imageSelected;
    copy.flipX = flipX;
    copy.flipY = flipY;
    copy.scale9 = scale9;
    copy.capInsets = capInsets;
    copy.text = text;
    copy.font = font;
    copy.fontSize = fontSize;
    copy.hAlign = hAlign;
    copy.vAlign = vAlign;
    copy.dimensions = dimensions;
    copy.titleColor = titleColor;
    copy.enabled = enabled;
    copy.touchEnabled = touchEnabled;
    copy.backgroundColor = backgroundColor;
    copy.backgroundOpacity = backgroundOpacity;
    copy.selected = selected;
    copy.percent = percent;
    copy.direction = direction;
    copy.innerSize = innerSize;
    copy.bounce = bounce;
    copy.inertia = inertia;
    copy.clipping = clipping;
    copy.radial = radial;
    copy.midpoint = midpoint;
    copy.barChangeRate = barChangeRate;
    copy.reverse = reverse;
    // A new node is made for the copy; handing over the pointer itself would take the stencil away
    // from the source or share it.
    if (stencil) copy.stencil = std::make_unique<SceneNodeDesc>(stencil->clone());
    copy.alphaThreshold = alphaThreshold;
    copy.inverted = inverted;
    copy.file = file;
    copy.autoRemove = autoRemove;
    return copy;
}

// Follows a path of names separated by slashes, one level per round. "panel/title" first looks for
// "panel" among this node's children, then for "title" among the children found there. An empty
// path returns this node. Among siblings of the same name the first wins, and a name that contains
// a slash can't be reached. The result points into this tree and lasts only as long as the tree
// does.
const SceneNodeDesc* SceneNodeDesc::find(std::string_view relativePath) const {
    const SceneNodeDesc* at = this;
    while (!relativePath.empty()) {
        size_t slash = relativePath.find('/');
        // Without a slash, find returns npos and substr takes the whole rest, which makes this the
        // last round.
        std::string_view name = relativePath.substr(0, slash);
        relativePath =
            slash == std::string_view::npos ? std::string_view() : relativePath.substr(slash + 1);
        const SceneNodeDesc* next = nullptr;
        for (const SceneNodeDesc& child : at->children) {
            if (child.name == name) {
                next = &child;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

// Needs no file access or cache, so it works on text from any source; the file name serves
// messages and the document's own record. On failure the error is set and the output document
// stays as it was.
bool parseSceneDocument(std::string_view text, std::string_view file, SceneDocument& out,
                        std::string& error) {
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    rapidjson::Document json;
    // Iterative: a file of nested brackets must not exhaust the stack.
    json.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    // The byte offset counts from the start of the parsed text, so a byte-order mark that was
    // removed isn't included.
    if (json.HasParseError()) {
        error = std::string(file) + ": invalid JSON at byte " +
                std::to_string(json.GetErrorOffset()) + ": " +
                rapidjson::GetParseError_En(json.GetParseError());
        return false;
    }
    Reader reader(file);
    if (!reader.readDocument(json, out)) {
        error = reader.error();
        return false;
    }
    return true;
}

// Returns the shared document, or null if the file can't be read or doesn't parse. Later calls
// with the same name get the same object, which is why it is const: code that wants to change a
// description should work on a clone.
std::shared_ptr<const SceneDocument> loadSceneDocument(std::string_view file) {
    auto& cache = documentCache();
    auto found = cache.find(file);
    if (found != cache.end()) return found->second;
    MissedFiles& missed = missedFiles();
    FileService* files = FileService::getInstance();
    // Must come before the look into the missed names: with new search paths a file that was
    // missing may now be found. Documents already loaded aren't affected and stay in the cache.
    if (missed.generation != FileService::getSearchPathsGeneration()) {
        missed.generation = FileService::getSearchPathsGeneration();
        missed.names.clear();
    }
    if (missed.names.find(file) != missed.names.end()) return nullptr;
    std::string text;
    if (!files->readText(file, text, FileKind::SCENE)) {
        // The length is passed along because a string_view needn't end with a zero character.
        logError("scene file \"%.*s\": file not found", static_cast<int>(file.size()), file.data());
        missed.names.emplace(file);
        return nullptr;
    }
    auto document = std::make_shared<SceneDocument>();
    std::string error;
    if (!parseSceneDocument(text, file, *document, error)) {
        // The error text already begins with the file name. The failure isn't remembered, so the
        // next call reads the file again and can pick up a corrected one.
        logError("scene file %s", error.c_str());
        return nullptr;
    }
    // Reached only by a document that was read in full, so a cached entry is always complete. The
    // name is stored as given, so two spellings of one path make two entries.
    cache.emplace(std::string(file), document);
    return document;
}

// The next load of each name goes back to the file. Documents still held by callers stay alive
// through their shared pointers. The generation can stay as it is, since an empty list of names is
// valid for whichever search paths are in force.
void clearSceneDocumentCache() {
    documentCache().clear();
    missedFiles().names.clear();
}

}  // namespace engine
