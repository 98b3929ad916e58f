#include "engine/input/keys.h"

namespace engine {

void ScriptedKeys::PollKeys(std::vector<KeyPress>& out) {
  out.clear();
  if (frames_.empty()) return;
  out.swap(frames_.front());
  frames_.pop_front();
}

void ScriptedKeys::PushEmptyFrames(int n) {
  for (int i = 0; i < n; ++i) frames_.emplace_back();
}

namespace Input {
namespace {
std::vector<KeyPress>& Presses() {
  static std::vector<KeyPress> presses;
  return presses;
}
}  // namespace

const std::vector<KeyPress>& keyPresses() { return Presses(); }

bool KeyPressed(Key key, bool ctrl) {
  for (const KeyPress& p : Presses())
    if (p.key == key && p.ctrl == ctrl) return true;
  return false;
}

void ConsumeKeys() { Presses().clear(); }

namespace detail {
void PublishKeys(std::vector<KeyPress>& frame) { Presses().swap(frame); }
void ResetKeys() { Presses().clear(); }
}  // namespace detail
}  // namespace Input

}  // namespace engine
