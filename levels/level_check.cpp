#include "levels/level_check.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "levels/level_files.h"
#include "levels/level_manifest.h"

namespace hoopsort {
namespace {

// N of a level name "dataN" (N a positive decimal without leading zeros).
std::optional<int> LevelNumber(const std::string& name) {
  const std::string_view digits = std::string_view(name).substr(4);
  if (digits.empty() || digits.size() > 6 || digits[0] == '0') return std::nullopt;
  int n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

std::string ProblemWith(const std::filesystem::path& file, const std::string& what) {
  return file.string() + ": " + what;
}

}  // namespace

FolderCheck CheckLevelFolder(const std::filesystem::path& dir, const SolveLimits& limits) {
  FolderCheck check;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    check.problem = dir.string() + ": not a folder";
    return check;
  }
  // The level files by number, as the game names them (file name without
  // its extension).
  std::map<int, std::filesystem::path> files;
  std::optional<std::filesystem::path> manifestPath;
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) entries.push_back(entry.path());
  std::sort(entries.begin(), entries.end());
  for (const std::filesystem::path& path : entries) {
    const std::string name = path.stem().string();
    if (path.filename() == kManifestFileName) manifestPath = path;
    if (name.rfind("data", 0) != 0) continue;
    std::optional<int> n = LevelNumber(name);
    if (!n) {
      check.problem = ProblemWith(path, "counted as a level by the game but not named dataN");
      return check;
    }
    if (!files.emplace(*n, path).second) {
      check.problem = ProblemWith(path, "a second file named " + name);
      return check;
    }
  }
  if (ec) {
    check.problem = dir.string() + ": " + ec.message();
    return check;
  }
  if (files.empty()) {
    check.problem = dir.string() + ": no level files";
    return check;
  }

  std::map<std::string, int> recorded;
  if (manifestPath) {
    std::string error;
    auto bytes = ReadFileBytes(*manifestPath, error);
    std::optional<LevelManifest> manifest;
    if (bytes) manifest = ManifestFromJson(std::string(bytes->begin(), bytes->end()), error);
    if (!manifest) {
      check.problem = ProblemWith(*manifestPath, error);
      return check;
    }
    for (const ManifestEntry& e : manifest->levels) recorded[e.name] = e.moves;
  }

  int expected = 1;
  for (const auto& [n, path] : files) {
    if (n != expected) {
      check.problem = ProblemWith(path, "level " + std::to_string(expected) + " is missing before it");
      return check;
    }
    ++expected;
    std::string error;
    std::optional<Data> level = ReadLevelFile(path, error);
    if (!level) {
      check.problem = ProblemWith(path, error);
      return check;
    }
    const SolveResult r = Solve(*level, limits);
    if (r.status != SolveStatus::Solved) {
      check.problem = ProblemWith(path, r.status == SolveStatus::Unsolvable
                                            ? "unsolvable"
                                            : "not proven solvable: " + r.detail);
      return check;
    }
    const std::string name = path.stem().string();
    if (manifestPath) {
      auto it = recorded.find(name);
      if (it == recorded.end()) {
        check.problem = ProblemWith(path, "not listed in " + std::string(kManifestFileName));
        return check;
      }
      if (it->second != r.moves) {
        check.problem = ProblemWith(path, "needs " + std::to_string(r.moves) + " moves, the manifest says " +
                                              std::to_string(it->second));
        return check;
      }
      recorded.erase(it);
    }
    check.fewestMoves = check.levels == 0 ? r.moves : std::min(check.fewestMoves, r.moves);
    check.mostMoves = std::max(check.mostMoves, r.moves);
    ++check.levels;
    check.total.statesExpanded += r.stats.statesExpanded;
    check.total.statesStored += r.stats.statesStored;
    check.total.peakBytes = std::max(check.total.peakBytes, r.stats.peakBytes);
  }
  if (!recorded.empty()) {
    check.problem = ProblemWith(*manifestPath, "lists " + recorded.begin()->first + ", which has no file");
    return check;
  }
  check.ok = true;
  return check;
}

}  // namespace hoopsort
