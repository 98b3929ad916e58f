#pragma once
// The settings page's switches: each shows its setting (a green pill with the
// knob on the right when on, a grey one with the knob on the left when off),
// and a press flips the setting, which applies at once.
#include <string_view>

namespace hoopsort {

class Game;

// The game page's button that flips the sound switch in one tap.
inline constexpr std::string_view kMuteButton = "mute";

// Every switch of the page shows its setting's stored value, and only the
// switches that do something on this device show (no vibration switch with
// nothing to vibrate); the mute button shows the sound switch's.
void ShowSwitches(const Game& game);
// A press of a switch (or of the mute button): flips its setting and
// redraws the switches. False (and nothing done) when `buttonName` is not a
// switch.
bool PressSwitch(const Game& game, std::string_view buttonName);

}  // namespace hoopsort
