#pragma once
// The level files of a folder as the game counts them: the files named as
// levels (level_name.h), numbered from 1 without a gap. Any other file whose
// name starts with "data" in any case is refused as a misnamed level.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace hoopsort {

struct LevelFolder {
  std::map<int, std::filesystem::path> levels;   // by number, 1..N
  std::optional<std::filesystem::path> manifest;  // manifest.json, when there is one
};

// The folder's levels, or nothing with `problem` naming the first file (or
// the folder) that is wrong.
std::optional<LevelFolder> ListLevelFolder(const std::filesystem::path& dir, std::string& problem);

// Runs `work(i)` for i in [0, count) on up to `threads` threads (0: one per
// core). Each index runs exactly once; the calls must not share mutable state.
void ForEachParallel(size_t count, unsigned threads, const std::function<void(size_t)>& work);

}  // namespace hoopsort
