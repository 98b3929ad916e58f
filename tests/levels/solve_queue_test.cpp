// The level server's solver queue: how many run, how many wait, how long.
#include "levels/solve_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <stdexcept>
#include <thread>

namespace hoopsort {
namespace {

using namespace std::chrono_literals;

TEST(SolveQueue, RunsAFewAtOnceQueuesAFewMoreAndRefusesTheRest) {
  SolveQueueLimits limits;
  limits.running = 2;
  limits.waiting = 1;
  limits.maxWait = 400ms;
  SolveQueue queue(limits);
  std::atomic<int> now{0}, most{0}, ran{0};
  std::latch release(1);
  auto piece = [&] {
    most = std::max(most.load(), ++now);
    release.wait();
    --now;
    ++ran;
  };
  std::vector<std::thread> clients;
  std::atomic<int> refused{0};
  for (int i = 0; i < 3; ++i) clients.emplace_back([&] { refused += !queue.Run(piece); });
  while (now < 2) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(50ms);  // the third is queued by now
  // A fourth finds the queue full and is refused without waiting.
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(queue.Run(piece));
  EXPECT_LT(std::chrono::steady_clock::now() - before, limits.maxWait);
  EXPECT_GE(queue.RetryAfterSeconds(), 1);
  // The queued one gives up once it waited maxWait; the two running finish.
  std::this_thread::sleep_for(limits.maxWait + 100ms);
  release.count_down();
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(most, 2);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(refused, 1);
  // Free again: a piece runs, and what it throws comes back to its caller.
  EXPECT_TRUE(queue.Run([&] { ++ran; }));
  EXPECT_EQ(ran, 3);
  EXPECT_THROW(queue.Run([] { throw std::runtime_error("solver failed"); }), std::runtime_error);
}

TEST(SolveQueue, RunsNoMoreAtOnceThanTheMemoryBudgetHolds) {
  SolveQueueLimits limits;
  limits.memoryBudget = size_t{512} << 20;
  limits.pieceBytes = size_t{256} << 20;
  EXPECT_EQ(SolveQueue(limits).running(), std::min(2, UsableCores()));
  limits.memoryBudget = size_t{64} << 30;
  EXPECT_EQ(SolveQueue(limits).running(), UsableCores());
  EXPECT_EQ(SolveQueue(limits).waiting(), 2 * UsableCores());
}

}  // namespace
}  // namespace hoopsort
