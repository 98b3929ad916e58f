#pragma once
// DesktopNotifier: puts one notification on the desktop now. The desktop's
// notification service is reached by running notify-send with an argument
// vector (no shell, so no text can change what runs); where there is no
// session bus or no notify-send, or it fails, the notification is printed.
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {

class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // True when the notification reached the player (shown or printed).
  virtual bool Show(const std::string& title, const std::string& text) = 0;
};

// Prints "title — text" lines.
class PrintNotifier : public DesktopNotifier {
 public:
  explicit PrintNotifier(std::ostream& out) : out_(out) {}
  bool Show(const std::string& title, const std::string& text) override;

 private:
  std::ostream& out_;
};

// Runs `program` (notify-send, or a stand-in in tests) and waits for it; a
// failure to start it or a non-zero exit is a failure.
class NotifySendNotifier : public DesktopNotifier {
 public:
  explicit NotifySendNotifier(std::string program = "notify-send") : program_(std::move(program)) {}
  bool Show(const std::string& title, const std::string& text) override;
  // The argument vector of one notification; "--" ends the options, so a
  // title that starts with a dash is still a title.
  std::vector<std::string> Argv(const std::string& title, const std::string& text) const;

 private:
  std::string program_;
};

// The desktop's service when there is one (a session bus and notify-send on
// the PATH), printing to `out` otherwise and whenever the service fails.
class SystemNotifier : public DesktopNotifier {
 public:
  explicit SystemNotifier(std::ostream& out);
  bool Show(const std::string& title, const std::string& text) override;
  bool HasService() const { return hasService_; }

 private:
  NotifySendNotifier notifySend_;
  PrintNotifier print_;
  bool hasService_ = false;
};

// Keeps what it is asked to show, for tests.
class RecordingNotifier : public DesktopNotifier {
 public:
  struct Shown {
    std::string title, text;
    bool operator==(const Shown&) const = default;
  };
  bool Show(const std::string& title, const std::string& text) override {
    shown.push_back({title, text});
    return !failing;
  }
  std::vector<Shown> shown;
  bool failing = false;
};

}  // namespace engine
