#pragma once
// StoredNotificationScheduler: the desktop's local-notification scheduler.
// A desktop keeps no alarms for a program that has quit, so the scheduled
// notifications are kept in a small SQLite file in the data folder
// (reminders.db), each with the moment it is due; whoever comes along later
// (the next start of the game, or `hoopsort --reminders`) finds them there.
//
// Initialise with cancel-pending removes those not due yet; those already due
// have fired as far as the game is concerned and stay until they are
// delivered. DeliverDue hands every due one to a desktop notifier, oldest
// first, and removes each one that reached the player.
//
// Every value goes into the SQL as a bound parameter. Opening never fails: a
// damaged file, or one that is not ours, is moved aside with a log line and a
// fresh one started; where no file can be used at all the reminders live in
// memory for this run (OnDisk() is then false).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/notifications.h"

struct sqlite3;

namespace engine {

class DesktopNotifier;

// Seconds since 1970-01-01 UTC.
using UnixClock = std::function<std::int64_t()>;
std::int64_t SystemUnixTime();

struct StoredReminder {
  std::int64_t id = 0;
  LocalNotification notification;  // delay as it was scheduled
  std::int64_t scheduledAt = 0;
  std::int64_t dueAt = 0;
};

class StoredNotificationScheduler : public NotificationScheduler {
 public:
  static std::filesystem::path FileIn(const std::filesystem::path& dataFolder);

  explicit StoredNotificationScheduler(std::filesystem::path file, UnixClock clock = SystemUnixTime);
  ~StoredNotificationScheduler() override;
  StoredNotificationScheduler(const StoredNotificationScheduler&) = delete;
  StoredNotificationScheduler& operator=(const StoredNotificationScheduler&) = delete;

  void Initialize(bool cancelPending) override;
  void Schedule(const LocalNotification& notification) override;

  // Every stored reminder, by due time then in the order scheduled.
  std::vector<StoredReminder> Pending() const;
  // Shows the due ones through `notifier` and removes those it showed;
  // returns how many it showed.
  int DeliverDue(DesktopNotifier& notifier);

  std::int64_t Now() const { return clock_(); }
  const std::filesystem::path& File() const { return file_; }
  bool OnDisk() const { return onDisk_; }

 private:
  bool TryOpen(const std::filesystem::path& file, std::string* why, bool* damaged);
  void Close();
  bool Exec(const char* sql, const char* what);

  std::filesystem::path file_;
  UnixClock clock_;
  sqlite3* db_ = nullptr;
  bool onDisk_ = false;
};

}  // namespace engine
