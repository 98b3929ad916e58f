#pragma once
// DesktopServices: the stores and services of a desktop run, installed for
// the life of the object: the preferences file in the data folder (made the
// current store), log-line haptics and the libcurl HTTP client for Util, the
// ad simulator for rewarded videos, the reminder scheduler kept in the data
// folder, and the level bridge's host when the command line names one. main() keeps one
// alive for the whole run; everything is uninstalled when it goes.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/ad_simulator.h"
#include "engine/platform/curl_http_client.h"
#include "engine/platform/haptics.h"
#include "engine/platform/stored_notifications.h"
#include "engine/platform/user_timers.h"
#include "engine/prefs/sqlite_preferences.h"

namespace hoopsort {

struct DesktopServicesDef {
  std::filesystem::path dataDir;  // empty: the user's data folder
  std::string bridgeHost;         // empty: $HOOPSORT_BRIDGE_HOST or 127.0.0.1
  // Reminders also become timers of the user's service manager that run
  // `hoopsort --reminders` when due (the player's own runs; bot and test
  // runs leave the desktop's timers alone).
  bool serviceTimers = false;
};

class DesktopServices {
 public:
  explicit DesktopServices(const DesktopServicesDef& def = {});
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  engine::SqlitePreferences& prefs() { return *prefs_; }
  engine::AdSimulator& ads() { return ads_; }
  engine::StoredNotificationScheduler& reminders() { return *reminders_; }
  // The scheduler the game uses: the store, with timers when asked for.
  engine::NotificationScheduler& scheduler() { return *scheduler_; }

 private:
  std::unique_ptr<engine::SqlitePreferences> prefs_;
  engine::LogHaptics haptics_;
  engine::CurlHttpClient http_;
  engine::AdSimulator ads_;
  std::unique_ptr<engine::StoredNotificationScheduler> reminders_;
  std::unique_ptr<engine::TimedNotificationScheduler> timers_;
  engine::NotificationScheduler* scheduler_ = nullptr;
};

}  // namespace hoopsort
