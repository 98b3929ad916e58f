/*
 * Keeps one shared state for the current frame's touches and answers the game's queries from it.
 * Publish swaps a new list in, filters it through the guard and only then derives the primary
 * pointer from the first touch left. The scripted source queues whole frames, and a poll takes one
 * off the front.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/time/time.h"

namespace engine {

void ScriptedTouches::Poll(std::vector<TouchPoint>& out) {
  out.clear();
  if (frames_.empty()) return;
  out.swap(frames_.front());
  frames_.pop_front();
}

void ScriptedTouches::PushEmptyFrames(int n) {
  for (int i = 0; i < n; ++i) frames_.emplace_back();
}

void ScriptedTouches::PushDrag(Vec2 from, Vec2 to, int moveFrames, int fingerId) {
  TouchPoint t;
  t.fingerId = fingerId;
  t.position = from;
  t.phase = TouchPhase::Began;
  PushFrame({t});
  Vec2 last = from;
  // With 4 moves from x 0 to 100 the positions are 25, 50, 75 and 100, and Ended has a zero delta.
  // With moveFrames 0 the division is never reached and Ended carries the whole distance.
  for (int i = 1; i <= moveFrames; ++i) {
    Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(moveFrames));
    t.phase = TouchPhase::Moved;
    t.deltaPosition = p - last;
    t.position = p;
    last = p;
    PushFrame({t});
  }
  t.phase = TouchPhase::Ended;
  t.deltaPosition = to - last;
  t.position = to;
  PushFrame({t});
}

void ScriptedTouches::PushTouch(Vec2 at, TouchPhase phase, int fingerId) {
  TouchPoint t;
  t.fingerId = fingerId;
  t.position = at;
  t.phase = phase;
  PushFrame({t});
}

void ScriptedTouches::PushTap(Vec2 at, int fingerId) {
  PushTouch(at, TouchPhase::Began, fingerId);
  PushTouch(at, TouchPhase::Ended, fingerId);
}

namespace Input {
namespace {
struct State {
  std::vector<TouchPoint> touches;
  bool down = false, held = false, up = false;
  Vec2 position{0.0f};
  float guardUntil = -1.0f;    // unscaled time
  std::vector<int> dropped;    // fingers whose touch began under the guard
};
State& S() {
  static State s;
  return s;
}
}  // namespace

const std::vector<TouchPoint>& touches() { return S().touches; }
int touchCount() { return static_cast<int>(S().touches.size()); }
bool pointerWentDown() { return S().down; }
bool pointerHeld() { return S().held; }
bool pointerWentUp() { return S().up; }
Vec2 pointerPosition() { return S().position; }

// The last position, the guard and the list of dropped fingers stay, so a finger being dropped is
// still dropped in later frames.
void ConsumeTouches() {
  State& s = S();
  s.touches.clear();
  s.down = s.held = s.up = false;
}

void GuardNewTouches(float seconds) {
  State& s = S();
  s.guardUntil = std::max(s.guardUntil, Time::unscaledTime() + seconds);
}

bool TouchesGuarded() { return Time::unscaledTime() < S().guardUntil; }

namespace {
// A finger that Began under the guard is remembered by id, so its later frames are dropped even
// after the guard runs out. Its Ended or Canceled is dropped too but frees the id for the next
// touch. A finger already down when the guard starts is not in the list and passes.
void DropGuarded(State& s) {
  const bool guarded = TouchesGuarded();
  std::erase_if(s.touches, [&](const TouchPoint& t) {
    auto it = std::find(s.dropped.begin(), s.dropped.end(), t.fingerId);
    const bool drop = it != s.dropped.end() || (guarded && t.phase == TouchPhase::Began);
    const bool last = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (drop && last && it != s.dropped.end()) s.dropped.erase(it);
    else if (drop && !last && it == s.dropped.end()) s.dropped.push_back(t.fingerId);
    return drop;
  });
}
}  // namespace

namespace detail {
void Publish(std::vector<TouchPoint>& frame) {
  State& s = S();
  s.touches.swap(frame);
  // Must run before the first touch is read: if finger 0 is dropped, finger 1 can become the
  // primary pointer.
  DropGuarded(s);
  s.down = s.up = false;
  if (!s.touches.empty()) {
    const TouchPoint& t = s.touches.front();
    s.position = t.position;
    s.down = t.phase == TouchPhase::Began;
    s.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    s.held = !s.up;
  } else {
    s.held = false;
  }
}
void Reset() { S() = State{}; }
}  // namespace detail
}  // namespace Input

}  // namespace engine
