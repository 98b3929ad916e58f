#pragma once
// Reminders that arrive on their own on a desktop with a user service
// manager (systemd's user instance): each scheduled reminder also becomes a
// transient timer there that runs a command at its due time (the game's
// `hoopsort --reminders`, which delivers the due ones from the store), and
// initialising with cancel-pending stops every such timer still waiting.
//
// TimedNotificationScheduler wraps the stored scheduler: the store stays the
// record of what is due; the timers only make someone come along at the
// right moment. Where there is no user service manager (the commands are
// missing or it does not answer), nothing changes from the store alone, and
// that is said once, at the first initialisation.
//
// The commands run directly (no shell), each argument passed as it is, and
// the timer's command follows an end of options, so a data folder's name
// can never change what runs.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/notifications.h"

namespace engine {

class StoredNotificationScheduler;

// A moment as "YYYY-MM-DD HH:MM:SS UTC": systemd's calendar form, and how
// the reminder list shows times.
std::string CalendarTime(std::int64_t unixSeconds);

// Runs `argv` (looked up on PATH) with its output discarded and waits at most
// `timeout`; its exit status, or -1 when it could not run or took too long.
int RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

struct TimedNotificationsDef {
  std::string unitPrefix = "hoopsort-reminder-";  // a unit name is this, the due time and a count
  std::vector<std::string> command;               // what each timer runs
  std::chrono::milliseconds commandTimeout{5000};
};

class TimedNotificationScheduler : public NotificationScheduler {
 public:
  TimedNotificationScheduler(StoredNotificationScheduler& store, TimedNotificationsDef def);

  void Initialize(bool cancelPending) override;
  void Schedule(const LocalNotification& notification) override;

  // Whether the user service manager answered (asked once, at the first
  // initialisation or schedule).
  bool HasServiceManager();

 private:
  StoredNotificationScheduler& store_;
  TimedNotificationsDef def_;
  int serviceManager_ = -1;  // -1: not asked yet
  int scheduled_ = 0;
};

}  // namespace engine
