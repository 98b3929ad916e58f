#pragma once
// Settings: the player's switches on the settings page, kept in the
// preferences as bools (Util's 1 or 0). A fresh install has sound and haptics
// on, music and the colour symbols off. Set() stores the switch and applies
// it at once: sound and music through Sound, haptics at the next pulse; the
// hoops' colour symbols read Get(Setting::Symbols) and watch changes(); the
// window and the browser page ask Get(Setting::BestQuality) every frame and,
// with it on, keep the picture at its best however long frames take. Fast
// play and less motion are read where they apply (flights, the ending, the
// effects), at the moment they apply.
#include <array>
#include <string_view>

#include "services/preference_keys.h"

namespace hoopsort {

enum class Setting { Sound, Music, Haptics, Symbols, BestQuality, FastPlay, ReduceMotion };

struct SettingInfo {
  Setting setting;
  BoolKey key;              // its preference, with the value of a fresh install
  std::string_view button;  // the switch's button on the settings page; empty while it has none
};

inline constexpr std::array<SettingInfo, 7> kSettings{{
    {Setting::Sound, Keys::sound, "sound switch"},
    {Setting::Music, Keys::music, "music switch"},
    {Setting::Haptics, Keys::haptics, "haptics switch"},
    {Setting::Symbols, Keys::symbols, "symbols switch"},
    {Setting::BestQuality, Keys::bestQuality, "quality switch"},
    {Setting::FastPlay, Keys::fastPlay, "fast switch"},
    {Setting::ReduceMotion, Keys::reduceMotion, "motion switch"},
}};

// Hoop flights take this share of their time in fast play.
inline constexpr float kFastFlightShare = 0.5f;

class Settings {
 public:
  Settings() = delete;

  static const SettingInfo& Info(Setting s);
  // The switch whose button has that name; null for any other name.
  static const SettingInfo* ForButton(std::string_view buttonName);

  // The stored value; never stored, the device's default when it gave one
  // (SetDeviceDefault), else the key's.
  static bool Get(Setting s);
  // What the device asks for a setting the player never set (the browser's
  // wish for less motion). The player's own choice, once made, wins.
  static void SetDeviceDefault(Setting s, bool on);
  static void ClearDeviceDefaults();
  // A flight of `seconds` at normal speed, at the speed set now.
  static float FlightSeconds(float seconds);
  static void Set(Setting s, bool on);
  static void Toggle(Setting s) { Set(s, !Get(s)); }
  // Counts every Set since the start, so a view can tell it must redraw.
  static int changes();
};

}  // namespace hoopsort
