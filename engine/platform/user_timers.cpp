/*
 * Backs each stored reminder with a systemd user timer, using child processes to talk to the
 * service manager. Both scheduler calls go to the store first, so the record is attempted whether
 * or not a timer can be set. RunCommand gives every systemctl and systemd-run call a time limit,
 * and HasServiceManager remembers its first answer.
 */
#include "engine/platform/user_timers.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <thread>

#include "engine/log/log.h"
#include "engine/platform/stored_notifications.h"

extern char** environ;

namespace engine {

// Broken down as UTC to match the suffix: 0 gives "1970-01-01 00:00:00 UTC".
std::string CalendarTime(std::int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return buf;
}

int RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  // These point into argv's own strings, which stay alive through the spawn; the list must end in
  // a null pointer.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, args[0], &files, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return -1;
  const auto until = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    // Polled without blocking so the deadline can be checked. A child ended by a signal has no
    // exit status and gives -1.
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() >= until) {
      kill(child, SIGKILL);
      // Reaps the killed child, which would otherwise stay a zombie.
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TimedNotificationScheduler::TimedNotificationScheduler(StoredNotificationScheduler& store,
                                                       TimedNotificationsDef def)
    : store_(store), def_(std::move(def)) {}

bool TimedNotificationScheduler::HasServiceManager() {
  if (serviceManager_ < 0) {
    // A timeout or a missing systemctl also counts as no, and that answer holds for this object's
    // lifetime.
    serviceManager_ = RunCommand({"systemctl", "--user", "show-environment"}, def_.commandTimeout) == 0 ? 1 : 0;
    if (!serviceManager_)
      Log("reminders: no user service manager (systemd --user) answers here, so reminders arrive only when "
          "`hoopsort --reminders` runs or the game starts again");
  }
  return serviceManager_ == 1;
}

void TimedNotificationScheduler::Initialize(bool cancelPending) {
  store_.Initialize(cancelPending);
  // The manager is asked first, so its absence is logged even when nothing is to be cancelled.
  if (!HasServiceManager() || !cancelPending) return;
  // With no shell involved, the pattern reaches systemctl as written, and systemctl does the
  // matching.
  if (RunCommand({"systemctl", "--user", "stop", def_.unitPrefix + "*.timer"}, def_.commandTimeout) != 0)
    LogWarning("reminders: stopping the waiting reminder timers failed");
}

void TimedNotificationScheduler::Schedule(const LocalNotification& notification) {
  store_.Schedule(notification);
  if (!HasServiceManager() || def_.command.empty()) return;
  // Read after the store's own clock reading, so unless the clock steps back the timer is never
  // set earlier than the row's due time.
  const std::int64_t due = store_.Now() + std::max<std::int64_t>(0, notification.delay.count());
  // The count keeps names apart when this object schedules two reminders for the same second: due
  // 1000 gives "1000-1" and "1000-2" after the prefix.
  const std::string unit = def_.unitPrefix + std::to_string(due) + "-" + std::to_string(++scheduled_);
  // AccuracySec narrows systemd's default leeway of a minute; --collect unloads the unit even if
  // its command failed.
  std::vector<std::string> argv = {"systemd-run", "--user", "--quiet", "--collect",
                                   "--unit=" + unit, "--on-calendar=" + CalendarTime(due),
                                   "--timer-property=AccuracySec=1s", "--"};
  argv.insert(argv.end(), def_.command.begin(), def_.command.end());
  if (RunCommand(argv, def_.commandTimeout) != 0)
    LogWarning("reminders: the timer for \"" + notification.title + "\" could not be set; it arrives with "
               "`hoopsort --reminders` or the next start");
}

}  // namespace engine
