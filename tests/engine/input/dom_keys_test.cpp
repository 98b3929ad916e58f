/*
 * Checks two plain functions. KeyFromDom turns a browser key event's code and key strings into an
 * optional Key, and GameTakesDomPress says from a Key and a flag whether the game takes that
 * press. Neither needs a fixture, so the cases can run in any order.
 */
#include "engine/input/dom_keys.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(DomKeys, PlacesAndLettersMapAsOnTheDesktop) {
  struct Case {
    const char* code;
    const char* key;
    std::optional<Key> want;
  };
  // Digits go by place and letters by the character typed: "Digit1" with "&" is still Num1, while
  // "KeyY" with "z" is Z. A key without a use gives nullopt.
  const Case cases[] = {
      {"Digit1", "1", Key::Num1},
      {"Digit1", "&", Key::Num1},        // a layout that needs shift for digits
      {"Numpad7", "7", Key::Num7},
      {"Digit0", "0", Key::Num0},
      {"Minus", "-", Key::Minus},
      {"Equal", "=", Key::Equals},
      {"BracketLeft", "[", Key::LeftBracket},
      {"BracketRight", "]", Key::RightBracket},
      {"Escape", "Escape", Key::Escape},
      {"F11", "F11", Key::F11},
      {"ArrowUp", "ArrowUp", Key::Up},
      {"PageDown", "PageDown", Key::PageDown},
      {"End", "End", Key::End},
      {"ArrowLeft", "ArrowLeft", std::nullopt},
      {"KeyR", "r", Key::R},
      {"KeyR", "R", Key::R},             // shift or caps lock
      {"KeyY", "z", Key::Z},             // a layout with Z where others have Y
      {"KeyZ", "y", std::nullopt},
      {"KeyH", "h", Key::H},
      {"KeyU", "u", Key::U},
      {"KeyS", "s", Key::S},
      {"KeyA", "a", std::nullopt},
      {"Space", " ", Key::Space},
      {"Enter", "Enter", Key::Enter},
      {"NumpadEnter", "Enter", Key::Enter},
      {"ArrowRight", "ArrowRight", Key::Right},
      {"KeyN", "n", Key::N},
      {"KeyM", "M", Key::M},
      {"ArrowLeft", "ArrowLeft", std::nullopt},
      {"ShiftLeft", "Shift", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyFromDom(c.code, c.key), c.want) << c.code << " / " << c.key;
}

TEST(DomKeys, TheBrowserKeepsFullScreenAndReload) {
  EXPECT_FALSE(GameTakesDomPress(Key::F11, false));
  EXPECT_FALSE(GameTakesDomPress(Key::R, true));
  EXPECT_TRUE(GameTakesDomPress(Key::R, false));
  // Z with the same flag is taken, so the flag refuses R without refusing every key.
  EXPECT_TRUE(GameTakesDomPress(Key::Z, true));
  EXPECT_TRUE(GameTakesDomPress(Key::Num3, false));
}

}  // namespace
}  // namespace engine
