#pragma once
// One level as it is stored in a level file: a row of places per post (from
// the top place down, Null meaning empty) and the post positions.
#include <cstdint>
#include <string_view>
#include <vector>

namespace hoopsort {

enum class BallColor : int32_t {
  Null = -1,
  Red = 0,
  Orange = 1,
  Yellow = 2,
  Blue = 3,
  Cornflower = 4,
  DarkGreen = 5,
  Green = 6,
  Pink = 7,
  Magenta = 8,
  Purple = 9,
  LightGrey = 10,
  DarkGrey = 11,
};

inline constexpr int kColorCount = 12;

// "Red", "Null", ...; a number outside the enumeration gives "?".
std::string_view ColorName(BallColor c);

struct V2 {
  float x = 0;
  float y = 0;
  bool operator==(const V2&) const = default;
};

struct Data {
  std::vector<std::vector<BallColor>> vialContents;
  std::vector<V2> vialPositions;
  bool operator==(const Data&) const = default;
};

}  // namespace hoopsort
