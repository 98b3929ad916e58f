/*
 * Stores a group of files in two passes. First each file's content goes to a temporary file in the
 * target folder, so a full disk shows before any real name changes. Then the temporaries are
 * linked or renamed into place one by one, with the replaced files kept under second names; a
 * failure in this pass undoes the earlier steps through TakeBack. The kept names are dropped once
 * the whole group is in.
 */
#include "levels/folder_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace hoopsort {
namespace {

// Reads errno, so it must be called before any cleanup that could overwrite it.
std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

// A fresh temporary file in `dir` named after `name`, holding `content`,
// written through; its path, or nothing with `error`.
std::optional<std::string> WriteTemporary(const std::filesystem::path& dir, const FolderFile& file,
                                          std::string& error) {
  // The file sits in the target folder because link and rename cannot cross file systems. mkstemp
  // fills in the X's within path itself.
  std::string path = (dir / ("." + file.name + ".write-XXXXXX")).string();
  const int fd = mkstemp(path.data());
  if (fd < 0) {
    error = Why("cannot create a file in the level folder");
    return std::nullopt;
  }
  fchmod(fd, 0644);  // readable like any other asset
  size_t done = 0;
  while (done < file.content.size()) {
    // A write may take fewer bytes than asked: if 4 of 10 go through, the next call starts at byte
    // 4 with 6 left.
    const ssize_t n = write(fd, file.content.data() + done, file.content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (done != file.content.size() || fsync(fd) != 0) {
    error = Why("cannot write " + file.name);
    close(fd);
    unlink(path.c_str());
    return std::nullopt;
  }
  if (close(fd) != 0) {
    error = Why("cannot write " + file.name);
    unlink(path.c_str());
    return std::nullopt;
  }
  return path;
}

// A second name for the file at `path` (a hard link), to put it back from.
std::optional<std::string> KeepAside(const std::filesystem::path& dir, const std::string& name,
                                     const std::string& path) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string kept = (dir / ("." + name + ".keep-XXXXXX")).string();
    const int fd = mkstemp(kept.data());
    if (fd < 0) return std::nullopt;
    close(fd);
    // link refuses a name that exists, so the placeholder goes first. Should something take the
    // name in between, link fails with EEXIST and another name is tried.
    unlink(kept.c_str());
    if (link(path.c_str(), kept.c_str()) == 0) return kept;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

struct Placed {
  std::string path;
  std::optional<std::string> kept;  // the file it replaced
};

void TakeBack(const std::vector<Placed>& placed) {
  // Undone last to first: if a name comes twice in the group, the second entry kept the first
  // one's content, so the original must be put back last.
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
    if (it->kept) {
      std::rename(it->kept->c_str(), it->path.c_str());
    } else {
      unlink(it->path.c_str());
    }
  }
}

}  // namespace

std::recursive_mutex& FolderWriteLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::optional<std::string> WriteFolderFiles(const std::filesystem::path& dir, const std::vector<FolderFile>& files) {
  std::string error;
  std::vector<std::string> temporaries;
  auto dropTemporaries = [&](size_t from) {
    for (size_t i = from; i < temporaries.size(); ++i) unlink(temporaries[i].c_str());
  };
  for (const FolderFile& file : files) {
    std::optional<std::string> tmp = WriteTemporary(dir, file, error);
    if (!tmp) {
      dropTemporaries(0);
      return error;
    }
    temporaries.push_back(std::move(*tmp));
  }
  std::vector<Placed> placed;
  for (size_t i = 0; i < files.size(); ++i) {
    const FolderFile& file = files[i];
    Placed p{(dir / file.name).string()};
    bool ok = false;
    if (file.fresh) {
      // Exclusive: a link never replaces a name that exists.
      ok = link(temporaries[i].c_str(), p.path.c_str()) == 0;
      if (!ok) error = errno == EEXIST ? file.name + " is there already" : Why("cannot store " + file.name);
      if (ok) unlink(temporaries[i].c_str());
    } else {
      // The file it replaces keeps a second name until the group is in.
      struct stat st {};
      if (lstat(p.path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        p.kept = KeepAside(dir, file.name, p.path);
        if (!p.kept) error = Why("cannot keep the old " + file.name + " until the new one is in place");
      }
      // error is still empty here unless keeping the old file failed, since earlier failures have
      // already returned.
      if (error.empty()) {
        ok = std::rename(temporaries[i].c_str(), p.path.c_str()) == 0;
        if (!ok) {
          error = Why("cannot store " + file.name);
          // This entry is not in placed yet, so TakeBack would not see its kept name.
          if (p.kept) unlink(p.kept->c_str());
        }
      }
    }
    if (!ok) {
      // Temporaries before i have already been moved or unlinked, so dropping starts at i.
      dropTemporaries(i);
      TakeBack(placed);
      return error;
    }
    placed.push_back(std::move(p));
  }
  for (const Placed& p : placed)
    if (p.kept) unlink(p.kept->c_str());
  // The new names themselves made durable.
  if (const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    fsync(fd);
    close(fd);
  }
  return std::nullopt;
}

}  // namespace hoopsort
