/*
 * Registers a modified copy of SQLite's default VFS as the new default, with its own open and
 * last-error functions. Each file it opens is a small header followed by the real VFS's file
 * object, and the method table passes calls on to that object except where a fault or the lack of
 * memory mapping applies. An instance has to exist before the connection it should affect is
 * opened, and has to outlive it.
 */
#pragma once

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace rb::engine::test {

// Stands between SQLite and the file system while alive (as the default VFS), to make faults no
// test could otherwise cause as root: a full disk, a database that may be read but not written,
// one that may not be opened at all.
class FaultVfs {
public:
  // Looked up at each write, so it also affects files already open, journals and -wal included;
  // the two flags below matter only when a main database is opened.
  bool diskFull = false;     // every write fails with SQLITE_FULL
  bool readOnly = false;     // databases open read-only, as a file of mode 0444 does
  bool accessDenied = false; // databases do not open, as a file of mode 0000 does (EACCES)

  FaultVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    // Copying the whole struct keeps the real functions for whatever is not replaced below.
    vfs_ = *real_;
    vfs_.zName = "rb-fault";
    // SQLite allocates this many bytes per open file. If File took 16 and the real VFS asked for
    // 120, it would allocate 136 and the real object would start at byte 16.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = open;
    vfs_.xGetLastError = lastError;
    methods_ = {};
    // Version 3 tells SQLite that the shared-memory methods, which WAL mode uses, and the fetch
    // pair are present.
    methods_.iVersion = 3;
    methods_.xClose = [](sqlite3_file* f) {
      const int rc = real(f)->pMethods != nullptr ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
      return rc;
    };
    methods_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
      return real(f)->pMethods->xRead(real(f), p, n, at);
    };
    methods_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
      // Returned before the real write, so no part of the data reaches the file.
      if (self(f).diskFull) return SQLITE_FULL;
      return real(f)->pMethods->xWrite(real(f), p, n, at);
    };
    methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      return real(f)->pMethods->xTruncate(real(f), size);
    };
    methods_.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
    methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
      return real(f)->pMethods->xFileSize(real(f), size);
    };
    methods_.xLock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); };
    methods_.xUnlock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); };
    methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return real(f)->pMethods->xCheckReservedLock(real(f), out);
    };
    methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return real(f)->pMethods->xFileControl(real(f), op, arg);
    };
    methods_.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
    methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
      return real(f)->pMethods->xDeviceCharacteristics(real(f));
    };
    methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
      return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    };
    methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    };
    methods_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
    methods_.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
      return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
    };
    // No memory-mapped reads: every page comes through xRead.
    methods_.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** out) {
      *out = nullptr;
      // Success with a null pointer makes SQLite fall back to xRead; an error code would fail the
      // read itself.
      return SQLITE_OK;
    };
    methods_.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
    // The 1 makes this the default, so connections that name no VFS go through it.
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FaultVfs() {
    // SQLite keeps a pointer to vfs_, so it must leave the list before this object's memory goes.
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  // SQLite and the open files point into this object, so a copy would not be the one they use.
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

private:
  struct File {
    // Must stay first, because SQLite's file pointer is cast directly to File.
    sqlite3_file base;
    FaultVfs* owner;
  };

  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(f) + 1); }
  static FaultVfs& self(sqlite3_file* f) { return *reinterpret_cast<File*>(f)->owner; }

  static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto& me = *static_cast<FaultVfs*>(vfs->pAppData);
    auto* file = reinterpret_cast<File*>(f);
    // SQLite calls xClose even after a failed open if this is set, so it stays null until the real
    // file has methods.
    file->base.pMethods = nullptr;
    file->owner = &me;
    const bool database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    if (database && me.accessDenied) {
      me.lastErrno_ = EACCES;
      return SQLITE_CANTOPEN;
    }
    // Create is valid only together with read-write, so both go: read-write, create and main-db
    // becomes read-only and main-db.
    if (database && me.readOnly) flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    me.lastErrno_ = 0;
    // The real VFS is passed rather than `vfs`, whose pAppData now points at this object.
    const int rc = me.real_->xOpen(me.real_, name, real(f), flags, outFlags);
    // Tests the methods rather than rc, so a failed open that still needs closing gets its xClose
    // passed on.
    if (real(f)->pMethods != nullptr) file->base.pMethods = &me.methods_;
    return rc;
  }

  static int lastError(sqlite3_vfs* vfs, int n, char* out) {
    auto& me = *static_cast<FaultVfs*>(vfs->pAppData);
    // A simulated refusal involves no failing system call, so its errno is answered from here
    // until an open goes through to the real VFS and resets it.
    if (me.lastErrno_ != 0) return me.lastErrno_;
    return me.real_->xGetLastError != nullptr ? me.real_->xGetLastError(me.real_, n, out) : 0;
  }

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  int lastErrno_ = 0;
};

} // namespace rb::engine::test
