#pragma once
// The folder where the game keeps what it stores on this machine: the
// preferences, and the files of the level bridge. By default it is the
// user's data folder ($XDG_DATA_HOME/hoopsort, else ~/.local/share/hoopsort);
// the command line may choose another one (--data-dir) before anything reads it.
#include <filesystem>
#include <string>

namespace engine {

std::filesystem::path DataFolder();
// Overrides the folder; an empty path goes back to the user's data folder.
void SetDataFolder(std::filesystem::path folder);
// The user's data folder as the environment gives it (ignoring any override).
std::filesystem::path UserDataFolder();
// Creates the data folder if it is missing; false (and a log line) on failure.
bool EnsureDataFolder();

// One running game's hold on a data folder (a lock file in it, released
// with the process however it ends). Two games on one folder would mix
// their progress, each counting on values the other changes under it. Other
// programs that must be alone on a folder take the same kind of hold under
// a lock file name of their own.
class DataFolderLock {
 public:
  explicit DataFolderLock(const std::filesystem::path& folder, const std::string& fileName = "hoopsort.lock");
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  // Another process holds the folder. A folder where no lock file can be
  // made is not busy: the game then keeps its progress in memory anyway.
  bool busy() const { return busy_; }
  // This process holds the folder.
  bool held() const { return fd_ >= 0; }
  // Why the folder is not held (busy, or the lock file could not be made).
  const std::string& why() const { return why_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
  std::string why_;
};

}  // namespace engine
