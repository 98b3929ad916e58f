#pragma once
// Keys: the key presses of a frame. Each frame the application polls its key
// source and publishes the presses that arrived since the last frame; the
// game reads them through Input::keyPresses(). A held key that repeats is not
// a new press. Tests script presses frame by frame.
#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

// The keys the game listens to. The number row is named by its place on the
// keyboard (what the key would print on a US layout), so it works the same on
// layouts that need a shift for digits.
enum class Key {
  Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num0, Minus, Equals,
  LeftBracket, RightBracket,
  R, S, U, H, Z, N, M,
  Escape, Enter, Space, Right,
  F11,
  Up, Down, PageUp, PageDown, Home, End,
};

struct KeyPress {
  Key key = Key::Escape;
  bool ctrl = false;  // either Control key (or Command on a Mac) was down
};

// Where a frame's key presses come from.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Replaces `out` with the presses since the last poll.
  virtual void PollKeys(std::vector<KeyPress>& out) = 0;
  // How far the mouse wheel turned since the last poll, in notches (a
  // touchpad's scroll in fractions of one); positive turns away from the
  // player, which scrolls a page back towards its top.
  virtual float PollWheel() { return 0.0f; }
};

// Presses given frame by frame; a frame with nothing queued has none.
class ScriptedKeys : public KeySource {
 public:
  void PollKeys(std::vector<KeyPress>& out) override;
  void PushFrame(std::vector<KeyPress> frame) { frames_.push_back(std::move(frame)); }
  // One frame with one press.
  void PushKey(Key key, bool ctrl = false) { PushFrame({KeyPress{key, ctrl}}); }
  void PushEmptyFrames(int n);
  size_t QueuedFrames() const { return frames_.size(); }
  // The wheel turned by `notches` in the next frame that has none queued.
  void PushWheel(float notches) { wheel_.push_back(notches); }
  float PollWheel() override;

 private:
  std::deque<std::vector<KeyPress>> frames_;
  std::deque<float> wheel_;
};

namespace Input {
const std::vector<KeyPress>& keyPresses();
// Whether `key` was pressed this frame (with Control down when `ctrl`).
bool KeyPressed(Key key, bool ctrl = false);
// Takes the rest of this frame's presses: a dialog that answered a key keeps
// what lies under it from answering the same key.
void ConsumeKeys();
// The wheel's turn in this frame, in notches (see KeySource::PollWheel).
float wheel();

namespace detail {
void PublishKeys(std::vector<KeyPress>& frame);  // swapped in
void PublishWheel(float notches);
void ResetKeys();
}  // namespace detail
}  // namespace Input

}  // namespace engine
