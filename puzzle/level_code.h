#pragma once
// Level codes: a level written as a short line of URL-safe characters
// (A-Z a-z 0-9 - _), so a level can travel in a link (#play=CODE) or a
// message. A code is versioned and checksummed:
//
//   [version][payload ...][checksum: 4 characters]
//
// Every character carries six bits. The payload packs the post count, the
// posts' capacities (the smallest and the few bits each post adds to it),
// each post's hoop count and the colours, bottom first, four bits a hoop.
// Posts laid out by the board's rule (LayoutPosts) cost one bit; any other
// layout carries each position as its float's 32 bits, so every level
// round-trips exactly. The checksum covers the version and payload.
//
// A code decodes to a level only when every bit of it is accounted for and
// the level passes ValidateLevel; whether it can be played is the caller's
// CheckPlayable, as for any level file.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "puzzle/level_data.h"

namespace hoopsort {

inline constexpr int kLevelCodeVersion = 1;
// Far beyond the longest level a code can describe that the board can show;
// a longer text is refused before it is read.
inline constexpr size_t kMaxLevelCodeLength = 2048;

// The code of a level that passes ValidateLevel (else nothing).
std::optional<std::string> LevelCode(const Data& level);

struct LevelCodeResult {
  std::optional<Data> data;
  std::string error;  // why the code was refused, when it was
};
LevelCodeResult LevelFromCode(std::string_view code);

}  // namespace hoopsort
