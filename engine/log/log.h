#pragma once
// The debug log. Lines go to stderr (unless silenced) and to every active
// LogCapture, so tests can read what the game wrote.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

void Log(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);

// Echo of log lines to stderr; on by default, off in tests that capture.
void SetLogEcho(bool on);

// Collects every line logged while it is alive (nesting is allowed).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view needle) const;  // any line containing needle
  int Count(std::string_view exactLine) const;
  void Clear() { lines_.clear(); }

 private:
  friend void Emit(std::string_view);
  std::vector<std::string> lines_;
};

}  // namespace engine
