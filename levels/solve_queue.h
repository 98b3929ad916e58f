#pragma once
// The level server's solver work (upload checks, the editor's verdicts,
// measures and saves), kept from crowding out everything else: at most
// `running` pieces run at once, on threads of their own below the priority
// of the threads that answer the cheap requests (listings, files); at most
// `waiting` wait their turn, each no longer than `maxWait`. Beyond that (or
// when the pieces ahead would take longer than maxWait, going by how long
// pieces took lately) a piece is refused at once and its client told when to
// try again.
//
// Each piece brings its own state, memory and time budget (SolveLimits); the
// number running at once keeps their memory together within `memoryBudget`.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hoopsort {

struct SolveQueueLimits {
  int running = 0;  // pieces at once; 0: one per core this process may run on, within memoryBudget
  int waiting = -1;  // pieces queued; -1: twice `running`
  std::chrono::milliseconds maxWait{10'000};
  size_t memoryBudget = size_t{2} << 30;  // of all pieces running at once
  size_t pieceBytes = 256u << 20;         // the most one piece's search tables hold
  int niceness = 10;                      // the solver threads' priority below the others'
};

// The cores this process may run on (its CPU affinity), at least 1.
int UsableCores();

// `limits` with `running` and `waiting` worked out where they are left to
// the queue.
SolveQueueLimits Resolved(SolveQueueLimits limits);

class SolveQueue {
 public:
  explicit SolveQueue(SolveQueueLimits limits = {});
  ~SolveQueue();
  SolveQueue(const SolveQueue&) = delete;
  SolveQueue& operator=(const SolveQueue&) = delete;

  // Runs `work` on a solver thread and returns once it is done (true); false
  // when it was not run: the queue was full, or no thread took it within
  // maxWait. An exception `work` throws comes back out of Run.
  bool Run(const std::function<void()>& work);

  // Seconds a refused client should wait before it asks again.
  int RetryAfterSeconds() const;

  int running() const { return running_; }
  int waiting() const { return waiting_; }

 private:
  struct Piece;
  void Work();

  int running_;
  int waiting_;
  std::chrono::milliseconds maxWait_;
  int niceness_;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Piece*> queue_;
  int busy_ = 0;
  double meanSeconds_ = 0;  // of the pieces done lately
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace hoopsort
