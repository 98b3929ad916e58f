#include "services/notification.h"
#include "engine/locale/locale.h"

namespace hoopsort {

std::array<engine::LocalNotification, 3> Notification::Reminders() {
  using std::chrono::hours;
  // Each emoji is one code point, with no variation selector.
  // In the language shown when they are scheduled (the game's quit).
  using engine::Tr;
  return {{
      {Tr("Beat new levels! \U0001F9E9"), Tr("Play again and relax \U0001F3D6"), hours(6), "", "", ""},
      {Tr("Find a lucky box! \U0001F381"), Tr("Are you lucky enough to win a rare prize? \U0001F340"), hours(24), "", "", ""},
      {Tr("It's game o'clock! \u23F0\U0001F3AE"), Tr("Time to chill \U0001F60C"), hours(48), "", "", ""},
  }};
}

void Notification::Start() { engine::NotificationScheduler::Current().Initialize(true); }

void Notification::OnApplicationQuit() {
  for (const engine::LocalNotification& reminder : Reminders())
    engine::NotificationScheduler::Current().Schedule(reminder);
}

}  // namespace hoopsort
