#include "engine/KeyValueStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// What a row holds, so that a value read with another type than it was
// written with reads as the default instead of being reinterpreted.
enum ValueType { TYPE_BOOL = 1, TYPE_INT = 2, TYPE_STRING = 3, TYPE_DATA = 4 };

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, "
    "type INTEGER NOT NULL, value BLOB)";

// One SQLite connection. Every write after a flush opens a transaction that
// stays open until the next flush, so the file only ever holds whole flushes:
// a crash in between leaves a hot journal that SQLite rolls back on the next
// open.
class SqliteStore final : public KeyValueStore {
public:
    // Null when the file cannot be used; `busy` then says whether it is merely
    // held by another process (which is no reason to move it aside).
    static std::unique_ptr<SqliteStore> create(const std::string& path, bool& busy);

    ~SqliteStore() override;

    bool getBoolForKey(std::string_view key, bool defaultValue) override;
    int getIntegerForKey(std::string_view key, int defaultValue) override;
    std::string getStringForKey(std::string_view key, std::string_view defaultValue) override;
    std::vector<std::uint8_t> getDataForKey(std::string_view key,
                                            const std::vector<std::uint8_t>& defaultValue) override;
    bool hasKey(std::string_view key) override;

    void setBoolForKey(std::string_view key, bool value) override;
    void setIntegerForKey(std::string_view key, int value) override;
    void setStringForKey(std::string_view key, std::string_view value) override;
    void setDataForKey(std::string_view key, const std::vector<std::uint8_t>& value) override;
    void deleteValueForKey(std::string_view key) override;

    bool flush() override;
    const std::string& getPath() const override { return _path; }

private:
    SqliteStore(sqlite3* db, std::string path) : _db(db), _path(std::move(path)) {}
    bool prepare();
    // Steps the select for key; true with the row's type when a row exists.
    bool findRow(std::string_view key, int& type);
    void finishRead() { sqlite3_reset(_select); }
    bool beginIfNeeded();
    void write(std::string_view key, int type, const void* data, size_t size);
    void reportError(const char* what) const;

    sqlite3* _db = nullptr;
    std::string _path;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    bool _inTransaction = false;
};

std::unique_ptr<KeyValueStore>& sharedInstance() {
    static std::unique_ptr<KeyValueStore> instance;
    return instance;
}

const char* displayPath(const std::string& path) {
    return path.empty() ? ":memory:" : path.c_str();
}

std::unique_ptr<SqliteStore> SqliteStore::create(const std::string& path, bool& busy) {
    busy = false;
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.empty() ? ":memory:" : path.c_str(), &db, flags, nullptr);
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, path));
    if (rc != SQLITE_OK) {
        store->reportError("cannot open");
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // A rollback journal with full syncing: a commit is on the disk when
    // flush() returns.
    char* message = nullptr;
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc == SQLITE_OK) {
        // quick_check reads every page; a damaged file fails here rather
        // than half-way through a game.
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(check);
            if (rc == SQLITE_ROW) {
                const unsigned char* verdict = sqlite3_column_text(check, 0);
                rc = verdict && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0
                         ? SQLITE_OK
                         : SQLITE_CORRUPT;
            }
        }
        sqlite3_finalize(check);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, kSchema, nullptr, nullptr, &message);
        sqlite3_free(message);
    }
    if (rc == SQLITE_OK && !store->prepare()) rc = SQLITE_ERROR;
    if (rc != SQLITE_OK) {
        int primary = sqlite3_errcode(db) & 0xff;
        busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
        store->reportError("cannot use");
        return nullptr;
    }
    return store;
}

bool SqliteStore::prepare() {
    return sqlite3_prepare_v2(_db, "SELECT type, value FROM kv WHERE key = ?1", -1, &_select,
                              nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(_db,
                              "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET type = ?2, value = ?3",
                              -1, &_upsert, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(_db, "DELETE FROM kv WHERE key = ?1", -1, &_delete, nullptr) ==
               SQLITE_OK;
}

SqliteStore::~SqliteStore() {
    if (_inTransaction) flush();
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    sqlite3_close(_db);
}

void SqliteStore::reportError(const char* what) const {
    logError("store \"%s\": %s: %s", displayPath(_path), what,
             _db ? sqlite3_errmsg(_db) : "out of memory");
}

bool SqliteStore::findRow(std::string_view key, int& type) {
    sqlite3_reset(_select);
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(_select);
    if (rc == SQLITE_ROW) {
        type = sqlite3_column_int(_select, 0);
        return true;
    }
    if (rc != SQLITE_DONE) reportError("read failed");
    sqlite3_reset(_select);
    return false;
}

bool SqliteStore::getBoolForKey(std::string_view key, bool defaultValue) {
    int type = 0;
    if (!findRow(key, type)) return defaultValue;
    bool value = type == TYPE_BOOL ? sqlite3_column_int64(_select, 1) != 0 : defaultValue;
    finishRead();
    return value;
}

int SqliteStore::getIntegerForKey(std::string_view key, int defaultValue) {
    int type = 0;
    if (!findRow(key, type)) return defaultValue;
    int value = defaultValue;
    if (type == TYPE_INT && sqlite3_column_type(_select, 1) == SQLITE_INTEGER) {
        sqlite3_int64 stored = sqlite3_column_int64(_select, 1);
        // Only a file changed behind our back can hold more than an int.
        if (stored >= INT_MIN && stored <= INT_MAX) value = static_cast<int>(stored);
    }
    finishRead();
    return value;
}

std::string SqliteStore::getStringForKey(std::string_view key, std::string_view defaultValue) {
    int type = 0;
    if (!findRow(key, type)) return std::string(defaultValue);
    std::string value(defaultValue);
    if (type == TYPE_STRING) {
        const void* bytes = sqlite3_column_blob(_select, 1);
        int size = sqlite3_column_bytes(_select, 1);
        value.assign(static_cast<const char*>(bytes) ? static_cast<const char*>(bytes) : "",
                     static_cast<size_t>(size));
    }
    finishRead();
    return value;
}

std::vector<std::uint8_t> SqliteStore::getDataForKey(
    std::string_view key, const std::vector<std::uint8_t>& defaultValue) {
    int type = 0;
    if (!findRow(key, type)) return defaultValue;
    std::vector<std::uint8_t> value = defaultValue;
    if (type == TYPE_DATA) {
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(_select, 1));
        int size = sqlite3_column_bytes(_select, 1);
        value.assign(bytes, bytes + (bytes ? size : 0));
    }
    finishRead();
    return value;
}

bool SqliteStore::hasKey(std::string_view key) {
    int type = 0;
    bool found = findRow(key, type);
    finishRead();
    return found;
}

bool SqliteStore::beginIfNeeded() {
    if (_inTransaction) return true;
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        reportError("cannot start a transaction");
        return false;
    }
    _inTransaction = true;
    return true;
}

void SqliteStore::write(std::string_view key, int type, const void* data, size_t size) {
    if (!beginIfNeeded()) return;
    sqlite3_reset(_upsert);
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(_upsert, 2, type);
    if (type == TYPE_BOOL || type == TYPE_INT) {
        sqlite3_bind_int64(_upsert, 3, *static_cast<const std::int64_t*>(data));
    } else {
        // Strings are kept as blobs too, so that embedded zero bytes survive.
        sqlite3_bind_blob64(_upsert, 3, size ? data : "", size, SQLITE_TRANSIENT);
    }
    if (sqlite3_step(_upsert) != SQLITE_DONE) reportError("write failed");
    sqlite3_reset(_upsert);
}

void SqliteStore::setBoolForKey(std::string_view key, bool value) {
    std::int64_t stored = value ? 1 : 0;
    write(key, TYPE_BOOL, &stored, 0);
}

void SqliteStore::setIntegerForKey(std::string_view key, int value) {
    std::int64_t stored = value;
    write(key, TYPE_INT, &stored, 0);
}

void SqliteStore::setStringForKey(std::string_view key, std::string_view value) {
    write(key, TYPE_STRING, value.data(), value.size());
}

void SqliteStore::setDataForKey(std::string_view key, const std::vector<std::uint8_t>& value) {
    write(key, TYPE_DATA, value.data(), value.size());
}

void SqliteStore::deleteValueForKey(std::string_view key) {
    if (!beginIfNeeded()) return;
    sqlite3_reset(_delete);
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(_delete) != SQLITE_DONE) reportError("delete failed");
    sqlite3_reset(_delete);
}

bool SqliteStore::flush() {
    if (!_inTransaction) return true;
    if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        _inTransaction = false;
        return true;
    }
    reportError("flush failed");
    // Some failures roll the transaction back on their own; the writes are
    // then gone and the next write starts afresh.
    if (sqlite3_get_autocommit(_db)) _inTransaction = false;
    return false;
}

// Moves path (and a journal beside it, which belongs to it) to
// "<path>.corrupt-<time>", adding a counter when that name is taken.
bool moveAside(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string target = path + ".corrupt-" + stamp;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-journal", ec); ++n) {
        target = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    }
    fs::rename(path, target, ec);
    if (ec) {
        logError("store \"%s\": cannot move it aside: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
    }
    logWarning("store \"%s\": unusable, moved aside to \"%s\"; starting a fresh store",
               path.c_str(), target.c_str());
    return true;
}

std::unique_ptr<KeyValueStore> openFile(const std::string& path) {
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    bool busy = false;
    if (auto store = SqliteStore::create(path, busy)) return store;
    // A file another process holds is not damaged; leave it where it is.
    if (!busy && fs::exists(fs::symlink_status(path, ec)) && moveAside(path)) {
        if (auto store = SqliteStore::create(path, busy)) return store;
    }
    logError("store \"%s\": falling back to a store in memory; nothing will be kept", path.c_str());
    return SqliteStore::create({}, busy);
}

}  // namespace

KeyValueStore* KeyValueStore::getInstance() {
    return sharedInstance().get();
}

KeyValueStore* KeyValueStore::open(const std::string& path) {
    // The old store is closed (and flushed) first, so that reopening the same
    // file sees everything it wrote.
    sharedInstance().reset();
    sharedInstance() = path.empty() ? nullptr : openFile(path);
    if (!sharedInstance()) {
        bool busy = false;
        sharedInstance() = SqliteStore::create({}, busy);
    }
    return sharedInstance().get();
}

KeyValueStore* KeyValueStore::openInMemory() {
    sharedInstance().reset();
    bool busy = false;
    sharedInstance() = SqliteStore::create({}, busy);
    return sharedInstance().get();
}

void KeyValueStore::resetInstance() {
    sharedInstance().reset();
}

}  // namespace engine
