#pragma once
// The manifest beside a generated level set (manifest.json): per level its
// name, the optimal move count the solver proved and one line that long,
// plus what the generator made it from. Its name must not start with
// "data", since the folder check takes every file whose name does for a
// level.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/board.h"
#include "puzzle/level_measures.h"

namespace hoopsort {

inline constexpr const char* kManifestFileName = "manifest.json";

struct ManifestEntry {
  std::string name;  // "data12"
  int moves = 0;
  int colours = 0;
  int posts = 0;
  int capacity = 0;  // the largest
  std::string element;  // what the level brings first, if anything
  // The level's measures (see level_measures.h), when the generator
  // recorded them.
  std::optional<LevelMeasures> measures;
  // One line of that many moves that sorts the level (post indices in row
  // order), when recorded: the game's hints from the start follow it
  // without a search.
  std::vector<BoardMove> line;
};

struct LevelManifest {
  uint64_t seed = 0;
  std::vector<ManifestEntry> levels;
};

std::string ManifestToJson(const LevelManifest& manifest);
// The manifest, or nothing with `error` naming what was wrong.
std::optional<LevelManifest> ManifestFromJson(const std::string& text, std::string& error);

}  // namespace hoopsort
