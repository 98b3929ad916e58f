#pragma once
// PointerTouches: turns desktop pointer events into a frame's touch list, the
// way a phone reports fingers. Every pointer (the mouse's button 1, each
// touch-screen finger) takes the lowest free finger id, so the mouse alone is
// finger 0. Per frame a finger is Began once,
// then Moved (it moved since the last report) or Stationary, then Ended; a
// press and release inside one frame still gives Began, and Ended the frame
// after, so no tap is lost. Positions are pixels, origin at the bottom left
// (the window converts before calling).
#include <cstdint>
#include <vector>

#include "engine/input/input.h"

namespace engine {

class PointerTouches {
 public:
  static constexpr int64_t kMouse = INT64_MIN;  // pointer key of the mouse

  void Down(int64_t pointer, Vec2 position);
  void Move(int64_t pointer, Vec2 position);  // ignored unless the pointer is down
  void Up(int64_t pointer, Vec2 position);
  // The window lost the pointer (focus gone): held fingers end as Canceled.
  void CancelAll();

  // Replaces `out` with this frame's touches; `dt` is the frame time.
  void EndFrame(float dt, std::vector<TouchPoint>& out);

  bool empty() const { return fingers_.empty(); }

 private:
  struct Finger {
    int64_t pointer = 0;
    int fingerId = 0;
    Vec2 position{0.0f};
    Vec2 reported{0.0f};  // position at the last report
    float sinceReport = 0;
    bool reportedBegan = false;
    bool released = false;
    bool canceled = false;
    bool finished = false;  // its last report went out
  };
  Finger* Held(int64_t pointer);
  int FreeFingerId() const;

  std::vector<Finger> fingers_;  // in the order they went down
};

}  // namespace engine
