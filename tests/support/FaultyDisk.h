#pragma once
// A disk under SQLite that fails on demand, for the tests of what the
// progress store does when storage lets it down. While alive it is SQLite's
// default file system, so the store under test uses it without knowing; it
// forwards everything to the real one except that
//   - a full disk fails every write (after an optional number of good ones)
//     with SQLITE_FULL, as a phone with no space left does;
//   - a read-only disk opens every database read-only, as a file without
//     write permission does (chmod alone proves nothing to a test run as
//     root).
// One instance at a time; the real file system is the default again when it
// goes.

#include <sqlite3.h>

#include <cstring>

namespace testsupport {

class FaultyDisk {
public:
    FaultyDisk() {
        _real = sqlite3_vfs_find(nullptr);
        _vfs = *_real;
        _vfs.zName = "faulty-disk";
        _vfs.szOsFile = static_cast<int>(sizeof(File)) + _real->szOsFile;
        _vfs.pAppData = this;
        _vfs.xOpen = &FaultyDisk::open;
        _vfs.pNext = nullptr;
        _current = this;
        sqlite3_vfs_register(&_vfs, 1);
    }
    ~FaultyDisk() {
        sqlite3_vfs_unregister(&_vfs);
        sqlite3_vfs_register(_real, 1);
        _current = nullptr;
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    // Every write from now on fails, after goodWrites more have gone through.
    void fill(int goodWrites = 0) {
        _full = true;
        _goodWrites = goodWrites;
    }
    void makeRoom() { _full = false; }
    // Applies to databases opened from now on.
    void setReadOnly(bool readOnly) { _readOnly = readOnly; }
    int failedWrites() const { return _failedWrites; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* self = static_cast<FaultyDisk*>(vfs->pAppData);
        auto* shim = reinterpret_cast<File*>(file);
        shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
        shim->base.pMethods = nullptr;
        if (self->_readOnly && (flags & SQLITE_OPEN_MAIN_DB)) {
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        int rc = self->_real->xOpen(self->_real, name, shim->real, flags, outFlags);
        if (shim->real->pMethods) shim->base.pMethods = &kMethods;
        return rc;
    }

    static int close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
    static int read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
        return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
    }
    static int write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
        FaultyDisk* self = _current;
        if (self && self->_full) {
            if (self->_goodWrites <= 0) {
                ++self->_failedWrites;
                return SQLITE_FULL;
            }
            --self->_goodWrites;
        }
        return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        return real(f)->pMethods->xTruncate(real(f), size);
    }
    static int sync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        return real(f)->pMethods->xFileSize(real(f), size);
    }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) {
        return real(f)->pMethods->xUnlock(real(f), level);
    }
    static int checkReservedLock(sqlite3_file* f, int* out) {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int deviceCharacteristics(sqlite3_file* f) {
        return real(f)->pMethods->xDeviceCharacteristics(real(f));
    }

    // Version 1: no shared memory and no memory mapping, so every write
    // passes through write() above (the store keeps a rollback journal).
    static constexpr sqlite3_io_methods kMethods = {1,
                                                    &close,
                                                    &read,
                                                    &write,
                                                    &truncate,
                                                    &sync,
                                                    &fileSize,
                                                    &lock,
                                                    &unlock,
                                                    &checkReservedLock,
                                                    &fileControl,
                                                    &sectorSize,
                                                    &deviceCharacteristics,
                                                    nullptr,
                                                    nullptr,
                                                    nullptr,
                                                    nullptr,
                                                    nullptr,
                                                    nullptr};

    static inline FaultyDisk* _current = nullptr;
    sqlite3_vfs* _real = nullptr;
    sqlite3_vfs _vfs{};
    bool _full = false;
    bool _readOnly = false;
    int _goodWrites = 0;
    int _failedWrites = 0;
};

}  // namespace testsupport
