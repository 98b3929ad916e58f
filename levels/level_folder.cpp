/*
 * Lists a level folder under strict numbering rules and spreads indexed work over threads. The
 * listing collects the directory's paths, sorts them, files each level under its number, and then
 * checks that the numbers run from 1 without a gap. The first breach ends it with a message in
 * `problem` and no folder.
 */
#include "levels/level_folder.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "puzzle/level_name.h"
#include "puzzle/level_manifest.h"

namespace hoopsort {
std::optional<LevelFolder> ListLevelFolder(const std::filesystem::path& dir, std::string& problem) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    problem = dir.string() + ": not a folder";
    return std::nullopt;
  }
  LevelFolder folder;
  std::vector<std::filesystem::path> entries;
  std::filesystem::directory_iterator entry(dir, ec);
  for (; !ec && entry != std::filesystem::directory_iterator(); entry.increment(ec)) entries.push_back(entry->path());
  if (ec) {
    problem = dir.string() + ": the folder cannot be read (" + ec.message() + ")";
    return std::nullopt;
  }
  // Directory order is unspecified; sorting makes the problem reported first the same on each run.
  std::sort(entries.begin(), entries.end());
  for (const std::filesystem::path& path : entries) {
    const std::string name = path.stem().string();
    if (path.filename() == kManifestFileName) folder.manifest = path;
    if (!LooksLikeLevelName(name)) continue;
    std::optional<int> n = LevelNumberOfName(name);
    if (!n) {
      problem = path.string() + ": named like a level but not named dataN (data and its number, no sign or leading zero)";
      return std::nullopt;
    }
    // The stem ignores the extension, so two files differing only in that claim the same number.
    if (!folder.levels.emplace(*n, path).second) {
      problem = path.string() + ": a second file named " + name;
      return std::nullopt;
    }
  }
  if (folder.levels.empty()) {
    problem = dir.string() + ": no level files";
    return std::nullopt;
  }
  int expected = 1;
  // Relies on ascending numbers, not path order, where data10 precedes data2. With levels 1, 2 and
  // 4, `expected` is 3 on reaching 4, so level 3 is named as missing.
  for (const auto& [n, path] : folder.levels) {
    if (n != expected) {
      problem = path.string() + ": level " + std::to_string(expected) + " is missing before it";
      return std::nullopt;
    }
    ++expected;
  }
  return folder;
}

// `work` runs once per index, possibly at the same time on several threads and in no fixed order.
void ForEachParallel(size_t count, unsigned threads, const std::function<void(size_t)>& work) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // With 8 threads and 3 items this gives 3; with no items it gives 1.
  threads = static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(count, 1)));
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread is itself a worker.
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
}

}  // namespace hoopsort
