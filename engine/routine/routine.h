#pragma once
// Routine: a step-wise task written as a C++20 coroutine and run by a host
// behaviour. Starting it (Behaviour::StartRoutine) runs its first step at
// once; a step ends at one of
//   co_await NextFrame{};      // resume in the next frame, after Update
//   co_await EndOfFrame{};     // resume at the end of this frame
//   co_await WaitSeconds{s};   // resume once s seconds of scaled time passed
// A routine ends when its body returns; it is stopped (its frame destroyed)
// when its host is destroyed or deactivated.
#include <coroutine>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/scene/ref.h"

namespace engine {

class Behaviour;

struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds {
  float seconds = 0;
};

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, Seconds };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(NextFrame) {
      wait = WaitKind::NextFrame;
      return {};
    }
    std::suspend_always await_transform(EndOfFrame) {
      wait = WaitKind::EndOfFrame;
      return {};
    }
    std::suspend_always await_transform(WaitSeconds w);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Resumes suspended routines in the frame phases. Owned by the Scene.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  void Start(Behaviour* host, Routine routine);
  // Routines waiting for the next frame or for seconds (after Update).
  void ResumeUpdatePhase();
  // Routines waiting for the end of the frame (after rendering).
  void ResumeEndOfFrame();
  size_t PendingCount() const { return updateQueue_.size() + endQueue_.size(); }
  void Clear();

 private:
  struct Entry {
    Routine::Handle handle;
    Ref<Behaviour> host;
    int frame;  // frame in which it suspended
  };
  void Step(Entry e);
  void Enqueue(Entry e);
  static bool HostRunning(const Ref<Behaviour>& host);

  std::vector<Entry> updateQueue_;
  std::vector<Entry> endQueue_;
  std::vector<Entry> scratch_;
};

}  // namespace engine
