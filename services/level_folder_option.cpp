#include "services/level_folder_option.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "puzzle/level_name.h"

namespace hoopsort {

std::filesystem::path LevelFolderDataDir(const std::filesystem::path& base, const std::filesystem::path& levelsDir) {
  std::error_code ec;
  // Resolves links and dots in the part of the path that exists, so the folder itself need not; on
  // an error the path is only tidied as text.
  std::filesystem::path absolute = std::filesystem::weakly_canonical(std::filesystem::absolute(levelsDir, ec), ec);
  if (ec) absolute = std::filesystem::absolute(levelsDir).lexically_normal();
  std::string text = absolute.generic_string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a: the same on every run and build
  // The bytes must be unsigned: a negative char would be sign-extended and flip the hash's upper
  // bits.
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001B3ull;
  // The folder's name, kept to letters, digits, '-' and '_' so the data
  // folder's name is always a plain one.
  std::string name;
  for (char c : std::filesystem::path(text).filename().string()) {
    if (name.size() >= 32) break;
    // "My Levels!" becomes "My_Levels_"; the name is cut at 32 bytes.
    name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  // Only the first 8 of the 16 hex digits are kept. The path "/" has no last part, so it is named
  // "root".
  return base / ("levels-" + (name.empty() ? std::string("root") : name) + "-" + std::string(hex, 8));
}

bool HoldsLevelFiles(const std::filesystem::path& dir, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    error = dir.string() + ": not a folder";
    return false;
  }
  std::filesystem::directory_iterator entry(dir, ec);
  for (; !ec && entry != std::filesystem::directory_iterator(); entry.increment(ec)) {
    std::error_code fileError;
    if (entry->is_regular_file(fileError) && LevelNumberOfName(entry->path().stem().string())) return true;
  }
  // A folder that cannot be listed is not an empty one.
  error = ec ? dir.string() + ": the folder cannot be read (" + ec.message() + ")"
             : dir.string() + ": no level files (data1, data2, ...)";
  return false;
}

}  // namespace hoopsort
