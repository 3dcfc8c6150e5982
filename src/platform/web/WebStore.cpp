/*
 * Keeps an SQLite database across page visits as one text value in the page's storage. open()
 * decodes and checks that value, writes it to a file and puts a layer in front of SQLite's file
 * system; from then on a sync of the database file encodes the whole file and hands it to save().
 * The layer's state is the global gLayer, so one store can be attached at a time. A value that
 * fails its checks is copied to another key before a commit can replace it, and when storage fails
 * the run continues in memory. close() ends the connection before it removes the layer.
 */
#include "platform/web/WebStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace platform::web {

namespace {

// encodeStoreValue spells this same text in its format string, so the two must change together.
constexpr std::string_view kMagic = "SLS1:";
// Far above any progress (a few pages), far below what a browser keeps for
// a page; a stated size beyond it is damage, not a store.
constexpr std::size_t kMaxImage = 16u << 20;
constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// CRC-32, one bit at a time: 0u - (crc & 1u) is all ones when the low bit is set and 0 otherwise,
// which mixes in the polynomial without a branch. The nine bytes "123456789" give cbf43926; no
// bytes give 0.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string toBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts keep a byte of 128 or more from being sign-extended over the other bytes of
        // the 24-bit group.
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16 |
                          static_cast<unsigned char>(bytes[i + 1]) << 8 |
                          static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    // One byte left makes two digits and "==", two bytes make three digits and "=". For "M" (0x4D)
    // v is 0x4D0000, its top six-bit groups are 19 and 16, and the text is "TQ==".
    std::size_t left = bytes.size() - i;
    if (left > 0) {
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (left == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += left == 2 ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// '=' gives -1 like any foreign character, so fromBase64 has to accept allowed padding before it
// rejects negative digits.
int digitValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict: only whole groups of four, padding only at the very end.
bool fromBase64(std::string_view text, std::string& out) {
    if (text.size() % 4 != 0) return false;
    out.clear();
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int pad = 0;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            int d = digitValue(c);
            // Once pad is above 0 only another '=' passes, so "TQ=A" is refused.
            if (c == '=' && last && k >= 2) {
                ++pad;
                d = 0;
            } else if (d < 0 || pad > 0) {
                return false;
            }
            v = v << 6 | static_cast<std::uint32_t>(d);
        }
        // Padding entered v as zeros and must not become bytes: "TQ==" gives 0x4D0000 with pad 2,
        // and just 0x4D is kept.
        out += static_cast<char>(v >> 16);
        if (pad < 2) out += static_cast<char>((v >> 8) & 255);
        if (pad < 1) out += static_cast<char>(v & 255);
    }
    return true;
}

// Takes a run of decimal or hex digits up to the next ':'.
bool takeField(std::string_view& rest, int base, std::size_t maxDigits, std::uint64_t& value) {
    // The digit limit is checked before any arithmetic, so nine decimal or eight hex digits cannot
    // overflow value. From "9:cbf43926:" the first call yields 9 and leaves rest at the check sum;
    // on failure rest does not move.
    std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > maxDigits) return false;
    value = 0;
    for (char c : rest.substr(0, colon)) {
        int d = c >= '0' && c <= '9'                 ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
        if (d < 0) return false;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    rest.remove_prefix(colon + 1);
    return true;
}

// Reads every page and says "ok", or the first problem, without writing.
bool checkDatabase(const std::string& path, std::string& problem) {
    // open() calls this before installLayer, so the file is read without the layer. problem must
    // come in empty, because the result is simply whether it still is.
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* check = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK && sqlite3_step(check) == SQLITE_ROW) {
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (!verdict || std::string_view(verdict) != "ok")
            problem = std::string("damaged database: ") + (verdict ? verdict : "no verdict");
    } else {
        problem = std::string("not a database: ") + (db ? sqlite3_errmsg(db) : "out of memory");
    }
    // These run after failures too: a failed open can still leave a handle, and both calls accept
    // null. The verdict and error texts belong to the statement and connection, so they are copied
    // into problem first.
    sqlite3_finalize(check);
    sqlite3_close(db);
    return problem.empty();
}

// The file layer

// Our file in front of the real one, which lives right behind it in the
// same allocation (SQLite sizes it from szOsFile).
struct alignas(8) LayerFile {
    // base must stay first, because SQLite passes a sqlite3_file pointer that the functions below
    // cast to LayerFile. With 4-byte pointers the members take 12 bytes, padded to 16, so the real
    // file behind them starts on an 8-byte boundary.
    sqlite3_file base;
    sqlite3_file* real;
    WebStore* store;  // the store's own file; null for its journal
};

struct Layer {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    WebStore* store = nullptr;
    std::string storePath;  // as SQLite names it to xOpen
};

// Global because SQLite keeps a pointer to vfs while it is registered, and the layer functions
// find the real file system here. A non-null store marks the layer as taken.
Layer gLayer;

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<LayerFile*>(file)->real;
}

int fileClose(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    // Without methods the real file did not open and there is nothing to close.
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}

int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xRead(real, buffer, amount, offset);
}

int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xWrite(real, buffer, amount, offset);
}

int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xTruncate(real, size);
}

// The commit's sync: the file now holds the whole transaction; the storage
// gets all of it in one write, or the commit fails.
int fileSync(sqlite3_file* file, int flags) {
    auto* layer = reinterpret_cast<LayerFile*>(file);
    sqlite3_file* real = layer->real;
    int rc = real->pMethods->xSync(real, flags);
    // The journal and other files have no store, so they end here with the real result.
    if (rc != SQLITE_OK || !layer->store) return rc;
    sqlite3_int64 size = 0;
    rc = real->pMethods->xFileSize(real, &size);
    if (rc != SQLITE_OK) return rc;
    // This is the limit decodeStoreValue applies, so an image saved here is not refused for its
    // size later; it also keeps the int cast below in range. 16777216 bytes pass, one more fails
    // the commit.
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxImage) return SQLITE_IOERR_FSYNC;
    std::string image(static_cast<std::size_t>(size), '\0');
    if (size > 0) rc = real->pMethods->xRead(real, image.data(), static_cast<int>(size), 0);
    if (rc != SQLITE_OK) return rc;
    // A refused save is reported as a failed sync, so SQLite does not count the transaction as
    // committed.
    return layer->store->save(image) ? SQLITE_OK : SQLITE_IOERR_FSYNC;
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileSize(real, size);
}

int fileLock(sqlite3_file* file, int level) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xLock(real, level);
}

int fileUnlock(sqlite3_file* file, int level) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xUnlock(real, level);
}

int fileCheckReservedLock(sqlite3_file* file, int* out) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xCheckReservedLock(real, out);
}

int fileControl(sqlite3_file* file, int op, void* arg) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileControl(real, op, arg);
}

int fileSectorSize(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSectorSize(real);
}

int fileDeviceCharacteristics(sqlite3_file* file) {
    sqlite3_file* real = realOf(file);
    return real->pMethods->xDeviceCharacteristics(real);
}

// Version 1: no shared memory (no WAL) and no memory mapping, so every
// change reaches the file through xWrite and is seen by the sync.
const sqlite3_io_methods kFileMethods = {
    1,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int layerOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* layer = reinterpret_cast<LayerFile*>(file);
    // Both method pointers are cleared first, so an open that fails early leaves SQLite nothing to
    // call.
    layer->base.pMethods = nullptr;
    layer->real = reinterpret_cast<sqlite3_file*>(layer + 1);
    layer->real->pMethods = nullptr;
    layer->store = nullptr;
    int rc = gLayer.real->xOpen(gLayer.real, name, layer->real, flags, outFlags);
    // SQLite closes a file whose methods are set even when the open failed.
    if (layer->real->pMethods) layer->base.pMethods = &kFileMethods;
    // Just the main database at the store's full path gets the store. A journal comes with other
    // flags, and a temporary file can have a null name, hence the test before the comparison.
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_MAIN_DB) && name && gLayer.storePath == name)
        layer->store = gLayer.store;
    return rc;
}

int layerDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return gLayer.real->xDelete(gLayer.real, name, syncDir);
}

int layerAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return gLayer.real->xAccess(gLayer.real, name, flags, out);
}

int layerFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return gLayer.real->xFullPathname(gLayer.real, name, size, out);
}

void* layerDlOpen(sqlite3_vfs*, const char* name) {
    return gLayer.real->xDlOpen(gLayer.real, name);
}

void layerDlError(sqlite3_vfs*, int size, char* out) {
    gLayer.real->xDlError(gLayer.real, size, out);
}

using Symbol = void (*)(void);
Symbol layerDlSym(sqlite3_vfs*, void* handle, const char* name) {
    return gLayer.real->xDlSym(gLayer.real, handle, name);
}

void layerDlClose(sqlite3_vfs*, void* handle) {
    gLayer.real->xDlClose(gLayer.real, handle);
}

int layerRandomness(sqlite3_vfs*, int size, char* out) {
    return gLayer.real->xRandomness(gLayer.real, size, out);
}

int layerSleep(sqlite3_vfs*, int microseconds) {
    return gLayer.real->xSleep(gLayer.real, microseconds);
}

int layerCurrentTime(sqlite3_vfs*, double* now) {
    return gLayer.real->xCurrentTime(gLayer.real, now);
}

int layerGetLastError(sqlite3_vfs*, int size, char* out) {
    return gLayer.real->xGetLastError ? gLayer.real->xGetLastError(gLayer.real, size, out) : 0;
}

// Installed only when the real file system has this call, so it needs no null test.
int layerCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
    return gLayer.real->xCurrentTimeInt64(gLayer.real, now);
}

// Puts the layer in front of SQLite's default file system, as the new
// default, so that the engine's store opens through it unchanged.
bool installLayer(WebStore* store, const std::string& path) {
    if (sqlite3_initialize() != SQLITE_OK) return false;
    if (gLayer.store) {
        engine::logError("store \"%s\": another web store is open", path.c_str());
        return false;
    }
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    if (!real) return false;
    // SQLite passes its paths through xFullPathname before xOpen, so storePath is made the same
    // way; a relative path would not match in layerOpen and commits would not reach save(). The
    // extra byte holds the ending zero.
    std::string full(static_cast<std::size_t>(real->mxPathname) + 1, '\0');
    if (real->xFullPathname(real, path.c_str(), real->mxPathname + 1, full.data()) != SQLITE_OK)
        return false;
    full.resize(full.find('\0'));
    gLayer.real = real;
    gLayer.store = store;
    gLayer.storePath = full;
    sqlite3_vfs& vfs = gLayer.vfs;
    vfs = sqlite3_vfs{};
    // Version 2 adds the 64-bit clock, claimed only if the real file system has it. A version 3
    // one is still offered as 2, because the layer does not forward the calls that version adds.
    vfs.iVersion = real->iVersion >= 2 && real->xCurrentTimeInt64 ? 2 : 1;
    vfs.szOsFile = static_cast<int>(sizeof(LayerFile)) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = "sugarloom-web";
    vfs.xOpen = layerOpen;
    vfs.xDelete = layerDelete;
    vfs.xAccess = layerAccess;
    vfs.xFullPathname = layerFullPathname;
    // Without loadable extensions (the web build) these stay empty.
    vfs.xDlOpen = real->xDlOpen ? layerDlOpen : nullptr;
    vfs.xDlError = real->xDlError ? layerDlError : nullptr;
    vfs.xDlSym = real->xDlSym ? layerDlSym : nullptr;
    vfs.xDlClose = real->xDlClose ? layerDlClose : nullptr;
    vfs.xRandomness = layerRandomness;
    vfs.xSleep = layerSleep;
    vfs.xCurrentTime = layerCurrentTime;
    vfs.xGetLastError = layerGetLastError;
    if (vfs.iVersion >= 2) vfs.xCurrentTimeInt64 = layerCurrentTimeInt64;
    // The layer can be used as soon as it is registered, so every field is filled in before this.
    // On failure store is cleared, or the next install would be refused as a second one.
    if (sqlite3_vfs_register(&vfs, 1) != SQLITE_OK) {
        gLayer.store = nullptr;
        return false;
    }
    return true;
}

// The connection must be closed first: an open database file still points to the store and would
// sync into it. Clearing store lets another one attach.
void removeLayer() {
    sqlite3_vfs_unregister(&gLayer.vfs);
    // Unregistering the default leaves SQLite to pick any; give it back.
    if (gLayer.real) sqlite3_vfs_register(gLayer.real, 1);
    gLayer.store = nullptr;
    gLayer.storePath.clear();
}

// UTC keeps the stamp independent of the local time zone, and its order as text is its order in
// time. It takes 15 characters and the ending zero.
std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return stamp;
}

}  // namespace

// Encoding

std::string encodeStoreValue(std::string_view image) {
    // The head needs at most 35 characters: 5 of magic, 20 size digits, 8 hex digits and 2 colons.
    // The image "123456789" becomes "SLS1:9:cbf43926:MTIzNDU2Nzg5".
    char head[48];
    std::snprintf(head, sizeof head, "SLS1:%zu:%08x:", image.size(),
                  static_cast<unsigned>(crc32(image)));
    return head + toBase64(image);
}

// Checks run from the cheapest to the dearest, and the first that fails names the problem. On
// success problem is left untouched, which checkDatabase relies on.
std::optional<std::string> decodeStoreValue(std::string_view value, std::string& problem) {
    if (value.substr(0, kMagic.size()) != kMagic) {
        problem = "not a store value";
        return std::nullopt;
    }
    std::string_view rest = value.substr(kMagic.size());
    std::uint64_t size = 0, sum = 0;
    if (!takeField(rest, 10, 9, size) || !takeField(rest, 16, 8, sum)) {
        problem = "its header is damaged";
        return std::nullopt;
    }
    if (size > kMaxImage) {
        problem = "says " + std::to_string(size) + " bytes, more than a store holds";
        return std::nullopt;
    }
    std::string image;
    if (!fromBase64(rest, image)) {
        problem = "its base64 text is damaged";
        return std::nullopt;
    }
    // A text cut off between groups of four is still valid base64, so the length is compared as
    // well; the check sum below is for changed bytes.
    if (image.size() != size) {
        problem =
            "says " + std::to_string(size) + " bytes but holds " + std::to_string(image.size());
        return std::nullopt;
    }
    if (crc32(image) != sum) {
        problem = "its check sum does not match";
        return std::nullopt;
    }
    return image;
}

// The store

WebStore::WebStore(PageStorage& storage, std::string key, std::string path)
    : _storage(storage), _key(std::move(key)), _path(std::move(path)) {}

WebStore::~WebStore() {
    close();
}

engine::KeyValueStore* WebStore::open() {
    if (_open) return engine::KeyValueStore::getInstance();
    // Set before the outcome is known, so that close() also resets a store that ended up in
    // memory.
    _open = true;
    _stored.clear();
    _asideKey.clear();
    _writes = 0;
    _failing = false;
    std::optional<std::string> value;
    std::string error;
    if (!_storage.getItem(_key, value, error)) {
        engine::logError(
            "store \"%s\": the browser's storage cannot be read (%s); progress is kept in "
            "memory for this run and will not be saved",
            _key.c_str(), error.c_str());
        _start = Start::MEMORY;
        return engine::KeyValueStore::openInMemory();
    }
    // A file left in the page's memory by an earlier open is not what the
    // storage holds.
    removeFiles();
    _start = Start::FRESH;
    if (value) {
        std::string problem;
        std::optional<std::string> image = decodeStoreValue(*value, problem);
        if (image && !writeFile(*image)) {
            engine::logError(
                "store \"%s\": cannot write \"%s\"; progress is kept in memory for this run and "
                "will not be saved",
                _key.c_str(), _path.c_str());
            _start = Start::MEMORY;
            return engine::KeyValueStore::openInMemory();
        }
        // After this a failed decode and a damaged database look the same: image has no value and
        // problem says why.
        if (image && !checkDatabase(_path, problem)) image.reset();
        if (image) {
            // With the loaded text remembered, save() skips a sync that changed nothing. Otherwise
            // _stored stays empty, which no encoded value equals, so the first sync writes.
            _stored = *value;
            _start = Start::LOADED;
        } else {
            removeFiles();
            // The copy comes before the layer because the first commit replaces the value under
            // _key. If copying fails, the run stays in memory and that value is left alone.
            if (!setAside(*value, problem)) {
                _start = Start::MEMORY;
                return engine::KeyValueStore::openInMemory();
            }
            _start = Start::SET_ASIDE;
        }
    }
    // The layer has to be the default file system before KeyValueStore::open opens the path, or
    // its commits would stay in the page's memory.
    if (!installLayer(this, _path)) {
        engine::logError(
            "store \"%s\": cannot attach the page's storage to SQLite; progress is kept in "
            "memory for this run and will not be saved",
            _key.c_str());
        _start = Start::MEMORY;
        return engine::KeyValueStore::openInMemory();
    }
    _installed = true;
    return engine::KeyValueStore::open(_path);
}

void WebStore::close() {
    if (!_open) return;
    // The store flushes as it closes, still through the layer.
    if (engine::KeyValueStore::getInstance()) engine::KeyValueStore::resetInstance();
    if (_installed) removeLayer();
    _installed = false;
    _open = false;
}

bool WebStore::save(std::string_view image) {
    std::string value = encodeStoreValue(image);
    // Equal images encode to equal text, so a sync without a change succeeds without touching the
    // storage.
    if (value == _stored) return true;
    std::string error;
    if (!_storage.setItem(_key, value, error)) {
        // The store says once that the commit failed; this says why.
        if (!_failing) {
            engine::logError("store \"%s\": the browser refused to keep the progress (%s)",
                             _key.c_str(), error.c_str());
        }
        _failing = true;
        return false;
    }
    _failing = false;
    // Changed only after the storage accepted the value, so an image that was refused is tried
    // again at the next sync.
    _stored = std::move(value);
    ++_writes;
    return true;
}

bool WebStore::setAside(const std::string& value, const std::string& problem) {
    std::string stamp = timeStamp();
    std::string target = _key + ".corrupt-" + stamp;
    std::optional<std::string> taken;
    std::string error;
    // Two values set aside within one second would share a name, so a taken name gets "-1", then
    // "-2", up to "-999". A failed read also ends the search, and the write below decides.
    for (int n = 1; _storage.getItem(target, taken, error) && taken && n < 1000; ++n)
        target = _key + ".corrupt-" + stamp + "-" + std::to_string(n);
    if (!_storage.setItem(target, value, error)) {
        engine::logError(
            "store \"%s\": the saved progress cannot be read (%s) and cannot be kept aside "
            "(%s); it is left as it is, and progress is kept in memory for this run",
            _key.c_str(), problem.c_str(), error.c_str());
        return false;
    }
    _asideKey = target;
    engine::logWarning(
        "store \"%s\": the saved progress cannot be read (%s); kept aside as \"%s\", starting "
        "a fresh store",
        _key.c_str(), problem.c_str(), target.c_str());
    return true;
}

bool WebStore::writeFile(const std::string& image) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(_path).parent_path();
    // An error here is not tested on its own; a missing folder shows up as a file that cannot be
    // opened.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream out(_path, std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    out.close();
    // Asked after close(), which flushes the last bytes and can itself fail.
    return !out.fail();
}

void WebStore::removeFiles() {
    std::error_code ec;
    std::filesystem::remove(_path, ec);
    // SQLite could take a journal left beside a newly written database for an interrupted
    // transaction and roll it back into the file. A file that does not exist is no error here.
    std::filesystem::remove(_path + "-journal", ec);
}

}  // namespace platform::web
