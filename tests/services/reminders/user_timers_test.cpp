// Reminders as timers of the user's service manager, tried against stand-ins
// for its commands on PATH that record what they were asked.
#include "engine/platform/user_timers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/log/log.h"
#include "engine/platform/stored_notifications.h"
#include "tests/engine/prefs/temp_folder.h"
#include "tests/services/reminders/stand_in_path.h"

namespace engine {
namespace {

using testing::StandInPath;

// The clock of both schedulers stands still here, so the due times in the expected unit names are
// fixed numbers.
constexpr std::int64_t kNow = 1'800'000'000;  // 2027-01-15 08:00:00 UTC

TEST(UserTimers, EachReminderBecomesATimerAndStartingCancelsThem) {
  StandInPath path;
  path.Add("systemctl", 0);
  path.Add("systemd-run", 0);
  TempFolder data;
  StoredNotificationScheduler store(StoredNotificationScheduler::FileIn(data.path()), [] { return kNow; });
  TimedNotificationsDef def;
  def.unitPrefix = "hoopsort-reminder-test-";
  // The space, the apostrophe and the $(here) show whether an argument is split or expanded on its
  // way; the record must hold each on one line, unchanged.
  def.command = {"/opt/hoop sort/hoopsort", "--reminders", "--data-dir", "/home/kim/it's $(here)"};
  TimedNotificationScheduler timers(store, def);

  timers.Initialize(true);
  timers.Schedule({"Beat new levels!", "Play again", std::chrono::hours(6)});
  timers.Schedule({"It's game o'clock!", "Time to chill", std::chrono::hours(48)});
  EXPECT_EQ(store.Pending().size(), 2u);  // the store still keeps them

  const std::string run = "systemd-run\n--user\n--quiet\n--collect\n";
  // The timer's command comes after systemd-run's end of options.
  const std::string command = "--\n/opt/hoop sort/hoopsort\n--reminders\n--data-dir\n/home/kim/it's $(here)\n\n";
  // Initialize asks first whether the manager answers and then stops the timers by the prefix. A
  // unit's name is the prefix, the due time and a number: 1'800'000'000 + 21'600 gives
  // 1800021600-1, and 48 hours give 1800172800-2.
  EXPECT_EQ(path.Recorded(),
            "systemctl\n--user\nshow-environment\n\n"
            "systemctl\n--user\nstop\nhoopsort-reminder-test-*.timer\n\n" +
                run + "--unit=hoopsort-reminder-test-1800021600-1\n--on-calendar=2027-01-15 14:00:00 UTC\n"
                "--timer-property=AccuracySec=1s\n" + command +
                run + "--unit=hoopsort-reminder-test-1800172800-2\n--on-calendar=2027-01-17 08:00:00 UTC\n"
                "--timer-property=AccuracySec=1s\n" + command);
}

TEST(UserTimers, WithoutAServiceManagerTheStoreAloneServesAndSaysSoOnce) {
  struct Case {
    const char* what;
    bool standIns;
  };
  for (const Case& c : {Case{"no commands at all", false}, Case{"a manager that does not answer", true}}) {
    SCOPED_TRACE(c.what);
    StandInPath path;
    if (c.standIns) {
      // The manager is found but reports failure. systemd-run would succeed, so its absence from
      // the record below shows that it was not tried.
      path.Add("systemctl", 1);
      path.Add("systemd-run", 0);
    } else {
      setenv("PATH", path.Record().parent_path().c_str(), 1);  // nothing to run there
    }
    TempFolder data;
    StoredNotificationScheduler store(StoredNotificationScheduler::FileIn(data.path()), [] { return kNow; });
    TimedNotificationsDef def;
    def.command = {"hoopsort", "--reminders"};
    TimedNotificationScheduler timers(store, def);
    LogCapture log;
    timers.Initialize(true);
    timers.Schedule({"a", "b", std::chrono::hours(6)});
    timers.Initialize(true);
    EXPECT_EQ(store.Pending().size(), 0u);  // the second start cancelled the stored one
    int said = 0;
    // Adds one for each log line with the message; two starts and a schedule must give a single
    // one.
    for (const std::string& line : log.Lines()) said += line.find("no user service manager") != std::string::npos;
    EXPECT_EQ(said, 1);
    const std::string recorded = path.Recorded();
    EXPECT_EQ(recorded.find("systemd-run"), std::string::npos) << recorded;
  }
}

}  // namespace
}  // namespace engine
