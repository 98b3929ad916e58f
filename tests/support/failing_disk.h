#pragma once
// A disk that fails on demand, for the stores on SQLite: while one of these
// lives it is SQLite's default file system, passing everything to the real
// one until Fail() is called; from then on every write of any file answers
// as a full disk (or a failing one) would, until Heal().
#include <sqlite3.h>

#include <cerrno>

namespace hoopsort::testing {

class FailingDisk {
 public:
  FailingDisk();
  ~FailingDisk();
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

  // Writes fail with `rc`, the system's errno set to `systemErrno`, as the
  // real file system reports a disk that filled (SQLITE_FULL, ENOSPC) or a
  // write that failed (SQLITE_IOERR_WRITE with ENOSPC or EIO).
  void Fail(int rc = SQLITE_FULL, int systemErrno = ENOSPC);
  void Heal();
  // The writes refused since the last Fail().
  int refused() const;
};

}  // namespace hoopsort::testing
