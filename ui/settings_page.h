#pragma once
// The settings page's switches: each shows its setting (a green pill with the
// knob on the right when on, a grey one with the knob on the left when off),
// and a press flips the setting, which applies at once.
#include <string_view>

namespace hoopsort {

class Game;

// Every switch of the page shows its setting's stored value.
void ShowSwitches(const Game& game);
// A press of a switch: flips its setting and redraws the switches. False
// (and nothing done) when `buttonName` is not a switch.
bool PressSwitch(const Game& game, std::string_view buttonName);

}  // namespace hoopsort
