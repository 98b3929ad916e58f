/*
 * Maps generator names to the functions that make meshes, in one table shared by the whole
 * program. Registering a name again replaces its function.
 */
#include "engine/assets/mesh_registry.h"

#include <map>

namespace engine {
namespace {

// A function-local static is built on first use, so registration works even from another file's
// static initialiser.
std::map<std::string, MeshGenerator, std::less<>>& Generators() {
  static std::map<std::string, MeshGenerator, std::less<>> map;
  return map;
}

}  // namespace

void MeshRegistry::Register(std::string generator, MeshGenerator make) {
  Generators()[std::move(generator)] = std::move(make);
}

const MeshGenerator* MeshRegistry::Find(std::string_view generator) {
  auto& map = Generators();
  auto it = map.find(generator);
  return it == map.end() ? nullptr : &it->second;
}

std::string MeshRegistry::Names() {
  std::string out;
  for (const auto& [name, make] : Generators()) out += (out.empty() ? "" : ", ") + name;
  return out.empty() ? "none registered" : out;
}

}  // namespace engine
