#pragma once
// Layer masks for ray casts: bit n stands for layer n (0-31).
#include <cstdint>

namespace engine {

using LayerMask = uint32_t;

inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

// The mask of one layer; layers outside 0-31 give the empty mask.
constexpr LayerMask LayerMaskOf(int layer) {
  return layer >= 0 && layer < 32 ? LayerMask{1} << layer : LayerMask{0};
}

}  // namespace engine
