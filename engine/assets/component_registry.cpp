/*
 * Maps scene type names to component factories in one sorted map, which Register fills and the
 * lookups read. Find hands out a pointer into the map, so registering that name again changes the
 * factory behind it.
 */
#include "engine/assets/component_registry.h"

#include <cassert>
#include <map>

namespace engine {
namespace {

struct ComponentEntry {
  ComponentFactory factory;
  std::type_index type = typeid(void);
};

std::map<std::string, ComponentEntry, std::less<>>& Components() {
  // Built on first use, so it exists whenever the first Register runs.
  static std::map<std::string, ComponentEntry, std::less<>> map;
  return map;
}

}  // namespace

void ComponentRegistry::Register(std::string typeName, ComponentFactory factory, std::type_index type) {
  auto& map = Components();
  auto it = map.find(typeName);
  // An entry without a C++ type (void) may replace any other, or be replaced by any.
  assert((it == map.end() || it->second.type == type || type == typeid(void) ||
          it->second.type == typeid(void)) &&
         "one scene type name for two component types");
  (void)it;
  map[std::move(typeName)] = ComponentEntry{std::move(factory), type};
}

const ComponentFactory* ComponentRegistry::Find(std::string_view typeName) {
  auto& map = Components();
  auto it = map.find(typeName);
  return it == map.end() ? nullptr : &it->second.factory;
}

std::string ComponentRegistry::Names() {
  std::string out;
  for (const auto& [name, entry] : Components()) out += (out.empty() ? "" : ", ") + name;
  return out.empty() ? "none registered" : out;
}

// A type registered under two names gets the alphabetically first.
std::string ComponentRegistry::NameOf(std::type_index type) {
  for (const auto& [name, entry] : Components())
    if (entry.type == type) return name;
  return "";
}

}  // namespace engine
