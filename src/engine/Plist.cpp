/*
 * Turns property-list XML into a tree of PlistValue and answers typed lookups on that tree.
 * Control runs from readPlistFile, which fetches the text, to parsePlist, where pugixml builds the
 * document, and on to PlistParser, which walks the elements recursively. A failed step returns
 * false, and the parser's message is handed up until it is logged. Typed lookups instead fall back
 * to the caller's default when a key is missing or its value does not convert.
 */
#include "engine/Plist.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/FileService.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Succeeds only when the whole text is one number with optional blanks round it: " 42\n" gives 42,
// while "4.2" stops at the point and is refused. Blanks are skipped by hand first so that empty
// text is told apart from a 0.
bool parseInteger(const std::string& text, std::int64_t& out) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r')
        ++begin;
    if (*begin == '\0') return false;
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(begin, &end, 10);
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    if (*end != '\0') return false;
    // strtoll saturates on overflow and says so in errno; the saturated
    // value is what we keep.
    out = value;
    return true;
}

// Takes whatever strtod does, so exponents, "inf" and "nan" get through and callers must cope with
// them. On failure out is left as it was.
bool parseReal(const std::string& text, double& out) {
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r')
        ++begin;
    if (*begin == '\0') return false;
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    if (*end != '\0') return false;
    out = value;
    return true;
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Shifts six bits in per digit and emits a byte once eight are waiting. For "TQ==", T is 19 and Q
// is 16, so bits becomes 19 * 64 + 16 = 1232 with count 12; 1232 >> 4 is the byte 77, and the four
// bits left over are dropped. Bytes are appended; out is not emptied first.
bool decodeBase64Digits(std::string_view text, std::vector<std::uint8_t>& out) {
    std::uint32_t bits = 0;
    int count = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int digit = base64Digit(c);
        if (digit < 0 || padding) return false;
        bits = (bits << 6) | static_cast<std::uint32_t>(digit);
        count += 6;
        // At most six bits are left over from earlier digits, so one digit completes one byte at
        // most and no loop is needed.
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>((bits >> count) & 0xff));
        }
    }
    return true;
}

}  // namespace

// Turns the XML tree into values; keeps the path of the value being read so
// that an error says where it is.
class PlistParser {
public:
    // Expects a fresh out, since dictionary entries and array items are added to what it already
    // holds.
    bool parseValue(const pugi::xml_node& node, PlistValue& out, int depth);
    std::string error;

private:
    bool fail(const std::string& message);
    bool parseDict(const pugi::xml_node& node, PlistValue& out, int depth);
    bool parseArray(const pugi::xml_node& node, PlistValue& out, int depth);

    // The enclosing keys and array indices. An entry is popped only after its value has parsed, so
    // on failure the path still leads to the place.
    std::vector<std::string> _path;
};

// Returns false so that callers can fail and return in one statement. With the path holding frames
// and [2], the message starts "frames/[2]: "; with an empty path it starts "top: ".
bool PlistParser::fail(const std::string& message) {
    std::string where;
    for (const auto& part : _path) {
        if (!where.empty()) where += '/';
        where += part;
    }
    error = (where.empty() ? std::string("top") : where) + ": " + message;
    return false;
}

bool PlistParser::parseValue(const pugi::xml_node& node, PlistValue& out, int depth) {
    // The root counts as depth 1, so 64 levels pass and the 65th is refused before it recurses
    // further.
    if (depth > PlistValue::kMaxDepth) return fail("nested too deeply");
    std::string_view tag = node.name();
    if (tag == "dict") return parseDict(node, out, depth);
    if (tag == "array") return parseArray(node, out, depth);
    if (tag == "true" || tag == "false") {
        out._type = PlistValue::PLIST_BOOL;
        out._bool = tag == "true";
        return true;
    }
    // An element without text yields an empty string here, which is fine for a string but refused
    // below for an integer or a real.
    out._text = node.child_value();
    if (tag == "string") {
        out._type = PlistValue::PLIST_STRING;
    } else if (tag == "date") {
        out._type = PlistValue::PLIST_DATE;
    } else if (tag == "integer") {
        out._type = PlistValue::PLIST_INTEGER;
        if (!parseInteger(out._text, out._integer)) {
            return fail("<integer> \"" + out._text + "\" is not a whole number");
        }
        // Kept in both forms so that asReal() and asBool() can read _real for either number type.
        out._real = static_cast<double>(out._integer);
    } else if (tag == "real") {
        out._type = PlistValue::PLIST_REAL;
        if (!parseReal(out._text, out._real)) {
            return fail("<real> \"" + out._text + "\" is not a number");
        }
    } else if (tag == "data") {
        out._type = PlistValue::PLIST_DATA;
        if (!decodeBase64Digits(out._text, out._data)) return fail("<data> is not base64");
        out._text.clear();
    } else {
        return fail("unknown element <" + std::string(tag) + ">");
    }
    return true;
}

bool PlistParser::parseDict(const pugi::xml_node& node, PlistValue& out, int depth) {
    out._type = PlistValue::PLIST_DICT;
    pugi::xml_node child = node.first_child();
    while (child) {
        if (child.type() != pugi::node_element) {
            child = child.next_sibling();
            continue;
        }
        if (std::strcmp(child.name(), "key") != 0) {
            return fail("<" + std::string(child.name()) + "> where a <key> belongs");
        }
        std::string key = child.child_value();
        pugi::xml_node value = child.next_sibling();
        while (value && value.type() != pugi::node_element)
            value = value.next_sibling();
        // Pushed before the check for a missing value, so that error names the key too.
        _path.push_back(key);
        if (!value) return fail("<key> without a value");
        PlistValue parsed;
        if (!parseValue(value, parsed, depth + 1)) return false;
        _path.pop_back();
        bool replaced = false;
        // A repeated key overwrites in place: keys a, b, a leave the order a, b with a holding its
        // second value.
        for (auto& entry : out._entries) {
            if (entry.first == key) {
                entry.second = std::move(parsed);
                replaced = true;
                break;
            }
        }
        if (!replaced) out._entries.emplace_back(std::move(key), std::move(parsed));
        child = value.next_sibling();
    }
    return true;
}

bool PlistParser::parseArray(const pugi::xml_node& node, PlistValue& out, int depth) {
    out._type = PlistValue::PLIST_ARRAY;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        // The index is the one the item will get, because nodes that are not elements are skipped
        // and not counted.
        _path.push_back("[" + std::to_string(out._items.size()) + "]");
        PlistValue parsed;
        if (!parseValue(child, parsed, depth + 1)) return false;
        _path.pop_back();
        out._items.push_back(std::move(parsed));
    }
    return true;
}

const PlistValue* PlistValue::find(std::string_view key) const {
    for (const auto& entry : _entries) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

double PlistValue::asReal(double defaultValue) const {
    if (isNumber()) return _real;
    double value = 0.0;
    if (_type == PLIST_STRING && parseReal(_text, value)) return value;
    return defaultValue;
}

// A stored integer is returned directly, as a trip through double could round values beyond 2^53.
// Strings go through parseReal, so "-2.7" gives -2.
std::int64_t PlistValue::asInteger(std::int64_t defaultValue) const {
    if (_type == PLIST_INTEGER) return _integer;
    double real = 0.0;
    if (_type == PLIST_REAL) {
        real = _real;
    } else if (_type != PLIST_STRING || !parseReal(_text, real)) {
        return defaultValue;
    }
    // NaN compares false with both limits below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(real)) return defaultValue;
    constexpr double kLimit = 9.2e18;  // just inside the int64 range
    if (real >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (real <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(real);
}

bool PlistValue::asBool(bool defaultValue) const {
    if (_type == PLIST_BOOL) return _bool;
    if (isNumber()) return _real != 0.0;
    return defaultValue;
}

double PlistValue::realFor(std::string_view key, double defaultValue) const {
    const PlistValue* value = find(key);
    return value ? value->asReal(defaultValue) : defaultValue;
}

std::int64_t PlistValue::integerFor(std::string_view key, std::int64_t defaultValue) const {
    const PlistValue* value = find(key);
    return value ? value->asInteger(defaultValue) : defaultValue;
}

bool PlistValue::boolFor(std::string_view key, bool defaultValue) const {
    const PlistValue* value = find(key);
    return value ? value->asBool(defaultValue) : defaultValue;
}

// Numbers give the default here, even though asString() would return their text.
std::string PlistValue::stringFor(std::string_view key, std::string_view defaultValue) const {
    const PlistValue* value = find(key);
    if (!value || (value->_type != PLIST_STRING && value->_type != PLIST_DATE)) {
        return std::string(defaultValue);
    }
    return value->_text;
}

bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out) {
    return decodeBase64Digits(text, out);
}

bool parsePlist(std::string_view text, PlistValue& out, std::string& error) {
    pugi::xml_document document;
    pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        error = "XML error at byte " + std::to_string(result.offset) + ": " + result.description();
        return false;
    }
    pugi::xml_node plist = document.child("plist");
    if (!plist) {
        error = "no <plist> element";
        return false;
    }
    pugi::xml_node root = plist.first_child();
    while (root && root.type() != pugi::node_element)
        root = root.next_sibling();
    if (!root) {
        error = "<plist> is empty";
        return false;
    }
    PlistParser parser;
    // Parsed into a local, so a failure leaves the caller's out untouched.
    PlistValue parsed;
    if (!parser.parseValue(root, parsed, 1)) {
        error = parser.error;
        return false;
    }
    out = std::move(parsed);
    return true;
}

bool readPlistFile(std::string_view name, PlistValue& out, FileKind kind) {
    std::string text;
    if (!FileService::getInstance()->readText(name, text, kind)) {
        logError("plist \"%.*s\": file not found", static_cast<int>(name.size()), name.data());
        return false;
    }
    std::string error;
    if (!parsePlist(text, out, error)) {
        logError("plist \"%.*s\": %s", static_cast<int>(name.size()), name.data(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
