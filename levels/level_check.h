#pragma once
// Proving a folder of level files: every file whose name starts with "data"
// in any case must be a level name (level_name.h), the numbers must run from 1
// without a gap, and every level must decode and be playable (CheckPlayable:
// laid out on the board, not already solved, solved by the solver); none past
// the first may be solved in one move, and no two may be the same up to
// renaming colours and reordering posts. With a manifest beside them, each
// level's optimal move count must match the one recorded there, a line
// recorded there must sort the level in that many moves, and every recorded
// level must exist.
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "puzzle/playable.h"
#include "puzzle/solver.h"

namespace hoopsort {

struct FolderCheck {
  bool ok = false;
  std::string problem;  // the first problem, naming its file
  int levels = 0;       // levels proven before it stopped
  int fewestMoves = 0, mostMoves = 0;
  SolveStats total;     // summed over the levels solved; peakBytes is the largest one
  // An optimal line of every level proven, by name ("data12").
  std::map<std::string, std::vector<SolveMove>> lines;
};

// Whether the lines the manifest records are checked (Ignore: they are about
// to be written afresh).
enum class ManifestLines { Check, Ignore };

FolderCheck CheckLevelFolder(const std::filesystem::path& dir, const SolveLimits& limits = kPlayableSolveLimits,
                             ManifestLines lines = ManifestLines::Check);

}  // namespace hoopsort
