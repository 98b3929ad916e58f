/*
 * Converts level-file positions to engine vectors in the same order, so position i still belongs
 * to post i.
 */
#include "core/level_positions.h"

namespace hoopsort {

engine::Vec2 ToVector2(const V2& v) { return {v.x, v.y}; }

std::vector<engine::Vec2> ToVector2(const std::vector<V2>& vs) {
  std::vector<engine::Vec2> out;
  out.reserve(vs.size());
  for (const V2& v : vs) out.push_back(ToVector2(v));
  return out;
}

}  // namespace hoopsort
