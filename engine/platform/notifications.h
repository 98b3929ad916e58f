#pragma once
// NotificationScheduler: the platform's local-notification scheduler. The
// game initialises it (optionally cancelling every notification of the game
// still pending) and schedules notifications a delay from now, each with a
// title, a body text, an optional small and large icon (empty: the
// scheduler's default) and a custom-data string carried along untouched.
// Failures are the scheduler's own business: they are logged, never reported.
#include <chrono>
#include <string>
#include <vector>

namespace engine {

struct LocalNotification {
  std::string title;
  std::string text;
  std::chrono::seconds delay{0};  // from the moment it is scheduled
  std::string smallIcon;          // empty: the default icon
  std::string largeIcon;          // empty: none
  std::string customData;
  bool operator==(const LocalNotification&) const = default;
};

class NotificationScheduler {
 public:
  virtual ~NotificationScheduler() = default;
  virtual void Initialize(bool cancelPending) = 0;
  virtual void Schedule(const LocalNotification& notification) = 0;

  // The scheduler the game uses (a log-only stand-in until one is
  // installed). The caller keeps the installed scheduler alive.
  static NotificationScheduler& Current();
  static void SetCurrent(NotificationScheduler* scheduler);  // null restores the stand-in
};

// Keeps every call, for tests.
class RecordingNotificationScheduler : public NotificationScheduler {
 public:
  void Initialize(bool cancelPending) override { initializations.push_back(cancelPending); }
  void Schedule(const LocalNotification& n) override { scheduled.push_back(n); }
  std::vector<bool> initializations;  // the cancel-pending flag of each
  std::vector<LocalNotification> scheduled;
};

}  // namespace engine
