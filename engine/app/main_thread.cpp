/*
 * Keeps posted tasks in a mutex-guarded queue, which Drain swaps into a second list and runs with
 * the lock released, so that a task may itself call Post without deadlock.
 */
#include "engine/app/main_thread.h"

#include <mutex>
#include <vector>

namespace engine::MainThread {
namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_tasks;
std::vector<std::function<void()>> g_running;
}  // namespace

void Post(std::function<void()> task) {
  std::lock_guard lock(g_mutex);
  g_tasks.push_back(std::move(task));
}

void Drain() {
  {
    std::lock_guard lock(g_mutex);
    if (g_tasks.empty()) return;
    g_running.swap(g_tasks);
  }
  for (auto& t : g_running) t();
  g_running.clear();
}

size_t PendingCount() {
  std::lock_guard lock(g_mutex);
  return g_tasks.size();
}

}  // namespace engine::MainThread
