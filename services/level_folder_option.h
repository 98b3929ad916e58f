#pragma once
// `hoopsort --levels DIR`: a designer plays a folder of level files instead of
// the shipped ones. The folder's progress lives in a data folder of its own,
// so playing it never moves the player's level, gems or skins.
#include <filesystem>
#include <string>

namespace hoopsort {

// The data folder that keeps the progress of `levelsDir`, inside `base` (the
// player's data folder): "levels-NAME-HASH", NAME the folder's own name and
// HASH from its absolute path, so two spellings of one folder share it and
// two folders of one name do not.
std::filesystem::path LevelFolderDataDir(const std::filesystem::path& base, const std::filesystem::path& levelsDir);

// Whether `dir` is a folder holding at least one level file ("data..." as
// the game counts them); false with `error` saying what is wrong (not a
// folder, a folder that cannot be read and why, or no level files in it).
bool HoldsLevelFiles(const std::filesystem::path& dir, std::string& error);

}  // namespace hoopsort
