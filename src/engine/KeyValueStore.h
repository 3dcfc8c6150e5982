#pragma once
// The persistent key-value store that holds the player's progress and
// choices.
//
// Values are typed on write and read with a default: a key that is missing,
// or was written with another type, reads as the default. Writes since the
// last good flush() wait in memory, where reads see them, and flush() writes
// all of them in one transaction or none: a flush that fails (a full disk)
// keeps the whole batch and the next flush tries it again, and a crash loses
// the waiting batch and nothing else, so a store is never half-written. A
// file that opens read-only is said once; the game then plays on from
// memory and every flush reports failure. A store file that cannot be
// opened or is corrupt is moved aside (renamed "<name>.corrupt-<time>"), a
// warning names it and the reason, and a fresh store starts; nothing is
// ever deleted.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class KeyValueStore {
public:
    // The shared instance; null until open() or openInMemory() set one.
    static KeyValueStore* getInstance();
    // Opens (or creates) the store file at path and makes it the shared
    // instance. Returns it; never null (falls back to a fresh file, then to
    // memory, with a logged error).
    static KeyValueStore* open(const std::string& path);
    // A store that lives only in memory (tests, tools, and the last resort);
    // it starts empty. The last one closed is emptied and used again, which
    // is far cheaper than opening one.
    static KeyValueStore* openInMemory();
    // Flushes and closes the shared instance.
    static void resetInstance();

    virtual ~KeyValueStore() = default;

    // Reads
    virtual bool getBoolForKey(std::string_view key, bool defaultValue = false) = 0;
    virtual int getIntegerForKey(std::string_view key, int defaultValue = 0) = 0;
    virtual std::string getStringForKey(std::string_view key,
                                        std::string_view defaultValue = {}) = 0;
    virtual std::vector<std::uint8_t> getDataForKey(
        std::string_view key, const std::vector<std::uint8_t>& defaultValue = {}) = 0;
    virtual bool hasKey(std::string_view key) = 0;

    // Listing
    // The type a value was written with.
    enum class ValueType { BOOL, INTEGER, STRING, DATA };
    struct KeyType {
        std::string key;
        ValueType type;
    };
    // Every key that a read would find, with its type, sorted by key: the
    // writes waiting for a flush and the file's rows alike (a pending write
    // or removal hides the row it replaces). Rows of a type this store never
    // writes (a file changed behind our back) read as defaults and are left
    // out. A file that cannot be read lists what is pending.
    virtual std::vector<KeyType> listKeys() = 0;
    // "bool", "integer", "string" or "data".
    static const char* getTypeName(ValueType type);

    // Writes; visible to reads at once, durable after flush().
    virtual void setBoolForKey(std::string_view key, bool value) = 0;
    virtual void setIntegerForKey(std::string_view key, int value) = 0;
    virtual void setStringForKey(std::string_view key, std::string_view value) = 0;
    virtual void setDataForKey(std::string_view key, const std::vector<std::uint8_t>& value) = 0;
    virtual void deleteValueForKey(std::string_view key) = 0;

    // Commits every write since the last good flush, all or none. False when
    // the commit failed (logged once until a flush succeeds again) or the
    // file is read-only; the writes then stay pending for the next flush.
    virtual bool flush() = 0;

    // The file behind the store, empty for a store in memory.
    virtual const std::string& getPath() const = 0;
};

}  // namespace engine
