/*
 * Hands out the installed store or, while none is installed, an in-memory one that is built on
 * first use.
 */
#include "engine/prefs/preferences.h"

#include "engine/prefs/memory_preferences.h"

namespace engine {
namespace {
Preferences* g_current = nullptr;

Preferences& BuiltIn() {
  static MemoryPreferences store;
  return store;
}
}  // namespace

Preferences& Preferences::Current() { return g_current ? *g_current : BuiltIn(); }

void Preferences::SetCurrent(Preferences* store) { g_current = store; }

}  // namespace engine
