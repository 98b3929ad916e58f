#include "services/desktop_services.h"

#include "engine/prefs/data_folder.h"
#include "services/util.h"

namespace hoopsort {

DesktopServices::DesktopServices(const DesktopServicesDef& def) {
  if (!def.dataDir.empty()) engine::SetDataFolder(def.dataDir);
  engine::EnsureDataFolder();
  prefs_ = std::make_unique<engine::SqlitePreferences>(
      engine::SqlitePreferences::FileIn(engine::DataFolder()));
  engine::Preferences::SetCurrent(prefs_.get());
  Util::SetHaptics(&haptics_);
  Util::SetHttp(&http_);
  engine::AdService::SetCurrent(&ads_);
  reminders_ = std::make_unique<engine::StoredNotificationScheduler>(
      engine::StoredNotificationScheduler::FileIn(engine::DataFolder()));
  engine::NotificationScheduler::SetCurrent(reminders_.get());
  if (!def.bridgeHost.empty()) Util::SetBridgeHost(def.bridgeHost);
}

DesktopServices::~DesktopServices() {
  engine::NotificationScheduler::SetCurrent(nullptr);
  engine::AdService::SetCurrent(nullptr);
  Util::SetHttp(nullptr);
  Util::SetHaptics(nullptr);
  engine::Preferences::SetCurrent(nullptr);
}

}  // namespace hoopsort
