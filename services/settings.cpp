/*
 * Maps each setting to its preference through kSettings, whose index is the enum's value, so a
 * lookup is a plain array access.
 */
#include "services/settings.h"

#include "services/sound.h"
#include "services/util.h"

namespace hoopsort {
namespace {

int g_changes = 0;

}  // namespace

const SettingInfo& Settings::Info(Setting s) { return kSettings[static_cast<size_t>(s)]; }

const SettingInfo* Settings::ForButton(std::string_view buttonName) {
  for (const SettingInfo& info : kSettings)
    if (info.button == buttonName) return &info;
  return nullptr;
}

bool Settings::Get(Setting s) { return Util::Get(Info(s).key); }

void Settings::Set(Setting s, bool on) {
  Util::Set(Info(s).key, on);
  // Counts the call even when the switch already had this value.
  ++g_changes;
  // Comes after the store, because ApplySettings reads both switches back through Get.
  if (s == Setting::Sound || s == Setting::Music) Sound::ApplySettings();
}

int Settings::changes() { return g_changes; }

}  // namespace hoopsort

static_assert([] {
  for (size_t i = 0; i < hoopsort::kSettings.size(); ++i)
    if (static_cast<size_t>(hoopsort::kSettings[i].setting) != i) return false;
  return true;
}(), "kSettings is listed in the order of Setting");
