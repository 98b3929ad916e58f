/*
 * Sends each line to stderr and to the registered captures. The public log calls add their prefix
 * and pass through Emit, which filters debug lines separately for the console and for each
 * capture.
 */
#include "engine/log/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {
bool g_echo = true;
// Read once at program start: unset, empty or "0" leaves debug lines off. SetDebugLog overrides it
// later.
bool g_debug = [] {
  const char* wanted = std::getenv("HOOPSORT_DEBUG_LOG");
  return wanted && *wanted && std::strcmp(wanted, "0") != 0;
}();
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}
}  // namespace

void Emit(std::string_view line, bool debug) {
  // The length is passed along because a string_view need not end in a null character.
  if (g_echo && (!debug || g_debug)) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  for (LogCapture* c : Captures())
    if (!debug || c->debug_) c->lines_.emplace_back(line);
}

void Log(std::string_view line) { Emit(line, false); }
void LogWarning(std::string_view line) { Emit(std::string("warning: ").append(line), false); }
void LogError(std::string_view line) { Emit(std::string("error: ").append(line), false); }
void LogDebug(std::string_view line) { Emit(line, true); }
void SetLogEcho(bool on) { g_echo = on; }
void SetDebugLog(bool on) { g_debug = on; }
bool DebugLogOn() { return g_debug; }

// Registers its own address, which the destructor removes again.
LogCapture::LogCapture(DebugLines debug) : debug_(debug == DebugLines::kKeep) { Captures().push_back(this); }
LogCapture::~LogCapture() { std::erase(Captures(), this); }

bool LogCapture::Contains(std::string_view needle) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const std::string& l) { return l.find(needle) != std::string::npos; });
}

int LogCapture::Count(std::string_view exactLine) const {
  // Compares whole lines, prefix included: "warning: x" does not count as "x".
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), exactLine));
}

}  // namespace engine
