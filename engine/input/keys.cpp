/*
 * Holds the current frame's presses and wheel turn for the game to read, and replays scripted
 * ones. Publishing replaces the old values with the new frame's; ConsumeKeys empties the presses
 * alone and leaves the wheel.
 */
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

// The wheel has its own queue, so PushEmptyFrames does not delay a queued turn.
float ScriptedKeys::PollWheel() {
  if (wheel_.empty()) return 0.0f;
  const float notches = wheel_.front();
  wheel_.pop_front();
  return notches;
}

namespace Input {
namespace {
float frameWheel = 0.0f;

std::vector<KeyPress>& Presses() {
  static std::vector<KeyPress> presses;
  return presses;
}
}  // namespace

const std::vector<KeyPress>& keyPresses() { return Presses(); }

// Control must match exactly: a press of Ctrl+R does not answer KeyPressed(Key::R).
bool KeyPressed(Key key, bool ctrl) {
  for (const KeyPress& p : Presses())
    if (p.key == key && p.ctrl == ctrl) return true;
  return false;
}

void ConsumeKeys() { Presses().clear(); }
float wheel() { return frameWheel; }

namespace detail {
void PublishKeys(std::vector<KeyPress>& frame) { Presses().swap(frame); }
void PublishWheel(float notches) { frameWheel = notches; }
void ResetKeys() {
  Presses().clear();
  frameWheel = 0.0f;
}
}  // namespace detail
}  // namespace Input

}  // namespace engine
