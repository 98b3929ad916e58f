#pragma once
// A level file's post positions as the scene's vectors.
#include <vector>

#include "engine/math/math.h"
#include "puzzle/level_data.h"

namespace hoopsort {

engine::Vec2 ToVector2(const V2& v);
std::vector<engine::Vec2> ToVector2(const std::vector<V2>& vs);

}  // namespace hoopsort
