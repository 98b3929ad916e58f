#pragma once
// The current store's values by name, for tests that arrange a stored
// progress or read one back beside the game's typed keys
// (services/preference_keys.h, which the game alone goes through).
#include <string>
#include <string_view>

#include "engine/prefs/preferences.h"

namespace hoopsort::stored {

inline int Int(std::string_view key, int defaultValue = 0) {
  return engine::Preferences::Current().GetInt(key, defaultValue);
}
inline void SetInt(std::string_view key, int value) { engine::Preferences::Current().SetInt(key, value); }
// As the game stores a switch: 1 or 0.
inline void SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

}  // namespace hoopsort::stored
