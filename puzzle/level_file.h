#pragma once
// Level files: one `Game+Data` object graph in the MS-NRBF format. Decoding
// maps the graph to a `Data` by member name and validates it, so whatever
// DecodeLevel returns can be built into posts and hoops without further checks.
#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "puzzle/level_data.h"

namespace hoopsort {

inline constexpr int kMaxPosts = 64;
inline constexpr int kMaxCapacity = 32;
// Real level files are a few kilobytes; anything far larger is not a level.
inline constexpr size_t kMaxLevelFileBytes = 1 << 20;

struct LevelDecodeResult {
  std::optional<Data> data;
  std::string error;
};

// Decodes and validates one level file; on rejection `error` is one message
// naming what was wrong and the byte offset (validation errors state the bounds).
LevelDecodeResult DecodeLevel(std::span<const unsigned char> bytes);

// The checks DecodeLevel applies to a decoded level, for levels that come from
// elsewhere (level tools): at least one post and at most kMaxPosts, as many rows
// as positions, rows of at most kMaxCapacity places, every entry Null or a
// colour 0 to 11, finite positions. Returns the first problem, or nothing.
std::optional<std::string> ValidateLevel(const Data& level);

}  // namespace hoopsort
