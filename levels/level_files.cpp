#include "levels/level_files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/level_file.h"

namespace hoopsort {

std::optional<std::vector<unsigned char>> ReadFileBytes(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + path.string();
    return std::nullopt;
  }
  return bytes;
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
    out.flush();
    if (!out) {
      error = "cannot write " + tmp.string();
      std::error_code ignored;
      std::filesystem::remove(tmp, ignored);
      return false;
    }
  }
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
  auto bytes = ReadFileBytes(path, error);
  if (!bytes) return std::nullopt;
  LevelDecodeResult decoded = DecodeLevel(*bytes);
  if (!decoded.data) error = "error deserializing: " + decoded.error;
  return std::move(decoded.data);
}

}  // namespace hoopsort
