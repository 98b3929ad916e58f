/*
 * Runs coroutines in two frame phases and owns their frames from Start until they end. Every
 * resume goes through Step, which either destroys the frame or queues it again by what the routine
 * awaited. Each phase swaps its queue into scratch_ and walks that, so steps can add entries to
 * the queues meanwhile.
 */
#include "engine/routine/routine.h"

#include <exception>
#include <string>

#include "engine/log/log.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  // A throwing routine is a bug in its body; it ends here and the frame goes on.
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    LogError(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    LogError("routine ended by an exception");
  }
  wait = WaitKind::None;
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
  wait = WaitKind::Seconds;
  // The deadline is absolute: a wait of 0.5 begun at 10.0 is due in the first update phase whose
  // time is at least 10.5.
  until = Time::timeAsDouble() + static_cast<double>(w.seconds);
  return {};
}

RoutineScheduler::RoutineScheduler() {
  updateQueue_.reserve(256);
  endQueue_.reserve(256);
  scratch_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  for (auto* q : {&updateQueue_, &endQueue_, &scratch_}) {
    for (Entry& e : *q) e.handle.destroy();
    q->clear();
  }
}

bool RoutineScheduler::HostRunning(const Ref<Behaviour>& host) {
  Behaviour* b = host.Get();
  return b && b->sceneObject() && b->sceneObject()->activeInHierarchy();
}

void RoutineScheduler::Start(Behaviour* host, Routine routine) {
  // Release empties the Routine, so its destructor does not destroy the frame that the scheduler
  // now owns.
  Routine::Handle h = routine.Release();
  if (!h) return;
  Step(Entry{h, Ref<Behaviour>(host), Time::frameCount()});
}

void RoutineScheduler::Step(Entry e) {
  // Cleared before resuming, so a wait found afterwards was set by this step.
  e.handle.promise().wait = WaitKind::None;
  e.handle.resume();
  // The host is checked after the step because the step itself may have destroyed or deactivated
  // it.
  if (e.handle.done() || e.handle.promise().wait == WaitKind::None || !HostRunning(e.host)) {
    e.handle.destroy();
    return;
  }
  e.frame = Time::frameCount();
  Enqueue(e);
}

void RoutineScheduler::Enqueue(Entry e) {
  if (e.handle.promise().wait == WaitKind::EndOfFrame)
    endQueue_.push_back(e);
  else
    updateQueue_.push_back(e);
}

void RoutineScheduler::ResumeUpdatePhase() {
  // Work on a swapped-out copy: steps may start or re-queue routines.
  scratch_.clear();
  std::swap(scratch_, updateQueue_);
  const int frame = Time::frameCount();
  const double now = Time::timeAsDouble();
  for (size_t i = 0; i < scratch_.size(); ++i) {
    Entry e = scratch_[i];
    if (!HostRunning(e.host)) {
      e.handle.destroy();
      continue;
    }
    // A routine suspended in frame 7 resumes in frame 8 at the earliest, even after
    // WaitSeconds{0}.
    bool due = e.frame < frame &&
               (e.handle.promise().wait == WaitKind::NextFrame || now >= e.handle.promise().until);
    if (due)
      Step(e);
    else
      updateQueue_.push_back(e);
  }
  scratch_.clear();
}

void RoutineScheduler::ResumeEndOfFrame() {
  scratch_.clear();
  std::swap(scratch_, endQueue_);
  for (size_t i = 0; i < scratch_.size(); ++i) {
    Entry e = scratch_[i];
    if (!HostRunning(e.host)) {
      e.handle.destroy();
      continue;
    }
    // A routine that awaits EndOfFrame again lands in endQueue_, not scratch_, so it runs once per
    // call instead of looping here.
    Step(e);
  }
  scratch_.clear();
}

}  // namespace engine
