#pragma once
// Counts the heap allocations made on one thread (malloc, calloc, realloc,
// and so operator new), for checks that a real-time thread never allocates.
// Linking this takes the C library's allocation functions' place with ones
// that count and then call them; only programs that use it link it.
#include <thread>

namespace hoopsort::testing {

// Starts counting, from zero, the allocations made on `thread`.
void WatchAllocations(std::thread::id thread);
// Stops counting and returns what was counted.
long StopWatchingAllocations();

}  // namespace hoopsort::testing
