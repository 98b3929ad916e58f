#pragma once
// Reading and writing whole files for the level tools.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/level_data.h"

namespace hoopsort {

// The bytes of a file, or nothing with `error` set.
std::optional<std::vector<unsigned char>> ReadFileBytes(const std::filesystem::path& path, std::string& error);
// Writes through a temporary file beside `path` and renames it into place, so
// a failed write never leaves a truncated file behind.
bool WriteFileBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes, std::string& error);
// The level in a level file, or nothing with `error` set: the file could not
// be read, or "error deserializing: " and what the decoder found wrong.
std::optional<Data> ReadLevelFile(const std::filesystem::path& path, std::string& error);

}  // namespace hoopsort
