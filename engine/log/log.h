#pragma once
// The log. Lines go to stderr (unless silenced) and to every active
// LogCapture, so tests can read what the game wrote. Debug lines (what was
// built, which button was pressed) stay out of the console unless the debug
// log is on: SetDebugLog(true), or HOOPSORT_DEBUG_LOG=1 in the environment.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

void Log(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);
void LogDebug(std::string_view line);

void SetDebugLog(bool on);
bool DebugLogOn();

// Echo of log lines to stderr; on by default, off in tests that capture.
void SetLogEcho(bool on);

// Collects every line logged while it is alive (nesting is allowed); debug
// lines only when it is made with DebugLines::kKeep.
enum class DebugLines { kLeaveOut, kKeep };

class LogCapture {
 public:
  explicit LogCapture(DebugLines debug = DebugLines::kLeaveOut);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view needle) const;  // any line containing needle
  int Count(std::string_view exactLine) const;
  void Clear() { lines_.clear(); }

 private:
  friend void Emit(std::string_view, bool);
  std::vector<std::string> lines_;
  bool debug_;
};

}  // namespace engine
