#pragma once
// The browser's names of a key (a KeyboardEvent's `code`, the key's place on
// the keyboard, and its `key`, what it types) to the game's keys, by the
// desktop's rules: the number row and the keypad's digits by place, letters
// by what they type, so R is R on any layout.
#include <optional>
#include <string_view>

#include "engine/input/keys.h"

namespace engine {

std::optional<Key> KeyFromDom(std::string_view code, std::string_view key);

// Whether the page keeps the browser from acting on a press the game took:
// everything but F11 (the browser's own full screen) and Ctrl+R (reload).
bool GameTakesDomPress(Key key, bool ctrl);

}  // namespace engine
