#pragma once
// Reading and writing whole files for the level tools.
#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/level_data.h"

namespace hoopsort {

// Anything the tools read beyond level files (JSON levels, manifests) is far
// smaller than this.
inline constexpr size_t kMaxToolFileBytes = 16u << 20;

// The bytes of a regular file of at most `maxBytes`, or nothing with `error`
// set. A folder, a device, a FIFO or a socket is refused by name without
// waiting on it, and no more than `maxBytes` + 1 bytes are ever read.
std::optional<std::vector<unsigned char>> ReadFileBytes(const std::filesystem::path& path, std::string& error,
                                                        size_t maxBytes = kMaxToolFileBytes);
// All of a stream's text up to `maxBytes` (standard input for the tools);
// `name` is what error messages call it.
std::optional<std::string> ReadStreamText(std::istream& in, const std::string& name, std::string& error,
                                          size_t maxBytes = kMaxToolFileBytes);
// Writes through a temporary file beside `path` and renames it into place, so
// a failed write never leaves a truncated file behind.
bool WriteFileBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes, std::string& error);
// The level in a level file, or nothing with `error` set: the file could not
// be read or is larger than kMaxLevelFileBytes, or "error deserializing: " and what the decoder found wrong.
std::optional<Data> ReadLevelFile(const std::filesystem::path& path, std::string& error);

}  // namespace hoopsort
