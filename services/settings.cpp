/*
 * Answers each switch from the preferences, with a device's wish replacing the built-in default
 * while nothing is stored. A Setting's number is its index in both kSettings and the device
 * defaults. Setting a switch or a device default raises one counter, which views can compare.
 */
#include "services/settings.h"

#include <optional>

#include "services/sound.h"
#include "services/util.h"

namespace hoopsort {
namespace {

int g_changes = 0;
std::array<std::optional<bool>, kSettings.size()> g_deviceDefaults;

}  // namespace

const SettingInfo& Settings::Info(Setting s) { return kSettings[static_cast<size_t>(s)]; }

const SettingInfo* Settings::ForButton(std::string_view buttonName) {
  for (const SettingInfo& info : kSettings)
    if (info.button == buttonName) return &info;
  return nullptr;
}

bool Settings::Get(Setting s) {
  // A copy, so the device's wish changes only the fallback and a stored value still wins.
  BoolKey key = Info(s).key;
  if (const std::optional<bool>& device = g_deviceDefaults[static_cast<size_t>(s)]) key.defaultValue = *device;
  return Util::Get(key);
}

void Settings::SetDeviceDefault(Setting s, bool on) {
  g_deviceDefaults[static_cast<size_t>(s)] = on;
  ++g_changes;
}

void Settings::ClearDeviceDefaults() { g_deviceDefaults.fill(std::nullopt); }

float Settings::FlightSeconds(float seconds) { return Get(Setting::FastPlay) ? seconds * kFastFlightShare : seconds; }

void Settings::Set(Setting s, bool on) {
  Util::Set(Info(s).key, on);
  ++g_changes;
  // Must follow the store, since ApplySettings reads the switches back.
  if (s == Setting::Sound || s == Setting::Music) Sound::ApplySettings();
}

int Settings::changes() { return g_changes; }

}  // namespace hoopsort

// Info indexes by enum value, so a misplaced row would use another switch's key.
static_assert([] {
  for (size_t i = 0; i < hoopsort::kSettings.size(); ++i)
    if (static_cast<size_t>(hoopsort::kSettings[i].setting) != i) return false;
  return true;
}(), "kSettings is listed in the order of Setting");
