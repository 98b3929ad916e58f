/*
 * Drives PointerTouches with Down, Move, Up and CancelAll, and reads back what EndFrame reports
 * for each frame. Events only gather between frames; the phase, position and finger id show once
 * the frame ends. The mouse goes through the same calls as fingers, under the pointer id kMouse.
 */
#include "engine/input/pointer_touches.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr int64_t kMouse = PointerTouches::kMouse;

std::vector<TouchPoint> Frame(PointerTouches& p, float dt = 0.016f) {
  std::vector<TouchPoint> out;
  p.EndFrame(dt, out);
  return out;
}

TEST(PointerTouches, MouseHoldGoesThroughEveryPhase) {
  PointerTouches p;
  EXPECT_TRUE(Frame(p).empty());
  p.Move(kMouse, {5, 5});  // hovering is no touch
  EXPECT_TRUE(Frame(p).empty());

  p.Down(kMouse, {10, 20});
  auto f = Frame(p);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].fingerId, 0);
  EXPECT_EQ(f[0].phase, TouchPhase::Began);
  EXPECT_EQ(f[0].position, Vec2(10, 20));

  // No event came in, yet a held pointer is still reported in each frame.
  f = Frame(p);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].phase, TouchPhase::Stationary);

  p.Move(kMouse, {12, 21});
  p.Move(kMouse, {15, 25});
  f = Frame(p, 0.02f);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].phase, TouchPhase::Moved);
  EXPECT_EQ(f[0].position, Vec2(15, 25));
  // Measured from the last reported position, (10, 20) to (15, 25). Counting from the first Move
  // at (12, 21) would give (3, 4).
  EXPECT_EQ(f[0].deltaPosition, Vec2(5, 5));
  EXPECT_FLOAT_EQ(f[0].deltaTime, 0.02f);

  p.Up(kMouse, {16, 26});
  f = Frame(p);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].phase, TouchPhase::Ended);
  EXPECT_EQ(f[0].position, Vec2(16, 26));
  EXPECT_TRUE(Frame(p).empty());
  EXPECT_TRUE(p.empty());
}

TEST(PointerTouches, ClicksInsideOneFrameAreNotLost) {
  PointerTouches p;
  p.Down(kMouse, {1, 1});
  p.Up(kMouse, {1, 1});
  p.Down(kMouse, {2, 2});  // a second click before the frame ended
  p.Up(kMouse, {2, 2});
  std::vector<TouchPhase> phases;
  std::vector<Vec2> where;
  // Two clicks take four frames, one phase in each; the two spare frames show that nothing
  // follows.
  for (int i = 0; i < 6; ++i)
    for (const TouchPoint& t : Frame(p)) {
      EXPECT_EQ(t.fingerId, 0);
      phases.push_back(t.phase);
      where.push_back(t.position);
    }
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began,
                                             TouchPhase::Ended}));
  EXPECT_EQ(where, (std::vector<Vec2>{{1, 1}, {1, 1}, {2, 2}, {2, 2}}));
}

TEST(PointerTouches, FingersTakeTheLowestFreeIdAndCancelEndsThem) {
  PointerTouches p;
  p.Down(101, {0, 0});
  p.Down(202, {1, 1});
  auto f = Frame(p);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].fingerId, 0);
  EXPECT_EQ(f[1].fingerId, 1);

  p.Up(101, {0, 0});
  Frame(p);
  p.Down(303, {3, 3});  // reuses the freed id 0
  p.Up(999, {0, 0});    // a pointer that never went down changes nothing
  f = Frame(p);
  ASSERT_EQ(f.size(), 2u);
  // Touches come in the order they went down, not by id: 202 with id 1 stands before 303 with id
  // 0.
  EXPECT_EQ(f[0].fingerId, 1);
  EXPECT_EQ(f[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(f[1].fingerId, 0);
  EXPECT_EQ(f[1].phase, TouchPhase::Began);

  p.Down(404, {4, 4});  // not reported yet when the window loses focus
  p.CancelAll();
  f = Frame(p);
  // Only 202 and 303 are cancelled. 404 was not yet reported as begun, so it gets no end either.
  ASSERT_EQ(f.size(), 2u);
  for (const TouchPoint& t : f) EXPECT_EQ(t.phase, TouchPhase::Canceled);
  EXPECT_TRUE(Frame(p).empty());
}

}  // namespace
}  // namespace engine
