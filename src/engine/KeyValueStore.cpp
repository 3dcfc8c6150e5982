#include "engine/KeyValueStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>

#include "engine/FileLimits.h"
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

// One value as a read sees it, whether it waits in the batch or sits in the
// file.
struct Value {
    int type = 0;
    bool isInteger = false;
    std::int64_t number = 0;
    std::string bytes;
};

// One SQLite connection. Writes since the last good commit wait in memory
// (reads see them) and flush() writes them all in one transaction. A commit
// that fails, whether at the first write or half-way because the disk filled
// up, is rolled back whole and the batch stays for the next flush; so the
// file only ever holds whole flushes, and a crash loses the pending batch
// and nothing else.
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
    std::vector<KeyType> listKeys() override;

    void setBoolForKey(std::string_view key, bool value) override;
    void setIntegerForKey(std::string_view key, int value) override;
    void setStringForKey(std::string_view key, std::string_view value) override;
    void setDataForKey(std::string_view key, const std::vector<std::uint8_t>& value) override;
    void deleteValueForKey(std::string_view key) override;

    bool flush() override;
    const std::string& getPath() const override { return _path; }

    // Forgets every value, written and pending: the store reads as a fresh
    // one. False when the table could not be emptied.
    bool empty();

private:
    // A pending change: a value, or the removal of the key.
    struct Change {
        bool erased = false;
        Value value;
    };

    SqliteStore(sqlite3* db, std::string path) : _db(db), _path(std::move(path)) {}
    bool prepare();
    // The value a read sees: the pending change first, then the file.
    bool find(std::string_view key, Value& value);
    bool findInFile(std::string_view key, Value& value);
    void put(std::string_view key, Value value);
    bool commit();
    bool writeChange(const std::string& key, const Change& change);
    void reportError(const char* what, int rc) const;

    sqlite3* _db = nullptr;
    std::string _path;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::map<std::string, Change, std::less<>> _pending;
    // A file we may read but not write: said once at open, then the game
    // plays on from memory.
    bool _readOnly = false;
    // Set by a failed flush, so that a full disk is reported once and not at
    // every coin, and its end is reported too.
    bool _failing = false;
};

std::unique_ptr<KeyValueStore>& sharedInstance() {
    static std::unique_ptr<KeyValueStore> instance;
    return instance;
}

// The last store in memory that was closed, kept for the next one: a tool
// that plays game after game in one process opens one for every game, and
// opening (the checks, the schema, the statements) costs far more than
// emptying.
std::unique_ptr<SqliteStore>& spareMemoryStore() {
    static std::unique_ptr<SqliteStore> spare;
    return spare;
}

// Closes the shared instance; one in memory is kept as the spare instead.
void closeSharedInstance() {
    std::unique_ptr<KeyValueStore>& shared = sharedInstance();
    auto* store = dynamic_cast<SqliteStore*>(shared.get());
    if (store && store->getPath().empty() && !spareMemoryStore()) {
        shared.release();
        spareMemoryStore().reset(store);
        return;
    }
    shared.reset();
}

const char* displayPath(const std::string& path) {
    return path.empty() ? ":memory:" : path.c_str();
}

// Runs a pragma that answers "ok" when the file is sound; anything else is
// the first problem it found, kept in `problem`.
int quickCheck(sqlite3* db, std::string& problem) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            rc = SQLITE_OK;
            if (!verdict || std::strcmp(verdict, "ok") != 0) {
                problem = verdict ? verdict : "no verdict";
                rc = SQLITE_CORRUPT;
            }
        }
    }
    sqlite3_finalize(check);
    return rc;
}

std::unique_ptr<SqliteStore> SqliteStore::create(const std::string& path, bool& busy) {
    busy = false;
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.empty() ? ":memory:" : path.c_str(), &db, flags, nullptr);
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, path));
    if (rc != SQLITE_OK) {
        store->reportError("cannot open", rc);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // A file without write permission opens for reading only.
    store->_readOnly = sqlite3_db_readonly(db, "main") == 1;
    // A rollback journal with full syncing: a commit is on the disk when
    // flush() returns.
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    // quick_check reads every page; a damaged file fails here rather than
    // half-way through a game.
    std::string problem;
    if (rc == SQLITE_OK) rc = quickCheck(db, problem);
    if (rc == SQLITE_OK && !store->_readOnly)
        rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    // A read-only file without our table reads as empty.
    if (rc == SQLITE_OK && !store->prepare() && !store->_readOnly) rc = sqlite3_errcode(db);
    if (rc != SQLITE_OK) {
        int primary = rc & 0xff;
        busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
        if (!problem.empty()) {
            logError("store \"%s\": cannot use: damaged: %s", displayPath(path), problem.c_str());
        } else {
            store->reportError("cannot use", rc);
        }
        return nullptr;
    }
    if (store->_readOnly) {
        logWarning(
            "store \"%s\": the file is read-only; progress is kept in memory for this "
            "run and will not be saved",
            displayPath(path));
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

bool SqliteStore::empty() {
    _pending.clear();
    _failing = false;
    return !_readOnly &&
           sqlite3_exec(_db, "DELETE FROM kv", nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteStore::~SqliteStore() {
    if (!_pending.empty() && !_readOnly && !flush()) {
        logError("store \"%s\": closed with %zu unsaved change(s); they are lost",
                 displayPath(_path), _pending.size());
    }
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    sqlite3_close(_db);
}

// The reason for rc. The connection's own message is more precise but only
// when it still describes rc: after a finalize or a reset it has moved on
// (and may read "not an error").
void SqliteStore::reportError(const char* what, int rc) const {
    const char* reason = "out of memory";
    if (_db) {
        reason =
            (sqlite3_errcode(_db) & 0xff) == (rc & 0xff) ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
    }
    logError("store \"%s\": %s: %s", displayPath(_path), what, reason);
}

bool SqliteStore::findInFile(std::string_view key, Value& value) {
    if (!_select) return false;
    sqlite3_reset(_select);
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(_select);
    bool found = rc == SQLITE_ROW;
    if (found) {
        value.type = sqlite3_column_int(_select, 0);
        value.isInteger = sqlite3_column_type(_select, 1) == SQLITE_INTEGER;
        if (value.isInteger) {
            value.number = sqlite3_column_int64(_select, 1);
        } else {
            const char* bytes = static_cast<const char*>(sqlite3_column_blob(_select, 1));
            int size = sqlite3_column_bytes(_select, 1);
            if (bytes) value.bytes.assign(bytes, static_cast<size_t>(size));
        }
    } else if (rc != SQLITE_DONE) {
        reportError("read failed", rc);
    }
    sqlite3_reset(_select);
    return found;
}

bool SqliteStore::find(std::string_view key, Value& value) {
    auto pending = _pending.find(key);
    if (pending == _pending.end()) return findInFile(key, value);
    if (pending->second.erased) return false;
    value = pending->second.value;
    return true;
}

bool SqliteStore::getBoolForKey(std::string_view key, bool defaultValue) {
    Value value;
    if (!find(key, value) || value.type != TYPE_BOOL || !value.isInteger) return defaultValue;
    return value.number != 0;
}

int SqliteStore::getIntegerForKey(std::string_view key, int defaultValue) {
    Value value;
    if (!find(key, value) || value.type != TYPE_INT || !value.isInteger) return defaultValue;
    // Only a file changed behind our back can hold more than an int.
    if (value.number < INT_MIN || value.number > INT_MAX) return defaultValue;
    return static_cast<int>(value.number);
}

std::string SqliteStore::getStringForKey(std::string_view key, std::string_view defaultValue) {
    Value value;
    if (!find(key, value) || value.type != TYPE_STRING) return std::string(defaultValue);
    return value.bytes;
}

std::vector<std::uint8_t> SqliteStore::getDataForKey(
    std::string_view key, const std::vector<std::uint8_t>& defaultValue) {
    Value value;
    if (!find(key, value) || value.type != TYPE_DATA) return defaultValue;
    return std::vector<std::uint8_t>(value.bytes.begin(), value.bytes.end());
}

bool SqliteStore::hasKey(std::string_view key) {
    Value value;
    return find(key, value);
}

// The stored type code as a listing reports it; false for codes this store
// never writes.
bool listedType(int code, KeyValueStore::ValueType& type) {
    switch (code) {
        case TYPE_BOOL:
            type = KeyValueStore::ValueType::BOOL;
            return true;
        case TYPE_INT:
            type = KeyValueStore::ValueType::INTEGER;
            return true;
        case TYPE_STRING:
            type = KeyValueStore::ValueType::STRING;
            return true;
        case TYPE_DATA:
            type = KeyValueStore::ValueType::DATA;
            return true;
        default:
            return false;
    }
}

std::vector<KeyValueStore::KeyType> SqliteStore::listKeys() {
    // Type codes by key: the file first, then the batch over it (0: removed).
    std::map<std::string, int, std::less<>> types;
    sqlite3_stmt* rows = nullptr;
    if (!_select) {
        // A read-only file without our table has no rows.
    } else if (int rc = sqlite3_prepare_v2(_db, "SELECT key, type FROM kv", -1, &rows, nullptr);
               rc != SQLITE_OK) {
        reportError("cannot list the keys", rc);
    } else {
        while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
            const unsigned char* key = sqlite3_column_text(rows, 0);
            if (key) types[reinterpret_cast<const char*>(key)] = sqlite3_column_int(rows, 1);
        }
        if (rc != SQLITE_DONE) reportError("cannot list the keys", rc);
    }
    sqlite3_finalize(rows);
    for (const auto& [key, change] : _pending)
        types[key] = change.erased ? 0 : change.value.type;
    std::vector<KeyType> listed;
    for (const auto& [key, code] : types) {
        ValueType type;
        if (listedType(code, type)) listed.push_back(KeyType{key, type});
    }
    return listed;
}

void SqliteStore::put(std::string_view key, Value value) {
    Change& change = _pending[std::string(key)];
    change.erased = false;
    change.value = std::move(value);
}

void SqliteStore::setBoolForKey(std::string_view key, bool value) {
    put(key, Value{TYPE_BOOL, true, value ? 1 : 0, {}});
}

void SqliteStore::setIntegerForKey(std::string_view key, int value) {
    put(key, Value{TYPE_INT, true, value, {}});
}

void SqliteStore::setStringForKey(std::string_view key, std::string_view value) {
    put(key, Value{TYPE_STRING, false, 0, std::string(value)});
}

void SqliteStore::setDataForKey(std::string_view key, const std::vector<std::uint8_t>& value) {
    put(key, Value{TYPE_DATA, false, 0, std::string(value.begin(), value.end())});
}

void SqliteStore::deleteValueForKey(std::string_view key) {
    Change& change = _pending[std::string(key)];
    change.erased = true;
    change.value = Value{};
}

bool SqliteStore::writeChange(const std::string& key, const Change& change) {
    sqlite3_stmt* statement = change.erased ? _delete : _upsert;
    sqlite3_reset(statement);
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (!change.erased) {
        const Value& value = change.value;
        sqlite3_bind_int(statement, 2, value.type);
        if (value.isInteger) {
            sqlite3_bind_int64(statement, 3, value.number);
        } else {
            // Strings are kept as blobs too, so that embedded zero bytes
            // survive.
            sqlite3_bind_blob64(statement, 3, value.bytes.data(), value.bytes.size(),
                                SQLITE_TRANSIENT);
        }
    }
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

// Writes the whole batch in one transaction; on any failure nothing of it
// reaches the file and the reason is logged (once per run of failures).
bool SqliteStore::commit() {
    const char* step = "cannot start a transaction";
    int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        step = "write failed";
        for (const auto& [key, change] : _pending) {
            if (!writeChange(key, change)) {
                rc = sqlite3_extended_errcode(_db);
                if (rc == SQLITE_OK) rc = SQLITE_ERROR;
                break;
            }
        }
    }
    if (rc == SQLITE_OK) {
        step = "commit failed";
        rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) return true;
    if (!_failing) {
        char what[96];
        std::snprintf(what, sizeof what, "%s; %zu change(s) kept for the next flush", step,
                      _pending.size());
        reportError(what, rc);
    }
    // Some failures have rolled the transaction back already; the rest is
    // undone here so that the next flush starts from the last good commit.
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool SqliteStore::flush() {
    if (_pending.empty()) return true;
    if (_readOnly) return false;
    if (!commit()) {
        _failing = true;
        return false;
    }
    _pending.clear();
    if (_failing) {
        logInfo("store \"%s\": saved again", displayPath(_path));
        _failing = false;
    }
    return true;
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

    // A FIFO or a device is nobody's store and must not be opened (a FIFO
    // would block); it is left alone. A file far larger than any progress
    // is damage, and quick_check would read all of it first.
    bool tooLarge = false;
    fs::file_status status = fs::status(path, ec);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) {
            logError("store \"%s\": not a regular file; left alone", path.c_str());
            logError("store \"%s\": falling back to a store in memory; nothing will be kept",
                     path.c_str());
            bool busy = false;
            return SqliteStore::create({}, busy);
        }
        std::string problem = checkFileSize(path, fs::file_size(path, ec), FileKind::STORE);
        if (!ec && !problem.empty()) {
            logError("store %s", problem.c_str());
            tooLarge = true;
        }
    }
    bool busy = false;
    if (!tooLarge) {
        if (auto store = SqliteStore::create(path, busy)) return store;
    }
    // A file another process holds is not damaged; leave it where it is.
    if (!busy && fs::exists(fs::symlink_status(path, ec)) && moveAside(path)) {
        if (auto store = SqliteStore::create(path, busy)) return store;
    }
    logError("store \"%s\": falling back to a store in memory; nothing will be kept", path.c_str());
    return SqliteStore::create({}, busy);
}

// A fresh store in memory: the spare, emptied when it is taken (whatever
// reached it since it was closed is gone too), or a new one.
std::unique_ptr<KeyValueStore> openMemoryStore() {
    std::unique_ptr<SqliteStore> spare = std::move(spareMemoryStore());
    if (spare && spare->empty()) return spare;
    spare.reset();
    bool busy = false;
    return SqliteStore::create({}, busy);
}

}  // namespace

const char* KeyValueStore::getTypeName(ValueType type) {
    switch (type) {
        case ValueType::BOOL:
            return "bool";
        case ValueType::INTEGER:
            return "integer";
        case ValueType::STRING:
            return "string";
        case ValueType::DATA:
            return "data";
    }
    return "data";
}

KeyValueStore* KeyValueStore::getInstance() {
    return sharedInstance().get();
}

KeyValueStore* KeyValueStore::open(const std::string& path) {
    // The old store is closed (and flushed) first, so that reopening the same
    // file sees everything it wrote.
    closeSharedInstance();
    sharedInstance() = path.empty() ? nullptr : openFile(path);
    if (!sharedInstance()) sharedInstance() = openMemoryStore();
    return sharedInstance().get();
}

KeyValueStore* KeyValueStore::openInMemory() {
    closeSharedInstance();
    sharedInstance() = openMemoryStore();
    return sharedInstance().get();
}

void KeyValueStore::resetInstance() {
    closeSharedInstance();
}

}  // namespace engine
