/*
 * Hands out the installed notification scheduler, or one that only logs while none is set. The
 * global pointer is not owned and has no lock.
 */
#include "engine/platform/notifications.h"

#include "engine/log/log.h"

namespace engine {
namespace {

class LogNotificationScheduler : public NotificationScheduler {
 public:
  void Initialize(bool cancelPending) override {
    Log(std::string("notifications: initialised") + (cancelPending ? ", pending ones cancelled" : ""));
  }
  void Schedule(const LocalNotification& n) override {
    Log("notifications: \"" + n.title + "\" in " + std::to_string(n.delay.count()) + " s");
  }
};

NotificationScheduler* g_current = nullptr;

}  // namespace

NotificationScheduler& NotificationScheduler::Current() {
  // Built on first use and kept until the program exits, so switching schedulers never invalidates
  // it.
  static LogNotificationScheduler fallback;
  return g_current ? *g_current : fallback;
}

void NotificationScheduler::SetCurrent(NotificationScheduler* scheduler) { g_current = scheduler; }

}  // namespace engine
