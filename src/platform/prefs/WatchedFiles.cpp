/*
 * Puts a SQLite VFS in front of the default one and runs a single process-wide callback before the
 * calls that change files. WatchedFilesName registers the layer once; from then on Open pairs
 * every file handle SQLite gives it with a handle of the layer below, and the per-file functions
 * unwrap that handle and forward to it. Write, Truncate, Sync and Delete call Tell before they
 * forward, while the other calls go straight down. Result codes from below come back as they are,
 * so SQLite handles errors as it would without the layer.
 */
#include "platform/prefs/WatchedFiles.h"

#include <sqlite3.h>

#include <utility>

namespace platform::prefs {
namespace {

// A function-local static is built on first use, so an observer can be set during another file's
// static initialisation without relying on the order in which files are initialised.
std::function<void()>& Observer() {
    static std::function<void()> observer;
    return observer;
}

// Runs before the call is forwarded, so an observer that ends the process leaves that write,
// truncation, sync or deletion undone. An empty std::function tests false, so without an observer
// nothing happens.
void Tell() {
    // A copy: the observer may replace itself (or end the process) while it runs.
    if (std::function<void()> observer = Observer()) observer();
}

/// A file of the layer: the platform layer's own file follows it in the same allocation.
struct WatchedFile {
    // Must stay the first member: SQLite only knows a pointer to this part, and Real casts it back
    // to the whole WatchedFile.
    sqlite3_file base;
    // Points into the same block as this struct, just past its end, so it is never freed on its
    // own.
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<WatchedFile*>(file)->real;
}

// Null methods mean the layer below has nothing open, so there is nothing to close. The memory of
// both handles belongs to SQLite and is not released here.
int Close(sqlite3_file* f) {
    sqlite3_file* real = Real(f);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    Tell();
    return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Tell();
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
// Counts as a write for the observer, which can so stop the process after the last page was handed
// over but before it is flushed.
int Sync(sqlite3_file* f, int flags) {
    Tell();
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

/// The methods for a platform file of the given version (1 to 3): a later version's entries are
/// only offered when the platform file has them.
const sqlite3_io_methods* MethodsFor(int version) {
    // One table per interface version, in order, so version v sits at index v - 1. SQLite checks
    // iVersion before using the later entries, so the null ones are not called.
    static const sqlite3_io_methods methods[3] = {
        {1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
         DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {2, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
         DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, nullptr, nullptr},
        {3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
         DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch},
    };
    // Clamped to 1..3 before indexing: version 0 takes methods[0], version 2 takes methods[1] and
    // version 4 takes methods[2].
    return &methods[(version < 1 ? 1 : version > 3 ? 3 : version) - 1];
}

// The layer itself: every call but xOpen goes to the platform layer with that layer's own handle.
sqlite3_vfs* Under(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    // The first byte after WatchedFile. Register adds the lower layer's szOsFile to the size
    // SQLite allocates, so that layer's handle fits here.
    watched->real = reinterpret_cast<sqlite3_file*>(watched + 1);
    // Cleared before the lower xOpen, which may fail without setting it; the test below and Close
    // both read null as nothing to close.
    watched->real->pMethods = nullptr;
    const int rc = Under(vfs)->xOpen(Under(vfs), name, watched->real, flags, outFlags);
    // SQLite closes a file whose methods are set even when the open failed.
    watched->base.pMethods = watched->real->pMethods ? MethodsFor(watched->real->pMethods->iVersion) : nullptr;
    return rc;
}
// Deletion is reported too: in SQLite's rollback journal mode, removing the journal is the step
// that commits a transaction.
int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    Tell();
    return Under(vfs)->xDelete(Under(vfs), name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return Under(vfs)->xAccess(Under(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return Under(vfs)->xFullPathname(Under(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) {
    return Under(vfs)->xDlOpen(Under(vfs), name);
}
void DlError(sqlite3_vfs* vfs, int size, char* out) {
    Under(vfs)->xDlError(Under(vfs), size, out);
}
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return Under(vfs)->xDlSym(Under(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) {
    Under(vfs)->xDlClose(Under(vfs), handle);
}
int Randomness(sqlite3_vfs* vfs, int size, char* out) {
    return Under(vfs)->xRandomness(Under(vfs), size, out);
}
int Sleep(sqlite3_vfs* vfs, int microseconds) {
    return Under(vfs)->xSleep(Under(vfs), microseconds);
}
int CurrentTime(sqlite3_vfs* vfs, double* out) {
    return Under(vfs)->xCurrentTime(Under(vfs), out);
}
// Answers 0 when the layer below has no such entry, which lets Register install this function
// without a check.
int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return Under(vfs)->xGetLastError ? Under(vfs)->xGetLastError(Under(vfs), size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return Under(vfs)->xCurrentTimeInt64(Under(vfs), out);
}
int SetSystemCall(sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr call) {
    return Under(vfs)->xSetSystemCall(Under(vfs), name, call);
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs* vfs, const char* name) {
    return Under(vfs)->xGetSystemCall(Under(vfs), name);
}
const char* NextSystemCall(sqlite3_vfs* vfs, const char* name) {
    return Under(vfs)->xNextSystemCall(Under(vfs), name);
}

constexpr const char* kName = "torvalo-watched";

sqlite3_vfs* Register() {
    sqlite3_vfs* under = sqlite3_vfs_find(nullptr);
    if (!under) return nullptr;
    // Static because SQLite links this very struct into its list of layers and keeps using it; the
    // braces leave entries that are not set below null.
    static sqlite3_vfs vfs{};
    // Capped at 3, the newest version whose entries are filled in here. An older layer below keeps
    // its lower number, so SQLite does not look for entries that layer lacks.
    vfs.iVersion = under->iVersion < 3 ? under->iVersion : 3;
    // SQLite allocates this many bytes for a file. With a 16-byte WatchedFile over a 120-byte
    // handle it is 136, and the lower handle starts at byte 16.
    vfs.szOsFile = int(sizeof(WatchedFile)) + under->szOsFile;
    vfs.mxPathname = under->mxPathname;
    vfs.zName = kName;
    vfs.pAppData = under;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    // Optional entries stay null when the layer below has none, because the forwarding functions
    // call through without testing.
    vfs.xDlOpen = under->xDlOpen ? DlOpen : nullptr;
    vfs.xDlError = under->xDlError ? DlError : nullptr;
    vfs.xDlSym = under->xDlSym ? DlSym : nullptr;
    vfs.xDlClose = under->xDlClose ? DlClose : nullptr;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    // The version is tested first because this field belongs to the struct only from version 2 on,
    // and the three system call entries only from version 3 on.
    if (vfs.iVersion >= 2) vfs.xCurrentTimeInt64 = under->xCurrentTimeInt64 ? CurrentTimeInt64 : nullptr;
    if (vfs.iVersion >= 3) {
        vfs.xSetSystemCall = under->xSetSystemCall ? SetSystemCall : nullptr;
        vfs.xGetSystemCall = under->xGetSystemCall ? GetSystemCall : nullptr;
        vfs.xNextSystemCall = under->xNextSystemCall ? NextSystemCall : nullptr;
    }
    // The 0 leaves the present default layer in place, so only connections that ask for this one
    // by name go through it.
    if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK) return nullptr;
    return &vfs;
}

}  // namespace

// The static runs Register once. A failure is remembered as well: later calls return null again
// without another attempt.
const char* WatchedFilesName() {
    static sqlite3_vfs* vfs = Register();
    return vfs ? vfs->zName : nullptr;
}

// Replaces the earlier observer. Files that are already open follow the new one, since Tell looks
// it up at each call.
void SetWriteObserver(std::function<void()> observer) {
    Observer() = std::move(observer);
}

}  // namespace platform::prefs
