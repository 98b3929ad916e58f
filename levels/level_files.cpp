/*
 * Reads and writes whole files for the level tools, reporting failure through an empty or false
 * result plus a message in `error`. File reads go through one bounded, descriptor-based reader,
 * and level loading passes its bytes on to the decoder. Streams have a separate reader with the
 * same kind of limit. Writing fills a temporary file first and then renames it over the target.
 */
#include "levels/level_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "puzzle/level_file.h"

namespace hoopsort {
namespace {

std::string TooLarge(const std::filesystem::path& path, size_t maxBytes) {
  return path.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

std::optional<std::vector<unsigned char>> ReadFileBytes(const std::filesystem::path& path, std::string& error,
                                                        size_t maxBytes) {
  // Non-blocking, so a FIFO without a writer is refused below instead of
  // hanging the open; only regular files are ever read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Zeroed so that the S_ISDIR test below still has a defined mode to look at when fstat itself
  // fails; the message is then "not a regular file".
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = path.string() + (S_ISDIR(info.st_mode) ? ": is a folder, not a file" : ": not a regular file");
    close(fd);
    return std::nullopt;
  }
  if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
    error = TooLarge(path, maxBytes);
    close(fd);
    return std::nullopt;
  }
  // The size can change under us: never ask for more than one byte past the
  // limit, which is enough to tell.
  std::vector<unsigned char> bytes;
  // Reserving is bounded because the size was checked against `maxBytes` just above.
  bytes.reserve(static_cast<size_t>(info.st_size));
  unsigned char chunk[64 * 1024];
  // With a limit of 10 and a file that has grown to 50, the first read asks for 11 bytes at most;
  // once 11 are held the loop ends and the check after it refuses the file.
  while (bytes.size() <= maxBytes) {
    const ssize_t n = read(fd, chunk, std::min(sizeof chunk, maxBytes + 1 - bytes.size()));
    // A signal interrupted the read before any data arrived, so it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + path.string() + ": " + std::strerror(errno);
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  close(fd);
  if (bytes.size() > maxBytes) {
    error = TooLarge(path, maxBytes);
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> ReadStreamText(std::istream& in, const std::string& name, std::string& error,
                                          size_t maxBytes) {
  std::string text;
  char buffer[64 * 1024];
  // The last, partly filled read sets the fail state but still leaves a count, so testing gcount
  // keeps that tail. The read after it yields zero and ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    if (text.size() > maxBytes) {
      error = TooLarge(name, maxBytes);
      return std::nullopt;
    }
  }
  if (in.bad()) {
    error = "cannot read " + name;
    return std::nullopt;
  }
  return text;
}

bool WriteFileBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes, std::string& error) {
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot create " + tmp.string() + ": " + std::strerror(errno);
      return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushed here so that a failure to hand over buffered bytes shows in the stream state before
    // the rename.
    out.flush();
    if (!out) {
      error = "cannot write " + tmp.string();
      std::error_code ignored;
      std::filesystem::remove(tmp, ignored);
      return false;
    }
  }
  // The block above has closed the stream by now, so the rename acts on a file with nothing left
  // in its buffer.
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    error = "cannot replace " + path.string() + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

std::optional<Data> ReadLevelFile(const std::filesystem::path& path, std::string& error) {
  auto bytes = ReadFileBytes(path, error, kMaxLevelFileBytes);
  if (!bytes) return std::nullopt;
  LevelDecodeResult decoded = DecodeLevel(*bytes);
  if (!decoded.data) error = "error deserializing: " + decoded.error;
  // On a decoding failure this is the empty optional, matching the error just set.
  return std::move(decoded.data);
}

}  // namespace hoopsort
