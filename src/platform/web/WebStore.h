#pragma once
// The player's progress in the browser: the engine's own KeyValueStore
// (SQLite) on a database file in the page's memory, loaded at start-up from
// one value of the page's storage (localStorage) and written back whole, in
// one synchronous call, at every commit.
//
// How a flush stays all-or-nothing: the store's file goes through a thin
// SQLite file layer of ours whose sync, the moment of a commit at which
// every page of the transaction is in the file and the journal can still
// undo it, encodes the whole file and hands it to the storage in one
// setItem. The browser keeps that value whole or throws (storage full); a
// refusal fails the sync, SQLite rolls the transaction back from its
// journal, and the store reports the flush as failed and keeps the batch,
// exactly as a full disk does on the desktop. The rollback's own sync finds
// the file equal to what the storage already holds and writes nothing.
//
// A stored value that cannot be read (not ours, cut short, a wrong check
// sum, a damaged database) is copied aside under "<key>.corrupt-<time>" and
// a fresh store starts; the value is never deleted. When it cannot even be
// copied aside, or the storage cannot be reached at all, the game plays from
// memory and writes nothing, so that nothing the player had is overwritten.
//
// The layer syncs the file only because the store keeps SQLite's syncs on
// (synchronous=FULL); a store that turned them off would never be saved.
//
//   BrowserLocalStorage storage;            // WebLocalStorage.h
//   WebStore store(storage);
//   engine::KeyValueStore* kv = store.open();
//   ...
//   store.close();                          // or the destructor

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace platform::web {

// A page's string storage: one synchronous call per read or write.
class PageStorage {
public:
    virtual ~PageStorage() = default;
    // False (with the reason in error) when the storage cannot be read at
    // all; otherwise value is the text under key, or empty when absent.
    virtual bool getItem(const std::string& key, std::optional<std::string>& value,
                         std::string& error) = 0;
    // Writes value under key, whole or not at all. False (with the reason)
    // when the browser refused it, the value under key then unchanged.
    virtual bool setItem(const std::string& key, const std::string& value, std::string& error) = 0;
};

// Encoding
// The stored text of a database image: "SLS1:<bytes>:<crc32, 8 hex>:" then
// the image in base64 (RFC 4648, with padding). Text, because localStorage
// keeps strings; the length and the check sum catch a value cut short or
// changed by hand before SQLite ever sees it.
std::string encodeStoreValue(std::string_view image);
// The image back, or nullopt with the reason in problem ("not a store
// value", "says 8192 bytes but holds 4096", ...).
std::optional<std::string> decodeStoreValue(std::string_view value, std::string& problem);

class WebStore {
public:
    // The store lives at `key` of the storage and, while the page runs, in
    // the database file `path` (Emscripten's memory file system; any
    // writable folder on the desktop).
    static constexpr const char* DEFAULT_KEY = "sugarloom.progress";
    static constexpr const char* DEFAULT_PATH = "/progress/sugarloom.db";

    explicit WebStore(PageStorage& storage, std::string key = DEFAULT_KEY,
                      std::string path = DEFAULT_PATH);
    ~WebStore();
    WebStore(const WebStore&) = delete;
    WebStore& operator=(const WebStore&) = delete;

    // How open() found the storage.
    enum class Start {
        LOADED,     // the saved progress was read
        FRESH,      // nothing was saved yet
        SET_ASIDE,  // an unreadable value was copied aside; fresh store
        MEMORY,     // nothing can be saved this run (see above)
    };

    // Loads the progress and opens the engine's shared store on it; never
    // null. Each problem is logged once, naming the key.
    engine::KeyValueStore* open();
    // Flushes and closes the shared store, then takes the file layer away.
    void close();

    Start start() const { return _start; }
    // The key the unreadable value was copied to (SET_ASIDE only).
    const std::string& asideKey() const { return _asideKey; }
    // Values written to the storage since open(), the one at start
    // included; a commit whose file had not changed writes none.
    int writes() const { return _writes; }
    // The size of the last value written or loaded, in characters.
    std::size_t storedSize() const { return _stored.size(); }

    // Called by the file layer at the store's sync: writes the encoded
    // image unless the storage already holds it. False when refused.
    bool save(std::string_view image);

private:
    // Copies the unreadable value aside and says why; false when even that
    // was refused.
    bool setAside(const std::string& value, const std::string& problem);
    bool writeFile(const std::string& image);
    void removeFiles();

    PageStorage& _storage;
    std::string _key;
    std::string _path;
    std::string _stored;  // the text the storage holds under _key
    std::string _asideKey;
    Start _start = Start::FRESH;
    bool _open = false;
    bool _installed = false;
    bool _failing = false;  // the storage refused the last save
    int _writes = 0;
};

}  // namespace platform::web
