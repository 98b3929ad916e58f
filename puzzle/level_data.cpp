/*
 * Looks up a colour's name in a table shifted by one, so that Null (-1) takes slot 0; numbers
 * outside are caught before indexing.
 */
#include "puzzle/level_data.h"

#include <array>

namespace hoopsort {

std::string_view ColorName(BallColor c) {
  static constexpr std::array<std::string_view, 13> kNames = {
      "Null", "Red",     "Orange", "Yellow", "Blue",      "Cornflower", "DarkGreen",
      "Green", "Pink", "Magenta", "Purple", "LightGrey", "DarkGrey"};
  int v = static_cast<int>(c);
  if (v < -1 || v >= kColorCount) return "?";
  return kNames[v + 1];
}

}  // namespace hoopsort
