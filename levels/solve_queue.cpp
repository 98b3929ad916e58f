/*
 * Runs solver work on a fixed set of low-priority threads and refuses what would wait too long.
 * Run queues a pointer to a Piece on its own stack, then sleeps until a Work thread has taken and
 * finished it. One mutex guards the queue, the counters and each piece's state.
 */
#include "levels/solve_queue.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace hoopsort {

// Lives on the stack of Run, so Run may not return while the queue or a thread still points to it.
struct SolveQueue::Piece {
  const std::function<void()>* work;
  enum class State { Queued, Running, Done } state = State::Queued;
  std::exception_ptr thrown;
  std::condition_variable changed;
};

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

SolveQueueLimits Resolved(SolveQueueLimits limits) {
  // With the defaults, 2 GiB over 256 MiB allows 8 pieces, so 16 cores give 8 running and 16
  // waiting. The inner max avoids a division by zero.
  const int byMemory = static_cast<int>(std::max<size_t>(1, limits.memoryBudget / std::max<size_t>(1, limits.pieceBytes)));
  if (limits.running <= 0) limits.running = std::min(UsableCores(), byMemory);
  if (limits.waiting < 0) limits.waiting = 2 * limits.running;
  return limits;
}

SolveQueue::SolveQueue(SolveQueueLimits limits) : maxWait_(limits.maxWait), niceness_(limits.niceness) {
  limits = Resolved(limits);
  running_ = limits.running;
  waiting_ = limits.waiting;
  for (int i = 0; i < running_; ++i) threads_.emplace_back([this] { Work(); });
}

// Work returns once the queue is empty, so pieces already queued still run before the joins
// finish.
SolveQueue::~SolveQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void SolveQueue::Work() {
  // Linux gives each thread a priority of its own: the solver threads yield
  // the cores to the threads answering cheap requests.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceness_);
  std::unique_lock lock(mutex_);
  for (;;) {
    ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;
    Piece* piece = queue_.front();
    queue_.pop_front();
    piece->state = Piece::State::Running;
    piece->changed.notify_all();
    ++busy_;
    lock.unlock();
    const auto start = std::chrono::steady_clock::now();
    try {
      (*piece->work)();
    } catch (...) {
      // An exception leaving a thread's function would end the process, so it is carried back to
      // Run.
      piece->thrown = std::current_exception();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    lock.lock();
    --busy_;
    // A moving average: a mean of 10 s followed by a 5 s piece becomes 9 s.
    meanSeconds_ = 0.8 * meanSeconds_ + 0.2 * seconds;
    piece->state = Piece::State::Done;
    // Notified under the lock, so Run cannot wake and destroy the piece during this call.
    piece->changed.notify_all();
  }
}

bool SolveQueue::Run(const std::function<void()>& work) {
  Piece piece{&work};
  std::unique_lock lock(mutex_);
  const double ahead = static_cast<double>(queue_.size() + 1) / running_;
  // Idle threads add room: with 4 threads, 2 busy and 8 waiting places, the limit is 10 queued.
  // When all 4 are busy, 8 queued pieces averaging 5 s give 9 / 4 * 5 = 11.25 s, over a 10 s
  // maxWait.
  if (stopping_ || static_cast<int>(queue_.size()) >= waiting_ + std::max(0, running_ - busy_) ||
      (busy_ == running_ && ahead * meanSeconds_ > std::chrono::duration<double>(maxWait_).count()))
    return false;
  queue_.push_back(&piece);
  ready_.notify_one();
  const auto until = std::chrono::steady_clock::now() + maxWait_;
  if (!piece.changed.wait_until(lock, until, [&] { return piece.state != Piece::State::Queued; })) {
    // Still queued and the lock is held, so the pointer is found and removed before the piece goes
    // away.
    queue_.erase(std::find(queue_.begin(), queue_.end(), &piece));
    return false;
  }
  // Once a thread has taken the piece, maxWait no longer applies.
  piece.changed.wait(lock, [&] { return piece.state == Piece::State::Done; });
  lock.unlock();
  if (piece.thrown) std::rethrow_exception(piece.thrown);
  return true;
}

int SolveQueue::RetryAfterSeconds() const {
  std::lock_guard lock(mutex_);
  const double ahead = static_cast<double>(queue_.size() + static_cast<size_t>(busy_)) / running_;
  // With 3 queued, 4 busy, 4 threads and a mean of 8 s this gives 14; before any piece has
  // finished it gives 1.
  return std::clamp(static_cast<int>(std::ceil(ahead * meanSeconds_)), 1, 60);
}

}  // namespace hoopsort
