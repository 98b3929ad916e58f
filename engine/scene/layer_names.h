#pragma once
// Names of object layers (0-31), so that scene files and code can say "tap"
// where they mean a layer number. The game names its layers before it loads
// a scene; naming a layer again, or giving a name to another layer, replaces
// the earlier entry.
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kLayerCount = 32;

// A layer outside 0-31 or an empty name is a programmer mistake (asserted).
void NameLayer(int layer, std::string_view name);
// The layer of that name, or -1 when no layer has it.
int LayerNamed(std::string_view name);
// Every named layer as "name (n)", joined by ", ", in layer order; for messages.
std::string LayerNames();

}  // namespace engine
