/*
 * A shim between SQLite and its real file system that can refuse writes on demand. Constructing a
 * FailingDisk registers a copy of the default VFS with its own open function; each file opened
 * through it carries a small header whose methods forward to the real file. Write, the size hint
 * and the last-error query look at the failing flag first. All state is in globals, because SQLite
 * calls plain functions, so only one FailingDisk may live at a time.
 */
#include "tests/support/failing_disk.h"

#include <cerrno>
#include <cstring>

namespace hoopsort::testing {
namespace {

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
bool g_failing = false;
int g_rc = SQLITE_FULL;
int g_errno = 0;
int g_refused = 0;

// Every file opened through the shim: the real file follows this header.
struct File {
  // Has to stay the first member: SQLite holds a pointer to it, and Real() casts that pointer back
  // to File.
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
  return Real(f)->pMethods->xRead(Real(f), buf, n, at);
}
// A refused write never reaches the real file, so what was there stays as it was. Only refusals
// made here are counted; a refused size hint is not.
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
  if (g_failing) {
    ++g_refused;
    errno = g_errno;
    return g_rc;
  }
  return Real(f)->pMethods->xWrite(Real(f), buf, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) {
  // A size hint grows the file ahead of the writes: it fails as they do.
  if (g_failing && op == SQLITE_FCNTL_SIZE_HINT) return SQLITE_IOERR_WRITE;
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }

// Version 2: no memory-mapped reads, so every write goes through Write.
const sqlite3_io_methods kMethods = {
    2,          Close,     Read,   Write,   Truncate,        Sync,
    FileSize,   Lock,      Unlock, CheckReservedLock,        FileControl,
    SectorSize, DeviceCharacteristics,      ShmMap,          ShmLock,
    ShmBarrier, ShmUnmap,  nullptr, nullptr,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = reinterpret_cast<File*>(f);
  // The real file's object sits directly behind the header, in the room that the enlarged szOsFile
  // makes SQLite allocate.
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  // SQLite closes a file whose pMethods is set, even after a failed open, so this stays null until
  // the real open has succeeded.
  file->base.pMethods = nullptr;
  int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
  if (rc == SQLITE_OK && file->real->pMethods) file->base.pMethods = &kMethods;
  return rc;
}

// While failing, answers with the errno given to Fail(), so the system error SQLite reports agrees
// with the refused write.
int GetLastError(sqlite3_vfs*, int n, char* out) {
  if (g_failing) return g_errno;
  return g_real->xGetLastError ? g_real->xGetLastError(g_real, n, out) : 0;
}

}  // namespace

FailingDisk::FailingDisk() {
  // Looked up before the shim is registered; afterwards the default would be the shim itself, and
  // Open would call itself without end.
  g_real = sqlite3_vfs_find(nullptr);
  // Entries not replaced below, such as delete and access, keep the real functions and so work
  // even while writes fail.
  g_vfs = *g_real;
  g_vfs.zName = "failing-disk";
  g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
  g_vfs.xOpen = Open;
  g_vfs.xGetLastError = GetLastError;
  g_vfs.pNext = nullptr;
  Heal();
  // The 1 makes it the default, which affects databases opened from now on; connections already
  // open keep the VFS they were opened with.
  sqlite3_vfs_register(&g_vfs, 1);
}

FailingDisk::~FailingDisk() {
  sqlite3_vfs_unregister(&g_vfs);
  sqlite3_vfs_register(g_real, 1);
  Heal();
}

void FailingDisk::Fail(int rc, int systemErrno) {
  g_failing = true;
  g_rc = rc;
  g_errno = systemErrno;
  // The count restarts here and not in Heal(), so it can still be read once the disk works again.
  g_refused = 0;
}

void FailingDisk::Heal() { g_failing = false; }

int FailingDisk::refused() const { return g_refused; }

}  // namespace hoopsort::testing
