/*
 * Lists the folder, loads its manifest if there is one, decodes and solves the levels in parallel,
 * then walks the results in level order on the calling thread. The walk stops at the first
 * problem, so the counts, totals and lines in the returned FolderCheck cover only the levels
 * accepted before it. Manifest entries are struck off as their files are matched, and ok is set
 * only when the walk ends with none left over.
 */
#include "levels/level_check.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "levels/level_files.h"
#include "levels/level_folder.h"
#include "puzzle/level_manifest.h"
#include "puzzle/playable.h"
#include "puzzle/position_key.h"

namespace hoopsort {
namespace {

std::string ProblemWith(const std::filesystem::path& file, const std::string& what) {
  return file.string() + ": " + what;
}

}  // namespace

FolderCheck CheckLevelFolder(const std::filesystem::path& dir, const SolveLimits& limits, ManifestLines lines) {
  FolderCheck check;
  std::optional<LevelFolder> folder = ListLevelFolder(dir, check.problem);
  if (!folder) return check;
  const std::map<int, std::filesystem::path>& files = folder->levels;
  const std::optional<std::filesystem::path>& manifestPath = folder->manifest;

  // Keyed by level name, so the walk below can look an entry up and erase it; an entry still here
  // afterwards has no file.
  std::map<std::string, ManifestEntry> recorded;
  if (manifestPath) {
    std::string error;
    auto bytes = ReadFileBytes(*manifestPath, error);
    std::optional<LevelManifest> manifest;
    if (bytes) manifest = ManifestFromJson(std::string(bytes->begin(), bytes->end()), error);
    if (!manifest) {
      check.problem = ProblemWith(*manifestPath, error);
      return check;
    }
    for (ManifestEntry& e : manifest->levels) recorded[e.name] = std::move(e);
  }

  // Every level is read and solved on its own core; the problems are then
  // told in level order, so the first one named is the same on any machine.
  std::vector<std::filesystem::path> paths;
  for (const auto& [n, path] : files) paths.push_back(path);
  struct Proof {
    std::optional<Data> level;
    std::string error;
    PlayableVerdict verdict;
    std::string key;  // the position's canonical form
  };
  // One slot per level, sized before the work starts: each parallel call writes only its own slot,
  // so no lock is needed.
  std::vector<Proof> proofs(paths.size());
  ForEachParallel(paths.size(), 0, [&](size_t i) {
    proofs[i].level = ReadLevelFile(paths[i], proofs[i].error);
    if (!proofs[i].level) return;
    proofs[i].verdict = CheckPlayable(*proofs[i].level, limits);
    proofs[i].key = PositionKey(PuzzleFromData(*proofs[i].level));
  });
  // Maps each canonical key to the first level that had it. A failed emplace leaves that name in
  // place, which lets the message name the earlier level.
  std::map<std::string, std::string> firstWithKey;
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::filesystem::path& path = paths[i];
    if (!proofs[i].level) {
      check.problem = ProblemWith(path, proofs[i].error);
      return check;
    }
    const PlayableVerdict& verdict = proofs[i].verdict;
    if (!verdict.ok()) {
      check.problem = ProblemWith(path, *verdict.problem);
      return check;
    }
    const SolveResult& r = verdict.solve;
    const std::string name = path.stem().string();
    // Past the tutorial (level 1) a level must ask for more than one move,
    // and no level may repeat another in other colours or post order.
    if (r.moves == 1 && i > 0) {
      check.problem = ProblemWith(path, "solved in one move; only the tutorial may be");
      return check;
    }
    if (auto [it, isNew] = firstWithKey.emplace(proofs[i].key, name); !isNew) {
      check.problem = ProblemWith(path, "the same level as " + it->second + " (up to colours and post order)");
      return check;
    }
    if (manifestPath) {
      auto it = recorded.find(name);
      if (it == recorded.end()) {
        check.problem = ProblemWith(path, "not listed in " + std::string(kManifestFileName));
        return check;
      }
      const ManifestEntry& entry = it->second;
      if (entry.moves != r.moves) {
        check.problem = ProblemWith(path, "needs " + std::to_string(r.moves) + " moves, the manifest says " +
                                              std::to_string(entry.moves));
        return check;
      }
      // Runs after the move counts were found equal, so r.moves is also the recorded count. An
      // entry without a line passes.
      if (lines == ManifestLines::Check && !entry.line.empty())
        if (std::optional<std::string> wrong = LineProblem(Board::FromData(*proofs[i].level), entry.line, r.moves)) {
          check.problem = ProblemWith(path, "the line in " + std::string(kManifestFileName) + " does not sort it in " +
                                                std::to_string(r.moves) + " moves: " + *wrong);
          return check;
        }
      recorded.erase(it);
    }
    check.lines[name] = r.path;
    // fewestMoves starts at 0, so the first level sets it directly; with levels of 3 and 5 moves,
    // a plain minimum would stay at 0 instead of giving 3.
    check.fewestMoves = check.levels == 0 ? r.moves : std::min(check.fewestMoves, r.moves);
    check.mostMoves = std::max(check.mostMoves, r.moves);
    ++check.levels;
    check.total.statesExpanded += r.stats.statesExpanded;
    check.total.statesStored += r.stats.statesStored;
    check.total.peakBytes = std::max(check.total.peakBytes, r.stats.peakBytes);
  }
  // The map is in text order, so with data2 and data10 both left over, data10 is the one named.
  if (!recorded.empty()) {
    check.problem = ProblemWith(*manifestPath, "lists " + recorded.begin()->first + ", which has no file");
    return check;
  }
  check.ok = true;
  return check;
}

}  // namespace hoopsort
