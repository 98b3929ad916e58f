/*
 * Names colours and converts positions between the stored form and the engine's vector type,
 * keeping the order of lists.
 */
#include "core/level_data.h"

#include <array>

namespace hoopsort {

std::string_view ColorName(BallColor c) {
  static constexpr std::array<std::string_view, 13> kNames = {
      "Null", "Red",     "Orange", "Yellow", "Blue",      "Cornflower", "DarkGreen",
      "Green", "Pink", "Magenta", "Purple", "LightGrey", "DarkGrey"};
  int v = static_cast<int>(c);
  // Null is -1, so names sit one place higher than their values: Null reads entry 0, Red (0) entry
  // 1 and DarkGrey (11) entry 12.
  if (v < -1 || v >= kColorCount) return "?";
  return kNames[v + 1];
}

engine::Vec2 ToVector2(const V2& v) { return {v.x, v.y}; }

std::vector<engine::Vec2> ToVector2(const std::vector<V2>& vs) {
  std::vector<engine::Vec2> out;
  out.reserve(vs.size());
  for (const V2& v : vs) out.push_back(ToVector2(v));
  return out;
}

V2 ToV2(engine::Vec2 v) { return {v.x, v.y}; }

std::vector<V2> ToV2(const std::vector<engine::Vec2>& vs) {
  std::vector<V2> out;
  out.reserve(vs.size());
  for (engine::Vec2 v : vs) out.push_back(ToV2(v));
  return out;
}

}  // namespace hoopsort
