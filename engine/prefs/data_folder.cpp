/*
 * Chooses and creates the folder for the user's data, and guards a folder with a lock file. A
 * folder set through SetDataFolder wins over the environment, and setting an empty path brings the
 * default back.
 */
#include "engine/prefs/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <system_error>

#include "engine/log/log.h"

namespace engine {
namespace {
std::filesystem::path g_override;

std::filesystem::path HomeFolder() {
  // An unset or empty HOME falls through to the password database, then to the working directory.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}
}  // namespace

std::filesystem::path UserDataFolder() {
  // XDG data folders count only when the path is absolute.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "hoopsort";
  return HomeFolder() / ".local" / "share" / "hoopsort";
}

std::filesystem::path DataFolder() { return g_override.empty() ? UserDataFolder() : g_override; }

void SetDataFolder(std::filesystem::path folder) { g_override = std::move(folder); }

bool EnsureDataFolder() {
  std::error_code ec;
  std::filesystem::path folder = DataFolder();
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    LogError("cannot create the data folder " + folder.string() + ": " + ec.message());
    return false;
  }
  return true;
}

DataFolderLock::DataFolderLock(const std::filesystem::path& folder, const std::string& fileName) {
  const std::filesystem::path file = folder / fileName;
  // Close-on-exec keeps a program started from this one from inheriting the descriptor, which
  // would hold the lock after this object is gone.
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    why_ = "cannot make the lock file " + file.string() + ": " + std::strerror(errno);
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting. errno is read
    // before close, which may overwrite it.
    busy_ = errno == EWOULDBLOCK;
    why_ = busy_ ? "another process holds " + file.string() : "cannot lock " + file.string() + ": " + std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
  }
}

DataFolderLock::~DataFolderLock() {
  // Closing the descriptor releases the lock; the file itself stays in the folder.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
