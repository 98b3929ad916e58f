/*
 * Measures the process's memory from two sides, the kernel's /proc status text and glibc's own
 * malloc counters, and turns the result into one line of text. It can also give free pages back,
 * at once or through a flag that is set during the frame and tested later. Without glibc the heap
 * figures stay 0 and the give-back calls return false.
 */
#include "engine/diagnostics/memory_use.h"

#include <cstdio>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {
namespace {

bool g_returnAsked = false;

// One "Name:   123 kB" field of a /proc file.
int64_t ProcField(const char* file, const char* name) {
  // A file that won't open, a missing field and an unreadable number all come back as 0.
  std::FILE* f = std::fopen(file, "r");
  if (!f) return 0;
  char line[256];
  int64_t value = 0;
  const size_t n = std::strlen(name);
  // The colon must follow the name directly, so a longer field that starts with the same letters
  // is not taken.
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, name, n) == 0 && line[n] == ':') {
      long long kb = 0;
      if (std::sscanf(line + n + 1, "%lld", &kb) == 1) value = kb;
      break;
    }
  std::fclose(f);
  return value;
}

#if defined(__GLIBC__)
// malloc_info writes one <heap nr="N"> element per arena.
int CountArenas() {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* f = open_memstream(&text, &size);
  if (!f) return 0;
  malloc_info(0, f);
  // Closing the stream flushes it and settles text and size, so it has to come before the search.
  std::fclose(f);
  int arenas = 0;
  for (const char* p = text; (p = std::strstr(p, "<heap nr=")) != nullptr; ++p) ++arenas;
  std::free(text);
  return arenas;
}
#endif

}  // namespace

MemoryUse MeasureMemory() {
  MemoryUse use;
  use.residentKb = ProcField("/proc/self/status", "VmRSS");
  use.anonymousKb = ProcField("/proc/self/status", "RssAnon");
#if defined(__GLIBC__)
  struct mallinfo2 info = mallinfo2();
  // Blocks mapped on their own are not part of uordblks. With 10 KB in the arenas and 300 KB
  // mapped, heapInUse is 310 KB and mapped is 300 KB.
  use.heapInUse = static_cast<int64_t>(info.uordblks + info.hblkhd);
  use.heapFree = static_cast<int64_t>(info.fordblks);
  use.mapped = static_cast<int64_t>(info.hblkhd);
  use.arenas = CountArenas();
#endif
  return use;
}

std::string Describe(const MemoryUse& use) {
  char line[160];
  std::snprintf(line, sizeof line, "rss=%lld anon=%lld heap=%lld free=%lld mapped=%lld arenas=%d",
                static_cast<long long>(use.residentKb), static_cast<long long>(use.anonymousKb),
                static_cast<long long>(use.heapInUse / 1024), static_cast<long long>(use.heapFree / 1024),
                static_cast<long long>(use.mapped / 1024), use.arenas);
  return line;
}

bool ReturnFreeMemory() {
#if defined(__GLIBC__)
  return malloc_trim(0) != 0;
#else
  return false;
#endif
}

void ReturnFreeMemoryAfterFrame() { g_returnAsked = true; }

bool ReturnFreeMemoryIfAsked() {
  if (!g_returnAsked) return false;
  // Cleared before the work, so several requests in one frame cost a single trim.
  g_returnAsked = false;
  return ReturnFreeMemory();
}

}  // namespace engine
