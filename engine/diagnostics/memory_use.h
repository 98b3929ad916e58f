#pragma once
// What the process holds in memory right now, as the kernel and the
// allocator see it. Resident memory counts pages the allocator keeps after
// they were freed; the heap figures tell those apart from blocks in use.
// Figures the platform cannot give stay 0.
#include <cstdint>
#include <string>

namespace engine {

struct MemoryUse {
  int64_t residentKb = 0;   // resident set of the whole process
  int64_t anonymousKb = 0;  // the anonymous part of it (heap, stacks, maps)
  int64_t heapInUse = 0;    // bytes handed out by malloc, all arenas
  int64_t heapFree = 0;     // bytes free inside the allocator's heaps
  int64_t mapped = 0;       // bytes in blocks mapped on their own (large ones)
  int arenas = 0;           // the allocator's arenas (one more per thread that allocated)
};

MemoryUse MeasureMemory();
// "rss=KB anon=KB heap=KB free=KB mapped=KB arenas=N": one line's worth.
std::string Describe(const MemoryUse& use);
// Hands the allocator's free pages back to the system now; returns whether
// any went.
bool ReturnFreeMemory();
// Asks for the same at the end of this frame, once the objects destroyed
// during it are gone (the application loop calls ReturnFreeMemoryIfAsked).
void ReturnFreeMemoryAfterFrame();
bool ReturnFreeMemoryIfAsked();

}  // namespace engine
