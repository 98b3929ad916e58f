/*
 * Keeps layer names in one process-wide array indexed by layer number, where an empty entry means
 * an unnamed layer.
 */
#include "engine/scene/layer_names.h"

#include <array>
#include <cassert>

namespace engine {
namespace {

std::array<std::string, kLayerCount>& Names() {
  static std::array<std::string, kLayerCount> names;
  return names;
}

}  // namespace

void NameLayer(int layer, std::string_view name) {
  assert(layer >= 0 && layer < kLayerCount && !name.empty());
  // Clearing the name elsewhere first keeps it unique: after "tap" goes to 3 and then to 5, layer
  // 3 is unnamed.
  for (std::string& n : Names())
    if (n == name) n.clear();
  Names()[layer] = name;
}

int LayerNamed(std::string_view name) {
  for (int layer = 0; layer < kLayerCount; ++layer)
    if (!name.empty() && Names()[layer] == name) return layer;
  return -1;
}

std::string LayerNames() {
  std::string all;
  for (int layer = 0; layer < kLayerCount; ++layer)
    if (!Names()[layer].empty())
      all += (all.empty() ? "" : ", ") + Names()[layer] + " (" + std::to_string(layer) + ")";
  return all;
}

}  // namespace engine
