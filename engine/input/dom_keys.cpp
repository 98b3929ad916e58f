/*
 * Turns a browser key event into a game key in two passes: first a table of physical places, then
 * a switch on the typed letter. An event that matches neither pass gives no key. A second function
 * decides from the resulting key and Control whether the browser's own action is to be stopped.
 */
#include "engine/input/dom_keys.h"

#include <utility>

namespace engine {

std::optional<Key> KeyFromDom(std::string_view code, std::string_view key) {
  static constexpr std::pair<std::string_view, Key> kByPlace[] = {
      {"Digit1", Key::Num1}, {"Digit2", Key::Num2}, {"Digit3", Key::Num3}, {"Digit4", Key::Num4},
      {"Digit5", Key::Num5}, {"Digit6", Key::Num6}, {"Digit7", Key::Num7}, {"Digit8", Key::Num8},
      {"Digit9", Key::Num9}, {"Digit0", Key::Num0}, {"Numpad1", Key::Num1}, {"Numpad2", Key::Num2},
      {"Numpad3", Key::Num3}, {"Numpad4", Key::Num4}, {"Numpad5", Key::Num5}, {"Numpad6", Key::Num6},
      {"Numpad7", Key::Num7}, {"Numpad8", Key::Num8}, {"Numpad9", Key::Num9}, {"Numpad0", Key::Num0},
      {"Minus", Key::Minus}, {"Equal", Key::Equals}, {"BracketLeft", Key::LeftBracket},
      {"BracketRight", Key::RightBracket}, {"Escape", Key::Escape}, {"F11", Key::F11},
      {"Enter", Key::Enter}, {"NumpadEnter", Key::Enter}, {"Space", Key::Space}, {"ArrowRight", Key::Right},
      {"ArrowUp", Key::Up}, {"ArrowDown", Key::Down}, {"PageUp", Key::PageUp}, {"PageDown", Key::PageDown},
      {"Home", Key::Home}, {"End", Key::End},
  };
  // The place wins over what the key types: "Digit1" gives Num1 even where that key types "&".
  for (const auto& [name, k] : kByPlace)
    if (code == name) return k;
  // Names such as "Shift" and letters of several UTF-8 bytes stop here, and so does an empty key,
  // so key[0] below exists.
  if (key.size() != 1) return std::nullopt;
  switch (key[0]) {
    case 'r': case 'R': return Key::R;
    case 's': case 'S': return Key::S;
    case 'u': case 'U': return Key::U;
    case 'h': case 'H': return Key::H;
    case 'z': case 'Z': return Key::Z;
    case 'n': case 'N': return Key::N;
    case 'm': case 'M': return Key::M;
    default: return std::nullopt;
  }
}

bool GameTakesDomPress(Key key, bool ctrl) { return key != Key::F11 && !(ctrl && key == Key::R); }

}  // namespace engine
