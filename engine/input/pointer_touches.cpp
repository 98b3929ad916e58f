/*
 * Collects pointer events between frames and reports them once per frame as touches. Down, Move
 * and Up only update the finger entries; EndFrame turns each entry into at most one phase and
 * remembers what it has reported. An entry therefore outlives its release until the final phase
 * has gone out.
 */
#include "engine/input/pointer_touches.h"

#include <algorithm>

namespace engine {

// Released entries are skipped, so a pointer pressed again quickly gets a second entry beside the
// one still waiting to end.
PointerTouches::Finger* PointerTouches::Held(int64_t pointer) {
  for (Finger& f : fingers_)
    if (f.pointer == pointer && !f.released) return &f;
  return nullptr;
}

int PointerTouches::FreeFingerId() const {
  // With ids 0 and 2 taken this returns 1. Entries not yet reported hold no id.
  for (int id = 0;; ++id) {
    bool used = std::any_of(fingers_.begin(), fingers_.end(),
                            [id](const Finger& f) { return f.reportedBegan && f.fingerId == id; });
    if (!used) return id;
  }
}

void PointerTouches::Down(int64_t pointer, Vec2 position) {
  if (Held(pointer)) return;  // a repeated press of a pointer that is down
  Finger f;
  f.pointer = pointer;
  f.position = f.reported = position;
  fingers_.push_back(f);
}

void PointerTouches::Move(int64_t pointer, Vec2 position) {
  if (Finger* f = Held(pointer)) f->position = position;
}

void PointerTouches::Up(int64_t pointer, Vec2 position) {
  if (Finger* f = Held(pointer)) {
    f->position = position;
    f->released = true;
  }
}

void PointerTouches::CancelAll() {
  // Fingers nobody has seen yet simply vanish; the others end as Canceled.
  std::erase_if(fingers_, [](const Finger& f) { return !f.reportedBegan; });
  for (Finger& f : fingers_) {
    f.released = true;
    f.canceled = true;
  }
}

void PointerTouches::EndFrame(float dt, std::vector<TouchPoint>& out) {
  out.clear();
  // Allows one report per pointer and frame. Two quick clicks inside one frame come out over four
  // frames as Began, Ended, Began, Ended.
  std::vector<int64_t> reportedPointers;
  for (Finger& f : fingers_) {
    // Added before the skip below, so a waiting finger's deltaTime covers the frames it waited.
    f.sinceReport += dt;
    // A pointer pressed again before its last press was reported waits a frame.
    if (std::find(reportedPointers.begin(), reportedPointers.end(), f.pointer) != reportedPointers.end()) continue;
    reportedPointers.push_back(f.pointer);
    if (!f.reportedBegan) f.fingerId = FreeFingerId();  // ids are handed out when first seen
    TouchPoint t;
    t.fingerId = f.fingerId;
    t.position = f.position;
    t.deltaPosition = f.position - f.reported;
    t.deltaTime = f.sinceReport;
    if (!f.reportedBegan) {
      t.phase = TouchPhase::Began;
      // Movement before the first report shows only in the position, not as a delta.
      t.deltaPosition = Vec2(0.0f);
      f.reportedBegan = true;
    } else if (f.released) {
      t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      f.finished = true;
    } else {
      t.phase = f.position != f.reported ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    f.reported = f.position;
    f.sinceReport = 0;
    out.push_back(t);
  }
  // Ended fingers keep their ids until here, so a finger that begins in the same frame gets a
  // different one.
  std::erase_if(fingers_, [](const Finger& f) { return f.finished; });
}

}  // namespace engine
