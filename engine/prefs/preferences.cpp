#include "engine/prefs/preferences.h"

#include "engine/prefs/memory_preferences.h"

namespace engine {
namespace {
Preferences* g_current = nullptr;

void Apply(Preferences& store, const PreferenceWrite& w) {
  struct Visit {
    Preferences& store;
    const std::string& key;
    void operator()(std::monostate) const { store.DeleteKey(key); }
    void operator()(int v) const { store.SetInt(key, v); }
    void operator()(float v) const { store.SetFloat(key, v); }
    void operator()(const std::string& v) const { store.SetString(key, v); }
  };
  std::visit(Visit{store, w.key}, w.value);
}

Preferences& BuiltIn() {
  static MemoryPreferences store;
  return store;
}
}  // namespace

bool Preferences::WriteTogether(const std::vector<PreferenceWrite>& writes) {
  for (const PreferenceWrite& w : writes) Apply(*this, w);
  return true;
}

void Preferences::SetIntsTogether(const std::vector<std::pair<std::string, int>>& values) {
  std::vector<PreferenceWrite> writes;
  writes.reserve(values.size());
  for (const auto& [key, value] : values) writes.push_back({key, value});
  // A store that could not take them and keeps this run in memory from now
  // on takes them there: play goes on with them.
  if (!WriteTogether(writes) && !WhyNotSaved().empty()) WriteTogether(writes);
}

Preferences& Preferences::Current() { return g_current ? *g_current : BuiltIn(); }

void Preferences::SetCurrent(Preferences* store) { g_current = store; }

}  // namespace engine
