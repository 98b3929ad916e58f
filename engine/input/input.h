#pragma once
// Touches. Each frame the application polls its touch source and publishes
// that frame's touch list; the game reads it through Input::touches(). On the
// desktop the mouse arrives as finger 0. Tests script touches frame by frame.
#include <deque>
#include <vector>

#include "engine/math/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct TouchPoint {
  int fingerId = 0;
  Vec2 position{0.0f};       // pixels, origin at the bottom left of the screen
  Vec2 deltaPosition{0.0f};
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

// Where a frame's touches come from.
class TouchSource {
 public:
  virtual ~TouchSource() = default;
  // Replaces `out` with this frame's touches.
  virtual void Poll(std::vector<TouchPoint>& out) = 0;
};

// Touches given frame by frame; a frame with nothing queued has no touches.
class ScriptedTouches : public TouchSource {
 public:
  void Poll(std::vector<TouchPoint>& out) override;
  void PushFrame(std::vector<TouchPoint> frame) { frames_.push_back(std::move(frame)); }
  void PushEmptyFrames(int n);
  // One finger: Began at `from`, `moveFrames` frames of Moved towards `to`,
  // then Ended at `to`.
  void PushDrag(Vec2 from, Vec2 to, int moveFrames, int fingerId = 0);
  // One frame with one finger in the given phase.
  void PushTouch(Vec2 at, TouchPhase phase, int fingerId = 0);
  // Began then, one frame later, Ended at the same point.
  void PushTap(Vec2 at, int fingerId = 0);
  size_t QueuedFrames() const { return frames_.size(); }

 private:
  std::deque<std::vector<TouchPoint>> frames_;
};

namespace Input {
const std::vector<TouchPoint>& touches();
int touchCount();
// The primary pointer (the first touch; the mouse on the desktop).
bool pointerWentDown();  // went down in this frame
bool pointerHeld();
bool pointerWentUp();
Vec2 pointerPosition();  // last known position
// Takes the rest of this frame's touches: whatever reads them later in the
// frame sees none. A modal overlay that owns the screen (the ad simulator's
// video) calls it after reading them itself.
void ConsumeTouches();
// Drops every touch that begins within `seconds` (unscaled) from now, from
// its first frame to its last, so no reader sees it. A screen that changes
// under the player's finger calls it: the second tap of a double tap, meant
// for what was there, never reaches what replaced it. A later call extends
// the guard, never shortens it.
void GuardNewTouches(float seconds);
// Whether a touch beginning now would be dropped.
bool TouchesGuarded();

namespace detail {
// Publishes the frame's touches (swapped in, so no allocation per frame).
void Publish(std::vector<TouchPoint>& frame);
void Reset();
}  // namespace detail
}  // namespace Input

}  // namespace engine
