// The guard after a screen change: a touch that begins under it is dropped
// from its first frame to its last, one already down goes on, and the guard
// ends on time.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/time/time.h"

namespace engine {
namespace {

struct Frames {
  Frames() {
    Time::detail::Reset();
    Input::detail::Reset();
  }
  ~Frames() {
    Input::detail::Reset();
    Time::detail::Reset();
  }
  // One frame of 50 ms with these touches; what the frame's readers see.
  std::vector<TouchPoint> Next(std::vector<TouchPoint> touches) {
    Time::detail::BeginFrame(0.05f);
    Input::detail::Publish(touches);
    return Input::touches();
  }
};

TouchPoint T(int finger, TouchPhase phase) {
  TouchPoint t;
  t.fingerId = finger;
  t.phase = phase;
  return t;
}

using P = TouchPhase;

TEST(TouchGuard, DropsTouchesThatBeginUnderItWholeAndOnlyThose) {
  Frames f;
  f.Next({});
  EXPECT_EQ(f.Next({T(0, P::Began)}).size(), 1u);  // finger 0 is down before the change
  Input::GuardNewTouches(0.08f);
  EXPECT_TRUE(Input::TouchesGuarded());

  // Finger 1 begins under the guard: dropped in every phase, even the ones
  // that come after the guard has run out.
  auto seen = f.Next({T(0, P::Moved), T(1, P::Began)});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].fingerId, 0);
  EXPECT_FALSE(Input::pointerWentDown());
  f.Next({T(0, P::Ended), T(1, P::Moved)});
  EXPECT_FALSE(Input::TouchesGuarded());
  seen = f.Next({T(1, P::Ended)});
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(Input::pointerWentUp());

  // After the guard a new touch on the same finger goes through.
  seen = f.Next({T(1, P::Began)});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(Input::pointerWentDown());
}

TEST(TouchGuard, ALaterGuardExtendsAnEarlierOneAndNeverShortensIt) {
  Frames f;
  f.Next({});
  Input::GuardNewTouches(0.3f);
  Input::GuardNewTouches(0.01f);
  f.Next({});
  f.Next({});
  EXPECT_TRUE(Input::TouchesGuarded()) << "0.1 s of 0.3 s";
  EXPECT_TRUE(f.Next({T(0, P::Began)}).empty());
  f.Next({T(0, P::Ended)});
  f.Next({});
  f.Next({});
  f.Next({});
  EXPECT_FALSE(Input::TouchesGuarded());
  EXPECT_EQ(f.Next({T(0, P::Began)}).size(), 1u);
}

}  // namespace
}  // namespace engine
