/*
 * Lists the stored reminders first, then delivers the due ones, then prints how many went out and
 * how many are left. Each field left unset in the def gets a real default before use, and the
 * overload taking a folder only fills in that field and calls the full version. An unusable store
 * ends the run with status 1 before anything is listed or delivered.
 */
#include "services/reminders_command.h"

#include <ctime>
#include <iostream>
#include <string>

#include "engine/platform/desktop_notifier.h"
#include "engine/platform/stored_notifications.h"
#include "engine/platform/user_timers.h"
#include "engine/prefs/data_folder.h"

namespace hoopsort {

int RunRemindersCommand(const RemindersCommandDef& def) {
  std::ostream& out = def.out ? *def.out : std::cout;
  const std::filesystem::path folder = def.dataDir.empty() ? engine::DataFolder() : def.dataDir;
  engine::StoredNotificationScheduler store(engine::StoredNotificationScheduler::FileIn(folder),
                                            def.clock ? def.clock : engine::UnixClock(engine::SystemUnixTime));
  if (!store.OnDisk()) {
    out << "reminders: cannot use " << store.File().string() << "\n";
    return 1;
  }
  // Read once, so the whole listing is judged against one moment; a reminder due exactly then is
  // marked due.
  const std::int64_t now = store.Now();
  const auto pending = store.Pending();
  out << "reminders in " << store.File().string() << ": " << pending.size() << "\n";
  for (const engine::StoredReminder& r : pending)
    out << "  " << engine::CalendarTime(r.dueAt) << (r.dueAt <= now ? " (due)" : "") << "  " << r.notification.title
        << " \u2014 " << r.notification.text << "\n";

  engine::SystemNotifier system(out);
  engine::DesktopNotifier& notifier = def.notifier ? *def.notifier : system;
  const int delivered = store.DeliverDue(notifier);
  out << "delivered " << delivered << ", still pending " << store.Pending().size() << "\n";
  return 0;
}

int RunRemindersCommand(const std::filesystem::path& dataDir) {
  RemindersCommandDef def;
  def.dataDir = dataDir;
  return RunRemindersCommand(def);
}

}  // namespace hoopsort
