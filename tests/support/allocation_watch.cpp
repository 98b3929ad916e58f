/*
 * Takes over malloc, calloc and realloc: each replacement adds to a shared counter when its caller
 * is the watched thread, then forwards to glibc under its internal name, since calling malloc
 * there would recurse.
 */
#include "tests/support/allocation_watch.h"

#include <atomic>
#include <cstddef>

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

namespace {

std::atomic<std::thread::id> g_watched{};
std::atomic<long> g_allocations{0};

void CountIfWatched() {
  if (g_watched.load(std::memory_order_relaxed) == std::this_thread::get_id())
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

extern "C" void* malloc(size_t n) {
  CountIfWatched();
  return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
  CountIfWatched();
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
  CountIfWatched();
  return __libc_realloc(p, n);
}

namespace hoopsort::testing {

void WatchAllocations(std::thread::id thread) {
  // Reset before the thread is published, so its first counted allocations aren't wiped.
  g_allocations = 0;
  g_watched = thread;
}

long StopWatchingAllocations() {
  // A default id matches no running thread, so counting ends here.
  g_watched = std::thread::id{};
  return g_allocations.load();
}

}  // namespace hoopsort::testing
