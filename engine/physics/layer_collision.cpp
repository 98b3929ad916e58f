/*
 * Keeps one process-wide table of layer pairs that never touch. Layers outside 0-31 are ignored
 * when set and read as colliding.
 */
#include "engine/physics/layer_collision.h"

#include <cstdint>

#include "engine/physics/detail/physics_bridge.h"

namespace engine::Physics {
namespace {

uint32_t g_ignored[32] = {};  // bit b of row a: layers a and b never touch

bool Valid(int layer) { return layer >= 0 && layer < 32; }

}  // namespace

void IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (!Valid(layer1) || !Valid(layer2)) return;
  const uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
  if (ignore) {
    // Both rows are kept in step, so a lookup works in either order: ignoring 2 and 5 sets bit 5
    // of row 2 and bit 2 of row 5.
    g_ignored[layer1] |= bit2;
    g_ignored[layer2] |= bit1;
    detail::DropIgnoredPairs();
  } else {
    g_ignored[layer1] &= ~bit2;
    g_ignored[layer2] &= ~bit1;
  }
}

bool GetIgnoreLayerCollision(int layer1, int layer2) {
  if (!Valid(layer1) || !Valid(layer2)) return false;
  return (g_ignored[layer1] >> layer2) & 1u;
}

void ResetLayerCollisions() {
  for (uint32_t& row : g_ignored) row = 0;
}

}  // namespace engine::Physics
