#include "engine/log/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
bool g_echo = true;
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}
}  // namespace

void Emit(std::string_view line) {
  if (g_echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  for (LogCapture* c : Captures()) c->lines_.emplace_back(line);
}

void Log(std::string_view line) { Emit(line); }
void LogWarning(std::string_view line) { Emit(std::string("warning: ").append(line)); }
void LogError(std::string_view line) { Emit(std::string("error: ").append(line)); }
void SetLogEcho(bool on) { g_echo = on; }

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() { std::erase(Captures(), this); }

bool LogCapture::Contains(std::string_view needle) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const std::string& l) { return l.find(needle) != std::string::npos; });
}

int LogCapture::Count(std::string_view exactLine) const {
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), exactLine));
}

}  // namespace engine
