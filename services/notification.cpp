/*
 * Hands a fixed list of three reminders, built afresh on each call, to whichever scheduler is
 * current when the application quits. The scheduler is looked up at each use and not kept, so it
 * must still be installed at quit.
 */
#include "services/notification.h"

namespace hoopsort {

std::array<engine::LocalNotification, 3> Notification::Reminders() {
  using std::chrono::hours;
  // Each emoji is one code point, with no variation selector.
  return {{
      {"Beat new levels! \U0001F9E9", "Play again and relax \U0001F3D6", hours(6), "", "", ""},
      {"Find a lucky box! \U0001F381", "Are you lucky enough to win a rare prize? \U0001F340", hours(24), "", "", ""},
      {"It's game o'clock! \u23F0\U0001F3AE", "Time to chill \U0001F60C", hours(48), "", "", ""},
  }};
}

void Notification::Start() { engine::NotificationScheduler::Current().Initialize(true); }

void Notification::OnApplicationQuit() {
  for (const engine::LocalNotification& reminder : Reminders())
    engine::NotificationScheduler::Current().Schedule(reminder);
}

}  // namespace hoopsort
