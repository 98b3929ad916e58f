#pragma once
// Notification: brings the player back with local reminders. When the game
// starts it cancels every reminder still pending; when the application quits
// it schedules the three reminders below, 6, 24 and 48 hours on. A run that
// ends without the quit event schedules nothing.
#include <array>

#include "engine/platform/notifications.h"
#include "engine/scene/behaviour.h"

namespace hoopsort {

class Notification : public engine::BehaviourOf<Notification> {
 public:
  // The reminders a quit schedules, in order: no icons, no custom data.
  static std::array<engine::LocalNotification, 3> Reminders();

  void Start() override;
  void OnApplicationQuit() override;
};

}  // namespace hoopsort
