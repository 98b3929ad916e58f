#pragma once
// Sharing a line of text: the system's share sheet where the platform has
// one (a phone's browser), else the clipboard (the desktop's through SDL, a
// browser's through its clipboard API). Nothing comes back but how it went,
// which the caller may show.
#include <string>
#include <vector>

namespace engine {

class TextShare {
 public:
  virtual ~TextShare() = default;
  // What the player is told: "shared", "copied", or why neither happened.
  virtual std::string Share(const std::string& text) = 0;

  // The service the game uses (a log-only stand-in until one is installed).
  static TextShare& Current();
  static void SetCurrent(TextShare* service);  // null restores the stand-in
};

// Keeps every text it is given, for tests.
class RecordingTextShare : public TextShare {
 public:
  std::string Share(const std::string& text) override {
    shared.push_back(text);
    return "copied";
  }
  std::vector<std::string> shared;
};

}  // namespace engine
