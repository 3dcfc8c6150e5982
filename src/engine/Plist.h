#pragma once
// A small reader for XML property lists, the format of sprite atlases and
// particle descriptions.
//
// A document is <plist> holding one value: <dict> (alternating <key> and a
// value), <array>, <string>, <integer>, <real>, <true/>, <false/>, <data>
// (base64) or <date> (kept as its text). Dictionaries keep their file order;
// a key given twice keeps its last value. Nesting deeper than kMaxDepth is
// refused, so a hostile file cannot exhaust the stack.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/FileLimits.h"

namespace engine {

class PlistValue {
public:
    enum Type {
        PLIST_NONE,
        PLIST_DICT,
        PLIST_ARRAY,
        PLIST_STRING,
        PLIST_INTEGER,
        PLIST_REAL,
        PLIST_BOOL,
        PLIST_DATA,
        PLIST_DATE
    };
    using Entry = std::pair<std::string, PlistValue>;

    static constexpr int kMaxDepth = 64;

    Type type() const { return _type; }
    bool isDict() const { return _type == PLIST_DICT; }
    bool isArray() const { return _type == PLIST_ARRAY; }
    bool isNumber() const { return _type == PLIST_INTEGER || _type == PLIST_REAL; }

    // Dictionaries: the value under key, null when absent or not a dict.
    const PlistValue* find(std::string_view key) const;
    // Entries of a dict / items of an array in file order; empty otherwise.
    const std::vector<Entry>& entries() const { return _entries; }
    const std::vector<PlistValue>& items() const { return _items; }

    // Scalars read leniently, because tools write numbers both ways:
    // asReal() and asInteger() take an integer, a real, or a string that
    // holds a whole number; asInteger() truncates a real toward zero and
    // saturates at the int64 range. asBool() takes true/false and numbers
    // (non-zero is true). Anything else gives the default.
    double asReal(double defaultValue = 0.0) const;
    std::int64_t asInteger(std::int64_t defaultValue = 0) const;
    bool asBool(bool defaultValue = false) const;
    // The text of a string, a date or a number as written; empty otherwise.
    const std::string& asString() const { return _text; }
    // The decoded bytes of a data value; empty otherwise.
    const std::vector<std::uint8_t>& asData() const { return _data; }

    // Dictionary shortcuts: find(key) then the read above, default when absent.
    double realFor(std::string_view key, double defaultValue = 0.0) const;
    std::int64_t integerFor(std::string_view key, std::int64_t defaultValue = 0) const;
    bool boolFor(std::string_view key, bool defaultValue = false) const;
    std::string stringFor(std::string_view key, std::string_view defaultValue = {}) const;

private:
    friend class PlistParser;

    Type _type = PLIST_NONE;
    std::string _text;
    double _real = 0.0;
    std::int64_t _integer = 0;
    bool _bool = false;
    std::vector<std::uint8_t> _data;
    std::vector<Entry> _entries;
    std::vector<PlistValue> _items;
};

// Parses a whole document. On failure returns false and sets error to one
// line naming the place ("frames/a.png: <key> without a value").
bool parsePlist(std::string_view text, PlistValue& out, std::string& error);

// Decodes base64 text (whitespace skipped, '=' padding optional). False on
// a character that is not base64; out then holds what came before it.
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out);

// Reads a resource through the file service. On failure logs one error naming
// the file and the place, and returns false.
// The cap on its size is that of kind (a particle system's differs).
bool readPlistFile(std::string_view name, PlistValue& out, FileKind kind = FileKind::ATLAS);

}  // namespace engine
